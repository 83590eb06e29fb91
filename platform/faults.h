// The fault plan for tests: counts the platform calls of a run by kind and
// makes the Nth call of one kind, or the Nth call of any kind, fail with a
// chosen error, so that the failure report, the exit code and the files can be
// checked for failures the real system will not produce on demand. Nothing
// arms it in the product; the test build of the binary (Rowpluck-faults)
// arms it from its environment and can write down the calls it saw.
#ifndef ROWPLUCK_PLATFORM_FAULTS_H
#define ROWPLUCK_PLATFORM_FAULTS_H

#include <cstddef>

#include "platform/os.h"

namespace os::faults {

// The kinds of calls, each with its letter in the written-down sequence.
enum class Call {
  Lookup,        // L: whether a name is a file, a directory or missing
  Size,          // S: the length of a file by name
  Open,          // O: opening the input
  Create,        // C: creating the output
  Read,          // R: reading a file
  Write,         // W: writing a file
  Close,         // X: closing a file
  Truncate,      // T: cutting a file back to a length
  ConsoleWrite,  // K: writing standard output or standard error
  StdinRead,     // I: reading standard input
  Alloc,         // M: taking memory (the test build only)
  Count
};

// What a due call must do: fail with `error`, after really writing the
// first `partial` bytes when it is a write (a write the system completes
// only in part).
struct Fault {
  Error error;
  std::size_t partial = 0;
};

// Counts this call of its kind; true, with the fault it must act out, when
// it is the one chosen to fail. The fault gate (gate.cpp) asks it in front
// of every platform call; the test build asks it for every allocation.
bool CallFails(Call call, Fault* fault);

// The same for a call that can only fail with its error.
inline bool CallFails(Call call, Error* error) {
  Fault f;
  if (!CallFails(call, &f)) return false;
  *error = f.error;
  return true;
}

// Writes the sequence of calls seen so far to the file named by
// TraceFaultCalls, one letter per call; nothing when no file was named.
void WriteTrace();

}  // namespace os::faults

#endif  // ROWPLUCK_PLATFORM_FAULTS_H
