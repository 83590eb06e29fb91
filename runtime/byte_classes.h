// Byte classes: the bytes of a text that the line rules and the items care
// about (LF, CR, 0x1A and the comma) found 64 at a time as bit masks, and
// the scans and whole-line counts made over those masks. Every other byte
// is copied or passed over in runs.
//
// The masks are worked out by the fastest code the processor runs (AVX2,
// SSE2 or plain C++); all three give the same bits. This module is the only
// place that knows about vector instructions: its users see masks and
// pointers.
#ifndef ROWPLUCK_RUNTIME_BYTE_CLASSES_H
#define ROWPLUCK_RUNTIME_BYTE_CLASSES_H

#include <cstddef>
#include <cstdint>

namespace rt {

// The classes, as bits of a set of classes.
enum : unsigned { kClassLf = 1, kClassCr = 2, kClassEof = 4, kClassComma = 8 };

// The classes of a chunk of 64 bytes: bit k of a mask stands for byte k.
// `ends` holds the bytes where a line may end: LF, CR and 0x1A.
struct ChunkMasks {
  std::uint64_t lf, cr, eof, comma, ends;
};

// The ways of working the masks out.
enum class Classifier { Portable, Sse2, Avx2 };
inline constexpr Classifier kClassifiers[] = {Classifier::Portable, Classifier::Sse2,
                                              Classifier::Avx2};

const char* ClassifierName(Classifier c);

// Whether this program holds the code for `c` (it depends on the target
// the program is built for).
bool ClassifierBuilt(Classifier c);

// Whether `c` is built and this processor runs it.
bool ClassifierRuns(Classifier c);

// The fastest classifier that runs on this processor.
Classifier FastestClassifier();

// The classifier every block uses: the fastest one that runs, unless
// UseClassifier chose another.
Classifier ActiveClassifier();

// Makes every later block use `c` (the fastest one instead when `c` does
// not run). Only tests call it, to hold each classifier to the same
// results on this processor.
void UseClassifier(Classifier c);

// Works out the masks of `chunks` whole chunks from p with classifier `c`
// (which must run). Without `commas` the comma masks are left 0.
void ClassifyChunks(Classifier c, bool commas, const char* p, std::size_t chunks,
                    ChunkMasks* out);

// The first byte in [p, end) of one of the classes in `set`, or end, found
// with classifier `c` (which must run) or the active one.
const char* ScanWith(Classifier c, unsigned set, const char* p, const char* end);
const char* ScanClasses(unsigned set, const char* p, const char* end);

// ---------------------------------------------------------------------------
// Bits.

inline unsigned LowestBit(std::uint64_t m) { return static_cast<unsigned>(__builtin_ctzll(m)); }
inline unsigned HighestBit(std::uint64_t m) {
  return 63u - static_cast<unsigned>(__builtin_clzll(m));
}

// The bits below the lowest set bit of m (all bits when m is 0).
inline std::uint64_t BelowLowest(std::uint64_t m) { return (m & (0 - m)) - 1; }

// The position of the n-th set bit of m (n counted from 1, m holds at least n).
inline unsigned NthBit(std::uint64_t m, std::int64_t n) {
  for (; n > 1; --n) m &= m - 1;
  return LowestBit(m);
}

// The n-th set bit of m alone (n counted from 1), or 0 when m holds fewer
// than n. The lowest bits are cleared n - 1 times, a fixed number of
// steps that needs no test on the way (a cleared 0 stays 0).
inline std::uint64_t NthBitMask(std::uint64_t m, std::int64_t n) {
  if (n > 64) return 0;
  for (std::int64_t k = 1; k < n; ++k) m &= m - 1;
  return m & (0 - m);
}

// The number of set bits of m, in a few shifts and adds.
inline unsigned CountBits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((x * 0x0101010101010101ULL) >> 56);
}

template <unsigned kSet>
inline std::uint64_t Select(const ChunkMasks& m) {
  return ((kSet & kClassLf) ? m.lf : 0) | ((kSet & kClassCr) ? m.cr : 0) |
         ((kSet & kClassEof) ? m.eof : 0) | ((kSet & kClassComma) ? m.comma : 0);
}

// ---------------------------------------------------------------------------
// The byte classes of one block of input, worked out 4 KiB at a time as
// they are asked for, so that masks and bytes are still in the first-level
// cache when they are used. Bits past the end of the block are clear.
struct BlockClasses {
  static constexpr std::size_t kWindow = 64;  // chunks worked out at a time
  const char* begin;
  const char* end;
  std::size_t size;
  std::size_t chunks;
  Classifier classifier;
  bool commas;
  std::size_t first = 0;   // the chunk window[0] stands for
  std::size_t loaded = 0;  // chunks of the window that may be asked for
  // One more than that: the chunk after the last one loaded is always at
  // hand too (its masks are 0 past the block's end), so that the 64 bytes
  // from any byte of a loaded chunk are known.
  ChunkMasks window[kWindow + 1];
};

