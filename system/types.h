// The words every layer shares for what the system hands over: an error, a
// handle, what a name holds, how the platform spells text, and the error
// numbers the tool reports. Declared once, here, with no call beside them:
// the platform layer (platform/os.h) answers in these types, and the
// run-time library (runtime/system.h) hands them on to the layers above it
// unchanged, so those layers see the system's words without seeing the
// platform's calls.
#ifndef ROWPLUCK_SYSTEM_TYPES_H
#define ROWPLUCK_SYSTEM_TYPES_H

#include <array>
#include <cstdint>
#include <string>

namespace sys {

// The error numbers the tool's messages are keyed by, as Windows numbers
// them (the POSIX build maps its errno values onto them), and the numbers
// of the tool's own run-time library (100 and up), which are shown the same
// way. Any other number is shown only as a number.
namespace err {
enum Number : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kSharingViolation = 32,
  kReadPastEnd = 100,
  kDiskWriteError = 101,
  kNotOpenForOutput = 105,
  kInvalidNumber = 106,
  kBrokenPipe = 109,
  kDiskFull = 112,
};
}  // namespace err

// A failed file or console operation as the user will see it. `number` is 0
// for success. When `native` is false the number is one of err:: above or
// another Windows number; when true it is a platform number with no such
// meaning, shown only as a number.
struct Error {
  int number = 0;
  bool native = false;
  explicit operator bool() const { return number != 0; }
};

// An open file, pipe or console.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// What a name holds. Stream: an entry that holds data but is no regular
// file (a pipe, a FIFO, a character device such as /dev/stdin); it has no
// length to ask for, and its bytes can be read only once. Only POSIX
// reports it.
enum class EntryKind { Missing, File, Directory, Stream };

// What the platform says about its text encoding, found once at start.
struct SystemEncoding {
  // POSIX: the locale that decides how text is encoded (LC_ALL, then
  // LC_CTYPE, then LANG, as the C library reads them; "C" when none is
  // set), and the codeset of its data when that locale is installed (empty
  // when it is not).
  std::string locale;
  std::string localeCodeset;
  // Windows: the process's ANSI code page (0 on POSIX) and the bytes that
  // begin a double-byte character in it, as the system steps through text.
  unsigned codePage = 0;
  std::array<bool, 256> leadBytes{};
  // Whether the platform hands names and the command line over as UTF-8
  // (Windows: converted from the system's own UTF-16, where every name is
  // held whole; a lone surrogate keeps its three-byte form). The name rules
  // then step through UTF-8, and NameBytes gives a name's bytes for a file.
  bool namesInUtf8 = false;
};

}  // namespace sys

#endif  // ROWPLUCK_SYSTEM_TYPES_H
