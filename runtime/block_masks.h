// The byte classes of a block of input as bit masks, worked out as they
// are asked for, and what is read off them: the first byte of some classes
// and the index of the line ends. The classifier behind the masks is chosen in
// runtime/byte_classes.h.
#ifndef ROWPLUCK_RUNTIME_BLOCK_MASKS_H
#define ROWPLUCK_RUNTIME_BLOCK_MASKS_H

#include <cstddef>
#include <cstdint>

#include "runtime/byte_classes.h"
#include "runtime/bytes.h"

namespace rt {

// ---------------------------------------------------------------------------
// The byte classes of one block of input, worked out 4 KiB at a time as
// they are asked for, so that masks and bytes are still in the first-level
// cache when they are used. Bits past the end of the block are clear.
struct BlockClasses {
  static constexpr std::size_t kLoadChunks = 64;  // chunks worked out at a time
  const char* begin;
  const char* end;
  std::size_t size;
  std::size_t chunks;
  Classifier classifier;
  bool commas;
  PlainTest plainTest = PlainTest::Quick;  // the one-pass line index's (see ChunkLines)
  // Chunks the next line batch takes: after a line that is not plain few,
  // doubling with each batch that stops at none, so that where such lines
  // come often no more bytes are indexed than the lines taken.
  std::size_t batchChunks = kMaxIndexedChunks;
  std::size_t first = 0;   // the chunk masks[0] stands for
  std::size_t loaded = 0;  // chunks of masks[] that may be asked for
  // Two more than that: the chunk after the last one loaded is always at
  // hand too (its masks are 0 past the block's end), so that the 64 bytes
  // from any byte of a loaded chunk are known; the one after it has masks
  // of 0, so that the 128 bits from the start of any line the line index
  // holds may be read (the line ends inside the loaded chunks).
  ChunkMasks masks[kLoadChunks + 2];
};

// Without `commas` the comma masks stay 0. The one-pass line index starts
// with `test`: the blocks before tell whether the lines hold CRs.
void InitBlockClasses(BlockClasses& bc, const char* begin, const char* end, bool commas,
                      PlainTest test = PlainTest::Quick);

// Works out the masks of chunks i, i + 1, ... (as many as masks[] holds).
void LoadBlockClasses(BlockClasses& bc, std::size_t i);

inline std::size_t ChunkOf(const BlockClasses& bc, const char* p) {
  return static_cast<std::size_t>(p - bc.begin) / 64;
}
inline unsigned BitOf(const BlockClasses& bc, const char* p) {
  return static_cast<unsigned>(p - bc.begin) % 64;
}
inline const char* ByteAt(const BlockClasses& bc, std::size_t chunk, unsigned bit) {
  return bc.begin + chunk * 64 + bit;
}

// The masks of chunks i, i + 1, ... as far as they are worked out in one
// go; *count gets their number (at least 1). i must lie in the block.
inline const ChunkMasks* LoadedMasks(BlockClasses& bc, std::size_t i, std::size_t* count) {
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  *count = bc.loaded - (i - bc.first);
  return bc.masks + (i - bc.first);
}

// The bits of chunk i that stand for bytes of the block.
inline std::uint64_t BitsInside(const BlockClasses& bc, std::size_t i) {
  const std::size_t n = bc.size - i * 64;
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The first byte at or after p in one of the classes of kSet, or bc.end.
// The search may stop early at `limit`, which it then returns; a byte
// found near p may lie past `limit`. kSet holds kClassComma only where the
// block's commas are worked out.
template <unsigned kSet>
inline const char* FindClassByte(BlockClasses& bc, const char* p, const char* limit) {
  const std::size_t i = ChunkOf(bc, p);
  if (i >= bc.chunks) return bc.end;
  if (i - bc.first >= bc.loaded) LoadBlockClasses(bc, i);
  const std::size_t k = i - bc.first;
  const unsigned bit = BitOf(bc, p);
  // The 64 bytes from p, whichever of two chunks holds them.
  const std::uint64_t m = BitsFrom(ClassBits<kSet>(bc.masks[k]), ClassBits<kSet>(bc.masks[k + 1]), bit);
  if (m != 0) return p + LowestBit(m);
  // Nothing near: what follows may well be a long stretch, crossed
  // fastest by a plain scan.
  if (limit - p <= 64) return bc.end - p > 64 ? limit : bc.end;
  return ScanClasses(kSet, p + 64, limit);
}

template <unsigned kSet>
inline const char* FindClassByte(BlockClasses& bc, const char* p) {
  return FindClassByte<kSet>(bc, p, bc.end);
}

// ---------------------------------------------------------------------------
// The lines of a stretch of whole chunks, indexed in one pass over their
// bytes (see rt::ChunkLines): stage one of cutting the item windows, whose
// lines are then cut each on its own from the index and the comma masks.
// Every line indexed from its start on is plain.

struct LineBatch {
  static constexpr std::size_t kChunks = kMaxIndexedChunks;
  const char* base;  // the first chunk's first byte: entries count bytes from here
  const char* end;   // past the last chunk indexed
  ChunkLines lines;  // the line ends in `at`, and whether a line that is not plain stopped them
  std::uint32_t at[kChunks * 64 + 2];
  // Each chunk's commas, and three masks of 0 after the last chunk, so that
  // the 128 bits from the start of any line indexed may be read.
  std::uint64_t comma[kChunks + 3];
};

// Indexes the lines of the whole chunks of the block from p's chunk on, as
// many as a batch takes and as end before the block's last byte, up to the
// first line from p on that is not plain; lines.count is 0 when none ends
// there (the block ends within a chunk, or a line runs past the batch, or
// the line at p is not plain).
void IndexLineBatch(BlockClasses& bc, const char* p, LineBatch& batch);

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BLOCK_MASKS_H
