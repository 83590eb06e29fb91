// The processors' policies: how code generic over a processor counts,
// selects, deposits and XORs the bits of a mask. Included by each
// processor's translation unit inside its region (target.h), where only its
// own policy is used: everything here has internal linkage. It includes
// nothing (what it uses, <cstring> among it, comes before the region).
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

// Bit k: byte k of the chunk is one of `bytes`, the masks of one compare
// after another ORed: for the processors whose compares give masks.
template <typename P, std::size_t n>
std::uint64_t EqualAnyByMasks(const typename P::Chunk& c, const char (&bytes)[n]) {
  std::uint64_t m = 0;
  for (char byte : bytes) m |= P::Equal(c, byte);
  return m;
}

// Writes base + the position of every set bit of m, lowest first, from
// `out`, and returns the end of what it wrote. Each is the lowest bit
// left, which is then cleared; a mask of the usual lines holds one or two,
// written with no test: two entries past the last are written but not
// counted.
template <typename P>
[[gnu::always_inline]] inline std::uint32_t* PutBitPositions(std::uint32_t* out, std::uint32_t base,
                                                             std::uint64_t m) {
  out[0] = base + static_cast<std::uint32_t>(P::LowestOr64(m));
  const std::uint64_t rest = m & (m - 1);
  out[1] = base + static_cast<std::uint32_t>(P::LowestOr64(rest));
  const unsigned count = P::Count(m);
  if (count > 2) [[unlikely]] {
    m = rest;
    for (unsigned k = 2; k < count; ++k) {
      m &= m - 1;
      out[k] = base + LowestBit(m);
    }
  }
  return out + count;
}

// Bit k: byte k + 1 of the chunk at p is a LF, from the chunk's LF mask
// and the byte after the chunk.
inline std::uint64_t LfAfter(std::uint64_t lf, const char* p) {
  return (lf >> 1) | (std::uint64_t{p[64] == kLf} << 63);
}

// The bytes of chunks that may keep their lines from being plain,
// gathered over a pass as the masks of each chunk: for the processors
// whose compares give masks. The quick test takes every CR and 0x1A; the
// exact one only the bytes that keep a line from being plain.
template <typename P>
struct MaskSuspects {
  std::uint64_t seen = 0;
  void AddCrOrEof(const typename P::Chunk& c) { seen |= P::Equal(c, kCr) | P::Equal(c, kEndOfText); }
  void AddNotPlain(const typename P::Chunk& c, const char* p, std::uint64_t lf) {
    seen |= NotPlainBytes(P::Equal(c, kCr), P::Equal(c, kEndOfText), LfAfter(lf, p));
  }
  bool Any() const { return seen != 0; }
};

