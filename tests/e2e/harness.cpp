/*
 * Lays out a case's files in a fresh temporary folder, runs the program there (through an optional
 * launcher) with the chosen standard input and output wiring, and compares exit code, output,
 * report and resulting files byte for byte. Check drives a case: MakeWorkdir, writing `before`,
 * RunIn, the comparisons, then Cleanup only when nothing failed. RunIn forks a child in its own
 * process group and feeds standard input from a file, a feeder thread or a delayed answer. It
 * reads a piped standard output in a poll loop until the child exits or its deadline kills the
 * group. For the Windows target, names are converted between the code page and UTF-8 with iconv.
 */
#include "tests/e2e/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/messages.h"

namespace e2e {
namespace {

// Splits on whitespace only, with no quoting: "wine --x" gives two words, and an empty or unset
// variable gives none.
std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The output buffer holds four bytes per input byte plus four; any iconv failure, including an
// unconvertible byte, returns the input unchanged rather than throwing.
std::string Convert(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return bytes;  // not convertible: as it is
  out.resize(out.size() - outLeft);
  return out;
}

// The iconv name of the code page: 932 gives "CP932".
std::string CodePageName() { return "CP" + std::to_string(WindowsCodePage()); }

// Recurses through folders; lstat means symbolic links are neither followed nor listed, only
// regular files are kept, and a folder that cannot be opened is skipped silently.
void ListInto(const std::string& root, const std::string& rel, Files& files, bool hostNames) {
  DIR* d = opendir((root + "/" + rel).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string relName = rel.empty() ? name : rel + "/" + name;
    std::string full = root + "/" + relName;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ListInto(root, relName, files, hostNames);
    } else if (S_ISREG(st.st_mode)) {
      std::string key = WindowsTarget() && !hostNames ? Convert(relName, "UTF-8", CodePageName().c_str()) : relName;
      files[key] = ReadFile(full);
    }
  }
  closedir(d);
}

// Removes files before their folder, ignoring every error; the chmod lets a folder a case made
// unreadable or unsearchable still be listed and emptied.
void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// Waits until `pid` sits in read(0, ...): it is then waiting for its answer
// (the question itself may still be in its output buffer).
void WaitUntilReadingStdin(pid_t pid) {
  // Polls up to 5000 times, 2 ms apart, so the wait gives up after roughly 10 s plus the reads.
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int i = 0; i < 5000; ++i) {
    std::string s = ReadFile(path);
    if (s.rfind("0 0x0 ", 0) == 0) return;  // syscall 0 (read) on descriptor 0
    usleep(2000);
  }
  throw std::runtime_error("the program never read its standard input");
}

}  // namespace

bool WindowsTarget() { return Env("ROWPLUCK_TARGET") == "windows"; }

// A non-numeric value makes atoi return 0, which yields "CP0" in CodePageName.
int WindowsCodePage() { return std::atoi(Env("ROWPLUCK_CODEPAGE", "932").c_str()); }

