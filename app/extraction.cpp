#include "app/extraction.h"

#include <cstring>
#include <limits>

#include "runtime/byte_classes.h"

namespace app {
namespace {

using Mode = Extractor::Mode;
using rt::BlockClasses;
using rt::Find;
using rt::kClassComma;
using rt::kClassCr;
using rt::kClassEof;
using rt::kClassLf;
using rt::LinesTaken;

constexpr char kLf = '\n';
constexpr char kCr = '\r';
constexpr char kEof = rt::kEndOfText;
constexpr char kComma = ',';
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// ---------------------------------------------------------------------------
// The line state machine.

// Where runs of the block go. A long run can be written straight from the
// input block when its memory may be used (see rt::SinkPutRun).
struct Output {
  rt::ByteSink& sink;
  const char* begin;  // the block
  const char* end;
  char* writable;     // the same bytes, writable; null when they are not
  std::size_t front;  // free bytes in front of `writable`

  void Put(const char* p, const char* q) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    // Short runs, the most common, move as one 64-byte block when the
    // block and the buffer both have room past them for the bytes that are
    // not counted.
    constexpr std::size_t kShort = 64;
    if (n <= kShort && sink.capacity - sink.used >= kShort &&
        static_cast<std::size_t>(end - p) >= kShort) {
      std::memcpy(sink.buffer + sink.used, p, kShort);
      sink.used += n;
      return;
    }
    if (writable == nullptr || n < rt::kLongRun) {
      rt::SinkPut(sink, p, n);
      return;
    }
    const std::size_t at = static_cast<std::size_t>(p - begin);
    rt::SinkPutRun(sink, writable + at, n, front + at);
  }

  // Puts [p, q) and CR LF: a short window of a short line, the most common,
  // as one 64-byte move and a 2-byte store.
  void PutLine(const char* p, const char* q) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (n <= 62 && sink.capacity - sink.used >= 64 && static_cast<std::size_t>(end - p) >= 64) {
      char* at = sink.buffer + sink.used;
      std::memcpy(at, p, 64);
      std::memcpy(at + n, "\r\n", 2);
      sink.used += n + 2;
      return;
    }
    Put(p, q);
    rt::SinkPut(sink, "\r\n", 2);
  }
};

void StartLine(Extractor& ex) {
  RunState& s = *ex.state;
  ++s.InputCount;
  ex.recordLine = false;
  ex.mode = Mode::PassLine;
  if (s.SkippedCount < s.SkipLines) {
    ++s.SkippedCount;
    return;
  }
  // The limit counts written lines only; a negative limit writes nothing.
  if (s.OutputLines != 0 && s.OutputCount >= s.OutputLines) {
    ++s.UnwrittenCount;
    return;
  }
  ex.recordLine = true;
  ex.windowHasBytes = false;
  ex.commasInWindow = 0;
  if (s.SkipItems < 0) return;  // never reached: the window stays empty
  if (s.SkipItems == 0) {
    ex.mode = Mode::Window;
    return;
  }
  ex.commasLeft = s.SkipItems;
  ex.mode = Mode::SkipItems;
}

void EndLine(Extractor& ex, rt::ByteSink& out) {
  ex.mode = Mode::BetweenLines;
  if (!ex.recordLine) return;
  if (ex.windowHasBytes) {
    rt::SinkPut(out, "\r\n", 2);
    ++ex.state->OutputCount;
  } else {
    ++ex.state->InvalidSkipCount;
  }
}

void CopyRun(Extractor& ex, const char* p, const char* q, Output& out) {
  if (q == p) return;
  out.Put(p, q);
  ex.windowHasBytes = true;
}

