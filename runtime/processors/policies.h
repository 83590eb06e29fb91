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

// SSE2 gives its classifiers (runtime/byte_classes.cpp), no bit instruction.
struct Sse2 : Portable {};

// The bit count, trailing-zero count and carry-less multiply that every
// processor with AVX2 has.
struct Avx2 {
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
