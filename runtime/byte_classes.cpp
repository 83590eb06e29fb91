#include "runtime/byte_classes.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 code (see ROWPLUCK_HAVE_AVX2) keeps its vectors in registers:
// no vector is passed to or returned from a function, and the vector loops
// call nothing.
#if defined(ROWPLUCK_HAVE_AVX2)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr char kEof = kEndOfText;

// ---------------------------------------------------------------------------
// Classifiers.

template <bool kCommas>
void ClassifyPortable(const char* p, std::size_t chunks, ChunkMasks* out) {
  for (std::size_t i = 0; i < chunks; ++i, p += 64) {
    ChunkMasks m{0, 0, 0, 0};
    for (unsigned k = 0; k < 64; ++k) {
      const std::uint64_t bit = std::uint64_t{1} << k;
      switch (p[k]) {
        case kLf: m.lf |= bit; break;
        case kCr: m.cr |= bit; break;
        case kEof: m.eof |= bit; break;
        case kComma: m.comma |= kCommas ? bit : 0; break;
        default: break;
      }
    }
    out[i] = m;
  }
}

#if defined(__SSE2__)
template <bool kCommas>
void ClassifySse2(const char* p, std::size_t chunks, ChunkMasks* out) {
  const __m128i lf = _mm_set1_epi8(kLf), cr = _mm_set1_epi8(kCr);
  const __m128i eof = _mm_set1_epi8(kEof), comma = _mm_set1_epi8(kComma);
  for (std::size_t i = 0; i < chunks; ++i, p += 64) {
    ChunkMasks m{0, 0, 0, 0};
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const unsigned shift = 16 * k;
      m.lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))}
              << shift;
      m.cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))}
              << shift;
      m.eof |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, eof)))}
               << shift;
      if (kCommas)
        m.comma |=
            std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)))}
            << shift;
    }
    out[i] = m;
  }
}

#endif

#if defined(ROWPLUCK_HAVE_AVX2)
// The 64 bits of one class from the two 32-byte halves of a chunk.
#define ROWPLUCK_MASK64(a, b, c)                                                          \
  (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, c)))} | \
   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, c)))} << 32)

template <bool kCommas>
__attribute__((target("avx2"))) void ClassifyAvx2(const char* p, std::size_t chunks,
                                                  ChunkMasks* out) {
  const __m256i lf = _mm256_set1_epi8(kLf), cr = _mm256_set1_epi8(kCr);
  const __m256i eof = _mm256_set1_epi8(kEof), comma = _mm256_set1_epi8(kComma);
  for (std::size_t i = 0; i < chunks; ++i, p += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    ChunkMasks m;
    m.lf = ROWPLUCK_MASK64(a, b, lf);
    m.cr = ROWPLUCK_MASK64(a, b, cr);
    m.eof = ROWPLUCK_MASK64(a, b, eof);
    m.comma = kCommas ? ROWPLUCK_MASK64(a, b, comma) : 0;
    out[i] = m;
  }
}
// The CR and 0x1A bytes of 32 bytes as 0xFF: the byte that the shuffle
// table holds for the low half of each byte's value is the byte itself
// only for those two (LF shares its low half with 0x1A, and the table
// holds 0x1A there); bytes from 0x80 get 0 from the shuffle.
#define ROWPLUCK_SPECIALS(v, table) _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v)
#define ROWPLUCK_SPECIALS64(a, b, table)                                                        \
  (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(ROWPLUCK_SPECIALS(a, table)))} | \
   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(ROWPLUCK_SPECIALS(b, table)))} << 32)

__attribute__((target("avx2"))) inline std::uint64_t SpecialsOfChunkAvx2(const char* p) {
  const __m256i table = _mm256_setr_epi8(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEof, 0, 0, kCr, 0, 0,  //
                                         1, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEof, 0, 0, kCr, 0, 0);
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return ROWPLUCK_SPECIALS64(a, b, table);
}

