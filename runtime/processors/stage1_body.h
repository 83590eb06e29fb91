// The body of stage one (runtime/processors/stage1.h), generic over a
// processor's policy P: included by each processor's translation unit
// inside its region, after the policies; everything here has internal
// linkage.
#ifndef ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_BODY_H
#define ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_BODY_H

namespace rt::processors {
namespace {

// ---------------------------------------------------------------------------
// Classifiers. Whether the commas are worked out is fixed for each of the
// two entry points, so that the test falls away where the body is inlined.

template <typename P>
[[gnu::always_inline]] inline void ClassifyBody(const char* p, std::size_t chunks, ChunkMasks* out,
                                                bool commas) {
  for (std::size_t i = 0; i < chunks; ++i, p += 64) {
    const typename P::Chunk c = P::Load(p);
    out[i] = ChunkMasks{P::Equal(c, kLf), P::Equal(c, kCr), P::Equal(c, kEndOfText),
                        commas ? P::Equal(c, kComma) : 0};
  }
}

template <typename P>
void ClassifyWithoutCommas(const char* p, std::size_t chunks, ChunkMasks* out) {
  ClassifyBody<P>(p, chunks, out, false);
}

template <typename P>
void ClassifyWithCommas(const char* p, std::size_t chunks, ChunkMasks* out) {
  ClassifyBody<P>(p, chunks, out, true);
}

// ---------------------------------------------------------------------------
// Line indexers: the line ends and commas of whole chunks in one pass (see
// rt::ChunkLines), and the bytes that may keep a line from being plain
// gathered on the way. Where the pass found any, the exact masks say which
// line is the first that is not plain.

template <typename P, PlainTest kTest>
[[gnu::always_inline]] inline void IndexChunk(const char* p, std::size_t i, typename P::Suspects& suspects,
                                              std::uint32_t*& out, std::uint64_t* comma, bool commas) {
  const typename P::Chunk c = P::Load(p + 64 * i);
  const std::uint64_t ends = P::Equal(c, kLf);
  if constexpr (kTest == PlainTest::Quick)
    suspects.AddCrOrEof(c);
  else
    suspects.AddNotPlain(c, p + 64 * i, ends);
  if (commas) P::StoreEqual(c, kComma, comma + i);
  out = PutBitPositions<P>(out, static_cast<std::uint32_t>(64 * i), ends);
}

// One pass; false when it saw a byte that its test leaves in doubt.
template <typename P, PlainTest kTest>
[[gnu::always_inline]] inline bool IndexPass(const char* p, std::size_t chunks, std::uint32_t* at,
                                             std::uint64_t* comma, bool commas, std::size_t* count) {
  typename P::Suspects suspects;
  std::uint32_t* out = at;  // where the next line end goes
  // Two chunks a turn.
  std::size_t i = 0;
  for (; i + 2 <= chunks; i += 2) {
    IndexChunk<P, kTest>(p, i, suspects, out, comma, commas);
    IndexChunk<P, kTest>(p, i + 1, suspects, out, comma, commas);
  }
  if (i < chunks) IndexChunk<P, kTest>(p, i, suspects, out, comma, commas);
  *count = static_cast<std::size_t>(out - at);
  return !suspects.Any();
}

// The lines of `count` indexed that end before the first byte from `from`
// on that keeps its line from being plain, by the exact masks.
template <typename P>
ChunkLines LinesBeforeNotPlain(const char* p, std::size_t chunks, unsigned from, const std::uint32_t* at,
                               std::size_t count) {
  std::uint64_t keep = ~std::uint64_t{0} << from;
  for (std::size_t i = 0; i < chunks; ++i, keep = ~std::uint64_t{0}) {
    const char* const q = p + 64 * i;
    const typename P::Chunk c = P::Load(q);
    const std::uint64_t wrong =
        NotPlainBytes(P::Equal(c, kCr), P::Equal(c, kEndOfText), LfAfter(P::Equal(c, kLf), q)) & keep;
    if (wrong != 0) {
      const std::uint32_t stop = static_cast<std::uint32_t>(64 * i + LowestBit(wrong));
      return {static_cast<std::size_t>(std::lower_bound(at, at + count, stop) - at), false};
    }
  }
  return {count, true};
}

template <typename P>
[[gnu::always_inline]] inline ChunkLines IndexBody(const char* p, std::size_t chunks, unsigned from,
                                                   PlainTest& test, std::uint32_t* at, std::uint64_t* comma,
                                                   bool commas) {
  std::size_t count;
  if (test == PlainTest::Quick) {
    if (IndexPass<P, PlainTest::Quick>(p, chunks, at, comma, commas, &count)) return {count, true};
    test = PlainTest::Exact;  // CRs come: most often those of CR LF ends
  }
  if (IndexPass<P, PlainTest::Exact>(p, chunks, at, comma, commas, &count)) return {count, true};
  return LinesBeforeNotPlain<P>(p, chunks, from, at, count);
}

template <typename P>
ChunkLines IndexWithoutCommas(const char* p, std::size_t chunks, unsigned from, PlainTest& test,
                              std::uint32_t* at, std::uint64_t* comma) {
  return IndexBody<P>(p, chunks, from, test, at, comma, false);
}

template <typename P>
ChunkLines IndexWithCommas(const char* p, std::size_t chunks, unsigned from, PlainTest& test,
                           std::uint32_t* at, std::uint64_t* comma) {
  return IndexBody<P>(p, chunks, from, test, at, comma, true);
}

// ---------------------------------------------------------------------------
// Scans: long stretches without a byte of interest (a line of many KiB, the
// rest of a line that is passed over) are crossed a chunk at a time, the
// compares with the bytes of the set ORed together.

// The bytes of the classes in kSet, and how many there are.
template <unsigned kSet>
struct SetBytes {
  static constexpr unsigned kCount = static_cast<unsigned>(__builtin_popcount(kSet));
  static constexpr auto kBytes = [] {
    struct {
      char bytes[kCount];
    } r{};
    unsigned n = 0;
    if (kSet & kClassLf) r.bytes[n++] = kLf;
    if (kSet & kClassCr) r.bytes[n++] = kCr;
    if (kSet & kClassEof) r.bytes[n++] = kEndOfText;
    if (kSet & kClassComma) r.bytes[n++] = kComma;
    return r;
  }();
};

template <typename P, unsigned kSet>
const char* Scan(const char* p, const char* end) {
  if constexpr (kSet == 0) {
    (void)p;
    return end;
  } else {
    constexpr auto& bytes = SetBytes<kSet>::kBytes.bytes;
    for (; end - p >= 64; p += 64) {
      const std::uint64_t m = P::EqualAny(P::Load(p), bytes);
      if (m != 0) return p + LowestBit(m);
    }
    if (p >= end) return end;
    // The rest, shorter than a chunk, padded with bytes of no class.
    char tail[64] = {};
    std::memcpy(tail, p, static_cast<std::size_t>(end - p));
    const std::uint64_t m = P::EqualAny(P::Load(tail), bytes);
    return m != 0 ? p + LowestBit(m) : end;
  }
}

template <typename P, std::size_t... kSets>
constexpr Stage1 Stage1Of(std::index_sequence<kSets...>) {
  return {{&ClassifyWithoutCommas<P>, &ClassifyWithCommas<P>},
          {&IndexWithoutCommas<P>, &IndexWithCommas<P>},
          {&Scan<P, static_cast<unsigned>(kSets)>...}};
}

template <typename P>
constexpr Stage1 Stage1Of() {
  return Stage1Of<P>(std::make_index_sequence<16>());
}

}  // namespace
}  // namespace rt::processors

#endif  // ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_BODY_H
