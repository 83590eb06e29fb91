// The extraction's bulk lanes: at the start of a line, many lines taken in
// one go where they need no work of their own (lines skipped, lines past
// the line limit, lines whose window is never reached, lines written
// exactly as read, windows cut from the masks of their bytes). Each gives
// the very bytes and counts that the line machine (app/extraction.cpp)
// gives the same lines one at a time, and hands a line it has begun back to
// the machine through the one step that sets a line up.
#ifndef ROWPLUCK_APP_EXTRACTION_LANES_H
#define ROWPLUCK_APP_EXTRACTION_LANES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/extraction.h"
#include "app/run_state.h"
#include "runtime/block_masks.h"
#include "runtime/textfile.h"

namespace app {

// A window of up to kShortLine bytes moves with its CR LF as one 64-byte
// block and a 2-byte store, when the input holds 64 bytes from the
// window's start and the buffer has room for 64 from where it goes: the
// bytes moved past the window are not counted and are overwritten later.
inline constexpr std::size_t kShortLine = 62;

inline bool ShortLineFits(std::size_t n, bool bufferHasRoom, std::ptrdiff_t inputRoom) {
  return n <= kShortLine && bufferHasRoom && inputRoom >= 64;
}

// Puts the n-byte window at `from` and CR LF at `at`; returns the end.
inline char* PutShortLine(char* at, const char* from, std::size_t n) {
  std::memcpy(at, from, 64);
  std::memcpy(at + n, "\r\n", 2);
  return at + n + 2;
}

// Where runs of the block go. A long run can be written straight from the
// input block when its memory may be used (see rt::SinkPutRun).
struct BlockOutput {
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

  // Puts [p, q) and CR LF: a line's window as it is written.
  void PutLine(const char* p, const char* q) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (ShortLineFits(n, sink.capacity - sink.used >= 64, end - p)) {
      sink.used = static_cast<std::size_t>(PutShortLine(sink.buffer + sink.used, p, n) - sink.buffer);
      return;
    }
    Put(p, q);
    rt::SinkPut(sink, "\r\n", 2);
  }
};

// How a line is left when it has begun: what the line machine does with
// its bytes until its end.
struct OpenLineState {
  Extractor::Mode mode;
  bool recordLine;      // its end writes it or counts it invalid
  bool windowHasBytes;  // a byte of its window is written already
};

// Where a lane stopped.
struct LaneOutcome {
  const char* stop;  // the next byte to take; the lane's start if it took nothing
  bool ended;        // stop is at a 0x1A that ends the input
  bool lineOpen;     // stop lies inside a line the lane has begun and counted ...
  OpenLineState open;    // ... which goes on as this says
};

// Takes lines from p, the start of a line, by the lane that fits the
// settings and the counts so far, and counts them into `s`. Takes nothing
// when the line at p must go through the line machine.
LaneOutcome TakeLines(RunState& s, rt::BlockClasses& bc, const char* p, BlockOutput& out);

// The output rule on many lines at a time: a line is written as the very
// bytes it was read as when it has at least one byte, ends in CR LF and
// holds no other CR nor a 0x1A. Takes such lines, at most `limit` of them,
// up to the first line that is not so; a line that the block cuts short is
// taken as far as it goes when it is so up to there (all but a CR at the
// very end, whose line end is still to come).
rt::PassedLines TakeUnchangedLines(rt::BlockClasses& bc, const char* p, std::int64_t limit);

}  // namespace app

#endif  // ROWPLUCK_APP_EXTRACTION_LANES_H