// The specials are counted in the vector, each byte lane taking at most
// two a chunk: the lanes hold the counts of up to 127 chunks without
// running over, and a pass takes at most kMaxIndexedChunks.
template <bool kCommas>
__attribute__((target("avx2,popcnt,bmi"))) ChunkLines IndexChunksAvx2(const char* p,
                                                                      std::size_t chunks,
                                                                      std::uint32_t* at,
                                                                      std::uint64_t* comma) {
  const __m256i lf = _mm256_set1_epi8(kLf), commaByte = _mm256_set1_epi8(kComma);
  const __m256i table = _mm256_setr_epi8(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEof, 0, 0, kCr, 0, 0,  //
                                         1, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEof, 0, 0, kCr, 0, 0);
  const __m256i zero = _mm256_setzero_si256();
  __m256i seen = zero;  // the specials seen in each byte lane
  std::uint32_t* out = at;  // where the next line end goes
  // The comma masks go out as their two 32-bit halves, which are the
  // 64-bit mask in memory (x86 is little-endian).
  std::uint32_t* const halves = reinterpret_cast<std::uint32_t*>(comma);
  // One chunk: its line ends into the index, its commas and specials.
#define ROWPLUCK_INDEX_CHUNK(i)                                                                  \
  do {                                                                                           \
    const char* const q = p + 64 * (i);                                                          \
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));                   \
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));              \
    const std::uint64_t ends = ROWPLUCK_MASK64(a, b, lf);                                        \
    /* Each special is 0xFF, -1: taking it off counts it. */                                     \
    seen = _mm256_sub_epi8(seen, _mm256_add_epi8(ROWPLUCK_SPECIALS(a, table),                    \
                                                 ROWPLUCK_SPECIALS(b, table)));                  \
    if (kCommas) {                                                                               \
      halves[2 * (i)] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, commaByte)));     \
      halves[2 * (i) + 1] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, commaByte))); \
    }                                                                                            \
    out = PutBitPositions<true>(out, static_cast<std::uint32_t>(64 * (i)), ends);                \
  } while (false)
  // Two chunks a turn.
  std::size_t i = 0;
  for (; i + 2 <= chunks; i += 2) {
    ROWPLUCK_INDEX_CHUNK(i);
    ROWPLUCK_INDEX_CHUNK(i + 1);
  }
  if (i < chunks) ROWPLUCK_INDEX_CHUNK(i);
#undef ROWPLUCK_INDEX_CHUNK
  const std::size_t count = static_cast<std::size_t>(out - at);
  const __m256i sums = _mm256_sad_epu8(seen, zero);
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  ChunkLines r{count,
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
                   static_cast<std::uint64_t>(_mm_extract_epi64(half, 1)),
               0, 0};
  if (chunks == 0) return r;
  r.firstSpecials = SpecialsOfChunkAvx2(p);
  if (count == 0) return r;
  const std::size_t last = at[count - 1] / 64;
  r.lastSpecials = SpecialsOfChunkAvx2(p + 64 * last);
  // The chunks after the last line end's are not the lines' bytes.
  for (std::size_t k = last + 1; k < chunks; ++k) r.specials -= CountBits<true>(SpecialsOfChunkAvx2(p + 64 * k));
  return r;
}
#undef ROWPLUCK_SPECIALS64
#undef ROWPLUCK_SPECIALS
#undef ROWPLUCK_MASK64

// AVX2 for the classifier, and the bit instructions that every processor
// with AVX2 has (bit count, trailing-zero count, lowest-bit clear,
// carry-less multiply), for the line index, the item windows and the quotes.
bool CpuHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0 &&
           __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("pclmul") != 0;
  }();
  return has;
}

// The bit deposit as well, and fast: processors of AMD's design before its
// family 19h (and the Hygon processors made from it) run it as microcode,
// tens of cycles and more, slower than selecting by bytes.
bool CpuDepositsFast() {
  static const bool fast = [] {
    __builtin_cpu_init();
    if (!CpuHasAvx2() || __builtin_cpu_supports("bmi2") == 0) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0) return false;
    const bool amd = (b == 0x68747541 && d == 0x69746e65 && c == 0x444d4163) ||  // "AuthenticAMD"
                     (b == 0x6f677948 && d == 0x6e65476e && c == 0x656e6975);    // "HygonGenuine"
    if (!amd) return true;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    unsigned family = (a >> 8) & 0xF;
    if (family == 0xF) family += (a >> 20) & 0xFF;
    return family >= 0x19;
  }();
  return fast;
}
#endif

ClassifyFn Classify(Classifier c, bool commas) {
  switch (c) {
#if defined(ROWPLUCK_HAVE_AVX2)
    case Classifier::Avx2:
    case Classifier::Avx2Deposit:
      return commas ? ClassifyAvx2<true> : ClassifyAvx2<false>;
#endif
#if defined(__SSE2__)
    case Classifier::Sse2:
      return commas ? ClassifySse2<true> : ClassifySse2<false>;
#endif
    default:
      return commas ? ClassifyPortable<true> : ClassifyPortable<false>;
  }
}

// ---------------------------------------------------------------------------
// Line indexers: the line ends and commas of whole chunks in one pass.

