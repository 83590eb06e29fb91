// Stage one: the byte classes of whole chunks worked out, the lines of a
// stretch of chunks indexed (from their bytes, or from a block's masks),
// and the scans for the first byte of a set of
// classes, as each processor runs them. Their bodies are written once,
// generic over a processor's policy (runtime/processors/stage1_body.h),
// and compiled once for each processor in a translation unit of its own
// (runtime/processors/stage1_<processor>.cpp); runtime/byte_classes.cpp
// picks one table by the classifier.
#ifndef ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_H
#define ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_H

#include "runtime/block_masks.h"
#include "runtime/byte_classes.h"

namespace rt::processors {

using ScanFn = const char* (*)(const char* p, const char* end);

struct Stage1 {
  ClassifyFn classify[2];    // without, with the commas
  IndexChunksFn index[2];    // without, with the commas
  ScanFn scan[16];           // by the set of classes
};

// AVX2 and AVX2 with the fast deposit work out the same bits the same
// way: one table serves both.
extern const Stage1 kPortableStage1, kSse2Stage1, kAvx2Stage1, kAvx512Stage1;

// The stage one of the processor that classifier `c` works for; a
// classifier that is not built gets the portable one.
const Stage1& Stage1For(Classifier c);

}  // namespace rt::processors

#endif  // ROWPLUCK_RUNTIME_PROCESSORS_STAGE1_H
