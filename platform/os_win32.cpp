// Win32 implementation of the platform layer. The whole file is compiled
// only when the target is Windows.
//
// Errors are the numbers GetLastError reports, unchanged: they are the very
// numbers the tool's messages are keyed by.
#ifdef _WIN32

#include "platform/native.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

namespace os {
namespace {

// The largest block handed to ReadFile or WriteFile in one call.
constexpr std::size_t kMaxTransfer = 1u << 30;

HANDLE Win(Handle h) { return reinterpret_cast<HANDLE>(h); }
Handle Ours(HANDLE h) { return reinterpret_cast<Handle>(h); }

// A handle the process never received: GetStdHandle gives NULL when no
// standard handle was passed on, INVALID_HANDLE_VALUE when it cannot say.
bool IsUnusable(Handle h) { return h == 0 || Win(h) == INVALID_HANDLE_VALUE; }

// Names and the command line cross this edge as UTF-16 on the system's side
// and UTF-8 on the tool's. A lone surrogate, which Windows allows in a name,
// keeps its three-byte form (the generalised UTF-8 of such names), so that
// every name the system holds comes back to it unchanged.
std::string Utf8FromWide(const wchar_t* text, std::size_t size) {
  std::string out;
  out.reserve(size * 3);
  for (std::size_t i = 0; i < size; ++i) {
    unsigned long c = static_cast<unsigned short>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size) {
      unsigned long low = static_cast<unsigned short>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The reverse. A byte that begins no well-formed sequence stands for
// U+FFFD, which no name holds: such a name is not found.
std::wstring WideFromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  auto follows = [&](std::size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = at(i);
    unsigned long c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF && follows(i + 1)) {
      c = ((b & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && follows(i + 1) && follows(i + 2)) {
      c = ((b & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
      len = 3;
      if (c < 0x800) c = 0xFFFD;
    } else if (b >= 0xF0 && b <= 0xF4 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
      c = ((b & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) | ((at(i + 2) & 0x3Fu) << 6) |
          (at(i + 3) & 0x3Fu);
      len = 4;
      if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
    }
    if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
    i += len;
  }
  return out;
}

Error LastError() {
  DWORD e = GetLastError();
  // A failed call that left no number must still read as a failure.
  return {e != 0 ? static_cast<int>(e) : static_cast<int>(ERROR_GEN_FAILURE), false};
}

// WriteConsoleW takes at most this many characters at a time on older
// systems; a longer line goes in several calls.
constexpr DWORD kConsoleChunk = 8192;

Error WriteConsoleAll(Handle h, const wchar_t* p, std::size_t size, std::size_t* done) {
  while (size > 0) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(size < kConsoleChunk ? size : kConsoleChunk);
    if (!WriteConsoleW(Win(h), p, want, &n, nullptr)) return LastError();
    // A console that takes part of a line is handed the rest; one that
    // takes nothing and reports no error cannot show the line.
    if (n == 0) return {static_cast<int>(ERROR_WRITE_FAULT), false};
    p += n;
    size -= n;
    *done += n;
  }
  return {};
}

Error ReadOnce(Handle h, void* buffer, std::size_t size, std::size_t* got) {
  // A process started without a standard input finds it empty, as the
  // POSIX build does with a closed descriptor.
  if (IsUnusable(h)) return {};
  DWORD n = 0;
  DWORD want = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
  if (!ReadFile(Win(h), buffer, want, &n, nullptr)) return LastError();
  *got = n;
  return {};
}

Error WriteAll(Handle h, const char* p, std::size_t size, std::size_t* done) {
  *done = 0;
  while (size > 0) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
    if (!WriteFile(Win(h), p, want, &n, nullptr)) return LastError();
    // A device that takes nothing and reports no error has no room left.
    if (n == 0) return {static_cast<int>(ERROR_DISK_FULL), false};
    p += n;
    size -= n;
    *done += n;
  }
  return {};
}

// Errors of a lookup that only say the name is not there.
bool IsAbsence(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Windows numbers handles freely, so a standard handle missing at start can
// never be handed out again to a file the tool opens; a reader that has gone
// makes WriteFile fail without a signal. Nothing to prepare.
void Init() {}

// The system holds names and the command line in UTF-16 and the tool takes
// them as UTF-8; the ANSI code page is what names are written in to files
// and pipes.
SystemEncoding FindSystemEncoding() {
  SystemEncoding found;
  found.codePage = GetACP();
  for (unsigned b = 0; b < 256; ++b)
    found.leadBytes[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != 0;
  found.namesInUtf8 = true;
  return found;
}

// The UTF-16 command line is the source: the ANSI one is a lossy copy of it,
// with look-alikes in place of what the code page cannot hold (a full-width
// quote becomes '"', a yen sign '\').
bool CommandLineText(std::string* text) {
  const wchar_t* line = GetCommandLineW();
  *text = line != nullptr ? Utf8FromWide(line, wcslen(line)) : std::string();
  return true;
}

std::string ExecutablePath() {
  // The path is cut to the buffer when it does not fit: grow until it does.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return "Rowpluck.exe";
    if (n < path.size() || path.size() >= 32768) return Utf8FromWide(path.data(), n);
    path.resize(path.size() * 2);
  }
}

bool SlashIsPathSeparator() { return false; }
const char* ExecutableSuffix() { return ".exe"; }
bool AbsolutePathsBeginWithSlash() { return false; }
// Windows programs answer "/?" alone, and no name of the file system opens
// the data standard input reads.
bool DashOptionsAskForHelp() { return false; }
bool IsStandardInput(const std::string&) { return false; }
bool NamesOpenDescriptor(const std::string&) { return false; }

Handle StdInput() { return Ours(GetStdHandle(STD_INPUT_HANDLE)); }
Handle StdOutput() { return Ours(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle StdError() { return Ours(GetStdHandle(STD_ERROR_HANDLE)); }

bool IsConsole(Handle h) {
  // A character device is not enough: NUL is one too, and it has no mode.
  DWORD mode;
  return !IsUnusable(h) && GetFileType(Win(h)) == FILE_TYPE_CHAR &&
         GetConsoleMode(Win(h), &mode) != 0;
}

bool ConsoleTakesText() { return true; }

bool SameFile(Handle a, Handle b) {
  if (IsUnusable(a) || IsUnusable(b) || GetFileType(Win(a)) != FILE_TYPE_DISK ||
      GetFileType(Win(b)) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!GetFileInformationByHandle(Win(a), &ia) || !GetFileInformationByHandle(Win(b), &ib))
    return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

namespace native {
SystemText ToSystemText(std::string_view text) { return WideFromUtf8(text); }
std::size_t Units(const SystemText& text) { return text.size(); }
Error WriteConsoleText(Handle h, const SystemText& text, std::size_t units, std::size_t* done) {
  if (IsUnusable(h)) return {err::kNotOpenForOutput, false};
  return WriteConsoleAll(h, text.data(), units, done);
}
}  // namespace native

std::string NameBytes(std::string_view name) {
  const std::wstring wide = WideFromUtf8(name);
  if (wide.empty()) return {};
  const UINT codePage = GetACP();
  // A UTF-8 code page holds every name and takes neither the flag nor a
  // stand-in character.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* standIn = utf8 ? nullptr : "?";
  const int size = static_cast<int>(wide.size());
  int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, standIn, nullptr);
  if (n <= 0) return std::string(name.size(), '?');
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, &out[0], n, standIn, nullptr);
  return out;
}

bool ReportsLookupFailures() { return true; }

Error CheckOutputHandle(Handle h) {
  // No zero-byte write here: on a pipe it would reach the reader as a
  // message of its own.
  if (IsUnusable(h)) return {err::kNotOpenForOutput, false};
  SetLastError(NO_ERROR);
  if (GetFileType(Win(h)) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
    return {err::kNotOpenForOutput, false};
  return {};
}

namespace native {

Error Truncate(Handle h, std::uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(Win(h), at, nullptr, FILE_BEGIN) || !SetEndOfFile(Win(h)))
    return LastError();
  return {};
}

SystemName ToSystemName(const std::string& name) { return WideFromUtf8(name); }

Error OpenInput(const SystemName& name, Handle* out) {
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *out = Ours(h);
  return {};
}

// The input is held open allowing readers only, so creating over it fails
// with a sharing violation under any spelling of its name before anything is
// cut: the share rules make the identity check, and `input` is not needed.
Error CreateOutput(const SystemName& name, Handle, Handle* out) {
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *out = Ours(h);
  return {};
}

Error Read(Handle h, void* buffer, std::size_t size, std::size_t* got) {
  Error e = ReadOnce(h, buffer, size, got);
  // The writing end of a pipe has gone: the input has ended.
  if (e.number == ERROR_BROKEN_PIPE) return {};
  return e;
}

Error Write(Handle h, const void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  if (IsUnusable(h)) return {err::kNotOpenForOutput, false};
  const Error e = WriteAll(h, static_cast<const char*>(buffer), size, done);
  // A standard output whose handle takes no writes has no usable device
  // bound to it, whatever the handle's value.
  if (e.number == ERROR_INVALID_HANDLE && h == StdOutput()) return {err::kNotOpenForOutput, false};
  return e;
}

Error Close(Handle h) {
  if (!CloseHandle(Win(h))) return LastError();
  return {};
}

Error FileSize(const SystemName& name, std::uint64_t* size) {
  // Read access only, and others may go on reading and writing: the query
  // works on a read-only file and on one another program is writing.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  DWORD high = 0;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(h, &high);
  // INVALID_FILE_SIZE is also the low half of a real length; only the
  // error number tells the two apart.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    Error e = LastError();
    CloseHandle(h);
    return e;
  }
  *size = (static_cast<std::uint64_t>(high) << 32) | low;
  if (!CloseHandle(h)) return LastError();
  return {};
}

EntryKind Lookup(const SystemName& name, Error* error) {
  // The directory search reads '*' and '?' as a pattern and would report
  // whatever it matches first; such a name is no file of its own. The
  // system's own prefixes \\?\ and \\.\ (a literal path, a device path)
  // are no pattern.
  if (name.empty()) return EntryKind::Missing;
  const std::size_t prefix =
      name.compare(0, 4, L"\\\\?\\") == 0 || name.compare(0, 4, L"\\\\.\\") == 0 ? 4 : 0;
  if (name.find_first_of(L"*?", prefix) != std::wstring::npos) return EntryKind::Missing;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(name.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (!IsAbsence(e)) *error = {static_cast<int>(e), false};
    return EntryKind::Missing;
  }
  FindClose(h);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory
                                                            : EntryKind::File;
}

void Exit(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace native

}  // namespace os

#endif  // _WIN32
