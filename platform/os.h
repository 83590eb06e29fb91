// The operating system as Rowpluck sees it: the few calls the tool needs,
// implemented once per platform (os_posix.cpp, os_win32.cpp). The calls
// that can fail pass the fault gate first (gate.cpp), which then calls the
// platform's own (native.h). Nothing above this layer includes an OS header
// or tests for a platform.
#ifndef ROWPLUCK_PLATFORM_OS_H
#define ROWPLUCK_PLATFORM_OS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/types.h"

namespace os {

// The system's types, declared once (system/types.h).
using sys::EntryKind;
using sys::Error;
using sys::Handle;
using sys::kNoHandle;
using sys::SystemEncoding;
namespace err = sys::err;

// Prepares the process before anything else runs: standard handles that
// were closed at start are taken up so that no file the tool opens can land
// on them, and a reader that has gone makes a write fail instead of killing
// the process.
void Init();

// What the platform says about its text encoding, found once at start.
SystemEncoding FindSystemEncoding();

// The command line as one text when the platform hands it over unsplit;
// false when the platform gives the arguments already split (argv).
bool CommandLineText(std::string* text);

// The full path of the running executable.
std::string ExecutablePath();

// Whether '/' separates directories in file names on this platform.
bool SlashIsPathSeparator();

// The executable suffix of this platform (".exe" or empty).
const char* ExecutableSuffix();

// Whether an absolute path begins with '/', the option prefix, so that a
// last argument such as /tmp/out.csv must be told apart from an option.
bool AbsolutePathsBeginWithSlash();

// Whether the platform's programs show their help for --help, -h and
// --version given first.
bool DashOptionsAskForHelp();

// Whether `name` is the stream standard input reads (/dev/stdin, /dev/fd/0,
// or any other name of the same pipe or device), so that reading an answer
// from standard input would take bytes of the data. A regular file is never
// such a stream: opened by name it has an offset of its own.
bool IsStandardInput(const std::string& name);

// Whether `name` is the system's name for one of the process's open
// descriptors (/dev/stdin, /dev/fd/63, /proc/self/fd/0, however the
// slashes fall): it names whatever the process was handed, a file
// redirected into it included, never a file of its own in a folder of its
// own. Only POSIX has such names.
bool NamesOpenDescriptor(const std::string& name);

Handle StdInput();
Handle StdOutput();
Handle StdError();
bool IsConsole(Handle h);

// Whether two open handles reach the same regular file: standard output
// appended to the very file the input reads would grow for as long as it
// is read. False when either cannot be asked.
bool SameFile(Handle a, Handle b);

// Whether a console is written characters rather than bytes: Windows shows
// what WriteConsoleText hands it whatever the console's code page; POSIX
// writes bytes to a terminal like to any file.
bool ConsoleTakesText();

// Writes UTF-8 text to the console `h` as characters, all of it or fails.
// A failure may come after the console has shown part of it: `done`, when
// given, tells how much (in the platform's units).
Error WriteConsoleText(Handle h, std::string_view text, std::size_t* done = nullptr);

// A name as a file or a pipe gets it: POSIX, its bytes unchanged; Windows,
// the system's conversion to the ANSI code page without look-alike stand-ins
// ('?' for each character the code page cannot hold).
std::string NameBytes(std::string_view name);

// Whether the input guard reports a lookup that failed for any reason other
// than the name's absence (Windows: the system's message ends the run), or
// counts such a name as missing (POSIX).
bool ReportsLookupFailures();

// Whether `h` can take writes at all: a standard output bound to no usable
// device fails here with 105, before any text is buffered for it.
Error CheckOutputHandle(Handle h);

// Opens an existing file for reading from its first byte; others may read
// it but not write it while it is open. A FIFO is opened once its writer
// comes, as every reader of one waits.
Error OpenInput(const std::string& name, Handle* out);

// Creates `name` for writing, or cuts an existing file to length 0. Refuses,
// before anything is cut, when `name` is the file open as `input` under any
// spelling, and when opening would block (a FIFO with no reader).
Error CreateOutput(const std::string& name, Handle input, Handle* out);

// Reads up to `size` bytes; *got is 0 at the end of the file. A broken pipe
// reads as the end.
Error Read(Handle h, void* buffer, std::size_t size, std::size_t* got);

// Writes all `size` bytes or fails. A failure may come after the system
// has taken part of them: `done`, when given, tells how many it took.
Error Write(Handle h, const void* buffer, std::size_t size, std::size_t* done = nullptr);

// Cuts a file open for writing back to `length` bytes.
Error Truncate(Handle h, std::uint64_t length);

Error Close(Handle h);

// The length of an existing file, asking for read access only.
Error FileSize(const std::string& name, std::uint64_t* size);

// What the file system holds under `name`, without opening it (a name that
// leads to a stream says Stream). A name that is not there, or whose path
// is not, is Missing. When the lookup itself
// fails for another reason (an I/O error, no memory), the answer is Missing
// too and `error`, when given, tells the failure.
EntryKind Lookup(const std::string& name, Error* error = nullptr);

[[noreturn]] void Exit(int code);

// Tests only: arms the fault gate (platform/faults.h, platform/gate.cpp) with a plan such as
// "read:3=5,write:1=112/60,any:17=32", and names a file that receives the
// sequence of calls when the process ends. The product never calls them.
// A plan that cannot be read whole arms nothing: false, with `bad` (when
// given) pointing at the first entry that could not be read.
bool ArmFaults(const char* plan, const char** bad = nullptr);
void TraceFaultCalls(const char* path);

}  // namespace os

#endif  // ROWPLUCK_PLATFORM_OS_H
