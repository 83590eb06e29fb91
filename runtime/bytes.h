// The bytes that the line rules and the items name, and the bit helpers
// that work on masks of them (bit k of a mask stands for the k-th byte of a
// stretch of 64).
#ifndef ROWPLUCK_RUNTIME_BYTES_H
#define ROWPLUCK_RUNTIME_BYTES_H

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

// The number of set bits of m. With kHardware, the processor's own
// instruction: only for code compiled for it and run where the processor
// has it (see RT_HARDWARE_BIT_COUNT); otherwise a few shifts and adds.
template <bool kHardware = false>
inline unsigned CountBits(std::uint64_t x) {
  if (kHardware) return static_cast<unsigned>(__builtin_popcountll(x));
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((x * 0x0101010101010101ULL) >> 56);
}

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BYTES_H
