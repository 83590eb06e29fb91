#include "app/extraction_lanes.h"

#include <limits>

#include "runtime/byte_classes.h"
#include "runtime/bytes.h"

namespace app {
namespace {

using Mode = Extractor::Mode;
using rt::BlockClasses;
using rt::PassedLines;

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// ---------------------------------------------------------------------------
// Lines written exactly as read.

template <bool kHardware>
[[gnu::always_inline]] inline PassedLines TakeUnchangedLinesWith(BlockClasses& bc, const char* p,
                                                                std::int64_t limit) {
  using rt::ByteAt;
  using rt::BelowLowest;
  using rt::CountBits;
  using rt::HighestBit;
  using rt::NthBit;
  std::size_t i = rt::ChunkOf(bc, p);
  const unsigned first = rt::BitOf(bc, p);
  const std::size_t last = bc.chunks - 1;
  std::uint64_t keep = ~std::uint64_t{0} << first;
  std::uint64_t afterCr = 0;                          // the byte before is a CR
  std::uint64_t afterLf = std::uint64_t{1} << first;  // a line starts here
  std::int64_t lines = 0;
  std::size_t endChunk = 0;  // the last chunk with a line end taken ...
  std::uint64_t ends = 0;    // ... and its line ends
  while (i <= last) {
    std::size_t count;
    const rt::ChunkMasks* w = rt::ClassWindow(bc, i, &count);
    for (std::size_t k = 0; k < count; ++k, ++i, keep = ~std::uint64_t{0}) {
      std::uint64_t lf = w[k].lf & keep;
      const std::uint64_t cr = w[k].cr & keep;
      // Wrong: a 0x1A; a CR not followed by LF; a LF not after a CR; a CR
      // that starts a line (the line is empty).
      std::uint64_t wrong =
          (w[k].eof & keep) | (((cr << 1) | afterCr) ^ lf) | (((lf << 1) | afterLf) & cr);
      afterCr = cr >> 63;
      afterLf = lf >> 63;
      // The bit past the block's last byte only says that byte is a CR.
      if (i == last) wrong &= rt::BitsInside(bc, i);
      unsigned n = CountBits<kHardware>(lf);
      if (wrong != 0 || lines + n >= limit) {
        lf &= BelowLowest(wrong);
        n = CountBits<kHardware>(lf);
        if (lines + n >= limit) return {ByteAt(bc, i, NthBit(lf, limit - lines)) + 1, limit, false, false};
        lines += n;
        if (lf != 0) return {ByteAt(bc, i, HighestBit(lf)) + 1, lines, false, false};
        return {ends != 0 ? ByteAt(bc, endChunk, HighestBit(ends)) + 1 : p, lines, false, false};
      }
      lines += n;
      if (lf != 0) {
        endChunk = i;
        ends = lf;
      }
    }
  }
  const char* lastEnd = ends != 0 ? ByteAt(bc, endChunk, HighestBit(ends)) + 1 : p;
  const char* stop = bc.end[-1] == rt::kCr ? bc.end - 1 : bc.end;
  if (stop == lastEnd) return {lastEnd, lines, false, false};
  return {stop, lines + 1, true, false};
}

RT_HARDWARE_BIT_COUNT PassedLines TakeUnchangedLinesFast(BlockClasses& bc, const char* p,
                                                        std::int64_t limit) {
  return TakeUnchangedLinesWith<true>(bc, p, limit);
}

// ---------------------------------------------------------------------------
// Windows cut line by line from the line index.

// Where a line's window lies, found from the comma masks in constant time
// whatever the items to skip and to write: the position of the k-th comma
// is one select over the 128 bits from the line's start, or, for a longer
// line, one select in the 64 bytes that hold it.
template <bool kHardware, bool kDeposit>
struct CommaSelect {
  // The k-th set bit of m (k from 0), 64 when m holds k or fewer.
  [[gnu::always_inline]] static unsigned In64(std::uint64_t m, std::uint64_t k) {
#if defined(ROWPLUCK_HAVE_AVX2)
    if constexpr (kDeposit) return rt::SelectBitDeposit(m, k);
#endif
    return rt::SelectBitByBytes(m, k, rt::CountBits<kHardware>(m));
  }
  // The same over the 128 bits lo, hi; 128 when they hold k or fewer.
  [[gnu::always_inline]] static unsigned In128(std::uint64_t lo, std::uint64_t hi, std::uint64_t k) {
    const unsigned c = rt::CountBits<kHardware>(lo);
    const bool inLo = k < c;
    return (inLo ? 0 : 64) + In64(inLo ? lo : hi, inLo ? k : k - c);
  }
};

// The comma bits of the 64 bytes from `at`, a byte inside the masks the
// window holds, with the chunk after it.
inline std::uint64_t CommasFrom(const BlockClasses& bc, const char* at) {
  const std::size_t k = static_cast<std::size_t>(at - rt::ByteAt(bc, bc.first, 0));
  const unsigned bit = k % 64;
  const rt::ChunkMasks* w = bc.window + k / 64;
  return (w[0].comma >> bit) | (w[1].comma << 1 << (63 - bit));
}

// The position of the k-th comma of the n-byte line at `line` (k from 0),
// or n when the line holds k or fewer: the line looked at 64 bytes at a
// time, for a line too long for the 128 bits the short lines take.
template <bool kHardware, bool kDeposit>
std::int64_t CommaInLongLine(const BlockClasses& bc, const char* line, std::int64_t n,
                             std::uint64_t k) {
  for (std::int64_t from = 0; from < n; from += 64) {
    const std::uint64_t m = CommasFrom(bc, line + from);
    const unsigned c = rt::CountBits<kHardware>(m);
    if (k < c) {
      const std::int64_t pos = from + CommaSelect<kHardware, kDeposit>::In64(m, k);
      return pos < n ? pos : n;
    }
    k -= c;
  }
  return n;
}

// 64 bytes from `from` to `to`, as one or two vector moves where the code
// is compiled for them.
using Bytes32 = char __attribute__((vector_size(32)));
[[gnu::always_inline]] inline void Copy64(char* to, const char* from) {
  Bytes32 a, b;
  std::memcpy(&a, from, 32);
  std::memcpy(&b, from + 32, 32);
  std::memcpy(to, &a, 32);
  std::memcpy(to + 32, &b, 32);
}

// A window that does not move as one short copy: a long one, one near the
// end of the block or of the buffer. Returns the buffer's new fill.
[[gnu::noinline]] char* PutLongWindow(BlockOutput& out, char* at, const char* from,
                                      std::size_t size) {
  out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
  out.PutLine(from, from + size);
  return out.sink.buffer + out.sink.used;
}

// Takes lines whose windows are cut from the line index, up to the first
// line that is not plain (see rt::IndexLineEnds) and up to the line limit.
// Returns where it stopped.
//
// Each line is cut on its own: its start is the end of the line before it
// in the index, not the end of the work on that line, so that the
// processor works on several lines at once. Its window's edges are the
// skipItems-th and the (skipItems + outputItems)-th comma from its start,
// each one select over the 128 bits of commas from there; the window goes
// out as one copy of 64 (or 128) bytes and a 2-byte store of CR LF, and
// the buffer's fill moves on by the window's size and 2, or by nothing for
// a line whose window is empty. The bytes copied past the window are not
// counted and are overwritten later.
template <bool kHardware, bool kDeposit>
[[gnu::always_inline]] inline const char* TakeIndexedLinesWith(RunState& s, BlockClasses& bc,
                                                               const char* p, BlockOutput& out) {
  using Selector = CommaSelect<kHardware, kDeposit>;
  constexpr std::ptrdiff_t kCopy = 128;  // bytes a short window moves with
  constexpr std::ptrdiff_t kShortWindow = kCopy - 2;
  rt::ByteSink& sink = out.sink;
  const std::uint64_t skipItems = static_cast<std::uint64_t>(s.SkipItems);  // at least 0 here
  // The comma that ends the window, counted from the line's start; 0: none.
  const std::uint64_t lastComma =
      s.OutputItems > 0 ? skipItems + static_cast<std::uint64_t>(s.OutputItems) : 0;
  const bool commas = skipItems > 0 || lastComma > 0;
  char* at = sink.buffer + sink.used;
  // The last place where a short window still fits; below the buffer when
  // none ever does.
  char* const fastAt = sink.capacity >= static_cast<std::size_t>(kCopy + 2)
                           ? sink.buffer + sink.capacity - kCopy - 2
                           : nullptr;
  const char* const end = bc.end;
  // The last place in the block a short copy may start from.
  const char* const lastCopyFrom = bc.size >= static_cast<std::size_t>(kCopy) ? end - kCopy : nullptr;
  const std::int64_t room = s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit;
  std::int64_t taken = 0, written = 0;
  rt::LineEndIndex index;
  while (p < end && written < room) {
    rt::IndexLineEnds(bc, p, index);
    const std::size_t count = index.count;
    if (count == 0) break;
    const char* const base = index.base;
    const rt::ChunkMasks* const window = bc.window;
    std::size_t k = 0;
    while (k < count) {
      // Lines that cannot reach the limit are cut without looking at it.
      const std::int64_t left = room - written;
      const std::size_t stop =
          left < static_cast<std::int64_t>(count - k) ? k + static_cast<std::size_t>(left) : count;
      for (; k < stop; ++k) {
        const char* const line = p;
        const char* const lf = base + index.at[k];
        p = lf + 1;
        // Inside the index every CR is the CR of a CR LF.
        const bool crLf = lf != line && lf[-1] == rt::kCr;
        const std::int64_t n = (lf - line) - crLf;
        std::int64_t from = 0, to = n;
        if (commas) {
          if (n < kCopy) [[likely]] {
            const std::size_t rel = static_cast<std::size_t>(line - base);
            const unsigned bit = rel % 64;
            const rt::ChunkMasks* w = window + rel / 64;
            const std::uint64_t w1 = w[1].comma;
            const std::uint64_t lo = (w[0].comma >> bit) | (w1 << 1 << (63 - bit));
            const std::uint64_t hi = (w1 >> bit) | (w[2].comma << 1 << (63 - bit));
            if (skipItems > 0) {
              const std::int64_t c = Selector::In128(lo, hi, skipItems - 1);
              from = (c < n ? c : n) + 1;
            }
            if (lastComma > 0) {
              const std::int64_t c = Selector::In128(lo, hi, lastComma - 1);
              to = c < n ? c : n;
            }
          } else {
            if (skipItems > 0)
              from = CommaInLongLine<kHardware, kDeposit>(bc, line, n, skipItems - 1) + 1;
            if (lastComma > 0) to = CommaInLongLine<kHardware, kDeposit>(bc, line, n, lastComma - 1);
          }
        }
        // Too few commas for the window's start put it past the line's end.
        const bool has = to > from;
        const char* const src = line + (has ? from : 0);
        const std::ptrdiff_t size = has ? to - from : 0;
        written += has;
        if (size <= kShortWindow && src <= lastCopyFrom && at <= fastAt) [[likely]] {
          Copy64(at, src);
          if (size > 62) Copy64(at + 64, src + 64);
          std::memcpy(at + size, "\r\n", 2);
          at += has ? size + 2 : 0;
        } else if (has) {
          at = PutLongWindow(out, at, src, static_cast<std::size_t>(size));
        }
      }
      if (written >= room) break;
    }
    taken += static_cast<std::int64_t>(k);
    if (k < count || !index.plainToEnd) break;
  }
  sink.used = static_cast<std::size_t>(at - sink.buffer);
  s.InputCount += taken;
  s.OutputCount += written;
  s.InvalidSkipCount += taken - written;
  return p;
}

RT_HARDWARE_BIT_COUNT const char* TakeIndexedLinesCounting(RunState& s, BlockClasses& bc,
                                                           const char* p, BlockOutput& out) {
  return TakeIndexedLinesWith<true, false>(s, bc, p, out);
}

RT_BIT_DEPOSIT const char* TakeIndexedLinesDepositing(RunState& s, BlockClasses& bc,
                                                      const char* p, BlockOutput& out) {
  return TakeIndexedLinesWith<true, true>(s, bc, p, out);
}

const char* TakeIndexedLines(RunState& s, BlockClasses& bc, const char* p, BlockOutput& out) {
  if (rt::SelectsBitsByDeposit(bc.classifier)) return TakeIndexedLinesDepositing(s, bc, p, out);
  if (bc.hardwareBitCount) return TakeIndexedLinesCounting(s, bc, p, out);
  return TakeIndexedLinesWith<false, false>(s, bc, p, out);
}

// Lines passed over, each counted into InputCount and, by the caller, into
// the count of its kind; a line left open writes nothing more.
LaneOutcome Passed(RunState& s, const PassedLines& t, bool recorded) {
  s.InputCount += t.lines;
  return {t.stop, t.ended, t.lineOpen, {Mode::PassLine, recorded, false}};
}

}  // namespace

PassedLines TakeUnchangedLines(BlockClasses& bc, const char* p, std::int64_t limit) {
  if (bc.hardwareBitCount) return TakeUnchangedLinesFast(bc, p, limit);
  return TakeUnchangedLinesWith<false>(bc, p, limit);
}

LaneOutcome TakeLines(RunState& s, BlockClasses& bc, const char* p, BlockOutput& out) {
  if (s.SkippedCount < s.SkipLines) {
    const PassedLines t = rt::PassLines(bc, p, s.SkipLines - s.SkippedCount);
    s.SkippedCount += t.lines;
    return Passed(s, t, false);
  }
  // The limit counts written lines only; a negative limit writes nothing.
  if (s.OutputLines != 0 && s.OutputCount >= s.OutputLines) {
    const PassedLines t = rt::PassLines(bc, p, kNoLimit);
    s.UnwrittenCount += t.lines;
    return Passed(s, t, false);
  }
  if (s.SkipItems < 0) {
    // The window is never reached: every line is recorded empty, and since
    // none is written, the line limit never comes into play. A line left
    // open is counted at its end.
    const PassedLines t = rt::PassLines(bc, p, kNoLimit);
    s.InvalidSkipCount += t.lineOpen ? t.lines - 1 : t.lines;
    return Passed(s, t, true);
  }
  if (s.SkipItems == 0 && s.OutputItems <= 0) {
    const PassedLines t =
        TakeUnchangedLines(bc, p, s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit);
    if (t.stop != p) {
      out.Put(p, t.stop);
      s.OutputCount += t.lineOpen ? t.lines - 1 : t.lines;
      s.InputCount += t.lines;
      // A line left open has bytes written and is written at its end.
      return {t.stop, false, t.lineOpen, {Mode::Window, true, true}};
    }
  }
  return {TakeIndexedLines(s, bc, p, out), false, false, {Mode::BetweenLines, false, false}};
}

}  // namespace app