// Lines of the record phase, each cut in one go: the line must lie whole
// in the block and hold no 0x1A and no CR but one right before its LF.
// Stops before the first line that is not so, and when the line limit is
// reached; with the whole line as the window, also after a line that ends
// in CR LF, since the lines after it may well be taken unchanged in bulk.
// Returns where it stopped.
//
// A line is looked at 64 bytes at a time as masks: its commas and its end
// are bits, the window's edges are found by clearing the lowest comma bit
// as often as there are items to pass, and nothing is written until the
// line is known to be one this loop may take.
const char* TakeWindowLines(Extractor& ex, BlockClasses& bc, const char* p, Output& out) {
  RunState& s = *ex.state;
  const std::int64_t skipItems = s.SkipItems;
  // Commas that end the window; 0: none does, it runs to the line end.
  const std::int64_t outputItems = s.OutputItems > 0 ? s.OutputItems : 0;
  const bool wholeLine = skipItems == 0 && outputItems == 0;
  const std::int64_t room = s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit;
  const char* const end = bc.end;
  // A line much longer than this is left to the state machine, which
  // crosses long stretches faster than 64 bytes at a time.
  constexpr std::ptrdiff_t kLongLine = 4096;
  std::int64_t written = 0, empty = 0;  // every line taken is one of the two
  // A window of up to 62 bytes moves as one 64-byte block when the block
  // and the buffer (filled up to `at`) both have room for 64 bytes from
  // where it is taken and put: the bytes past it are not counted.
  char* at = out.sink.buffer + out.sink.used;
  const bool roomy = out.sink.capacity >= 64;
  char* const fastAt = out.sink.buffer + (roomy ? out.sink.capacity - 64 : 0);
  while (written < room && p < end) {
    std::int64_t toSkip = skipItems;     // commas still to pass before the window
    std::int64_t toEnd = outputItems;    // commas still to pass inside it
    const char* from = p;  // the window, once toSkip is 0
    const char* to = nullptr;  // where a comma ends it, if one does
    const char* q = p;     // the 64 bytes looked at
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
      if (end - q <= 64 || q - p >= kLongLine) goto stop;  // the line goes on past them
      q += 64;
    }
    {
      // q: the first LF, CR or 0x1A of the line. The line is taken only
      // when it ends there, in LF or CR LF.
      const char* next = q + 1;
      if (*q != kLf) {
        if (*q != kCr || next == end || *next != kLf) goto stop;
        ++next;
      }
      if (to == nullptr) to = q;
      if (toSkip != 0 || to == from) {
        ++empty;
      } else {
        const std::size_t n = static_cast<std::size_t>(to - from);
        if (n <= 62 && roomy && at <= fastAt && end - from >= 64) {
          // As Output::PutLine, with the buffer's fill kept in a register.
          std::memcpy(at, from, 64);
          std::memcpy(at + n, "\r\n", 2);
          at += n + 2;
        } else {
          out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
          out.PutLine(from, to);
          at = out.sink.buffer + out.sink.used;
        }
        ++written;
      }
      p = next;
      if (wholeLine && next - q == 2) break;
    }
  }
stop:
  out.sink.used = static_cast<std::size_t>(at - out.sink.buffer);
  s.InputCount += written + empty;
  s.OutputCount += written;
  s.InvalidSkipCount += empty;
  return p;
}

// Takes whole lines at the start of a line when they need no work of
// their own: lines to skip, lines past the line limit, lines whose window
// is empty from the start, lines that the whole-line copy writes unchanged
// and lines whose window is cut in one go. False when the line must go
// through the state machine; otherwise p is set to where the taking
// stopped.
bool TakeLines(Extractor& ex, BlockClasses& bc, const char*& p, Output& out) {
  RunState& s = *ex.state;
  LinesTaken t;
  bool recorded = true;  // lines taken are recorded (written or counted empty)
  if (s.SkippedCount < s.SkipLines) {
    t = rt::PassLines(bc, p, s.SkipLines - s.SkippedCount);
    s.SkippedCount += t.lines;
    recorded = false;
  } else if (s.OutputLines != 0 && s.OutputCount >= s.OutputLines) {
    t = rt::PassLines(bc, p, kNoLimit);
    s.UnwrittenCount += t.lines;
    recorded = false;
  } else if (s.SkipItems < 0) {
    // The window is never reached: every line is recorded empty, and since
    // none is written, the line limit never comes into play.
    t = rt::PassLines(bc, p, kNoLimit);
    s.InvalidSkipCount += t.lineOpen ? t.lines - 1 : t.lines;
  } else {
    if (s.SkipItems == 0 && s.OutputItems <= 0) {
      t = rt::TakeUnchangedLines(bc, p, s.OutputLines > 0 ? s.OutputLines - s.OutputCount : kNoLimit);
      if (t.stop != p) {
        out.Put(p, t.stop);
        s.OutputCount += t.lineOpen ? t.lines - 1 : t.lines;
        s.InputCount += t.lines;
        p = t.stop;
        if (t.lineOpen) {
          // As StartLine leaves a line, with bytes written already.
          ex.mode = Mode::Window;
          ex.recordLine = true;
          ex.windowHasBytes = true;
          ex.commasInWindow = 0;
        }
        return true;
      }
    }
    const char* stop = TakeWindowLines(ex, bc, p, out);
    if (stop == p) return false;
    p = stop;
    return true;
  }
  s.InputCount += t.lines;
  p = t.stop;
  ex.ended = t.ended;
  if (t.lineOpen) {
    // As StartLine leaves a line that writes nothing more.
    ex.mode = Mode::PassLine;
    ex.recordLine = recorded;
    ex.windowHasBytes = false;
  }
  return true;
}