// Every processor: plain C++.
struct Portable {
  // The 64 bytes of a chunk, held to be compared with one byte value after
  // another.
  struct Chunk {
    const char* bytes;
  };
  [[gnu::always_inline]] static Chunk Load(const char* p) { return {p}; }
  // Bit k: byte k of the chunk is c, eight bytes at a time: a byte of x is
  // 0 exactly where the chunk's byte is c; adding 0x7F to its low seven
  // bits, ORed with x, sets its high bit unless it is 0; one multiply
  // gathers the high bits of the bytes that are 0 into the word's 8 bits.
  [[gnu::always_inline]] static std::uint64_t Equal(const Chunk& v, char c) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kGather = 0x0102040810204080;
    const std::uint64_t pattern = 0x0101010101010101 * static_cast<unsigned char>(c);
    std::uint64_t m = 0;
    for (unsigned w = 0; w < 8; ++w) {
      std::uint64_t word;
      std::memcpy(&word, v.bytes + 8 * w, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      word = __builtin_bswap64(word);  // byte 0 in the low bits
#endif
      const std::uint64_t x = word ^ pattern;
      const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in each byte that is 0
      m |= ((zeros >> 7) * kGather) >> 56 << (8 * w);
    }
    return m;
  }
  // Bit k: byte k of the chunk is one of `bytes`.
  template <std::size_t n>
  static std::uint64_t EqualAny(const Chunk& v, const char (&bytes)[n]) {
    return EqualAnyByMasks<Portable>(v, bytes);
  }
  // Equal's mask, stored at `to`.
  static void StoreEqual(const Chunk& v, char c, std::uint64_t* to) { *to = Equal(v, c); }
  using Suspects = MaskSuspects<Portable>;
  static unsigned Count(std::uint64_t m) { return CountBits(m); }
  // The k-th set bit of m (k from 0), 64 when m holds k or fewer.
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitByBytes(m, k, Count(m)); }
  // The lowest set bit's position, 64 for 0.
  static std::uint64_t LowestOr64(std::uint64_t m) { return m != 0 ? LowestBit(m) : 64u; }
  // Bit k: the parity of bits 0 to k of m, by six shifts.
  static std::uint64_t PrefixXor(std::uint64_t m) {
    for (unsigned shift = 1; shift < 64; shift *= 2) m ^= m << shift;
    return m;
  }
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
  template <std::size_t n>
  static std::uint64_t EqualAny(const Chunk& c, const char (&bytes)[n]) {
    std::uint64_t m = 0;
    for (unsigned k = 0; k < 4; ++k) {
      __m128i hit = _mm_setzero_si128();
      for (char b : bytes) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(c.v[k], _mm_set1_epi8(b)));
      m |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
    return m;
  }
  static void StoreEqual(const Chunk& c, char byte, std::uint64_t* to) { *to = Equal(c, byte); }
  using Suspects = MaskSuspects<Sse2>;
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
  // The compares ORed as vectors: one test for the whole chunk, and the
  // mask made only where it holds a byte.
  template <std::size_t n>
  static std::uint64_t EqualAny(const Chunk& c, const char (&bytes)[n]) {
    __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
    for (char byte : bytes) {
      const __m256i b = _mm256_set1_epi8(byte);
      lo = _mm256_or_si256(lo, _mm256_cmpeq_epi8(c.lo, b));
      hi = _mm256_or_si256(hi, _mm256_cmpeq_epi8(c.hi, b));
    }
    const __m256i any = _mm256_or_si256(lo, hi);
    if (_mm256_testz_si256(any, any)) return 0;
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lo))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))} << 32;
  }
  // The mask goes out as its two 32-bit halves, straight from each half's
  // compare: together they are the 64-bit mask in memory (x86 is
  // little-endian), with no shift and OR to join them.
  static void StoreEqual(const Chunk& c, char byte, std::uint64_t* to) {
    const __m256i b = _mm256_set1_epi8(byte);
    const std::uint32_t lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c.lo, b)));
    const std::uint32_t hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c.hi, b)));
    std::memcpy(reinterpret_cast<char*>(to), &lo, 4);
    std::memcpy(reinterpret_cast<char*>(to) + 4, &hi, 4);
  }
  // Marks with 0xFF the bytes whose value a shuffle's table holds at the
  // place of the value's low half: CR, 0x1A and 0x1B. Bytes from 0x80 get
  // 0 from the shuffle, and the table holds 0x80 for a low half of 0.
  // (Halves of a chunk, so that no vector is passed or returned.)
  static void MarkCrEofEsc(const Chunk& c, Chunk& marked) {
    constexpr char kNone = static_cast<char>(0x80), kEsc = 0x1B;
    const __m256i table = _mm256_setr_epi8(kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEndOfText, kEsc, 0, kCr, 0, 0,  //
                                           kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, kEndOfText, kEsc, 0, kCr, 0, 0);
    marked.lo = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, c.lo), c.lo);
    marked.hi = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, c.hi), c.hi);
  }
  // The bytes that may keep their lines from being plain, gathered as
  // vectors over a pass. The quick test marks every CR and 0x1A. The exact
  // one first adds 1 to each byte before a LF: a CR there becomes 0x0E,
  // which is not marked, and a 0x1A becomes 0x1B, which is. Besides the
  // bytes that keep a line from being plain it marks only 0x1B, and 0x0C
  // or 0x19 before a LF: the exact masks then clear those.
  struct Suspects {
    // (A constructor of its own: one the compiler makes is compiled for
    // no processor in particular.)
    Suspects() : seen(_mm256_setzero_si256()) {}
    __m256i seen;
    void AddCrOrEof(const Chunk& c) { Gather(c); }
    void AddNotPlain(const Chunk& c, const char* p, std::uint64_t) {
      // The bytes after each, loaded one byte on; a LF's compare is -1.
      const __m256i lf = _mm256_set1_epi8(kLf);
      const __m256i nextLo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
      const __m256i nextHi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33));
      Gather({_mm256_sub_epi8(c.lo, _mm256_cmpeq_epi8(nextLo, lf)), _mm256_sub_epi8(c.hi, _mm256_cmpeq_epi8(nextHi, lf))});
    }
    void Gather(const Chunk& c) {
      Chunk marked;
      MarkCrEofEsc(c, marked);
      seen = _mm256_or_si256(seen, _mm256_or_si256(marked.lo, marked.hi));
    }
    bool Any() const { return !_mm256_testz_si256(seen, seen); }
  };
  static unsigned Count(std::uint64_t m) { return static_cast<unsigned>(__builtin_popcountll(m)); }
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitByBytes(m, k, Count(m)); }
  // The trailing-zero count gives 64 for 0 by itself.
  static std::uint64_t LowestOr64(std::uint64_t m) { return _tzcnt_u64(m); }
  // One carry-less multiply by all ones.
  static std::uint64_t PrefixXor(std::uint64_t m) {
    const __m128i r = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(m)), _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(r));
  }
  static std::uint64_t Deposit(std::uint64_t bits, std::uint64_t m) {
    return DepositBySelects<Avx2>(bits, m);
  }
