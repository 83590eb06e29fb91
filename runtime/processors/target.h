// The regions of code compiled for one processor. A processor's
// translation unit includes every header it uses, then opens its region,
// includes the policies and the generic bodies, and closes it: only what
// is defined inside is compiled for the processor, all with internal
// linkage, so no code of one processor stands in for another's. (Flags for
// the whole file would compile the shared headers' inline functions for
// it too, and the linker keeps any one copy of those.)
#ifndef ROWPLUCK_RUNTIME_PROCESSORS_TARGET_H
#define ROWPLUCK_RUNTIME_PROCESSORS_TARGET_H

#include "runtime/byte_classes.h"

#if defined(__clang__)
#define ROWPLUCK_TARGET(features) \
  _Pragma(ROWPLUCK_TARGET_TEXT(clang attribute push(__attribute__((target(features))), apply_to = function)))
#define ROWPLUCK_TARGET_END _Pragma("clang attribute pop")
#else
#define ROWPLUCK_TARGET(features) \
  _Pragma("GCC push_options") _Pragma(ROWPLUCK_TARGET_TEXT(GCC target(features)))
#define ROWPLUCK_TARGET_END _Pragma("GCC pop_options")
#endif
#define ROWPLUCK_TARGET_TEXT(x) #x

// The instructions of each processor: those every processor that runs
// the AVX2 classifiers has, the bit deposit besides, and AVX-512's
// foundation and byte compares with all of those.
#define ROWPLUCK_AVX2_FEATURES "avx2,popcnt,bmi,pclmul"
#define ROWPLUCK_AVX2_DEPOSIT_FEATURES "avx2,popcnt,bmi,bmi2,pclmul"
#define ROWPLUCK_AVX512_FEATURES "avx512f,avx512bw,avx2,popcnt,bmi,bmi2,pclmul"

#endif  // ROWPLUCK_RUNTIME_PROCESSORS_TARGET_H
