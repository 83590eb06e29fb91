// Text files read and written by the line rules: a line ends at LF, a CR is
// never part of a line, 0x1A ends the input, and every line written ends in
// CR LF. Every failed operation ends the run with the failure report.
#ifndef ROWPLUCK_RUNTIME_TEXTFILE_H
#define ROWPLUCK_RUNTIME_TEXTFILE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/byte_sink.h"
#include "runtime/bytes.h"
#include "runtime/system.h"

namespace rt {

// An input read in blocks into a buffer the caller provides. Bytes
// buffer[pos, len) are read from the file and not yet taken.
struct InputFile {
  Handle handle = kNoHandle;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool endOfFile = false;  // the file has no bytes beyond buffer[len)
  // Bytes in front of `buffer` that belong to the reader's owner and that
  // it may overwrite at will (see SinkPutRun).
  std::size_t headroom = 0;
};

// Opens `name` for reading; a failure ends the run with the failure report.
void OpenInputFile(InputFile& file, const std::string& name, char* buffer,
                   std::size_t capacity, std::size_t headroom = 0);

// An open handle, such as standard input, as a text file.
void AttachInputFile(InputFile& file, Handle handle, char* buffer,
                     std::size_t capacity, std::size_t headroom = 0);

// Makes at least one unread byte available unless the file is at its end;
// false at the end of the file.
bool FillInput(InputFile& file);

// The bytes read and not yet taken, and how many free bytes lie in front
// of them: the ones taken already and the headroom, which the reader's
// owner may overwrite at will.
struct UnreadInput {
  char* begin;
  char* end;
  std::size_t freeInFront;
};
inline UnreadInput Unread(InputFile& file) {
  return {file.buffer + file.pos, file.buffer + file.len, file.headroom + file.pos};
}

// Takes the first n unread bytes (n at most as many as are unread).
inline void TakeInput(InputFile& file, std::size_t n) { file.pos += n; }

// Whether the next byte lies past the end of the file or is 0x1A. Looks
// ahead without taking anything.
bool AtEndOfInput(InputFile& file);

// Reads one line without its line end; at the end of the input, the empty
// line. Only the first `keep` bytes of the line are stored; the rest is
// read and passed over, so a line never grows the process.
std::string ReadLine(InputFile& file, std::size_t keep = std::string::npos);

void CloseInputFile(InputFile& file);

struct OutputFile {
  Handle handle = kNoHandle;
  ByteSink sink;
  // Bytes the file holds. Every write before the last one at the close is
  // a whole number of 128-byte blocks, so this is a multiple of 128 until a
  // write fails part-way.
  std::uint64_t written = 0;
  // The tool made the file from length 0, so `written` is its length and a
  // failed write may cut it back to whole blocks. A handle it was given
  // (standard output) may hold bytes of others before the tool's, or be
  // a pipe: it is never cut.
  bool madeHere = false;
};

// Creates `name` (or cuts it to length 0) for writing through `buffer`,
// whose size must be a multiple of 128. Refuses the file open as `input`
// under any name. Returns the failure instead of reporting it: the caller
// has its own message for it.
Error CreateOutputFile(OutputFile& file, const std::string& name,
                        const InputFile& input, char* buffer, std::size_t capacity);

// An open handle, such as standard output, written as the output file is.
void AttachOutputFile(OutputFile& file, Handle handle, char* buffer, std::size_t capacity);

// Writes out the buffered rest, then closes.
void CloseOutputFile(OutputFile& file);

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_TEXTFILE_H
