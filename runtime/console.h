// Console lines on standard output, or on standard error where standard
// output carries the run's data. A console gets every line at once;
// a file or pipe gets text through a buffer of one write block that is written
// whenever it is full, before a failure report and at the end.
#ifndef ROWPLUCK_RUNTIME_CONSOLE_H
#define ROWPLUCK_RUNTIME_CONSOLE_H

#include <string>
#include <string_view>
#include <vector>

#include "runtime/charset.h"
#include "runtime/system.h"

namespace rt {

// A line in pieces: the tool's fixed texts, text that reads the same in
// every spelling (ASCII, digits), and names as the system holds them. The
// pieces stay apart until the line is written, because a console shows
// characters while a file or pipe gets bytes, and each piece has its own
// way to either.
class Line {
 public:
  Line() = default;
  explicit Line(const Text& text) { Add(text); }

  Line& Add(const Text& text);
  Line& Add(const Line& other);
  // ASCII text, the same bytes in every spelling.
  Line& Plain(std::string_view text);
  // A file or program name as the tool holds it.
  Line& Name(std::string_view name);

  // The line as a console may be handed it: the names made safe to show
  // there (TerminalSafeName in `cs`), everything else as it is.
  Line OnConsole(const Charset& cs) const;

  // What a file or pipe gets: the texts in the process's spelling, names
  // as the platform writes them there.
  std::string Bytes() const;
  // What a console shows, as UTF-8: the texts in their readable form,
  // names as the tool holds them.
  std::string Characters() const;

 private:
  enum class Kind { Text, Plain, Name };
  struct Piece {
    Kind kind;
    Text text;          // Kind::Text
    std::string bytes;  // Kind::Plain and Kind::Name
  };
  std::vector<Piece> pieces_;
};

// Writes `line` followed by the line end of the texts' spelling (LineEnd);
// a failure ends the run with the failure report.
void WriteConsoleLine(const Line& line);

// Writes `line` to `h` at once, as characters when `h` is a console that
// takes them, else as bytes.
Error WriteLineNow(Handle h, const Line& line);

// Whether a console line was cut short by a failure after part of it was
// shown: what is written to the console next begins on a line of its own.
bool ConsoleLineLeftOpen();

// From now on the console lines go to standard error, with the same
// buffer: standard output carries data alone.
void MoveConsoleToStandardError();

// Writes out whatever standard output still buffers.
Error FlushConsole();

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_CONSOLE_H