// Over the masks of any classifier, worked out a chunk at a time.
template <bool kCommas, void (*kClassify)(const char*, std::size_t, ChunkMasks*)>
ChunkLines IndexChunksByMasks(const char* p, std::size_t chunks, std::uint32_t* at,
                              std::uint64_t* comma) {
  ChunkLines r{0, 0, 0, 0};
  std::uint64_t specials = 0;
  for (std::size_t i = 0; i < chunks; ++i, p += 64) {
    ChunkMasks m;
    kClassify(p, 1, &m);
    const std::uint64_t special = m.cr | m.eof;
    if (i == 0) r.firstSpecials = special;
    specials += CountBits(special);
    if (kCommas) comma[i] = m.comma;
    if (m.lf != 0) {
      r.specials = specials;
      r.lastSpecials = special;
    }
    r.count = AppendBitPositions(at, r.count, static_cast<std::uint32_t>(i * 64), m.lf);
  }
  if (r.count == 0) r.specials = specials;
  return r;
}

// ---------------------------------------------------------------------------
// Scans: long stretches without a byte of interest (a line of many KiB, the
// rest of a line that is passed over) are crossed by comparing bytes
// directly, the compares ORed together, one test per 16 or 64 bytes.

using ScanFn = const char* (*)(const char* p, const char* end);

template <unsigned kSet>
const char* ScanPortable(const char* p, const char* end) {
  for (; p < end; ++p) {
    const char c = *p;
    if (((kSet & kClassLf) && c == kLf) || ((kSet & kClassCr) && c == kCr) ||
        ((kSet & kClassEof) && c == kEof) || ((kSet & kClassComma) && c == kComma))
      return p;
  }
  return end;
}

#if defined(__SSE2__)
template <unsigned kSet>
const char* ScanSse2(const char* p, const char* end) {
  const __m128i lf = _mm_set1_epi8(kLf), cr = _mm_set1_epi8(kCr);
  const __m128i eof = _mm_set1_epi8(kEof), comma = _mm_set1_epi8(kComma);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_setzero_si128();
    if (kSet & kClassLf) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, lf));
    if (kSet & kClassCr) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, cr));
    if (kSet & kClassEof) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, eof));
    if (kSet & kClassComma) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, comma));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + LowestBit(static_cast<unsigned>(mask));
  }
  return ScanPortable<kSet>(p, end);
}
#endif

#if defined(ROWPLUCK_HAVE_AVX2)
template <unsigned kSet>
__attribute__((target("avx2"))) const char* ScanAvx2(const char* p, const char* end) {
  const __m256i lf = _mm256_set1_epi8(kLf), cr = _mm256_set1_epi8(kCr);
  const __m256i eof = _mm256_set1_epi8(kEof), comma = _mm256_set1_epi8(kComma);
  for (; end - p >= 64; p += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    __m256i ha = _mm256_setzero_si256(), hb = _mm256_setzero_si256();
    if (kSet & kClassLf) {
      ha = _mm256_or_si256(ha, _mm256_cmpeq_epi8(a, lf));
      hb = _mm256_or_si256(hb, _mm256_cmpeq_epi8(b, lf));
    }
    if (kSet & kClassCr) {
      ha = _mm256_or_si256(ha, _mm256_cmpeq_epi8(a, cr));
      hb = _mm256_or_si256(hb, _mm256_cmpeq_epi8(b, cr));
    }
    if (kSet & kClassEof) {
      ha = _mm256_or_si256(ha, _mm256_cmpeq_epi8(a, eof));
      hb = _mm256_or_si256(hb, _mm256_cmpeq_epi8(b, eof));
    }
    if (kSet & kClassComma) {
      ha = _mm256_or_si256(ha, _mm256_cmpeq_epi8(a, comma));
      hb = _mm256_or_si256(hb, _mm256_cmpeq_epi8(b, comma));
    }
    const __m256i any = _mm256_or_si256(ha, hb);
    if (!_mm256_testz_si256(any, any)) {
      const std::uint64_t m =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(ha)) |
          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hb))} << 32;
      return p + LowestBit(m);
    }
  }
  // The rest, shorter than 64 bytes.
#if defined(__SSE2__)
  return ScanSse2<kSet>(p, end);
#else
  return ScanPortable<kSet>(p, end);
#endif
}
#endif

// The scanners of one kind for every set of classes, indexed by the set.
template <template <unsigned> class Pick, std::size_t... kSets>
constexpr auto ScanTable(std::index_sequence<kSets...>) {
  struct Table {
    ScanFn fn[sizeof...(kSets)];
  };
  return Table{{Pick<static_cast<unsigned>(kSets)>::fn...}};
}
template <unsigned kSet>
struct PickPortable {
  static constexpr ScanFn fn = ScanPortable<kSet>;
};
#if defined(__SSE2__)
template <unsigned kSet>
struct PickSse2 {
  static constexpr ScanFn fn = ScanSse2<kSet>;
};
#endif
#if defined(ROWPLUCK_HAVE_AVX2)
template <unsigned kSet>
struct PickAvx2 {
  static constexpr ScanFn fn = ScanAvx2<kSet>;
};
#endif

