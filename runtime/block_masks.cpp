#include "runtime/block_masks.h"

#include <cstring>

namespace rt {
namespace {

template <bool kHardware>
[[gnu::always_inline]] inline LinesTaken PassLinesWith(BlockClasses& bc, const char* p,
                                                       std::int64_t limit) {
  std::size_t i = ChunkOf(bc, p);
  std::uint64_t keep = ~std::uint64_t{0} << BitOf(bc, p);
  std::int64_t lineEnds = 0;
  while (i < bc.chunks) {
    std::size_t count;
    const ChunkMasks* w = ClassWindow(bc, i, &count);
    for (std::size_t k = 0; k < count; ++k, ++i, keep = ~std::uint64_t{0}) {
      const std::uint64_t eof = w[k].eof & keep;
      const std::uint64_t lf = w[k].lf & keep & BelowLowest(eof);
      const unsigned n = CountBits<kHardware>(lf);
      if (lineEnds + n >= limit)
        return {At(bc, i, NthBit(lf, limit - lineEnds)) + 1, limit, false, false};
      lineEnds += n;
      if (eof != 0) {
        // The line that holds the 0x1A, unless it starts there, has begun.
        const char* e = At(bc, i, LowestBit(eof));
        const bool begun = e != p && e[-1] != kLf;
        return {e, lineEnds + begun, false, true};
      }
    }
  }
  const bool open = bc.end[-1] != kLf;
  return {bc.end, lineEnds + open, open, false};
}

RT_HARDWARE_BIT_COUNT LinesTaken PassLinesFast(BlockClasses& bc, const char* p,
                                               std::int64_t limit) {
  return PassLinesWith<true>(bc, p, limit);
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
  bc.first = 0;
  bc.loaded = 0;
}

void LoadBlockClasses(BlockClasses& bc, std::size_t i) {
  const std::size_t left = bc.chunks - i;
  const std::size_t count = left < BlockClasses::kWindow ? left : BlockClasses::kWindow;
  const std::size_t want = count < left ? count + 1 : count;  // with the chunk after, if any
  const std::size_t whole = bc.size / 64;  // chunks that lie wholly inside
  const std::size_t inside = i + want <= whole ? want : whole - i;
  const ClassifyFn classify = ClassifierFor(bc.classifier, bc.commas);
  classify(bc.begin + i * 64, inside, bc.window);
  if (inside < want) {  // the short last chunk, padded with bytes of no class
    alignas(64) char tail[64] = {};
    std::memcpy(tail, bc.begin + whole * 64, bc.size - whole * 64);
    classify(tail, 1, bc.window + inside);
  }
  if (want == count) bc.window[count] = ChunkMasks{0, 0, 0, 0, 0};  // past the block
  bc.first = i;
  bc.loaded = count;
}

LinesTaken PassLines(BlockClasses& bc, const char* p, std::int64_t limit) {
  if (bc.hardwareBitCount) return PassLinesFast(bc, p, limit);
  return PassLinesWith<false>(bc, p, limit);
}

}  // namespace rt
