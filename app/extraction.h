// Record extraction: skips leading lines, cuts the item window out of every
// further line and writes each non-empty window as a line of the output,
// counting what it did in the RunState.
//
// The input streams through as blocks; no line is ever held whole, so
// memory stays the same whatever the line length.
#ifndef ROWPLUCK_APP_EXTRACTION_H
#define ROWPLUCK_APP_EXTRACTION_H

#include <cstddef>
#include <cstdint>

#include "app/line_rules.h"
#include "app/run_state.h"
#include "runtime/byte_classes.h"
#include "runtime/textfile.h"

namespace app {

// Where the extraction stands between two blocks of input.
struct Extractor {
  RunState* state = nullptr;
  LineMode mode = LineMode::BetweenLines;
  bool recordLine = false;      // the line's end writes it or counts it invalid
  bool windowHasBytes = false;  // a byte of the window has been written
  bool ended = false;           // a 0x1A has ended the input
  // How the line index tells plain lines, as the blocks before taught it
  // (see rt::PlainTest).
  rt::PlainTest plainTest = rt::PlainTest::Quick;
  // With quoted items (/QT): where the record stands among its quotes.
  bool atItemStart = false;     // the next byte is an item's first
  bool quoted = false;          // inside a quoted item
  bool quoteEnding = false;     // ... whose last byte read is a quote: it
                                // ends the item unless a second one follows
  std::int64_t commasLeft = 0;  // commas still to pass before the window
  std::int64_t commasInWindow = 0;
  // With quoted items: the UTF-8 mark a spreadsheet puts at the start of
  // the file belongs to the file, not to its first item; it is taken off
  // before the records are read and put back in front of the output.
  bool markSettled = false;  // the input's start has been judged
  bool markFound = false;    // the input starts with the mark
  int markHeld = 0;          // bytes of the mark read and held back so far
};

// With quoted items the UTF-8 mark waits in the output's buffer until a
// record follows it or the input ends, when it is taken back: the buffer
// must hold at least these bytes, or the mark would be written out before
// it is known to belong there.
inline constexpr std::size_t kLeastQuotedBuffer = 3;

void BeginExtraction(Extractor& ex, RunState& state);

// Takes input bytes from [begin, end) and returns where it stopped: at
// `end`, or at a 0x1A, which ends the input (ex.ended is then set).
const char* ExtractBlock(Extractor& ex, const char* begin, const char* end, rt::ByteSink& out);

// As ExtractBlock, for a block whose bytes are free to overwrite once
// taken, with `front` free bytes in front of it: a long run then leaves in a
// write of its own, without a copy (see rt::SinkPutRun).
const char* ExtractWritableBlock(Extractor& ex, char* begin, char* end, std::size_t front,
                                 rt::ByteSink& out);

// The input is at its end: finishes a line that has no line end, and
// with quoted items notes in the RunState the record whose quoted item
// never closed. The output holds the input's UTF-8 mark (/QT) only when
// it holds a record as well.
void FinishExtraction(Extractor& ex, rt::ByteSink& out);

// Reads `input` to its end and writes the windows to `output`.
void RunExtraction(rt::InputFile& input, rt::OutputFile& output, RunState& state);

}  // namespace app

#endif  // ROWPLUCK_APP_EXTRACTION_H