#endif
};

#if defined(ROWPLUCK_HAVE_AVX2)
// Selects and deposits by the processor's bit deposit, where it is fast.
struct Avx2Deposit : Avx2 {
  static unsigned Select(std::uint64_t m, std::uint64_t k) { return SelectBitDeposit(m, k); }
  static std::uint64_t Deposit(std::uint64_t bits, std::uint64_t m) { return _pdep_u64(bits, m); }
};
#endif

#if defined(ROWPLUCK_HAVE_AVX512)
// AVX-512 with its byte compares compares a whole chunk at once, straight
// into a mask register: each class's mask is one compare and one move, and
// the CR test's "next byte is no LF" is a compare made only where the CRs
// are. Every processor that has it deposits fast.
struct Avx512 : Avx2Deposit {
  struct Chunk {
    __m512i v;
  };
  [[gnu::always_inline]] static Chunk Load(const char* p) { return {_mm512_loadu_si512(p)}; }
  [[gnu::always_inline]] static std::uint64_t Equal(const Chunk& c, char byte) {
    return _mm512_cmpeq_epi8_mask(c.v, _mm512_set1_epi8(byte));
  }
  template <std::size_t n>
  static std::uint64_t EqualAny(const Chunk& c, const char (&bytes)[n]) {
    return EqualAnyByMasks<Avx512>(c, bytes);
  }
  static void StoreEqual(const Chunk& c, char byte, std::uint64_t* to) { *to = Equal(c, byte); }
  // The bytes that may keep their lines from being plain, gathered in a
  // mask register over a pass. The quick test marks CR and 0x1A by one
  // shuffle (the table holds 1 at byte 0, 0x1A at byte 10 and CR at byte 13
  // of each 16); in the exact one "the next byte is no LF" is one compare
  // of the bytes loaded one byte on, made only where the CRs are.
  struct Suspects {
    __mmask64 seen = 0;
    void AddCrOrEof(const Chunk& c) {
      const __m512i table = _mm512_set4_epi32(kCr << 8, kEndOfText << 16, 0, 1);
      seen = _kor_mask64(seen, _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(table, c.v), c.v));
    }
    void AddNotPlain(const Chunk& c, const char* p, std::uint64_t) {
      const __mmask64 cr = _mm512_cmpeq_epi8_mask(c.v, _mm512_set1_epi8(kCr));
      const __mmask64 lone = _mm512_mask_cmpneq_epi8_mask(cr, _mm512_loadu_si512(p + 1), _mm512_set1_epi8(kLf));
      seen = _kor_mask64(seen, _kor_mask64(lone, _mm512_cmpeq_epi8_mask(c.v, _mm512_set1_epi8(kEndOfText))));
    }
    bool Any() const { return seen != 0; }
  };
};
#endif

// Whether the chunk at p may hold a byte that keeps its line from being
// plain (see the policies' Suspects); `lf` is its LF mask.
template <typename P>
[[gnu::always_inline]] inline bool MayHoldNotPlain(const typename P::Chunk& c, const char* p, std::uint64_t lf) {
  typename P::Suspects suspects;
  suspects.AddNotPlain(c, p, lf);
  return suspects.Any();
}

}  // namespace
}  // namespace rt::processors

#endif  // ROWPLUCK_RUNTIME_PROCESSORS_POLICIES_H