// Without `commas` the comma masks stay 0.
void InitBlockClasses(BlockClasses& bc, const char* begin, const char* end, bool commas);

// Works out the masks of chunks i, i + 1, ... (as many as the window holds).
void LoadBlockClasses(BlockClasses& bc, std::size_t i);

inline std::size_t ChunkOf(const BlockClasses& bc, const char* p) {
  return static_cast<std::size_t>(p - bc.begin) / 64;
}
inline unsigned BitOf(const BlockClasses& bc, const char* p) {
  return static_cast<unsigned>(p - bc.begin) % 64;
}
inline const char* At(const BlockClasses& bc, std::size_t chunk, unsigned bit) {
  return bc.begin + chunk * 64 + bit;
}

// The masks of chunks i, i + 1, ... as far as they are worked out in one
// go; *count gets their number (at least 1). i must lie in the block.
inline const ChunkMasks* ClassWindow(BlockClasses& bc, std::size_t i, std::size_t* count) {
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  *count = bc.loaded - (i - bc.first);
  return bc.window + (i - bc.first);
}

// The bits of chunk i that stand for bytes of the block.
inline std::uint64_t BitsInside(const BlockClasses& bc, std::size_t i) {
  const std::size_t n = bc.size - i * 64;
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The classes of the 64 bytes from p on (p inside the block): bit k stands
// for p[k]; bytes past the block's end have no class.
struct Classes64 {
  std::uint64_t lineEnd;  // LF, CR or 0x1A: where a line may end
  std::uint64_t comma;
};

inline Classes64 ClassesFrom(BlockClasses& bc, const char* p) {
  const std::size_t i = ChunkOf(bc, p);
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  const ChunkMasks& a = bc.window[i - bc.first];
  const ChunkMasks& b = bc.window[i - bc.first + 1];
  const unsigned bit = BitOf(bc, p);
  // Two shifts for the upper part, since a shift by 64 is not defined.
  return {(a.ends >> bit) | (b.ends << 1 << (63 - bit)),
          (a.comma >> bit) | (b.comma << 1 << (63 - bit))};
}

// The first byte at or after p in one of the classes of kSet, or bc.end.
// The search may stop early at `limit`, which it then returns; a byte
// found near p may lie past `limit`. kSet holds kClassComma only where the
// block's commas are worked out.
template <unsigned kSet>
inline const char* Find(BlockClasses& bc, const char* p, const char* limit) {
  const std::size_t i = ChunkOf(bc, p);
  if (i >= bc.chunks) return bc.end;
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  const std::size_t k = i - bc.first;
  const unsigned bit = BitOf(bc, p);
  // The 64 bytes from p, whichever of two chunks holds them.
  const std::uint64_t m =
      (Select<kSet>(bc.window[k]) >> bit) | (Select<kSet>(bc.window[k + 1]) << 1 << (63 - bit));
  if (m != 0) return p + LowestBit(m);
  // Nothing near: what follows may well be a long stretch, crossed
  // fastest by a plain scan.
  if (limit - p <= 64) return bc.end - p > 64 ? limit : bc.end;
  return ScanClasses(kSet, p + 64, limit);
}

template <unsigned kSet>
inline const char* Find(BlockClasses& bc, const char* p) {
  return Find<kSet>(bc, p, bc.end);
}

// ---------------------------------------------------------------------------
// Whole lines at a time, by the line rules: many lines in one pass over
// the masks, with no work per line. Each starts at the start of a line.

struct LinesTaken {
  const char* stop;    // where the next byte is taken
  std::int64_t lines;  // lines begun, the open one included
  bool lineOpen;       // stop lies inside a begun line
  bool ended;          // stop is at a 0x1A that ends the input
};

// Passes over lines until `limit` lines have begun and ended, a 0x1A ends
// the input, or the block ends (inside a line, perhaps).
LinesTaken PassLines(BlockClasses& bc, const char* p, std::int64_t limit);

// A line written out is the very bytes it was read as if it has at least
// one byte, ends in CR LF and holds no other CR nor a 0x1A. Takes such
// lines, at most `limit` of them, up to the first line that is not so; a
// line that the block cuts short is taken as far as it goes when it is so
// up to there (all but a CR at the very end, whose line end is still to
// come).
LinesTaken TakeUnchangedLines(BlockClasses& bc, const char* p, std::int64_t limit);

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BYTE_CLASSES_H
