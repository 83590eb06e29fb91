// What becomes of a line, read off the run's settings and counts, and what
// its end counts. The line machine (app/extraction.cpp) asks this one line
// at a time, the bulk lanes (app/extraction_lanes.cpp) once for many lines:
// both go by the same rules because both ask here.
#ifndef ROWPLUCK_APP_LINE_RULES_H
#define ROWPLUCK_APP_LINE_RULES_H

#include <cstdint>

#include "app/run_state.h"

namespace app {

enum class LineFate {
  Skipped,     // one of the leading lines that /SL drops
  Unwritten,   // read after the /OL limit was reached
  NoWindow,    // recorded, but its window is never reached (a negative /SI)
  Cut,         // recorded: its window is cut and written, or it is counted invalid
};

// Where the line machine stands inside the input.
enum class LineMode {
  BetweenLines,  // the next byte starts a line, unless it ends the input
  PassLine,      // nothing more of this line is written
  SkipItems,     // passing over the leading items of the line
  Window,        // copying the window
};

// How a line is left when it has begun: what the line machine does with
// its bytes until its end.
struct OpenLineState {
  LineMode mode;
  bool recordLine;      // its end writes it or counts it invalid
  bool windowHasBytes;  // a byte of its window is written already
};

// The fate of the next line to begin, with the counts as they stand.
inline LineFate NextLineFate(const RunState& s) {
  if (s.SkippedCount < s.SkipLines) return LineFate::Skipped;
  // The limit counts written lines only; a negative limit writes nothing.
  if (s.OutputLines != 0 && s.OutputCount >= s.OutputLines) return LineFate::Unwritten;
  if (s.SkipItems < 0) return LineFate::NoWindow;
  return LineFate::Cut;
}

// What `lines` lines of one fate count as they begin: every line is read;
// a skipped or unwritten one is counted so at once, a recorded one (NoWindow,
// Cut) only at its end (CountRecordedLines).
inline void CountBegunLines(RunState& s, LineFate fate, std::int64_t lines) {
  s.InputCount += lines;
  if (fate == LineFate::Skipped) s.SkippedCount += lines;
  if (fate == LineFate::Unwritten) s.UnwrittenCount += lines;
}

// How a line of this fate is left as it begins, before any of its bytes.
inline OpenLineState BegunLine(const RunState& s, LineFate fate) {
  if (fate != LineFate::Cut) return {LineMode::PassLine, fate == LineFate::NoWindow, false};
  return {s.SkipItems == 0 ? LineMode::Window : LineMode::SkipItems, true, false};
}

// Lines written before the /OL limit is reached, counting from now: all
// of them when there is no limit.
inline std::int64_t LinesBeforeLimit(const RunState& s) {
  return s.OutputLines > 0 ? s.OutputLines - s.OutputCount : INT64_MAX;
}

// Counts the ends of `ended` recorded lines, `written` of which had a
// window with bytes and were written with CR LF; the others had an empty
// window and are counted invalid.
inline void CountRecordedLines(RunState& s, std::int64_t ended, std::int64_t written) {
  s.OutputCount += written;
  s.InvalidSkipCount += ended - written;
}

}  // namespace app

#endif  // ROWPLUCK_APP_LINE_RULES_H