ScanFn ScannerFn(Classifier c, unsigned set) {
  static constexpr auto kPortable = ScanTable<PickPortable>(std::make_index_sequence<16>());
  switch (c) {
#if defined(ROWPLUCK_HAVE_AVX2)
    case Classifier::Avx2:
    case Classifier::Avx2Deposit: {
      static constexpr auto kAvx2 = ScanTable<PickAvx2>(std::make_index_sequence<16>());
      return kAvx2.fn[set & 15];
    }
#endif
#if defined(__SSE2__)
    case Classifier::Sse2: {
      static constexpr auto kSse2 = ScanTable<PickSse2>(std::make_index_sequence<16>());
      return kSse2.fn[set & 15];
    }
#endif
    default:
      return kPortable.fn[set & 15];
  }
}

// ---------------------------------------------------------------------------
// The classifier in use.

bool gChosen = false;  // UseClassifier has chosen gActive
Classifier gActive = Classifier::Portable;

}  // namespace

const char* ClassifierName(Classifier c) {
  switch (c) {
    case Classifier::Portable: return "portable";
    case Classifier::Sse2: return "SSE2";
    case Classifier::Avx2: return "AVX2";
    case Classifier::Avx2Deposit: return "AVX2+BMI2";
  }
  return "?";
}

bool ClassifierBuilt(Classifier c) {
  switch (c) {
    case Classifier::Portable:
      return true;
    case Classifier::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case Classifier::Avx2:
    case Classifier::Avx2Deposit:
#if defined(ROWPLUCK_HAVE_AVX2)
      return true;
#else
      return false;
#endif
  }
  return false;
}

Classifier FastestClassifier() {
#if defined(ROWPLUCK_HAVE_AVX2)
  if (CpuDepositsFast()) return Classifier::Avx2Deposit;
  if (CpuHasAvx2()) return Classifier::Avx2;
#endif
#if defined(__SSE2__)
  return Classifier::Sse2;
#else
  return Classifier::Portable;
#endif
}

bool ClassifierRuns(Classifier c) {
#if defined(ROWPLUCK_HAVE_AVX2)
  if (c == Classifier::Avx2) return CpuHasAvx2();
  // Where the deposit is slow it still gives the same answers: tests run
  // this path wherever the processor has it at all.
  if (c == Classifier::Avx2Deposit) return CpuHasAvx2() && __builtin_cpu_supports("bmi2") != 0;
#endif
  return ClassifierBuilt(c);
}

Classifier ActiveClassifier() {
  if (gChosen) return gActive;
  static const Classifier fastest = FastestClassifier();
  return fastest;
}

void UseClassifier(Classifier c) {
  gActive = ClassifierRuns(c) ? c : FastestClassifier();
  gChosen = true;
}

void ClassifyChunks(Classifier c, bool commas, const char* p, std::size_t chunks,
                    ChunkMasks* out) {
  Classify(c, commas)(p, chunks, out);
}

const char* ScanWith(Classifier c, unsigned set, const char* p, const char* end) {
  return ScannerFn(c, set)(p, end);
}

const char* ScanClasses(unsigned set, const char* p, const char* end) {
  return ScannerFn(ActiveClassifier(), set)(p, end);
}

ClassifyFn ClassifierFor(Classifier c, bool commas) { return Classify(c, commas); }

IndexChunksFn ChunkIndexerFor(Classifier c, bool commas) {
  switch (c) {
#if defined(ROWPLUCK_HAVE_AVX2)
    case Classifier::Avx2:
    case Classifier::Avx2Deposit:
      return commas ? IndexChunksAvx2<true> : IndexChunksAvx2<false>;
#endif
#if defined(__SSE2__)
    case Classifier::Sse2:
      return commas ? IndexChunksByMasks<true, ClassifySse2<true>>
                    : IndexChunksByMasks<false, ClassifySse2<false>>;
#endif
    default:
      return commas ? IndexChunksByMasks<true, ClassifyPortable<true>>
                    : IndexChunksByMasks<false, ClassifyPortable<false>>;
  }
}

bool CountsBitsInHardware(Classifier c) {
#if defined(ROWPLUCK_HAVE_AVX2)
  return (c == Classifier::Avx2 || c == Classifier::Avx2Deposit) && ClassifierRuns(c);
#else
  (void)c;
  return false;
#endif
}

}  // namespace rt
