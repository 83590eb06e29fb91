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

#include "app/line_rules.h"
#include "app/run_state.h"
#include "runtime/block_masks.h"
#include "runtime/byte_sink.h"
#include "runtime/textfile.h"

namespace app {

// Lines taken whole by the line rules, many in one pass over the masks.
struct PassedLines {
  const char* stop;    // where the next byte is taken
  std::int64_t lines;  // lines begun, the open one included
  bool lineOpen;       // stop lies inside a begun line
  bool ended;          // stop is at a 0x1A that ends the input
};

// Passes over lines from p, the start of a line, with no work per line,
// until `limit` lines have begun and ended, a 0x1A ends the input, or the
// block ends (inside a line, perhaps).
PassedLines PassLines(rt::BlockClasses& bc, const char* p, std::int64_t limit);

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
LaneOutcome TakeLines(RunState& s, rt::BlockClasses& bc, const char* p, rt::BlockOutput& out);

// The output rule on many lines at a time: a line is written as the very
// bytes it was read as when it has at least one byte, ends in CR LF and
// holds no other CR nor a 0x1A. Takes such lines, at most `limit` of them,
// up to the first line that is not so; a line that the block cuts short is
// taken as far as it goes when it is so up to there (all but a CR at the
// very end, whose line end is still to come).
PassedLines TakeUnchangedLines(rt::BlockClasses& bc, const char* p, std::int64_t limit);

// Takes records by the rules of quoted items (/QT) from p, the start of a
// record, many at a time: those that lie whole in the block and whose
// quotes say by their parity alone which bytes are inside quoted items
// (see app/quoted_index_body.h); counts them into `s` and writes their
// windows. Returns where it stopped: p when it took nothing.
const char* TakeQuotedRecords(RunState& s, const char* p, rt::BlockOutput& out);

}  // namespace app

#endif  // ROWPLUCK_APP_EXTRACTION_LANES_H
