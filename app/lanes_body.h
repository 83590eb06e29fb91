// The bulk lanes' bodies (app/extraction_lanes.h), written once over a
// processor's policy P (runtime/processors/policies.h). Each processor's
// translation unit (app/lanes_<processor>.cpp) includes this file once,
// inside its region, after every header it uses (runtime/processors/
// target.h): all defined here has internal linkage.
#include "app/lanes.h"
#include "app/quoted_index_body.h"

namespace app {
namespace {

using rt::BlockClasses;
using rt::BlockOutput;

// Lines passed over: skipped, past the limit, or never reaching their window.

template <typename P>
PassedLines PassLinesWith(BlockClasses& bc, const char* p, std::int64_t limit) {
  std::size_t i = rt::ChunkOf(bc, p);
  std::uint64_t keep = ~std::uint64_t{0} << rt::BitOf(bc, p);
  std::int64_t lineEnds = 0;
  while (i < bc.chunks) {
    std::size_t count;
    const rt::ChunkMasks* m = rt::LoadedMasks(bc, i, &count);
    for (std::size_t k = 0; k < count; ++k, ++i, keep = ~std::uint64_t{0}) {
      const std::uint64_t eof = m[k].eof & keep;
      std::uint64_t lf = m[k].lf & keep;
      // Only the line ends before a 0x1A count; most chunks hold none.
      if (eof != 0) [[unlikely]]
        lf &= rt::BelowLowest(eof);
      const unsigned n = P::Count(lf);
      if (lineEnds + n >= limit)
        return {rt::ByteAt(bc, i, rt::NthBit(lf, limit - lineEnds)) + 1, limit, false, false};
      lineEnds += n;
      if (eof != 0) {
        // The line that holds the 0x1A, unless it starts there, has begun.
        const char* e = rt::ByteAt(bc, i, rt::LowestBit(eof));
        const bool begun = e != p && e[-1] != rt::kLf;
        return {e, lineEnds + begun, false, true};
      }
    }
  }
  const bool open = bc.end[-1] != rt::kLf;
  return {bc.end, lineEnds + open, open, false};
}

// Lines written exactly as read.

template <typename P>
PassedLines TakeUnchangedLinesWith(BlockClasses& bc, const char* p,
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
    const rt::ChunkMasks* m = rt::LoadedMasks(bc, i, &count);
    for (std::size_t k = 0; k < count; ++k, ++i, keep = ~std::uint64_t{0}) {
      std::uint64_t lf = m[k].lf & keep;
      const std::uint64_t cr = m[k].cr & keep;
      // Wrong: a 0x1A; a CR not followed by LF; a LF not after a CR; a CR
      // that starts a line (the line is empty).
      std::uint64_t wrong =
          (m[k].eof & keep) | (((cr << 1) | afterCr) ^ lf) | (((lf << 1) | afterLf) & cr);
      afterCr = cr >> 63;
      afterLf = lf >> 63;
      // The bit past the block's last byte only says that byte is a CR.
      if (i == last) wrong &= rt::BitsInside(bc, i);
      unsigned n = P::Count(lf);
      if (wrong != 0 || lines + n >= limit) {
        lf &= BelowLowest(wrong);
        n = P::Count(lf);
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

// Windows cut line by line from the line index.

// The k-th set bit of the 128 bits lo, hi (k from 0); 128 when they hold
// k or fewer.
template <typename P>
[[gnu::always_inline]] inline unsigned Select128(std::uint64_t lo, std::uint64_t hi,
                                                 std::uint64_t k) {
  const unsigned c = P::Count(lo);
  const bool inLo = k < c;
  return (inLo ? 0 : 64) + P::Select(inLo ? lo : hi, inLo ? k : k - c);
}

// Where the window of an n-byte line lies: [from, to) from the line's
// start, from <= to, found from the line's comma bits in constant time
// whatever the items to skip and to write. `commasFrom(at)` gives the
// comma bits of the 64 bytes from the line's byte `at`. A line shorter
// than 128 bytes takes one select over the 128 bits from its start for each
// edge; a longer one is looked at 64 bytes at a time. skipItems and
// lastComma count commas from the line's start (lastComma 0: the window
// runs to the line's end).
template <typename P, typename CommasFrom>
[[gnu::always_inline]] inline void FindWindowEdges(CommasFrom commasFrom, std::int64_t n,
                                                   std::uint64_t skipItems,
                                                   std::uint64_t lastComma, std::int64_t& from,
                                                   std::int64_t& to) {
  // The position of the k-th comma from the line's start (k from 0), or n.
  auto commaAt = [&](std::uint64_t k) -> std::int64_t {
    if (n < 128) [[likely]]
      return std::min<std::int64_t>(Select128<P>(commasFrom(0), commasFrom(64), k), n);
    for (std::int64_t at = 0; at < n; at += 64) {
      const std::uint64_t m = commasFrom(at);
      const unsigned c = P::Count(m);
      if (k < c) return std::min<std::int64_t>(at + P::Select(m, k), n);
      k -= c;
    }
    return n;
  };
  from = skipItems > 0 ? std::min<std::int64_t>(commaAt(skipItems - 1) + 1, n) : 0;
  to = lastComma > 0 ? commaAt(lastComma - 1) : n;
}

// The comma bits of the 64 bytes from byte `at` of a stretch whose chunks'
// comma masks follow one another at `comma`.
[[gnu::always_inline]] inline std::uint64_t CommasAt(const std::uint64_t* comma, std::size_t at) {
  return rt::BitsFrom(comma[at / 64], comma[at / 64 + 1], at % 64);
}

// Windows cut from the one-pass line index: the fast way for plain lines.

struct CutLines {
  char* at;              // the buffer's fill after them
  std::int64_t written;  // lines with bytes in their windows
};

// The commas that a window's edges are, as the fast loops read them.
struct WindowCommas {
  std::uint64_t skipItems;  // the window starts after this comma (0: at the line's start)
  std::uint64_t lastComma;  // and ends at this one (0: at the line's end)
  // The first and the last comma the window needs as the bits that a
  // deposit into the comma bits puts on them (none for a comma past the
  // 64th: such lines are not cut from 64 bits).
  std::uint64_t skipBit, needBit;
  // The window's last comma as the bit that a deposit into the comma bits
  // from the window's start puts on it.
  std::uint64_t lastFromWindowBit;
  WindowCommas(std::uint64_t skip, std::uint64_t last)
      : skipItems(skip),
        lastComma(last),
        skipBit(BitFor(skip - 1)),
        needBit(BitFor(last > 0 ? last - 1 : skip - 1)),
        lastFromWindowBit(last > skip ? BitFor(last - skip - 1) : 0) {}
  static std::uint64_t BitFor(std::uint64_t c) { return std::uint64_t{c < 64} << (c & 63); }
};

// Where the cut of a line batch's lines stands.
struct CutPlace {
  const std::uint32_t* end;  // the next line's end in the index
  std::uint32_t line;        // and its start
  CutLines cut;
};

// Where a window starts and where it ends: the two edges the fast loops
// are compiled for, each way round.
enum class WindowStart { LineStart, AfterComma };
enum class WindowEnd { LineEnd, AtComma };

// The fast way through a line batch: from `place`, the lines whose
// windows hold bytes, lie in the 64 bits from their start and go out as
// one short copy with their CR LF; stops at the first other line, or after
// the last.
// Every short copy is known to have room in the block and in the buffer.
//
// Each line is cut on its own: its start is the end of the line before it
// in the index, not the end of the work on that line, so that the
// processor works on several lines at once. Its window's edges are the
// skipItems-th and the (skipItems + outputItems)-th comma from its start,
// each one select over the 64 comma bits from there; the buffer's fill
// moves on by the window's size and 2. The loops call nothing, so that
// their values stay in registers.
template <typename P, WindowStart kStart, WindowEnd kEnd>
[[gnu::always_inline]] inline void CutFastLines(const rt::LineBatch& batch, CutPlace& place,
                                                const WindowCommas& c) {
  const char* const base = batch.base;
  const std::uint64_t* const comma = batch.comma;
  const std::uint32_t* const last = batch.at + batch.lines.count;
  [[maybe_unused]] const std::uint64_t skipBit = c.skipBit, needBit = c.needBit;
  [[maybe_unused]] const std::uint64_t edgeBits = skipBit | needBit;
  [[maybe_unused]] const std::uint64_t lastFromWindowBit = c.lastFromWindowBit;
  const std::uint32_t* end = place.end;
  std::size_t line = place.line;
  char* at = place.cut.at;
  // Every line the fast loops take has bytes in its window and is written.
  const std::uint32_t* const first = place.end;
  if constexpr (kEnd == WindowEnd::AtComma) {
    // Windows that end at a comma: a line's CR, if it has one, lies past
    // its window.
    for (;;) {
      for (; end != last; ++end) {
        const std::size_t lf = *end;
        const std::size_t length = lf - line;  // up to the LF
        const std::uint64_t lo = CommasAt(comma, line);
        std::size_t from = 0, to;
        if constexpr (kStart == WindowStart::AfterComma) {
          // One deposit puts both edge bits on their commas: the lower is
          // where the window starts, the other where it ends, when both
          // lie in the 64 bits.
          const std::uint64_t edges = P::Deposit(edgeBits, lo);
          const std::uint64_t atLast = edges & (edges - 1);
          to = P::LowestOr64(atLast);
          // The window's last comma lies in the 64 bits and in this line.
          if (atLast == 0 || to >= length) [[unlikely]]
            break;
          from = P::LowestOr64(edges) + 1;
        } else {
          const std::uint64_t atLast = P::Deposit(needBit, lo);
          to = P::LowestOr64(atLast);
          if (atLast == 0 || to >= length) [[unlikely]]
            break;
        }
        const std::size_t size = to - from;  // below 64
        if (size == 0) [[unlikely]]
          break;
        rt::Copy64(at, base + line + from);
        at = rt::PutLineEnd(at, size);
        line = lf + 1;
      }
      // A line whose window starts in the 64 bits from the line's start
      // and ends past them, as in lines with many items before the
      // window: its last comma is found in the 64 bits from the window's
      // start, and the loop goes on. Any other line is left to the slow
      // step.
      if (end == last) break;
      if constexpr (kStart == WindowStart::AfterComma) {
        const std::size_t lf = *end;
        const std::uint64_t atSkip = P::Deposit(skipBit, CommasAt(comma, line));
        if (atSkip == 0) break;
        const std::size_t from = line + P::LowestOr64(atSkip) + 1;
        const std::uint64_t atLast = P::Deposit(lastFromWindowBit, CommasAt(comma, from));
        const std::size_t size = P::LowestOr64(atLast);
        if (atLast == 0 || size == 0 || from + size >= lf) break;
        rt::Copy64(at, base + from);
        at = rt::PutLineEnd(at, size);
        line = lf + 1;
        ++end;
      } else {
        break;
      }
    }
  } else {
    // Windows that run to the line's end.
    for (; end != last; ++end) {
      const std::size_t lf = *end;
      // The byte before an empty line's LF is the LF of the line before it
      // (the window's first line is empty only after the block's start).
      const unsigned crLf = base[static_cast<std::ptrdiff_t>(lf) - 1] == rt::kCr;
      const std::int64_t n = static_cast<std::int64_t>(lf - line) - crLf;
      std::int64_t from = 0;
      if constexpr (kStart == WindowStart::AfterComma) {
        const std::uint64_t lo = CommasAt(comma, line);
        const std::uint64_t atSkip = P::Deposit(skipBit, lo);
        if (atSkip == 0) [[unlikely]]
          break;
        from = std::min<std::int64_t>(P::LowestOr64(atSkip) + 1, n);
      }
      const std::size_t size = static_cast<std::size_t>(n - from);
      if (size - 1 >= rt::kShortCopy) [[unlikely]]  // empty, or longer than a short copy
        break;
      const char* const src = base + line + from;
      if (size <= 32) [[likely]]
        rt::Copy32(at, src);
      else
        rt::ShortCopy(at, src, size);
      at = rt::PutLineEnd(at, size);
      line = lf + 1;
    }
  }
  // The next line starts after the last one taken (worked out here, not
  // kept from the loop, which then needs no copy of it to leave by).
  place.line = end != first ? end[-1] + 1 : place.line;
  place.end = end;
  place.cut = {at, place.cut.written + (end - first)};
}

// The fast loops, in a function of their own so that their values stay in
// registers.
template <typename P>
[[gnu::noinline]] void CutFastLinesWith(const rt::LineBatch& batch, CutPlace& place,
                                        const WindowCommas& c) {
  if (c.lastComma > 0) {
    if (c.skipItems > 0) return CutFastLines<P, WindowStart::AfterComma, WindowEnd::AtComma>(batch, place, c);
    return CutFastLines<P, WindowStart::LineStart, WindowEnd::AtComma>(batch, place, c);
  }
  if (c.skipItems > 0) return CutFastLines<P, WindowStart::AfterComma, WindowEnd::LineEnd>(batch, place, c);
  return CutFastLines<P, WindowStart::LineStart, WindowEnd::LineEnd>(batch, place, c);
}

// A line's item window: [from, to) from the line's start.
struct ItemWindow {
  std::int64_t from, to;
};

// The item window of the line of a batch from byte `start` to its LF at
// byte lf. The byte before the LF is read: the line must not be an empty
// one at the block's start.
template <typename P>
[[gnu::always_inline]] inline ItemWindow WindowOfLine(const rt::LineBatch& batch,
                                                      std::uint32_t start, std::uint32_t lf,
                                                      std::uint64_t skipItems,
                                                      std::uint64_t lastComma) {
  const unsigned crLf = batch.base[static_cast<std::ptrdiff_t>(lf) - 1] == rt::kCr;
  const std::int64_t n = static_cast<std::int64_t>(lf) - start - crLf;
  ItemWindow w{0, n};
  if (skipItems > 0 || lastComma > 0) {
    auto commasFrom = [&](std::int64_t offset) {
      return CommasAt(batch.comma, start + static_cast<std::size_t>(offset));
    };
    FindWindowEdges<P>(commasFrom, n, skipItems, lastComma, w.from, w.to);
  }
  return w;
}

// Cuts and writes the lines k to the last of a line batch, the first
// starting at byte `line` of it, and returns what they came to: the fast
// loops, and between their runs the lines they leave, one at a time.
template <typename P>
[[gnu::always_inline]] inline CutLines CutBatchLines(const rt::LineBatch& batch, std::size_t k,
                                                      std::uint32_t line, char* at,
                                                      std::uint64_t skipItems,
                                                      std::uint64_t lastComma) {
  const char* const base = batch.base;
  const std::uint32_t* const last = batch.at + batch.lines.count;
  const WindowCommas c(skipItems, lastComma);
  CutPlace place{batch.at + k, line, {at, 0}};
  for (;;) {
    CutFastLinesWith<P>(batch, place, c);
    if (place.end == last) return place.cut;
    // A line whose window lies further on, runs to its end, or is longer.
    const std::uint32_t lf = *place.end;
    const auto [from, to] = WindowOfLine<P>(batch, place.line, lf, skipItems, lastComma);
    const std::size_t size = static_cast<std::size_t>(to - from);
    CutLines& cut = place.cut;
    if (size <= rt::kShortCopy)
      rt::ShortCopy(cut.at, base + place.line + from, size);
    else
      std::memcpy(cut.at, base + place.line + from, size);
    char* const lineEnd = rt::PutLineEnd(cut.at, size);
    cut.at = size != 0 ? lineEnd : cut.at;
    cut.written += size != 0;
    place.line = lf + 1;
    ++place.end;
  }
}

// Cuts the lines k to stop - 1 of the batch, the first starting at p
// (the batch then ends with them), and moves p and the buffer's fill `at`
// on.
template <typename P>
[[gnu::always_inline]] inline CutLines CutLinesFrom(rt::LineBatch& batch, std::size_t k,
                                                    std::size_t stop, const char*& p, char*& at,
                                                    std::uint64_t skipItems,
                                                    std::uint64_t lastComma) {
  batch.lines.count = stop;
  const CutLines cut =
      CutBatchLines<P>(batch, k, static_cast<std::uint32_t>(p - batch.base), at, skipItems, lastComma);
  at = cut.at;
  p = batch.base + batch.at[stop - 1] + 1;
  return cut;
}

// Cuts line k of the batch, from p, with copies checked for room: for a
// line whose short copies would pass the block's end or the buffer's.
// Returns whether it was written, and moves p and the buffer's fill `at` on.
template <typename P>
std::int64_t CutCheckedLine(const rt::LineBatch& batch, std::size_t k, const char*& p, char*& at,
                            BlockOutput& out, std::uint64_t skipItems, std::uint64_t lastComma) {
  const std::uint32_t start = static_cast<std::uint32_t>(p - batch.base);
  const ItemWindow w = WindowOfLine<P>(batch, start, batch.at[k], skipItems, lastComma);
  p = batch.base + batch.at[k] + 1;
  if (w.to <= w.from) return 0;
  out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
  rt::SinkPut(out.sink, batch.base + start + w.from, static_cast<std::size_t>(w.to - w.from));
  rt::SinkPutLineEnd(out.sink);
  at = out.sink.buffer + out.sink.used;
  return 1;
}

// The lines k to stop - 1 of the batch, from p, that short copies may cut
// now: those that end where short copies may still read, and whose windows
// and line ends, at most a byte more than each line, have room. Returns
// the end of them.
inline std::size_t ShortCopiedLines(const rt::LineBatch& batch, std::size_t k, std::size_t stop,
                                    const char* p, const char* at, const BlockOutput& out) {
  const std::ptrdiff_t from = p - batch.base;
  const std::ptrdiff_t read = out.ShortReadRoom(p), write = out.ShortWriteRoom(at);
  // Whether the line that ends at the entry `end` fits, with those before it.
  auto fits = [&](const std::uint32_t& end) {
    const std::ptrdiff_t span = end + 1 - from;
    return span <= read && span + (&end - (batch.at + k) + 1) <= write;
  };
  if (fits(batch.at[stop - 1])) return stop;  // as most often
  return static_cast<std::size_t>(std::partition_point(batch.at + k, batch.at + stop, fits) - batch.at);
}

// The lines of the batch from the start of a line p: the index of the
// first of them.
inline std::size_t FirstLineFrom(const rt::LineBatch& batch, const char* p) {
  const std::uint32_t line = static_cast<std::uint32_t>(p - batch.base);
  std::size_t k = 0;
  while (k < batch.lines.count && batch.at[k] < line) ++k;  // the ends of lines before p, in p's chunk
  return k;
}

// Takes lines whose windows are cut from a line index, up to the first
// line that is not plain and up to the line limit. Returns where it
// stopped.
//
// The lines are taken a line batch at a time (see CutBatchLines): stage
// one finds their ends and commas in one pass over their bytes, and stops
// at the first line that is not plain; each line is then cut on its own,
// in runs where short copies have room, and near the end of the block or
// of the buffer one at a time with checked copies. A line that runs past a
// batch is left to the line machine.
template <typename P>
const char* TakeIndexedLinesWith(RunState& s, BlockClasses& bc, const char* p, BlockOutput& out) {
  const std::uint64_t skipItems = static_cast<std::uint64_t>(s.SkipItems);  // at least 0 here
  // The comma that ends the window, counted from the line's start; 0: none.
  const std::uint64_t lastComma =
      s.OutputItems > 0 ? skipItems + static_cast<std::uint64_t>(s.OutputItems) : 0;
  char* at = out.sink.buffer + out.sink.used;
  const std::int64_t room = LinesBeforeLimit(s);
  std::int64_t taken = 0, written = 0;
  rt::LineBatch batch;
  // An empty line at the block's start has no byte before its LF to read.
  const bool readable = p != bc.begin || *p != rt::kLf;
  while (readable && p < bc.end && written < room) {
    rt::IndexLineBatch(bc, p, batch);
    const std::size_t first = FirstLineFrom(batch, p), ends = batch.lines.count;
    // At most as many lines as may still be written.
    const std::size_t stop = first + std::min<std::size_t>(ends - first, static_cast<std::size_t>(room - written));
    if (stop == first) break;
    for (std::size_t k = first; k < stop;) {
      const std::size_t fit = ShortCopiedLines(batch, k, stop, p, at, out);
      if (fit > k) {
        written += CutLinesFrom<P>(batch, k, fit, p, at, skipItems, lastComma).written;
        k = fit;
      } else {
        written += CutCheckedLine<P>(batch, k++, p, at, out, skipItems, lastComma);
      }
    }
    taken += static_cast<std::int64_t>(stop - first);
    if (stop == ends && !batch.lines.plain) break;  // the line at p is not plain
  }
  out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
  CountBegunLines(s, LineFate::Cut, taken);
  CountRecordedLines(s, taken, written);
  return p;
}

// Records with quoted items (/QT): indexed by stage one under the rules of
// quoted items (app/quoted_index_body.h) and cut by the same code as plain
// lines, from the record ends and the commas outside quoted items. Takes
// records from p, the start of a record, up to the first that the index
// leaves to the line machine or that does not lie whole in the block, and
// returns where it stopped: p when it took nothing.
template <typename P>
const char* TakeQuotedRecordsWith(RunState& s, const char* p, BlockOutput& out) {
  constexpr std::size_t kMostChunks = rt::LineBatch::kChunks;
  rt::LineBatch batch;
  const std::uint64_t skipItems = static_cast<std::uint64_t>(s.SkipItems);
  const std::uint64_t lastComma =
      s.OutputItems > 0 ? skipItems + static_cast<std::uint64_t>(s.OutputItems) : 0;
  // The first pass covers little more than the first record, and each pass
  // after doubles: where records for the line machine come often, no more
  // bytes are indexed than the records taken.
  std::size_t want = 2;
  for (;;) {
    const LineFate fate = NextLineFate(s);
    const char* limit = out.end;
    char* const at = out.sink.buffer + out.sink.used;
    if (fate == LineFate::Cut) {
      limit = out.ShortCutLimit(p, at);
      // An empty record first goes by the line machine, as the cut reads
      // the byte before a record's LF.
      if (limit == p || *p == rt::kLf) return p;
    }
    // The index reads the byte after its last chunk.
    const std::ptrdiff_t span = limit - p;
    const std::size_t chunks =
        span > 64 ? std::min(want, static_cast<std::size_t>(span - 1) / 64) : 0;
    if (chunks == 0) return p;
    const RecordsIndexed index = IndexQuotedRecords<P>(p, chunks, batch.at, batch.comma);
    batch.comma[index.chunks] = batch.comma[index.chunks + 1] = batch.comma[index.chunks + 2] = 0;
    if (index.count == 0) {
      // A record longer than the chunks indexed: a longer pass may hold it.
      if (index.unfit || chunks < want || want == kMostChunks) return p;
      want = std::min(2 * want, kMostChunks);
      continue;
    }
    std::int64_t n = static_cast<std::int64_t>(index.count);
    if (fate == LineFate::Skipped) n = std::min(n, s.SkipLines - s.SkippedCount);
    if (fate == LineFate::Cut) n = std::min(n, LinesBeforeLimit(s));
    const char* const next = p + batch.at[n - 1] + 1;
    CountBegunLines(s, fate, n);
    if (fate == LineFate::NoWindow) CountRecordedLines(s, n, 0);
    if (fate == LineFate::Cut) {
      batch.base = p;
      batch.lines.count = static_cast<std::size_t>(n);
      const CutLines cut = CutBatchLines<P>(batch, 0, 0, at, skipItems, lastComma);
      out.sink.used = static_cast<std::size_t>(cut.at - out.sink.buffer);
      CountRecordedLines(s, n, cut.written);
    }
    p = next;
    // Records left in the index wait for the next fate; the record after
    // the last one indexed goes by the line machine when it is unfit.
    if (n == static_cast<std::int64_t>(index.count)) {
      if (index.unfit) return p;
      want = std::min(2 * want, kMostChunks);
    }
  }
}

// The lanes of processor P.
template <typename P>
constexpr Lanes LanesOf() {
  return {&PassLinesWith<P>, &TakeUnchangedLinesWith<P>, &TakeIndexedLinesWith<P>,
          &TakeQuotedRecordsWith<P>};
}

}  // namespace
}  // namespace app
