#include "runtime/byte_classes.h"

#include <cstddef>

#include "runtime/processors/stage1.h"

#if defined(ROWPLUCK_HAVE_AVX2)
#include <cpuid.h>
#endif

namespace rt {
namespace {

#if defined(ROWPLUCK_HAVE_AVX2)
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

// The family of a processor of AMD's design (and of the Hygon processors
// made from it); 0 for any other.
unsigned AmdFamily() {
  static const unsigned family = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0) return 0u;
    const bool amd = (b == 0x68747541 && d == 0x69746e65 && c == 0x444d4163) ||  // "AuthenticAMD"
                     (b == 0x6f677948 && d == 0x6e65476e && c == 0x656e6975);    // "HygonGenuine"
    if (!amd || __get_cpuid(1, &a, &b, &c, &d) == 0) return 0u;
    unsigned f = (a >> 8) & 0xF;
    if (f == 0xF) f += (a >> 20) & 0xFF;
    return f;
  }();
  return family;
}

// The bit deposit as well, and fast: processors of AMD's design before its
// family 19h run it as microcode, tens of cycles and more, slower than
// selecting by bytes.
bool CpuDepositsFast() {
  static const bool fast = [] {
    __builtin_cpu_init();
    if (!CpuHasAvx2() || __builtin_cpu_supports("bmi2") == 0) return false;
    return AmdFamily() == 0 || AmdFamily() >= 0x19;
  }();
  return fast;
}

// AVX-512's foundation and its byte compares, with the bit deposit fast.
// (The compiler's test asks the system too, which must keep the mask and
// 512-bit registers.)
bool CpuHasAvx512() {
  static const bool has = [] {
    __builtin_cpu_init();
    return CpuDepositsFast() && __builtin_cpu_supports("avx512f") != 0 &&
           __builtin_cpu_supports("avx512bw") != 0;
  }();
  return has;
}
#endif

// ---------------------------------------------------------------------------
// The classifier in use.

bool gChosen = false;  // UseClassifier has chosen gActive
Classifier gActive = Classifier::Portable;

}  // namespace

const processors::Stage1& processors::Stage1For(Classifier c) {
  // In the order of rt::Classifier; the one place that says which
  // processors' code this program holds.
  static const Stage1* const kByProcessor[] = {
      &kPortableStage1,
#if defined(__SSE2__)
      &kSse2Stage1,
#else
      &kPortableStage1,
#endif
#if defined(ROWPLUCK_HAVE_AVX2)
      &kAvx2Stage1, &kAvx2Stage1,
#else
      &kPortableStage1, &kPortableStage1,
#endif
#if defined(ROWPLUCK_HAVE_AVX512)
      &kAvx512Stage1,
#else
      &kPortableStage1,
#endif
  };
  return *kByProcessor[static_cast<std::size_t>(c)];
}

const char* ClassifierName(Classifier c) {
  switch (c) {
    case Classifier::Portable: return "portable";
    case Classifier::Sse2: return "SSE2";
    case Classifier::Avx2: return "AVX2";
    case Classifier::Avx2Deposit: return "AVX2+BMI2";
    case Classifier::Avx512: return "AVX-512";
  }
  return "?";
}

bool ClassifierBuilt(Classifier c) {
  // A processor whose code is not built has the portable code in its place.
  return c == Classifier::Portable || &processors::Stage1For(c) != &processors::kPortableStage1;
}

Classifier FastestClassifier() {
#if defined(ROWPLUCK_HAVE_AVX512)
  // On AMD's family 19h the engine took 3 to 9% less time with AVX-512
  // than with AVX2 and the deposit, on every window and data set timed
  // (bench/engine_time.cpp); on family 1Ah 0.81 to 1.01 of the time. It
  // has not been timed on Intel's processors, some of which lower their
  // clock for 512-bit work: there AVX2 stays.
  if (CpuHasAvx512() && AmdFamily() >= 0x19) return Classifier::Avx512;
#endif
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
#if defined(ROWPLUCK_HAVE_AVX512)
  if (c == Classifier::Avx512) return CpuHasAvx512();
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

const char* ScanWith(Classifier c, unsigned set, const char* p, const char* end) {
  return processors::Stage1For(c).scan[set & 15](p, end);
}

const char* ScanClasses(unsigned set, const char* p, const char* end) {
  return ScanWith(ActiveClassifier(), set, p, end);
}

ClassifyFn ClassifierFor(Classifier c, bool commas) { return processors::Stage1For(c).classify[commas]; }

IndexChunksFn ChunkIndexerFor(Classifier c, bool commas) { return processors::Stage1For(c).index[commas]; }

}  // namespace rt
