#include "app/extraction_lanes.h"

#include <limits>

#include "runtime/byte_classes.h"
#include "runtime/bytes.h"

namespace app {
namespace {

using Mode = Extractor::Mode;
using rt::BlockClasses;
using rt::LinesTaken;

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// ---------------------------------------------------------------------------
// Lines written exactly as read.

template <bool kHardware>
[[gnu::always_inline]] inline LinesTaken TakeUnchangedLinesWith(BlockClasses& bc, const char* p,
                                                                std::int64_t limit) {
  using rt::At;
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
        if (lines + n >= limit) return {At(bc, i, NthBit(lf, limit - lines)) + 1, limit, false, false};
        lines += n;
        if (lf != 0) return {At(bc, i, HighestBit(lf)) + 1, lines, false, false};
        return {ends != 0 ? At(bc, endChunk, HighestBit(ends)) + 1 : p, lines, false, false};
      }
      lines += n;
      if (lf != 0) {
        endChunk = i;
        ends = lf;
      }
    }
  }
  const char* lastEnd = ends != 0 ? At(bc, endChunk, HighestBit(ends)) + 1 : p;
  const char* stop = bc.end[-1] == rt::kCr ? bc.end - 1 : bc.end;
  if (stop == lastEnd) return {lastEnd, lines, false, false};
  return {stop, lines + 1, true, false};
}

RT_HARDWARE_BIT_COUNT LinesTaken TakeUnchangedLinesFast(BlockClasses& bc, const char* p,
                                                        std::int64_t limit) {
  return TakeUnchangedLinesWith<true>(bc, p, limit);
}

// ---------------------------------------------------------------------------
// Windows cut from the masks.

// Lines whose window is cut in one go, once the skipped lines are past. A
// line is looked at 64 bytes at a time as masks: its commas and its end are
// bits, the window's edges are found by clearing the lowest comma bit as
// often as there are items to pass, and nothing is written until the line
// is known to be one this lane may take.
struct WindowLane {
  BlockClasses& bc;
  Output& out;
  const char* end;           // the block's end
  std::int64_t skipItems;    // commas to pass before the window
  std::int64_t outputItems;  // commas that end the window; 0: none does, it runs to the line end
  // The buffer, filled up to `at`, kept here so that its fill stays in a
  // register from line to line; `fastAt` is the last place where a short
  // line still fits.
  char* at;
  char* fastAt;
  bool roomy;
  std::int64_t written = 0, empty = 0;  // every line taken is one of the two

  // A line much longer than this is left to the line machine, which
  // crosses long stretches faster than 64 bytes at a time.
  static constexpr std::ptrdiff_t kLongLine = 4096;

  // What became of a line.
  enum Cut {
    kNotTaken,     // nothing is written: the line is left to the machine
    kTaken,        // written or counted empty, p is past its line end
    kTakenAtCrLf,  // the same, and its line end was CR LF
  };

  // Cuts the window of the line at p and sets p past the line's end; the
  // line must lie whole in the block and end in LF or CR LF, with no 0x1A
  // nor other CR before.
  [[gnu::always_inline]] Cut CutLine(const char*& p) {
    std::int64_t toSkip = skipItems;  // commas still to pass before the window
    std::int64_t toEnd = outputItems;  // commas still to pass inside it
    const char* from = p;              // the window, once toSkip is 0
    const char* to = nullptr;          // where a comma ends it, if one does
    const char* q = p;                 // the 64 bytes looked at
    for (;;) {
      const rt::Classes64 m = rt::ClassesFrom(bc, q);
      std::uint64_t commas = m.comma & rt::BelowLowest(m.lineEnd);
      if (toSkip > 0) {
        const std::uint64_t c = rt::NthBitMask(commas, toSkip);
        if (c != 0) {
          from = q + rt::LowestBit(c) + 1;
          commas &= ~(c | (c - 1));  // the commas after it
          toSkip = 0;
        } else {
          toSkip -= rt::CountBits(commas);
          commas = 0;
        }
      }
      // Commas left here lie in the window (none are left while toSkip
      // is still above 0).
      if (toEnd > 0) {
        const std::uint64_t c = rt::NthBitMask(commas, toEnd);
        if (c != 0) {
          to = q + rt::LowestBit(c);
          toEnd = 0;
        } else {
          toEnd -= rt::CountBits(commas);
        }
      }
      if (m.lineEnd != 0) {
        q += rt::LowestBit(m.lineEnd);
        break;
      }
      if (end - q <= 64 || q - p >= kLongLine) return kNotTaken;  // the line goes on past them
      q += 64;
    }
    // q: the first LF, CR or 0x1A of the line, which ends it only as a LF
    // or the CR of a CR LF.
    const char* next = q + 1;
    if (*q != rt::kLf) {
      if (*q != rt::kCr || next == end || *next != rt::kLf) return kNotTaken;
      ++next;
    }
    if (to == nullptr) to = q;
    if (toSkip != 0 || to == from) {
      ++empty;
    } else {
      PutWindow(from, to);
      ++written;
    }
    const bool crLf = next - q == 2;
    p = next;
    return crLf ? kTakenAtCrLf : kTaken;
  }

