// POSIX implementation of the platform layer. The whole file is compiled
// only when the target is not Windows.
#ifndef _WIN32

#include "platform/native.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace os {
namespace {

// errno onto the Windows numbers that the tool's messages are keyed by. Any
// other errno keeps its own number and is shown only as a number: EIO is 5
// here and must never read as "access denied".
Error FromErrno(int e, Handle h = kNoHandle) {
  switch (e) {
    case ENOENT: return {err::kFileNotFound, false};
    case ENOTDIR: return {err::kPathNotFound, false};
    case EMFILE:
    case ENFILE: return {err::kTooManyOpenFiles, false};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return {err::kAccessDenied, false};
    case EBUSY:
    case ETXTBSY: return {err::kSharingViolation, false};
    case ENOSPC:
    case EDQUOT: return {err::kDiskFull, false};
    case EPIPE: return {err::kBrokenPipe, false};
    case EBADF:
      if (h == STDOUT_FILENO) return {err::kNotOpenForOutput, false};
      return {e, true};
    default: return {e == 0 ? EIO : e, true};
  }
}

int Fd(Handle h) { return static_cast<int>(h); }

// Opens without blocking (a FIFO with no writer must not hang the tool),
// then returns the descriptor to blocking reads.
int OpenNonBlocking(const char* name, int flags) {
  int fd;
  do {
    fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return -1;
  int fl = fcntl(fd, F_GETFL);
  if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

Error WriteAll(Handle h, const char* p, std::size_t size, std::size_t* done) {
  *done = 0;
  while (size > 0) {
    ssize_t n = write(Fd(h), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, h);
    }
    if (n == 0) return {err::kDiskFull, false};
    p += n;
    size -= static_cast<std::size_t>(n);
    *done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

void Init() {
  // A descriptor 0, 1 or 2 closed by the caller would be handed out again by
  // the next open, and console text would then land in a data file. Taking
  // each free slot with a read-only /dev/null makes console writes fail
  // instead (and makes a closed standard input read as empty).
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int got = open("/dev/null", O_RDONLY);
    if (got != -1 && got != fd) close(got);
  }
  // A reader that has gone must make the write fail, so that the run ends
  // with a failure report instead of a silent kill.
  signal(SIGPIPE, SIG_IGN);
}

// The locale plays the part here that the ANSI code page plays on Windows:
// it says how the user's terminal and file names spell text. Read as the C
// library reads it, without making it the process's own locale, so that no
// other behaviour of the library changes.
SystemEncoding FindSystemEncoding() {
  SystemEncoding found;
  const char* locale = "C";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  found.locale = locale;
  if (locale_t installed = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    // Asked of this thread's locale for a moment, not with nl_langinfo_l:
    // a statically linked C library answers that one from the locale in use
    // (the C locale), whatever locale it is given.
    locale_t previous = uselocale(installed);
    const char* codeset = nl_langinfo(CODESET);
    found.localeCodeset = codeset != nullptr ? codeset : "";
    uselocale(previous);
    freelocale(installed);
  }
  return found;
}

bool CommandLineText(std::string*) { return false; }

// The file that runs, as the kernel names it. Where /proc is missing (a
// minimal chroot or container), the path the program was started by is
// resolved through its links instead, which names the same file: the name
// notice and the failure report come out alike with and without /proc.
std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
    return std::string(buf, static_cast<std::size_t>(n));
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started == nullptr || *started == '\0') return "Rowpluck";
  if (realpath(started, buf) != nullptr) return buf;
  return started;
}

bool SlashIsPathSeparator() { return true; }
const char* ExecutableSuffix() { return ""; }
bool AbsolutePathsBeginWithSlash() { return true; }
bool DashOptionsAskForHelp() { return true; }

bool IsStandardInput(const std::string& name) {
  struct stat named, in;
  if (name.empty() || stat(name.c_str(), &named) != 0 || fstat(STDIN_FILENO, &in) != 0) return false;
  // A regular file opened again by name has an offset of its own: reading
  // the answer from standard input then takes no byte of the run's data.
  if (S_ISREG(in.st_mode)) return false;
  return named.st_dev == in.st_dev && named.st_ino == in.st_ino;
}

bool NamesOpenDescriptor(const std::string& name) {
  if (name.empty() || name[0] != '/') return false;
  // The name's folders as the system walks them: "//dev/./stdin" and
  // "/dev/../dev/stdin" are /dev/stdin too.
  std::vector<std::string_view> parts;
  const std::string_view all = name;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('/', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view part = all.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  if (parts.size() == 2 && parts[0] == "dev")
    return parts[1] == "stdin" || parts[1] == "stdout" || parts[1] == "stderr";
  if (parts.size() == 3 && parts[0] == "dev") return parts[1] == "fd";
  // /proc/self/fd/0, /proc/thread-self/fd/0, or under a process's number.
  if (parts.size() == 4 && parts[0] == "proc" && parts[2] == "fd") {
    const std::string_view who = parts[1];
    return who == "self" || who == "thread-self" ||
           who.find_first_not_of("0123456789") == std::string_view::npos;
  }
  return false;
}

Handle StdInput() { return STDIN_FILENO; }
Handle StdOutput() { return STDOUT_FILENO; }
Handle StdError() { return STDERR_FILENO; }
bool IsConsole(Handle h) { return isatty(Fd(h)) == 1; }

bool SameFile(Handle a, Handle b) {
  struct stat sa, sb;
  if (fstat(Fd(a), &sa) != 0 || fstat(Fd(b), &sb) != 0) return false;
  return S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A terminal takes bytes, and the locale's spelling of the texts is already
// what it shows.
bool ConsoleTakesText() { return false; }
namespace native {
SystemText ToSystemText(std::string_view text) { return text; }
std::size_t Units(const SystemText& text) { return text.size(); }
Error WriteConsoleText(Handle h, const SystemText& text, std::size_t units, std::size_t* done) {
  return Write(h, text.data(), units, done);
}
}  // namespace native

// A name is whatever bytes it was given.
std::string NameBytes(std::string_view name) { return std::string(name); }

// A name the tool cannot reach (no search permission on its folder, ...)
// is one it cannot read: the guard refuses it as missing.
bool ReportsLookupFailures() { return false; }

Error CheckOutputHandle(Handle h) {
  // A descriptor closed at start holds the read-only /dev/null of Init.
  int fl = fcntl(Fd(h), F_GETFL);
  if (fl == -1 || (fl & O_ACCMODE) == O_RDONLY) return {err::kNotOpenForOutput, false};
  return {};
}

namespace native {

Error Truncate(Handle h, std::uint64_t length) {
  if (ftruncate(Fd(h), static_cast<off_t>(length)) != 0) return FromErrno(errno, h);
  return {};
}

// A name is handed to the system as the bytes it is.
SystemName ToSystemName(const std::string& name) { return name.c_str(); }

Error OpenInput(const SystemName& name, Handle* out) {
  if (*name == '\0') return {err::kFileNotFound, false};
  // A blocking open: a FIFO whose writer has not come yet would otherwise
  // read as an empty input at once, and its data would be lost.
  int fd;
  do {
    fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return FromErrno(errno);
  *out = fd;
  return {};
}

Error CreateOutput(const SystemName& name, Handle input, Handle* out) {
  if (*name == '\0') return {err::kFileNotFound, false};
  // No O_TRUNC: the file is cut only after it is known not to be the input.
  int fd = OpenNonBlocking(name, O_WRONLY | O_CREAT);
  if (fd == -1) return FromErrno(errno);
  struct stat outSt, inSt;
  if (fstat(fd, &outSt) != 0) {
    Error e = FromErrno(errno);
    close(fd);
    return e;
  }
  if (input != kNoHandle && fstat(Fd(input), &inSt) == 0 &&
      inSt.st_dev == outSt.st_dev && inSt.st_ino == outSt.st_ino) {
    close(fd);
    return {err::kSharingViolation, false};  // the input is open
  }
  // An empty file is left as it is: cutting it changes nothing, but on
  // some file systems (ext4) a cut to length 0 makes the close write the
  // whole new content out at once, which costs as much as the copy itself.
  if (S_ISREG(outSt.st_mode) && outSt.st_size != 0 && ftruncate(fd, 0) != 0) {
    Error e = FromErrno(errno);
    close(fd);
    return e;
  }
  // An existing empty file still shows that it was written anew, even when
  // nothing is written to it, as the cut would have shown.
  if (S_ISREG(outSt.st_mode) && outSt.st_size == 0) futimens(fd, nullptr);
  *out = fd;
  return {};
}

Error Read(Handle h, void* buffer, std::size_t size, std::size_t* got) {
  for (;;) {
    ssize_t n = read(Fd(h), buffer, size);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno == EINTR) continue;
    if (errno == EPIPE || errno == ECONNRESET) return {};  // a broken pipe is the end
    return FromErrno(errno, h);
  }
}

Error Write(Handle h, const void* buffer, std::size_t size, std::size_t* done) {
  return WriteAll(h, static_cast<const char*>(buffer), size, done);
}

Error Close(Handle h) {
  if (close(Fd(h)) != 0 && errno != EINTR) return FromErrno(errno, h);
  return {};
}

Error FileSize(const SystemName& name, std::uint64_t* size) {
  int fd = OpenNonBlocking(name, O_RDONLY);
  if (fd == -1) return FromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    Error e = FromErrno(errno);
    close(fd);
    return e;
  }
  *size = static_cast<std::uint64_t>(st.st_size);
  if (close(fd) != 0 && errno != EINTR) return FromErrno(errno);
  return {};
}

EntryKind Lookup(const SystemName& name, Error* error) {
  struct stat st;
  if (*name == '\0') return EntryKind::Missing;
  if (stat(name, &st) != 0) {
    // A name that is not there, or whose path is not, is simply missing.
    const int e = errno;
    if (e != ENOENT && e != ENOTDIR && e != ENAMETOOLONG && e != ELOOP)
      *error = FromErrno(e);
    return EntryKind::Missing;
  }
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Stream;
}

void Exit(int code) { _exit(code); }

}  // namespace native

}  // namespace os

#endif  // _WIN32
