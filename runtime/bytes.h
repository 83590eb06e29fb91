// The bytes that the line rules and the items name, and the bit helpers
// that work on masks of them (bit k of a mask stands for the k-th byte of a
// stretch of 64), in plain C++: those that use the processor's own
// instructions are in runtime/byte_classes.h.
#ifndef ROWPLUCK_RUNTIME_BYTES_H
#define ROWPLUCK_RUNTIME_BYTES_H

#include <cstddef>
#include <cstdint>

namespace rt {

inline constexpr char kLf = '\n';         // ends a line
inline constexpr char kCr = '\r';         // never part of a line
inline constexpr char kEndOfText = 0x1A;  // ends the input
inline constexpr char kComma = ',';       // ends an item

inline unsigned LowestBit(std::uint64_t m) { return static_cast<unsigned>(__builtin_ctzll(m)); }
inline unsigned HighestBit(std::uint64_t m) {
  return 63u - static_cast<unsigned>(__builtin_clzll(m));
}

// The 64 bits from bit `bit` (below 64) of the 128 bits hi:lo, bit k of
// the result being bit `bit` + k: the masks of the 64 bytes from any byte,
// whichever two chunks hold them, by one double shift.
[[gnu::always_inline]] inline std::uint64_t BitsFrom(std::uint64_t lo, std::uint64_t hi,
                                                     unsigned bit) {
  __extension__ typedef unsigned __int128 Pair;
  return static_cast<std::uint64_t>(((Pair{hi} << 64) | lo) >> (bit & 63));
}

// The bits below the lowest set bit of m (all bits when m is 0).
inline std::uint64_t BelowLowest(std::uint64_t m) { return (m & (0 - m)) - 1; }

// What keeps a line from being plain, as the bits of its bytes: a 0x1A,
// or a CR whose next byte is no LF (bit k of `lfAfter`: byte k + 1 is a
// LF). A plain line ends in LF or CR LF and is written as the line rules
// say without a look at any byte but its commas. Where the indexes cannot
// afford the mask for every chunk they first test for the same bytes as
// vectors (the policies' Suspects in runtime/processors/policies.h).
inline std::uint64_t NotPlainBytes(std::uint64_t cr, std::uint64_t eof, std::uint64_t lfAfter) {
  return eof | (cr & ~lfAfter);
}

// The k-th set bit of a mask (k counted from 0), in constant time: no loop
// over the bits. Two ways, the same answers: a deposit of the bit 1 << k
// into the mask's set bits (SelectBitDeposit in runtime/byte_classes.h,
// only where the processor's deposit instruction is fast), or a count of
// the bits of each byte, which finds the byte that holds the k-th bit, and
// a table of the bits inside a byte (SelectBitByBytes, plain arithmetic).
namespace bit_select {
// kInByte[(k << 8) | byte]: the position of the k-th set bit of the byte
// (8 when it has k or fewer).
struct InByteTable {
  std::uint8_t at[8 * 256];
};
constexpr InByteTable MakeInByteTable() {
  InByteTable t{};
  for (unsigned k = 0; k < 8; ++k)
    for (unsigned b = 0; b < 256; ++b) {
      unsigned seen = 0, at = 8;
      for (unsigned i = 0; i < 8; ++i)
        if ((b >> i) & 1) {
          if (seen == k) {
            at = i;
            break;
          }
          ++seen;
        }
      t.at[(k << 8) | b] = static_cast<std::uint8_t>(at);
    }
  return t;
}
inline constexpr InByteTable kInByte = MakeInByteTable();
}  // namespace bit_select

// The position of the k-th set bit of m, k counted from 0; 64 when m holds
// k or fewer set bits. `count` is the number of set bits of m.
inline unsigned SelectBitByBytes(std::uint64_t m, std::uint64_t k, unsigned count) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const std::uint64_t kk = k < count ? k : 0;
  // The set bits of each byte, then the bits of bytes 0 to i in byte i.
  std::uint64_t b = m - ((m >> 1) & 0x5555555555555555ULL);
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  const std::uint64_t upTo = b * kOnes;
  // Bytes whose running count is at most kk: their number is the byte that
  // holds the bit (the counts are at most 64, below the bytes' high bit).
  const std::uint64_t atMost = ((kk * kOnes | kHigh) - upTo) & kHigh;
  // (All 8 of them only for a mask without bits, whose answer is 64 anyway.)
  const unsigned byte = (static_cast<unsigned>(((atMost >> 7) * kOnes) >> 56) * 8) & 63;
  const unsigned before = static_cast<unsigned>(((upTo << 8) >> byte) & 0xFF);
  const unsigned inByte = static_cast<unsigned>((m >> byte) & 0xFF);
  const unsigned at =
      byte + bit_select::kInByte.at[((static_cast<unsigned>(kk) - before) << 8) | inByte];
  return k < count ? at : 64;
}

// The position of the n-th set bit of m (n counted from 1, m holds at least n).
inline unsigned NthBit(std::uint64_t m, std::int64_t n) {
  return SelectBitByBytes(m, static_cast<std::uint64_t>(n - 1), 64);
}

// The number of set bits of m, by a few shifts and adds (the processors'
// policies count with their own instruction where they have one).
inline unsigned CountBits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((x * 0x0101010101010101ULL) >> 56);
}

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BYTES_H