  [[gnu::always_inline]] void PutWindow(const char* from, const char* to) {
    const std::size_t n = static_cast<std::size_t>(to - from);
    if (ShortLineFits(n, roomy && at <= fastAt, end - from)) {
      at = PutShortLine(at, from, n);
      return;
    }
    out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
    out.PutLine(from, to);
    at = out.sink.buffer + out.sink.used;
  }
};

// Takes lines whose windows are cut in one go, up to the first line that
// is not so (see WindowLane::CutLine) and up to the line limit; with the
// whole line as the window, also after a line that ends in CR LF, since
// the lines after it may well be taken unchanged in bulk. Returns where it
// stopped.
const char* TakeWindowLines(RunState& s, BlockClasses& bc, const char* p, Output& out) {
  const bool roomy = out.sink.capacity >= 64;
  WindowLane lane{bc,
                  out,
                  bc.end,
                  s.SkipItems,
                  s.OutputItems > 0 ? s.OutputItems : 0,
                  out.sink.buffer + out.sink.used,
                  out.sink.buffer + (roomy ? out.sink.capacity - 64 : 0),
                  roomy};
  const std::int64_t room = s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit;
  // Two loops, so that each is compiled with its own stopping rule.
  if (lane.skipItems == 0 && lane.outputItems == 0) {
    while (lane.written < room && p < lane.end && lane.CutLine(p) == WindowLane::kTaken) {
    }
  } else {
    while (lane.written < room && p < lane.end && lane.CutLine(p) != WindowLane::kNotTaken) {
    }
  }
  out.sink.used = static_cast<std::size_t>(lane.at - out.sink.buffer);
  s.InputCount += lane.written + lane.empty;
  s.OutputCount += lane.written;
  s.InvalidSkipCount += lane.empty;
  return p;
}

// Lines passed over, each counted into InputCount and, by the caller, into
// the count of its kind; a line left open writes nothing more.
LaneStop Passed(RunState& s, const LinesTaken& t, bool recorded) {
  s.InputCount += t.lines;
  return {t.stop, t.ended, t.lineOpen, {Mode::PassLine, recorded, false}};
}

}  // namespace

LinesTaken TakeUnchangedLines(BlockClasses& bc, const char* p, std::int64_t limit) {
  if (bc.hardwareBitCount) return TakeUnchangedLinesFast(bc, p, limit);
  return TakeUnchangedLinesWith<false>(bc, p, limit);
}

LaneStop TakeLines(RunState& s, BlockClasses& bc, const char* p, Output& out) {
  if (s.SkippedCount < s.SkipLines) {
    const LinesTaken t = rt::PassLines(bc, p, s.SkipLines - s.SkippedCount);
    s.SkippedCount += t.lines;
    return Passed(s, t, false);
  }
  // The limit counts written lines only; a negative limit writes nothing.
  if (s.OutputLines != 0 && s.OutputCount >= s.OutputLines) {
    const LinesTaken t = rt::PassLines(bc, p, kNoLimit);
    s.UnwrittenCount += t.lines;
    return Passed(s, t, false);
  }
  if (s.SkipItems < 0) {
    // The window is never reached: every line is recorded empty, and since
    // none is written, the line limit never comes into play. A line left
    // open is counted at its end.
    const LinesTaken t = rt::PassLines(bc, p, kNoLimit);
    s.InvalidSkipCount += t.lineOpen ? t.lines - 1 : t.lines;
    return Passed(s, t, true);
  }
  if (s.SkipItems == 0 && s.OutputItems <= 0) {
    const LinesTaken t =
        TakeUnchangedLines(bc, p, s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit);
    if (t.stop != p) {
      out.Put(p, t.stop);
      s.OutputCount += t.lineOpen ? t.lines - 1 : t.lines;
      s.InputCount += t.lines;
      // A line left open has bytes written and is written at its end.
      return {t.stop, false, t.lineOpen, {Mode::Window, true, true}};
    }
  }
  return {TakeWindowLines(s, bc, p, out), false, false, {Mode::BetweenLines, false, false}};
}

}  // namespace app
