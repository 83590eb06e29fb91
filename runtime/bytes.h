// The bytes that the line rules and the items name, and the bit helpers
// that work on masks of them (bit k of a mask stands for the k-th byte of a
// stretch of 64).
#ifndef ROWPLUCK_RUNTIME_BYTES_H
#define ROWPLUCK_RUNTIME_BYTES_H

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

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

// The k-th set bit of a mask (k counted from 0), in constant time: no loop
// over the bits. Two ways, the same answers: a deposit of the bit 1 << k
// into the mask's set bits (SelectBitDeposit, only where the processor's
// deposit instruction is fast, see runtime/byte_classes.h), or a count of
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

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// As SelectBitByBytes, by the processor's deposit instruction: only in code
// compiled for it (see RT_BIT_DEPOSIT) and run where it is fast.
__attribute__((target("bmi,bmi2"))) inline unsigned SelectBitDeposit(std::uint64_t m,
                                                                    std::uint64_t k) {
  // No bit to deposit for k of 64 and more, and the count of trailing
  // zeros of 0 is 64: no test on the way.
  const std::uint64_t one = std::uint64_t{k < 64} << (k & 63);
  return static_cast<unsigned>(_tzcnt_u64(_pdep_u64(one, m)));
}
#endif

// The lowest set bit's position, 64 for 0. With kHardware, the
// processor's trailing-zero count, which gives 64 for 0 by itself.
template <bool kHardware = false>
[[gnu::always_inline]] inline std::uint64_t LowestBitOr64(std::uint64_t m) {
#if defined(__GNUC__) && defined(__x86_64__)
  if constexpr (kHardware) return __builtin_ia32_tzcnt_u64(m);
#endif
  return m != 0 ? LowestBit(m) : 64u;
}

// Writes base + the position of every set bit of m, lowest first, from
// `out`, and returns the end of what it wrote. Each is the lowest bit
// left, which is then cleared; a mask of the usual lines holds one or two,
// written with no test: two entries past the last are written but not
// counted.
template <bool kHardware = false>
[[gnu::always_inline]] inline std::uint32_t* PutBitPositions(std::uint32_t* out, std::uint32_t base,
                                                             std::uint64_t m) {
  out[0] = base + static_cast<std::uint32_t>(LowestBitOr64<kHardware>(m));
  const std::uint64_t rest = m & (m - 1);
  out[1] = base + static_cast<std::uint32_t>(LowestBitOr64<kHardware>(rest));
  const unsigned count = CountBits<kHardware>(m);
  if (count > 2) [[unlikely]] {
    m = rest;
    for (unsigned k = 2; k < count; ++k) {
      m &= m - 1;
      out[k] = base + LowestBit(m);
    }
  }
  return out + count;
}

// The same after the n entries of `at`; returns the new count.
template <bool kHardware = false>
[[gnu::always_inline]] inline std::size_t AppendBitPositions(std::uint32_t* at, std::size_t n,
                                                             std::uint32_t base, std::uint64_t m) {
  return static_cast<std::size_t>(PutBitPositions<kHardware>(at + n, base, m) - at);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The processor's bit deposit: the bits of `bits` put, lowest first, on the
// set bits of m. Only where SelectBitDeposit may run.
__attribute__((target("bmi,bmi2"))) inline std::uint64_t DepositBits(std::uint64_t bits,
                                                                   std::uint64_t m) {
  return _pdep_u64(bits, m);
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
// Bit k of the result: the parity of bits 0 to k of m, by one carry-less
// multiply by all ones: only in code compiled for it (see
// RT_HARDWARE_BIT_COUNT).
__attribute__((target("sse2,pclmul"))) inline std::uint64_t PrefixParityMultiply(std::uint64_t m) {
  const __m128i r =
      _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(m)), _mm_set1_epi8(-1), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(r));
}
#endif

// Bit k of the result: the parity of bits 0 to k of m (a prefix XOR). With
// kHardware, one carry-less multiply; otherwise six shifts.
template <bool kHardware = false>
[[gnu::always_inline]] inline std::uint64_t PrefixParity(std::uint64_t m) {
#if defined(__GNUC__) && defined(__x86_64__)
  if constexpr (kHardware) return PrefixParityMultiply(m);
#endif
  m ^= m << 1;
  m ^= m << 2;
  m ^= m << 4;
  m ^= m << 8;
  m ^= m << 16;
  m ^= m << 32;
  return m;
}

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BYTES_H