std::string ProgramFileName() {
  std::string exe = Env("ROWPLUCK_EXE");
  std::size_t slash = exe.find_last_of('/');
  // No slash: the whole variable is the file name.
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string HostName(const std::string& name) {
  return WindowsTarget() ? Convert(name, CodePageName().c_str(), "UTF-8") : name;
}

std::string TargetPath(const std::string& hostPath) {
  // "/tmp/x" becomes "Z:\tmp\x" for the Windows build.
  if (!WindowsTarget()) return hostPath;
  std::string out = "Z:" + hostPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string MakeWorkdir() {
  std::string base = Env("TMPDIR", "/tmp");
  std::string templ = base + "/rowpluck-e2e.XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
  // than the string's storage.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

void Cleanup(const std::string& dir) { RemoveTree(dir); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked only after the write, so a failed open and a failed write both end
  // up in this throw.
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

std::string FaultyExe() { return Env("ROWPLUCK_FAULTY_EXE"); }

std::string ReadFile(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  struct stat st;
  // Presizing to the file's size lets a regular file be read in one read. For a 10-byte file: the
  // read gets 10, the buffer grows to 65546, the next read returns 0, and the result is cut back
  // to 10.
  if (fstat(fd, &st) == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    // A file that grows, or one whose size says nothing (a pipe), reads on.
    if (got == bytes.size()) bytes.resize(got + 65536);
    const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
    // Both end of file and a read error stop here; whatever was read so far is kept.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  close(fd);
  return bytes;
}

Files ListFiles(const std::string& dir) {
  Files files;
  ListInto(dir, "", files, false);
  return files;
}

Files ListHostFiles(const std::string& dir) {
  Files files;
  ListInto(dir, "", files, true);
  return files;
}

namespace {

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Writes the answer, all of it, and closes standard input's pipe. A program
// that has ended leaves no reader: that is no failure of the harness.
void Answer(int& fd, const std::string& bytes) {
  // A descriptor of -1 means the answer has already been given, so later calls do nothing. An
  // empty answer writes nothing but still closes the pipe, so the program meets end of input. The
  // write is a single call and a short write is not retried.
  if (fd == -1) return;
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) < 0 && errno != EPIPE)
    throw std::runtime_error("write to stdin");
  close(fd);
  fd = -1;
}

}  // namespace

Result RunIn(const std::string& dir, const Run& run) {
  // An answer written after the program has gone must not end the suite.
  static const bool pipeSignalIgnored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)pipeSignalIgnored;
  // A separate capture folder keeps the stdin, stdout and stderr files out of the case's folder,
  // so they never show up in ExpectFolderHolds.
  const std::string capture = MakeWorkdir();
  const std::string outPath = capture + "/stdout", errPath = capture + "/stderr",
                    inPath = capture + "/stdin";
  WriteFile(inPath, run.stdinBytes);

  std::vector<std::string> argv;
  // The launcher's words come first and the binary follows as their argument, so execvp runs the
  // launcher.
  if (!run.withoutLauncher) argv = SplitWords(Env("ROWPLUCK_LAUNCHER"));
  argv.push_back(run.exe.empty() ? Env("ROWPLUCK_EXE") : run.exe);
  // Arguments spelled in the code page are converted to UTF-8 for the Windows target, unless
  // hostArgs says they are already host spellings.
  for (const std::string& a : run.args) argv.push_back(run.hostArgs ? a : HostName(a));
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // whenAsked and answerAfterFirstLine take over the stdin pipe. The feeder thread writes only in
  // plain Pipe mode, and answerAfterFirstLine forces a stdout pipe whatever stdoutMode says.
  const bool feedsPipe = run.stdinMode == Stdin::Pipe && !run.whenAsked && !run.answerAfterFirstLine;
  const bool inByPipe = run.whenAsked || run.answerAfterFirstLine || feedsPipe;
  const bool outByPipe = run.answerAfterFirstLine || run.stdoutMode == Stdout::Pipe;
  int inPipe[2] = {-1, -1};
  if (inByPipe && pipe(inPipe) != 0) throw std::runtime_error("pipe");
  int outPipe[2] = {-1, -1};
  if (outByPipe && pipe(outPipe) != 0) throw std::runtime_error("pipe");
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, as a terminal's job: an interrupt reaches the
    // program also where a launcher (wine) runs it as a child.
    setpgid(0, 0);
    // The child reports a failed chdir as exit code 126 and a failed exec as 127.
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = inPipe[0] != -1 ? inPipe[0]
             : run.stdinMode == Stdin::Bytes ? open(inPath.c_str(), O_RDONLY)
                                             : open("/dev/null", O_RDONLY);
    int out = outPipe[1] != -1 ? outPipe[1]
              : run.stdoutMode == Stdout::DevFull
                  ? open("/dev/full", O_WRONLY)
                  : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The child must drop its copy of the pipe's writing end; otherwise its own descriptor would
    // keep its standard input from ever reaching its end.
    for (int fd : {in, out, err, inPipe[1], outPipe[0]})
      if (fd > 2) close(fd);
    // Descriptor 0 was first opened on /dev/null and then closed, so the program starts with no
    // standard input at all; the same holds for descriptor 1 below.
    if (run.stdinMode == Stdin::Closed) close(0);
    if (run.stdoutMode == Stdout::Closed) close(1);
    // The parent ignores SIGPIPE and an ignored disposition survives exec, so the program gets the
    // default back.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    if (!run.faults.empty()) setenv("ROWPLUCK_FAULTS", run.faults.c_str(), 1);
    if (!WindowsTarget()) {
      for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(variable);
      // putenv stores the pointer itself; the strings of `run` live until execvp replaces the
      // process.
      for (const std::string& assignment : run.locale) putenv(const_cast<char*>(assignment.c_str()));
    }
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // before any signal is sent, whichever runs first
  // The parent closes the child's ends, so reading stdout sees end of file once every writer has
  // gone.
  if (inPipe[0] != -1) close(inPipe[0]);
  if (outPipe[1] != -1) close(outPipe[1]);
  // The writer closes its end once all is written: the reader then meets
  // the end of its input (a reader that has gone leaves the rest unwritten).
  std::thread feeder;
  if (feedsPipe) {
    const int fd = inPipe[1];
    // The thread now owns the descriptor; setting -1 keeps the close at the end and Answer from
    // touching it.
    inPipe[1] = -1;
    feeder = std::thread([fd, bytes = run.stdinBytes] {
      for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  // This waits before the output loop starts, but the time spent here still counts toward
  // timeoutSeconds and interruptAfter.
  if (run.whenAsked) {
    WaitUntilReadingStdin(pid);
    run.whenAsked();
    Answer(inPipe[1], run.stdinBytes);
  }

  Result r;
  // A negative interruptAfter starts as already interrupted, so no SIGINT is sent.
  bool interrupted = run.interruptAfter < 0;
  bool outOpen = outByPipe;
  // Non-blocking, so a read after a poll wake-up that finds nothing returns instead of hanging.
  if (outByPipe) fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  for (;;) {
    if (!interrupted && Since(started) >= run.interruptAfter) {
      kill(-pid, SIGINT);
      interrupted = true;
    }
    // The answer waits until a line has come out, or 10 s have passed.
    if (run.answerAfterFirstLine && inPipe[1] != -1 &&
        (r.out.find('\n') != std::string::npos || !outOpen || Since(started) > 10)) {
      r.outBeforeAnswer = r.out;
      Answer(inPipe[1], run.stdinBytes);
    }
    if (outOpen) {
      pollfd p{outPipe[0], POLLIN, 0};
      if (poll(&p, 1, 1) > 0) {
        char buf[65536];
        ssize_t n = read(outPipe[0], buf, sizeof buf);
        if (n > 0) r.out.append(buf, static_cast<std::size_t>(n));
        if (n == 0) outOpen = false;
        // After data the loop goes straight back to draining. A read error such as EAGAIN falls
        // through to the exit check.
        if (n >= 0) continue;
      }
    }
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (Since(started) > run.timeoutSeconds) {
      // The negative pid kills the whole group, which includes a program a launcher started as its
      // child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    // While stdout is open, the 1 ms poll already paced the loop.
    if (!outOpen) usleep(500);
  }
  r.seconds = Since(started);
  if (feeder.joinable()) feeder.join();
  if (inPipe[1] != -1) close(inPipe[1]);
  if (outOpen) {  // what the program wrote before it ended
    // Blocking again, the remaining output is read until every writer has closed its end.
    fcntl(outPipe[0], F_SETFL, 0);
    char buf[65536];
    for (ssize_t n; (n = read(outPipe[0], buf, sizeof buf)) > 0;)
      r.out.append(buf, static_cast<std::size_t>(n));
  }
  if (outByPipe) close(outPipe[0]);
  // exitCode stays -1 when a timeout or a signal ended the program.
  if (!r.timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  // In the DevFull and Closed modes the capture file is never created, so ReadFile gives an empty
  // stdout.
  if (!outByPipe) r.out = ReadFile(outPath);
  if (r.timedOut)
    r.err = "(killed after " + std::to_string(static_cast<int>(run.timeoutSeconds)) + " s)";
  r.err += ReadFile(errPath);
  RemoveTree(capture);
  return r;
}

std::string Escape(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == '\\') {
      // The backslash is doubled so an escape such as "\x01" cannot be confused with the same text
      // in the data.
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      // A newline shows as "\n" and also breaks the line, so gtest diffs line up by line.
      out += "\\n\n";
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string NormalizeReport(const std::string& err) {
  // The location is the eight-hex-digit field after " の ".
  std::string marker(rt::msg::kReportAt.sjis);
  std::size_t at = err.find(marker);
  if (at == std::string::npos) {
    marker = rt::msg::kReportAt.utf8;
    at = err.find(marker);
  }
  // Only the first marker is blanked; the code-page spelling is tried before UTF-8. The field must
  // be eight digits 0-9 or uppercase A-F, else the report stays as it is. For example, marker +
  // "1A2B3C4D" becomes marker + "00000000".
  if (at == std::string::npos || at + marker.size() + 8 > err.size()) return err;
  std::string out = err;
  for (std::size_t i = 0; i < 8; ++i) {
    char c = out[at + marker.size() + i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!hex) return err;
    out[at + marker.size() + i] = '0';
  }
  return out;
}

void ExpectFolderHolds(const std::string& dir, const Files& expected, bool hostNames) {
  Files after = hostNames ? ListHostFiles(dir) : ListFiles(dir);
  // The size check catches a difference even when names overlap. The loops below then name each
  // missing, extra or differing file separately, escaped for readable messages.
  EXPECT_EQ(after.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    auto it = after.find(name);
    if (it == after.end()) {
      ADD_FAILURE() << "missing file " << Escape(name);
      continue;
    }
    EXPECT_EQ(Escape(it->second), Escape(bytes)) << "file " << Escape(name);
  }
  for (const auto& [name, bytes] : after)
    if (!expected.count(name)) ADD_FAILURE() << "unexpected file " << Escape(name);
}

Only WindowsIn(int codePage) {
  if (codePage == 932) return Only::WindowsCp932;
  if (codePage == 1252) return Only::WindowsCp1252;
  // After the failure, returning Windows lets such a case still run on any code page of the
  // Windows build.
  ADD_FAILURE() << "no case runs in code page " << codePage;
  return Only::Windows;
}

void Check(const Case& c) {
  switch (c.only) {
    case Only::Anywhere: break;
    case Only::Posix:
      if (WindowsTarget()) GTEST_SKIP() << "POSIX only";
      break;
    case Only::Windows:
      if (!WindowsTarget()) GTEST_SKIP() << "Windows only";
      break;
    case Only::WindowsCp932:
    case Only::WindowsCp1252: {
      const int codePage = c.only == Only::WindowsCp932 ? 932 : 1252;
      if (!WindowsTarget() || WindowsCodePage() != codePage)
        GTEST_SKIP() << "the Windows build in code page " << codePage;
      break;
    }
  }
  const std::string dir = MakeWorkdir();
  const bool hostNames = c.run.hostArgs;
  for (const auto& [name, bytes] : c.before) {
    const std::string host = hostNames ? name : HostName(name);
    // Each slash makes one folder: "a/b/c.txt" creates a, then a/b; the mkdir errors for existing
    // folders are ignored.
    for (std::size_t slash = host.find('/'); slash != std::string::npos;
         slash = host.find('/', slash + 1))
      mkdir((dir + "/" + host.substr(0, slash)).c_str(), 0755);
    WriteFile(dir + "/" + host, bytes);
  }
  const std::string workdir = TargetPath(dir);
  auto resolve = [&](std::string text) {
    for (std::size_t at; (at = text.find(kWorkdir)) != std::string::npos;)
      text.replace(at, kWorkdir.size(), workdir);
    return text;
  };
  Run run = c.run;
  for (std::string& a : run.args) a = resolve(a);
  const std::string expectedOut = resolve(c.out);
  // The folder's state before the run, kept to tell a run that touched nothing from one that did.
  const Files placed = hostNames ? ListHostFiles(dir) : ListFiles(dir);
  Result r = RunIn(dir, run);
  // Now and then, on a loaded machine, Wine ends with exit code 1 before it
  // has started the program at all: nothing printed, no file touched. The
  // program never ends so (its exit code 1 comes with the report), so such
  // a run is made once more, and said.
  if (WindowsTarget() && r.exitCode == 1 && r.out.empty() && r.err.empty() &&
      (hostNames ? ListHostFiles(dir) : ListFiles(dir)) == placed) {
    std::cout << "run again, Wine did not start the program: " << c.name << "\n" << std::flush;
    r = RunIn(dir, run);
  }
  // The command is built only for the trace message and is never run.
  std::string command;
  if (!WindowsTarget())
    for (const auto& v : run.locale) command += v + " ";
  if (!run.faults.empty()) command += "ROWPLUCK_FAULTS=" + run.faults + " ";
  command += run.exe.empty() ? "Rowpluck" : run.exe;
  for (const auto& a : run.args) command += " " + a;
  SCOPED_TRACE(Escape(command) + "\n  in " + dir + "\n  exit " + std::to_string(r.exitCode) +
               "\n  stdout:\n" + Escape(r.out) + "\n  stderr:\n" + Escape(r.err));
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(Escape(r.out), Escape(expectedOut));
  EXPECT_EQ(Escape(NormalizeReport(r.err)), Escape(c.err));
  ExpectFolderHolds(dir, c.after, hostNames);
  // A failed case keeps its folder, which the trace names, for inspection.
  if (!testing::Test::HasFailure()) Cleanup(dir);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  // Characters other than letters and digits become '_', and the index keeps equal names distinct:
  // "a b" at index 3 becomes "a_b_3".
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name + "_" + std::to_string(info.index);
}

}  // namespace e2e
