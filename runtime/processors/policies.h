// The processors' policies: how code generic over a processor counts,
// selects, deposits and XORs the bits of a mask. Included by each
// processor's translation unit inside its region (target.h), where only its
// own policy is used: everything here has internal linkage.
#ifndef ROWPLUCK_RUNTIME_PROCESSORS_POLICIES_H
#define ROWPLUCK_RUNTIME_PROCESSORS_POLICIES_H

#include "runtime/byte_classes.h"

namespace rt::processors {
namespace {

// The bits of `bits` put, lowest first, on the set bits of m, one select a
// bit: for the processors without a fast deposit, where `bits` holds one
// or two.
template <typename P>
std::uint64_t DepositBySelects(std::uint64_t bits, std::uint64_t m) {
  std::uint64_t placed = 0;
  for (; bits != 0; bits &= bits - 1) {
    const unsigned at = P::Select(m, LowestBit(bits));
    placed |= std::uint64_t{at < 64} << (at & 63);
  }
  return placed;
}

// Every processor: plain C++.
struct Portable {
  // The 64 bytes of a chunk, held to be compared with one byte value after
  // another.
  struct Chunk {
    const char* bytes;
  };
  [[gnu::always_inline]] static Chunk Load(const char* p) { return {p}; }
  // Bit k: byte k of the chunk is c.
  [[gnu::always_inline]] static std::uint64_t Equal(const Chunk& v, char c) {
    std::uint64_t m = 0;
    for (unsigned k = 0; k < 64; ++k) m |= std::uint64_t{v.bytes[k] == c} << k;
    return m;
  }
  // Whether the chunk at p holds a 0x1A, or a CR whose next byte (p[64]
  // for the last) is no LF.
  [[gnu::always_inline]] static bool HasLoneCrOrEof(const Chunk& v, const char* p) {
    for (unsigned k = 0; k < 64; ++k)
      if (v.bytes[k] == kEndOfText || (v.bytes[k] == kCr && p[k + 1] != kLf)) return true;
    return false;
  }
  static unsigned Count(std::uint64_t m) { return CountBits(m); }
  // The k-th set bit of m (k from 0), 64 when m holds k or fewer.
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitByBytes(m, k, Count(m)); }
  static std::uint64_t LowestOr64(std::uint64_t m) { return LowestBitOr64(m); }
  // Bit k: the parity of bits 0 to k of m.
  static std::uint64_t PrefixXor(std::uint64_t m) { return PrefixParity(m); }
  static std::uint64_t Deposit(std::uint64_t bits, std::uint64_t m) {
    return DepositBySelects<Portable>(bits, m);
  }
};

#if defined(__SSE2__)
// SSE2 compares 16 bytes at a time; it has no bit instruction of its own.
struct Sse2 : Portable {
  struct Chunk {
    __m128i v[4];
  };
  [[gnu::always_inline]] static Chunk Load(const char* p) {
    Chunk c;
    for (unsigned k = 0; k < 4; ++k) c.v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    return c;
  }
  [[gnu::always_inline]] static std::uint64_t Equal(const Chunk& c, char byte) {
    const __m128i b = _mm_set1_epi8(byte);
    std::uint64_t m = 0;
    for (unsigned k = 0; k < 4; ++k)
      m |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c.v[k], b)))} << (16 * k);
    return m;
  }
  [[gnu::always_inline]] static bool HasLoneCrOrEof(const Chunk& c, const char* p) {
    const __m128i cr = _mm_set1_epi8(kCr), lf = _mm_set1_epi8(kLf), eof = _mm_set1_epi8(kEndOfText);
    __m128i lone = _mm_setzero_si128();
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
      lone = _mm_or_si128(lone, _mm_or_si128(_mm_cmpeq_epi8(c.v[k], eof),
                                             _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(c.v[k], cr))));
    }
    return _mm_movemask_epi8(lone) != 0;
  }
};
#endif

// The bit count, trailing-zero count and carry-less multiply that every
// processor with AVX2 has.
struct Avx2 {
#if defined(ROWPLUCK_HAVE_AVX2)
  struct Chunk {
    __m256i lo, hi;
  };
  [[gnu::always_inline]] static Chunk Load(const char* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
  }
  [[gnu::always_inline]] static std::uint64_t Equal(const Chunk& c, char byte) {
    const __m256i b = _mm256_set1_epi8(byte);
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c.lo, b)))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c.hi, b)))} << 32;
  }
  [[gnu::always_inline]] static bool HasLoneCrOrEof(const Chunk& c, const char* p) {
    const __m256i cr = _mm256_set1_epi8(kCr), lf = _mm256_set1_epi8(kLf), eof = _mm256_set1_epi8(kEndOfText);
    // The bytes after each: loaded one byte on.
    const __m256i nextLo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i nextHi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33));
    const __m256i lo = _mm256_or_si256(_mm256_cmpeq_epi8(c.lo, eof),
                                       _mm256_andnot_si256(_mm256_cmpeq_epi8(nextLo, lf), _mm256_cmpeq_epi8(c.lo, cr)));
    const __m256i hi = _mm256_or_si256(_mm256_cmpeq_epi8(c.hi, eof),
                                       _mm256_andnot_si256(_mm256_cmpeq_epi8(nextHi, lf), _mm256_cmpeq_epi8(c.hi, cr)));
    const __m256i lone = _mm256_or_si256(lo, hi);
    return !_mm256_testz_si256(lone, lone);
  }
#endif
  static unsigned Count(std::uint64_t m) { return CountBits<true>(m); }
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitByBytes(m, k, Count(m)); }
  static std::uint64_t LowestOr64(std::uint64_t m) { return LowestBitOr64<true>(m); }
  static std::uint64_t PrefixXor(std::uint64_t m) { return PrefixParity<true>(m); }
  static std::uint64_t Deposit(std::uint64_t bits, std::uint64_t m) {
    return DepositBySelects<Avx2>(bits, m);
  }
};

#if defined(ROWPLUCK_HAVE_AVX2)
// Selects and deposits by the processor's bit deposit, where it is fast.
struct Avx2Deposit : Avx2 {
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitDeposit(m, k); }
  static std::uint64_t Deposit(std::uint64_t bits, std::uint64_t m) { return DepositBits(bits, m); }
};
#endif

}  // namespace
}  // namespace rt::processors

#endif  // ROWPLUCK_RUNTIME_PROCESSORS_POLICIES_H
