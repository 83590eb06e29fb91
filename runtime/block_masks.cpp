#include "runtime/block_masks.h"

#include <algorithm>
#include <cstring>

namespace rt {
namespace {

template <bool kHardware>
[[gnu::always_inline]] inline void IndexLoadedLineEnds(BlockClasses& bc, const char* p,
                                                       std::size_t i, LineEndIndex& index) {
  index.base = ByteAt(bc, bc.first, 0);
  index.count = 0;
  index.plainToEnd = false;
  std::uint64_t keep = ~std::uint64_t{0} << BitOf(bc, p);
  for (std::size_t k = i - bc.first; k < bc.loaded; ++k, keep = ~std::uint64_t{0}) {
    const ChunkMasks& m = bc.masks[k];
    // Not plain: a 0x1A, or a CR whose next byte is no LF (the next chunk's
    // first byte for the chunk's last bit; nothing past the block's end).
    const std::uint64_t lfAfter = (m.lf >> 1) | (bc.masks[k + 1].lf << 63);
    const std::uint64_t wrong = (m.eof | (m.cr & ~lfAfter)) & keep;
    std::uint64_t lf = m.lf & keep;
    if (wrong != 0) {
      // Only the lines that end before the first such byte are plain.
      lf &= BelowLowest(wrong);
      index.count = AppendBitPositions<kHardware>(index.at, index.count, static_cast<std::uint32_t>(k * 64), lf);
      return;
    }
    index.count = AppendBitPositions<kHardware>(index.at, index.count, static_cast<std::uint32_t>(k * 64), lf);
  }
  index.plainToEnd = true;
}


template <bool kHardware>
[[gnu::always_inline]] inline void IndexLineEndsWith(BlockClasses& bc, const char* p,
                                                     LineEndIndex& index) {
  const std::size_t i = ChunkOf(bc, p);
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  for (;;) {
    IndexLoadedLineEnds<kHardware>(bc, p, i, index);
    // A line that runs past the loaded masks is indexed from masks loaded
    // from its own chunk on, unless they are loaded so already.
    if (index.count != 0 || !index.plainToEnd || i == bc.first ||
        bc.first + bc.loaded >= bc.chunks)
      return;
    LoadBlockClasses(bc, i);
  }
}

RT_HARDWARE_BIT_COUNT void IndexLineEndsFast(BlockClasses& bc, const char* p, LineEndIndex& index) {
  IndexLineEndsWith<true>(bc, p, index);
}

}  // namespace

void InitBlockClasses(BlockClasses& bc, const char* begin, const char* end, bool commas) {
  bc.begin = begin;
  bc.end = end;
  bc.size = static_cast<std::size_t>(end - begin);
  bc.chunks = (bc.size + 63) / 64;
  bc.classifier = ActiveClassifier();
  bc.hardwareBitCount = CountsBitsInHardware(bc.classifier);
  bc.commas = commas;
  bc.notPlainBefore = begin;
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

void IndexLineEnds(BlockClasses& bc, const char* p, LineEndIndex& index) {
  if (bc.hardwareBitCount) return IndexLineEndsFast(bc, p, index);
  IndexLineEndsWith<false>(bc, p, index);
}

void IndexLineBatch(const BlockClasses& bc, const char* p, const char* limit, LineBatch& batch) {
  const std::size_t i = ChunkOf(bc, p);
  batch.base = ByteAt(bc, i, 0);
  const char* const stop = std::min(limit, bc.end);
  const std::size_t whole = stop > bc.begin ? static_cast<std::size_t>(stop - bc.begin) / 64 : 0;
  const std::size_t chunks = i < whole ? std::min(whole - i, LineBatch::kChunks) : 0;
  batch.end = batch.base + chunks * 64;
  batch.lines = ChunkIndexerFor(bc.classifier, bc.commas)(batch.base, chunks, batch.at, batch.comma);
  batch.comma[chunks] = batch.comma[chunks + 1] = batch.comma[chunks + 2] = 0;
}

}  // namespace rt