const char* ExtractCore(Extractor& ex, const char* p, const char* end, Output& out) {
  RunState& s = *ex.state;
  // OutputItems of 0 or below is never reached: commas inside the window
  // then need no attention.
  const bool limitedWindow = s.OutputItems > 0;
  BlockClasses bc;
  rt::InitBlockClasses(bc, p, end, s.SkipItems > 0 || limitedWindow);
  while (p < end) {
    const char* q;
    switch (ex.mode) {
      case Mode::BetweenLines:
        if (*p == kEof) {
          ex.ended = true;
          return p;
        }
        if (TakeLines(ex, bc, p, out)) {
          if (ex.ended) return p;
          continue;
        }
        StartLine(ex);
        continue;

      case Mode::PassLine:
        q = Find<kClassLf | kClassEof>(bc, p);
        if (q == end) return end;
        EndLine(ex, out.sink);
        if (*q == kEof) {
          ex.ended = true;
          return q;
        }
        p = q + 1;
        continue;

      case Mode::SkipItems:
        q = Find<kClassLf | kClassEof | kClassComma>(bc, p);
        if (q == end) return end;
        if (*q == kComma) {
          if (--ex.commasLeft == 0) ex.mode = Mode::Window;
          p = q + 1;
          continue;
        }
        EndLine(ex, out.sink);
        if (*q == kEof) {
          ex.ended = true;
          return q;
        }
        p = q + 1;
        continue;

      case Mode::Window: {
        // Commas inside the window are copied with the bytes around them,
        // so a run only ends where a byte is dropped or the window ends.
        const char* run = p;
        for (;;) {
          q = limitedWindow ? Find<kClassLf | kClassCr | kClassEof | kClassComma>(bc, p)
                            : Find<kClassLf | kClassCr | kClassEof>(bc, p);
          if (q == end) {
            CopyRun(ex, run, end, out);
            return end;
          }
          p = q + 1;
          if (*q == kComma) {
            if (++ex.commasInWindow != s.OutputItems) continue;
            CopyRun(ex, run, q, out);  // the window ends before this comma
            ex.mode = Mode::PassLine;
            break;
          }
          if (*q == kCr) {
            if (p < end && *p == kLf && (ex.windowHasBytes || q != run)) {
              // A window that runs to a CR LF line end is written with the
              // very bytes it was read with.
              CopyRun(ex, run, p + 1, out);
              ++s.OutputCount;
              ex.mode = Mode::BetweenLines;
              p = p + 1;
              break;
            }
            CopyRun(ex, run, q, out);  // a CR never belongs to a line
            run = p;
            continue;
          }
          CopyRun(ex, run, q, out);
          EndLine(ex, out.sink);
          if (*q == kEof) {  // 0x1A ends the line and the input
            ex.ended = true;
            return q;
          }
          break;
        }
        continue;
      }
    }
  }
  return end;
}

}  // namespace

void BeginExtraction(Extractor& ex, RunState& state) {
  ex = Extractor{};
  ex.state = &state;
}

const char* ExtractBlock(Extractor& ex, const char* begin, const char* end, rt::ByteSink& out) {
  Output o{out, begin, end, nullptr, 0};
  return ExtractCore(ex, begin, end, o);
}

void FinishExtraction(Extractor& ex, rt::ByteSink& out) {
  if (ex.mode != Mode::BetweenLines) EndLine(ex, out);
}

void RunExtraction(rt::InputFile& input, rt::OutputFile& output, RunState& state) {
  Extractor ex;
  BeginExtraction(ex, state);
  while (!ex.ended && rt::FillInput(input)) {
    char* begin = input.buffer + input.pos;
    // Everything in front of the unread bytes, headroom included, has been
    // taken and is free.
    Output o{output.sink, begin, input.buffer + input.len, begin, input.headroom + input.pos};
    const char* stop = ExtractCore(ex, begin, input.buffer + input.len, o);
    input.pos += static_cast<std::size_t>(stop - begin);
  }
  FinishExtraction(ex, output.sink);
}

}  // namespace app
