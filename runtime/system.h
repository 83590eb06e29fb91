// The system as the layers above the run-time library see it: errors, file
// handles, what a name holds, the platform's path and help rules, and
// ending the process at once. Nothing here names an operating system; the
// run-time library answers each question through the platform layer.
#ifndef ROWPLUCK_RUNTIME_SYSTEM_H
#define ROWPLUCK_RUNTIME_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/types.h"

namespace rt {

// The system's types, declared once (system/types.h): an error, an open
// file, pipe or console, what a name holds, and the error numbers.
using sys::EntryKind;
using sys::Error;
using sys::Handle;
using sys::kNoHandle;
namespace err = sys::err;

// Files, pipes and an output that is no console are written in whole blocks
// of this size: a file cut short by a failure or an interrupt holds whole
// blocks only, and standard output that is no console is buffered by one.
inline constexpr std::size_t kWriteBlock = 128;

// Prepares the process before anything else runs: standard handles that
// were closed at start are taken up so that no file the tool opens can land
// on them, and a reader that has gone makes a write fail instead of ending
// the process.
void InitProcess();

// Ends the process with `code` at once, writing out nothing: for when even
// the failure report cannot be made.
[[noreturn]] void ExitNow(int code);

// What the file system holds under `name`, without opening it. A name that
// is not there, or whose path is not, is Missing. When the lookup itself
// fails for another reason, the answer is Missing too and `error`, when
// given, tells the failure.
EntryKind Lookup(const std::string& name, Error* error = nullptr);

// Whether a lookup that failed for any reason other than the name's absence
// is reported as the system reports it (true), or the name counts as
// missing (false).
bool ReportsLookupFailures();

// The length of an existing file, asking for read access only.
Error FileSize(const std::string& name, std::uint64_t* size);

// Whether `name` is the stream standard input reads, so that reading an
// answer from standard input would take bytes of that data.
bool IsStandardInput(const std::string& name);

// Whether `name` is the system's name for one of the process's open
// descriptors (/dev/stdin, /dev/fd/63, /proc/self/fd/0): it names what the
// process was handed, not a file with a folder of its own.
bool NamesOpenDescriptor(const std::string& name);

// Whether `name` stands for a standard stream rather than a file: "-",
// standard input as the input, standard output as the output, on every
// platform. A file of that name is reached as ./-.
inline bool NamesStandardStream(const std::string& name) { return name == "-"; }

// Standard input, for reading an answer or the data of the run.
Handle StandardInput();

// Standard output, for the data of the run.
Handle StandardOutput();

// Whether two open handles reach the same regular file.
bool SameFile(Handle a, Handle b);

// The platform's path rules: whether '/' separates folders in a name, and
// whether an absolute path begins with '/', the option prefix.
bool SlashIsPathSeparator();
bool AbsolutePathsBeginWithSlash();

// The executable suffix of this platform (".exe" or empty).
const char* ExecutableSuffix();

// Whether the platform's programs show their help for --help, -h and
// --version given first.
bool DashOptionsAskForHelp();

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_SYSTEM_H
