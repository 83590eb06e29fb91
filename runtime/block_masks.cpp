#include "runtime/block_masks.h"

#include <algorithm>
#include <cstring>

#include "runtime/processors/stage1.h"

namespace rt {

void InitBlockClasses(BlockClasses& bc, const char* begin, const char* end, bool commas, PlainTest test) {
  bc.begin = begin;
  bc.end = end;
  bc.size = static_cast<std::size_t>(end - begin);
  bc.chunks = (bc.size + 63) / 64;
  bc.classifier = ActiveClassifier();
  bc.commas = commas;
  bc.plainTest = test;
  bc.batchChunks = kMaxIndexedChunks;
  bc.first = 0;
  bc.loaded = 0;
}

void LoadBlockClasses(BlockClasses& bc, std::size_t i) {
  const std::size_t left = bc.chunks - i;
  const std::size_t count = left < BlockClasses::kLoadChunks ? left : BlockClasses::kLoadChunks;
  // With the chunk after, if any. The one after that is left without
  // classes: only the 128 bits from a line's start read it, for a line that
  // ends before it.
  const std::size_t want = count < left ? count + 1 : count;
  const std::size_t whole = bc.size / 64;  // chunks that lie wholly inside
  const std::size_t inside = i + want <= whole ? want : whole - i;
  const ClassifyFn classify = ClassifierFor(bc.classifier, bc.commas);
  classify(bc.begin + i * 64, inside, bc.masks);
  if (inside < want) {  // the short last chunk, padded with bytes of no class
    alignas(64) char tail[64] = {};
    std::memcpy(tail, bc.begin + whole * 64, bc.size - whole * 64);
    classify(tail, 1, bc.masks + inside);
  }
  for (std::size_t k = want; k < count + 2; ++k) bc.masks[k] = ChunkMasks{0, 0, 0, 0};  // past the block
  bc.first = i;
  bc.loaded = count;
}

void IndexLineBatch(BlockClasses& bc, const char* p, LineBatch& batch) {
  const std::size_t i = ChunkOf(bc, p);
  batch.base = ByteAt(bc, i, 0);
  // The index reads the byte after its last chunk.
  const std::size_t whole = bc.size > 0 ? (bc.size - 1) / 64 : 0;
  const std::size_t chunks = i < whole ? std::min(whole - i, bc.batchChunks) : 0;
  batch.end = batch.base + chunks * 64;
  batch.lines = ChunkIndexerFor(bc.classifier, bc.commas)(batch.base, chunks, BitOf(bc, p), bc.plainTest,
                                                          batch.at, batch.comma);
  batch.comma[chunks] = batch.comma[chunks + 1] = batch.comma[chunks + 2] = 0;
  bc.batchChunks = batch.lines.plain ? std::min(2 * bc.batchChunks, LineBatch::kChunks) : 2;
}

}  // namespace rt
