#include "tests/e2e/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "runtime/messages.h"

namespace e2e {
namespace {

std::string Env(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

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

std::string CodePageName() { return "CP" + std::to_string(WindowsCodePage()); }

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

int WindowsCodePage() { return std::atoi(Env("ROWPLUCK_CODEPAGE", "932").c_str()); }

std::string ProgramFileName() {
  std::string exe = Env("ROWPLUCK_EXE");
  std::size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string HostName(const std::string& name) {
  return WindowsTarget() ? Convert(name, CodePageName().c_str(), "UTF-8") : name;
}

std::string TargetPath(const std::string& hostPath) {
  if (!WindowsTarget()) return hostPath;
  std::string out = "Z:" + hostPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string MakeWorkdir() {
  std::string base = Env("TMPDIR", "/tmp");
  std::string templ = base + "/rowpluck-e2e.XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

void Cleanup(const std::string& dir) { RemoveTree(dir); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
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

Result RunIn(const std::string& dir, const Run& run) {
  const std::string capture = MakeWorkdir();
  const std::string outPath = capture + "/stdout", errPath = capture + "/stderr",
                    inPath = capture + "/stdin";
  WriteFile(inPath, run.stdinBytes);

  std::vector<std::string> argv;
  if (!run.withoutLauncher) argv = SplitWords(Env("ROWPLUCK_LAUNCHER"));
  argv.push_back(run.exe.empty() ? Env("ROWPLUCK_EXE") : run.exe);
  for (const std::string& a : run.args) argv.push_back(run.hostArgs ? a : HostName(a));
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  if ((run.whenAsked || run.answerAfterFirstLine) && pipe(pipeFds) != 0)
    throw std::runtime_error("pipe");
  int outPipe[2] = {-1, -1};
  if (run.answerAfterFirstLine && pipe(outPipe) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = pipeFds[0] != -1 ? pipeFds[0]
             : run.stdinMode == Stdin::Bytes ? open(inPath.c_str(), O_RDONLY)
                                             : open("/dev/null", O_RDONLY);
    if (pipeFds[1] != -1) close(pipeFds[1]);
    if (outPipe[0] != -1) close(outPipe[0]);
    int out = outPipe[1] != -1 ? outPipe[1]
              : run.stdoutMode == Stdout::DevFull
                  ? open("/dev/full", O_WRONLY)
                  : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd : {in, out, err})
      if (fd > 2) close(fd);
    if (run.stdinMode == Stdin::Closed) close(0);
    if (run.stdoutMode == Stdout::Closed) close(1);
    signal(SIGPIPE, SIG_DFL);
    if (!run.faults.empty()) setenv("ROWPLUCK_FAULTS", run.faults.c_str(), 1);
    if (!WindowsTarget()) {
      for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(variable);
      for (const std::string& assignment : run.locale) putenv(const_cast<char*>(assignment.c_str()));
    }
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  if (run.whenAsked) {
    close(pipeFds[0]);
    WaitUntilReadingStdin(pid);
    run.whenAsked();
    if (!run.stdinBytes.empty() &&
        write(pipeFds[1], run.stdinBytes.data(), run.stdinBytes.size()) < 0)
      throw std::runtime_error("write to stdin");
    close(pipeFds[1]);
  }
  Result r;
  if (run.answerAfterFirstLine) {
    close(pipeFds[0]);
    close(outPipe[1]);
    // Read what comes out until a line is complete; the answer waits for it.
    const std::time_t until = std::time(nullptr) + 10;
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    while (r.outBeforeAnswer.find('\n') == std::string::npos && std::time(nullptr) <= until) {
      char buf[256];
      ssize_t n = read(outPipe[0], buf, sizeof buf);
      if (n > 0) r.outBeforeAnswer.append(buf, static_cast<std::size_t>(n));
      else if (n == 0) break;
      else usleep(2000);
    }
    if (!run.stdinBytes.empty() &&
        write(pipeFds[1], run.stdinBytes.data(), run.stdinBytes.size()) < 0)
      throw std::runtime_error("write to stdin");
    close(pipeFds[1]);
    fcntl(outPipe[0], F_SETFL, 0);
    r.out = r.outBeforeAnswer;
    for (char buf[4096];;) {
      ssize_t n = read(outPipe[0], buf, sizeof buf);
      if (n > 0) r.out.append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
    close(outPipe[0]);
  }
  int status = 0;
  const std::time_t deadline = std::time(nullptr) + 120;
  for (;;) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (std::time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.err = "(killed after 120 s)";
      break;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.exitCode = 128 + WTERMSIG(status);
  if (!run.answerAfterFirstLine) r.out = ReadFile(outPath);
  r.err += ReadFile(errPath);
  RemoveTree(capture);
  return r;
}

std::string Escape(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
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

void ExpectFolderHolds(const std::string& dir, const Files& expected) {
  Files after = ListFiles(dir);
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

}  // namespace e2e
