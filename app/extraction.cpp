#include "app/extraction.h"

#include <cstring>

#include "app/extraction_lanes.h"
#include "app/line_rules.h"
#include "runtime/block_masks.h"
#include "runtime/bytes.h"

namespace app {
namespace {

using Mode = LineMode;
using rt::BlockOutput;
using rt::FindClassByte;
using rt::kClassComma;
using rt::kClassCr;
using rt::kClassEof;
using rt::kClassLf;
using rt::kComma;
using rt::kCr;
using rt::kLf;
constexpr char kEof = rt::kEndOfText;

// ---------------------------------------------------------------------------
// The line machine: the line rules, one byte of interest at a time.

// Sets up the state of a line that has begun: the one place where every
// field a line uses is set, for the machine's own lines and for a line a
// bulk lane hands over.
void SetUpLine(Extractor& ex, const OpenLineState& line) {
  ex.mode = line.mode;
  ex.recordLine = line.recordLine;
  ex.windowHasBytes = line.windowHasBytes;
  ex.commasLeft = ex.state->SkipItems;
  ex.commasInWindow = 0;
  ex.atItemStart = true;
  ex.quoted = false;
  ex.quoteEnding = false;
}

void StartLine(Extractor& ex) {
  RunState& s = *ex.state;
  const LineFate fate = NextLineFate(s);
  CountBegunLines(s, fate, 1);
  SetUpLine(ex, BegunLine(s, fate));
}

// The one end of a line: a recorded line with bytes in its window gets its
// CR LF and counts as written, one with an empty window counts as invalid.
void EndLine(Extractor& ex, rt::ByteSink& out) {
  ex.mode = Mode::BetweenLines;
  if (!ex.recordLine) return;
  if (ex.windowHasBytes) rt::SinkPutLineEnd(out);
  CountRecordedLines(*ex.state, 1, ex.windowHasBytes);
}

// Ends the line at q, its LF or a 0x1A; true when a 0x1A has ended the
// input as well.
bool EndLineAt(Extractor& ex, const char* q, rt::ByteSink& out) {
  EndLine(ex, out);
  if (*q != kEof) return false;
  ex.ended = true;
  return true;
}

void CopyRun(Extractor& ex, const char* p, const char* q, BlockOutput& out) {
  if (q == p) return;
  out.Put(p, q);
  ex.windowHasBytes = true;
}

// What a comma that ends an item does to the line's window.
enum class CommaEffect { None, WindowStarts, WindowEnds };

// The one rule of the commas: the window starts after the last item to
// skip and ends before the comma after its last item. On WindowEnds the
// caller still writes the window's bytes up to the comma.
CommaEffect PassComma(Extractor& ex) {
  if (ex.mode == Mode::SkipItems) {
    if (--ex.commasLeft != 0) return CommaEffect::None;
    ex.mode = Mode::Window;
    return CommaEffect::WindowStarts;
  }
  // A window of OutputItems 0 or below runs to the line's end.
  if (ex.mode != Mode::Window || ++ex.commasInWindow != ex.state->OutputItems) return CommaEffect::None;
  ex.mode = Mode::PassLine;
  return CommaEffect::WindowEnds;
}

const char* ExtractPlainWith(Extractor& ex, rt::BlockClasses& bc, const char* p, const char* end,
                             BlockOutput& out) {
  RunState& s = *ex.state;
  // OutputItems of 0 or below is never reached: commas inside the window
  // then need no attention.
  const bool limitedWindow = s.OutputItems > 0;
  while (p < end) {
    const char* q;
    switch (ex.mode) {
      case Mode::BetweenLines: {
        if (*p == kEof) {
          ex.ended = true;
          return p;
        }
        // Many lines at a time where a lane takes them, else this one here.
        const LaneOutcome lane = TakeLines(s, bc, p, out);
        if (lane.stop == p) {
          StartLine(ex);
          continue;
        }
        p = lane.stop;
        if (lane.ended) {
          ex.ended = true;
          return p;
        }
        if (lane.lineOpen) SetUpLine(ex, lane.open);
        continue;
      }

      case Mode::PassLine:
        q = FindClassByte<kClassLf | kClassEof>(bc, p);
        if (q == end) return end;
        if (EndLineAt(ex, q, out.sink)) return q;
        p = q + 1;
        continue;

      case Mode::SkipItems:
        q = FindClassByte<kClassLf | kClassEof | kClassComma>(bc, p);
        if (q == end) return end;
        if (*q == kComma) {
          PassComma(ex);
          p = q + 1;
          continue;
        }
        if (EndLineAt(ex, q, out.sink)) return q;
        p = q + 1;
        continue;

      case Mode::Window: {
        // Commas inside the window are copied with the bytes around them,
        // so a run only ends where a byte is dropped or the window ends.
        const char* run = p;
        for (;;) {
          q = limitedWindow ? FindClassByte<kClassLf | kClassCr | kClassEof | kClassComma>(bc, p)
                            : FindClassByte<kClassLf | kClassCr | kClassEof>(bc, p);
          if (q == end) {
            CopyRun(ex, run, end, out);
            return end;
          }
          p = q + 1;
          if (*q == kComma) {
            if (PassComma(ex) != CommaEffect::WindowEnds) continue;
            CopyRun(ex, run, q, out);
            break;
          }
          if (*q == kCr) {
            CopyRun(ex, run, q, out);  // a CR never belongs to a line
            run = p;
            continue;
          }
          CopyRun(ex, run, q, out);
          if (EndLineAt(ex, q, out.sink)) return q;  // 0x1A ends the line and the input
          break;
        }
        continue;
      }
    }
  }
  return end;
}

const char* ExtractPlain(Extractor& ex, const char* p, const char* end, BlockOutput& out) {
  const bool commas = ex.state->SkipItems > 0 || ex.state->OutputItems > 0;
  rt::BlockClasses bc;
  rt::InitBlockClasses(bc, p, end, commas, ex.plainTest);
  const char* const stop = ExtractPlainWith(ex, bc, p, end, out);
  ex.plainTest = bc.plainTest;
  return stop;
}

// ---------------------------------------------------------------------------
// Quoted items (/QT): a record's line ends and commas count only outside
// its quoted items. Lines with no quote go by the plain rules above, lanes
// and all; records go by the quoted lane (see TakeQuotedRecords), and
// those it leaves by this machine, byte by byte.

constexpr char kQuote = '"';

// Takes the bytes of one record from p, or up to `end`, by the rules of
// quoted items, and returns where it stopped: past the record's LF, at
// `end`, or at a 0x1A, which ends the input.
const char* ExtractQuotedRecord(Extractor& ex, const char* p, const char* end, BlockOutput& out) {
  if (ex.mode == Mode::BetweenLines) {
    if (*p == kEof) {
      ex.ended = true;
      return p;
    }
    StartLine(ex);
  }
  const char* run = p;  // the window's bytes from here on are still to be written
  for (; p < end; ++p) {
    const char c = *p;
    if (c == kEof) {
      if (ex.mode == Mode::Window) CopyRun(ex, run, p, out);
      EndLine(ex, out.sink);
      ex.ended = true;
      return p;
    }
    if (ex.quoteEnding) {
      ex.quoteEnding = false;
      if (c == kQuote) continue;  // a doubled quote: two bytes of the item
      ex.quoted = false;          // the quote before was the item's last byte
    }
    if (ex.quoted) {
      // Commas, LF and CR are bytes of the item.
      if (c == kQuote) ex.quoteEnding = true;
      continue;
    }
    if (c == kCr) {
      // Outside quoted items a CR is never part of a line; the byte after
      // it may still open a quoted item.
      if (ex.mode == Mode::Window) CopyRun(ex, run, p, out);
      run = p + 1;
      continue;
    }
    const bool itemStart = ex.atItemStart;
    ex.atItemStart = false;
    if (c == kQuote) {
      ex.quoted = itemStart;  // elsewhere a quote is an ordinary byte
      continue;
    }
    if (c == kLf) {
      if (ex.mode == Mode::Window) CopyRun(ex, run, p, out);
      EndLine(ex, out.sink);
      return p + 1;
    }
    if (c != kComma) continue;
    ex.atItemStart = true;
    const CommaEffect effect = PassComma(ex);
    if (effect == CommaEffect::WindowStarts) run = p + 1;
    if (effect == CommaEffect::WindowEnds) CopyRun(ex, run, p, out);
  }
  if (ex.mode == Mode::Window) CopyRun(ex, run, end, out);
  return end;
}

// The start of the line that holds `at`: the byte after the last LF in
// [p, at), or p.
const char* StartOfLine(const char* p, const char* at) {
  while (at > p && at[-1] != kLf) --at;
  return at;
}

const char* ExtractQuoted(Extractor& ex, const char* p, const char* end, BlockOutput& out) {
  while (p < end && !ex.ended) {
    if (ex.mode == Mode::BetweenLines && *p != kEof) {
      // The whole lines before the next quote hold none: the plain rules
      // read them as they read them without /QT, and cost no more. A line
      // that the block cuts short goes by this machine, which knows at the
      // next block whether a quote there would be an item's first byte.
      const void* quote = std::memchr(p, kQuote, static_cast<std::size_t>(end - p));
      const char* line = StartOfLine(p, quote != nullptr ? static_cast<const char*>(quote) : end);
      if (line != p) {
        p = ExtractPlain(ex, p, line, out);
        continue;
      }
      // Many records at a time where the quoted lane takes them.
      const char* const taken = TakeQuotedRecords(*ex.state, p, out);
      if (taken != p) {
        p = taken;
        continue;
      }
    }
    p = ExtractQuotedRecord(ex, p, end, out);
  }
  return p;
}

const char* ExtractCore(Extractor& ex, const char* p, const char* end, BlockOutput& out) {
  if (ex.state->QuoteItems != 0) return ExtractQuoted(ex, p, end, out);
  return ExtractPlain(ex, p, end, out);
}

// The UTF-8 mark: with quoted items, the three bytes at the very start of
// the input are the file's, so that a quote after them opens the first
// item. They reach the output's buffer before anything else, and are taken
// back at the end when no record follows them.
constexpr char kMark[] = {'\xEF', '\xBB', '\xBF'};
constexpr int kMarkSize = 3;
static_assert(static_cast<std::size_t>(kMarkSize) <= kLeastQuotedBuffer,
              "the mark waits in the output's buffer");

// The start of the input is not the mark: the `count` bytes held back as
// its first ones are read as the input's first bytes.
void ReadHeldBytes(Extractor& ex, int count, rt::ByteSink& out) {
  ex.markSettled = true;
  if (count <= 0) return;
  BlockOutput held{out, kMark, kMark + count, nullptr, 0};
  ExtractCore(ex, kMark, kMark + count, held);
}

// Judges the start of the input in [begin, end): returns the first byte
// the records are read from, `end` when every byte so far may still be
// the mark's (they are held back until the next block tells).
const char* TakeMark(Extractor& ex, const char* begin, const char* end, rt::ByteSink& out) {
  const char* p = begin;
  while (p < end && ex.markHeld < kMarkSize && *p == kMark[ex.markHeld]) {
    ++ex.markHeld;
    ++p;
  }
  if (ex.markHeld == kMarkSize) {
    ex.markSettled = true;
    ex.markFound = true;
    rt::SinkPut(out, kMark, kMarkSize);
    return p;
  }
  if (p == end) return end;
  // Not the mark: the bytes held back from earlier blocks are the
  // input's first, then this block's from its start.
  ReadHeldBytes(ex, ex.markHeld - static_cast<int>(p - begin), out);
  return begin;
}

}  // namespace

void BeginExtraction(Extractor& ex, RunState& state) {
  ex = Extractor{};
  ex.state = &state;
  ex.markSettled = state.QuoteItems == 0;
}

const char* ExtractBlock(Extractor& ex, const char* begin, const char* end, rt::ByteSink& out) {
  if (!ex.markSettled) begin = TakeMark(ex, begin, end, out);
  BlockOutput o{out, begin, end, nullptr, 0};
  return ExtractCore(ex, begin, end, o);
}

const char* ExtractWritableBlock(Extractor& ex, char* begin, char* end, std::size_t front,
                                 rt::ByteSink& out) {
  if (!ex.markSettled) {
    // The bytes taken off are free to overwrite, as any byte taken is.
    const std::size_t taken = static_cast<std::size_t>(TakeMark(ex, begin, end, out) - begin);
    begin += taken;
    front += taken;
  }
  BlockOutput o{out, begin, end, begin, front};
  return ExtractCore(ex, begin, end, o);
}

void FinishExtraction(Extractor& ex, rt::ByteSink& out) {
  // An input that ends in the first bytes of the mark holds those bytes.
  if (!ex.markSettled) ReadHeldBytes(ex, ex.markHeld, out);
  if (ex.mode != Mode::BetweenLines) EndLine(ex, out);
  // A quoted item still open at the input's end (a quote as its last byte
  // would have closed it) lies in the last record begun.
  if (ex.quoted && !ex.quoteEnding) ex.state->OpenQuoteRecord = ex.state->InputCount;
  // Nothing but the mark was put: it stays in the buffer still, as the
  // buffer is written out only when full and holds the mark. A buffer too
  // small for it has written it out already; the count of bytes held must
  // not then run below nothing.
  if (ex.markFound && ex.state->OutputCount == 0 && out.used >= kMarkSize) out.used -= kMarkSize;
}

void RunExtraction(rt::InputFile& input, rt::OutputFile& output, RunState& state) {
  Extractor ex;
  BeginExtraction(ex, state);
  while (!ex.ended && rt::FillInput(input)) {
    const rt::UnreadInput block = rt::Unread(input);
    const char* stop = ExtractWritableBlock(ex, block.begin, block.end, block.freeInFront, output.sink);
    rt::TakeInput(input, static_cast<std::size_t>(stop - block.begin));
  }
  FinishExtraction(ex, output.sink);
}

}  // namespace app
