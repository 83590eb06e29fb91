// Stage one of records with quoted items (/QT), written once over a
// processor's policy P and included by app/lanes_body.h inside each
// processor's region.
//
// One pass over whole chunks from a record's start finds which bytes lie
// inside quoted items, by the parity of the quotes before them (a prefix
// XOR, carried from chunk to chunk), and takes the line ends and commas
// inside quoted items out of their masks: what is left are the records'
// ends and the commas between their items, which the cut reads exactly as
// it reads a plain line's. The same pass finds the first record that the
// cut must not take, and the index stops before it:
//   - a 0x1A, which ends the input wherever it stands;
//   - a CR outside quoted items other than the one before the record's LF;
//   - a quote that the parity opens where the rules of quoted items do
//     not: other than at an item's first byte or right after the quote
//     that the parity closes (the second of a doubled quote). Everywhere
//     else parity and the rules agree on every byte.
// The line machine reads that record byte by byte.
#include "app/lanes.h"

namespace app {
namespace {

// Where the index of records stopped.
struct RecordsIndexed {
  std::size_t count;   // record ends in `at`
  std::size_t chunks;  // chunks whose commas are in `comma`
  bool unfit;          // the record after the last one indexed must go byte by byte
};

// Indexes the records of `chunks` whole chunks from p, the start of a
// record outside any quoted item: each record's LF into `at` (room for
// chunks * 64 + 2 entries) as a position from p, and each chunk's commas
// outside quoted items into `comma`, up to the first record that is not
// fit for the cut. The byte after the last chunk is read too.
template <typename P>
RecordsIndexed IndexQuotedRecords(const char* p, std::size_t chunks, std::uint32_t* at,
                                  std::uint64_t* comma) {
  std::uint64_t outQuotes = ~std::uint64_t{0};  // all ones: the chunk starts outside quoted items
  std::uint64_t itemStart = 1;  // bit 0: the chunk's first byte starts an item
  std::uint32_t* out = at;
  for (std::size_t i = 0; i < chunks; ++i) {
    const char* const q = p + 64 * i;
    const typename P::Chunk v = P::Load(q);
    const std::uint64_t quote = P::Equal(v, '"');
    // Bit k clear: an odd number of quotes up to byte k, the quote that
    // opens included and the one that closes not.
    const std::uint64_t outside = P::PrefixXor(quote) ^ outQuotes;
    outQuotes = static_cast<std::uint64_t>(static_cast<std::int64_t>(outside) >> 63);
    const std::uint64_t lineFeeds = P::Equal(v, rt::kLf);
    const std::uint64_t commas = P::Equal(v, rt::kComma);
    // A quote that the parity opens may open an item after a comma or a
    // record's end, and may follow the quote that the parity closes (the
    // pair is a doubled quote). The byte before such a quote lies outside
    // quoted items, so the masks need not be taken outside first.
    const std::uint64_t before = commas | lineFeeds | quote;
    const std::uint64_t mayOpen = (before << 1) | itemStart;
    itemStart = before >> 63;
    const std::uint64_t lf = lineFeeds & outside;
    std::uint64_t unfit = quote & ~(outside | mayOpen);
    // Most chunks hold no CR but those before a LF, and no 0x1A.
    if (rt::processors::MayHoldNotPlain<P>(v, q, lineFeeds)) [[unlikely]] {
      // A CR inside a quoted item is a byte of the item.
      unfit |= rt::NotPlainBytes(P::Equal(v, rt::kCr) & outside, P::Equal(v, rt::kEndOfText),
                                 rt::processors::LfAfter(lineFeeds, q));
    }
    comma[i] = commas & outside;
    const std::uint32_t base = static_cast<std::uint32_t>(64 * i);
    if (unfit != 0) {
      out = rt::processors::PutBitPositions<P>(out, base, lf & rt::BelowLowest(unfit));
      return {static_cast<std::size_t>(out - at), i + 1, true};
    }
    out = rt::processors::PutBitPositions<P>(out, base, lf);
  }
  return {static_cast<std::size_t>(out - at), chunks, false};
}

}  // namespace
}  // namespace app
