// Byte classes: the bytes of a text that the line rules and the items care
// about (LF, CR, 0x1A and the comma) found 64 at a time as bit masks, and
// scans for the first of them. Every other byte is copied or passed over in
// runs. The masks of a whole block, and the line counts made over them, are
// in runtime/block_masks.h.
//
// The masks are worked out by the fastest code the processor runs
// (AVX-512, AVX2, SSE2 or plain C++); all give the same bits. The choice
// also says how the bits of the masks are counted and selected by the
// code that reads them: by the processor's own instructions (bit count,
// lowest-bit clear, and the bit deposit where it is fast) or by plain
// arithmetic. This module, with the processors' policies and regions
// beside it (runtime/processors/), is the only place that names the
// processor's instructions and asks which of them it has: its users see
// masks, pointers, that choice, and the means of compiling code for it.
// The short copies (runtime/byte_sink.h) move the compiler's own vectors,
// which every target compiles.
#ifndef ROWPLUCK_RUNTIME_BYTE_CLASSES_H
#define ROWPLUCK_RUNTIME_BYTE_CLASSES_H

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace rt {

// The classes, as bits of a set of classes.
enum : unsigned { kClassLf = 1, kClassCr = 2, kClassEof = 4, kClassComma = 8 };

// The classes of a chunk of 64 bytes: bit k of a mask stands for byte k.
struct ChunkMasks {
  std::uint64_t lf, cr, eof, comma;
};

// The ways of working the masks out and of reading them. Avx2 and
// Avx2Deposit classify alike; Avx2 selects the k-th bit of a mask by
// counting the bits of its bytes, Avx2Deposit by the processor's bit
// deposit, which is slow (microcoded) on some processors that have it, so
// it is chosen only where it is fast. Avx512 compares whole chunks into
// mask registers and deposits as Avx2Deposit does.
enum class Classifier { Portable, Sse2, Avx2, Avx2Deposit, Avx512 };
inline constexpr Classifier kClassifiers[] = {Classifier::Portable, Classifier::Sse2, Classifier::Avx2,
                                              Classifier::Avx2Deposit, Classifier::Avx512};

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

// The code that works out the masks of `chunks` whole chunks from p with
// classifier `c` (which must run). Without `commas` the comma masks are
// left 0.
using ClassifyFn = void (*)(const char* p, std::size_t chunks, ChunkMasks* out);
ClassifyFn ClassifierFor(Classifier c, bool commas);

// The lines of whole chunks from p, indexed in one pass over their bytes:
// each line end's position from p into `at` (room for chunks * 64 + 2
// entries) and each chunk's comma mask into `comma` (unless the indexer
// was asked for none), up to the first line from byte `from` on that is
// not plain (see NotPlainBytes). The byte after the last chunk is read.
struct ChunkLines {
  std::size_t count;  // line ends in `at`
  bool plain;         // no line that is not plain stopped the index
};
// How a pass tells the lines that are not plain: the quick test sees any
// CR or 0x1A, and the pass then goes again with the exact test, which is
// used from then on. Where no CR comes, the quick one is all it takes.
enum class PlainTest { Quick, Exact };
inline constexpr std::size_t kMaxIndexedChunks = 120;  // chunks a pass takes at most
using IndexChunksFn = ChunkLines (*)(const char* p, std::size_t chunks, unsigned from, PlainTest& test,
                                     std::uint32_t* at, std::uint64_t* comma);
IndexChunksFn ChunkIndexerFor(Classifier c, bool commas);

// The first byte in [p, end) of one of the classes in `set`, or end, found
// with classifier `c` (which must run) or the active one.
const char* ScanWith(Classifier c, unsigned set, const char* p, const char* end);
const char* ScanClasses(unsigned set, const char* p, const char* end);

// The bits of the classes in kSet, from one chunk's masks.
template <unsigned kSet>
inline std::uint64_t ClassBits(const ChunkMasks& m) {
  return ((kSet & kClassLf) ? m.lf : 0) | ((kSet & kClassCr) ? m.cr : 0) |
         ((kSet & kClassEof) ? m.eof : 0) | ((kSet & kClassComma) ? m.comma : 0);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// As SelectBitByBytes, by the processor's deposit instruction: only in code
// compiled for it and run where it is fast (runtime/processors/policies.h).
__attribute__((target("bmi,bmi2"))) inline unsigned SelectBitDeposit(std::uint64_t m,
                                                                    std::uint64_t k) {
  // No bit to deposit for k of 64 and more, and the count of trailing
  // zeros of 0 is 64: no test on the way.
  const std::uint64_t one = std::uint64_t{k < 64} << (k & 63);
  return static_cast<unsigned>(_tzcnt_u64(_pdep_u64(one, m)));
}
#endif

}  // namespace rt

// The AVX2 code is built for every x86 target. Where the compiler does not
// keep 32-byte stack slots aligned (GCC for 64-bit Windows), the build has
// the assembler write unaligned moves for every vector move (see
// CMakeLists.txt), and the AVX2 code keeps its vectors in registers. A
// build whose tools cannot promise that turns the path off with
// ROWPLUCK_NO_AVX2.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(ROWPLUCK_NO_AVX2)
#define ROWPLUCK_HAVE_AVX2 1
// The AVX-512 code comes with it, its vectors kept the same way.
#define ROWPLUCK_HAVE_AVX512 1
#endif

#endif  // ROWPLUCK_RUNTIME_BYTE_CLASSES_H
