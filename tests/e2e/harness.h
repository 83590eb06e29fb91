// Runs the built Rowpluck in a fresh folder and captures everything it does,
// so that cases compare stdout, stderr, exit code and files as exact bytes.
//
// ROWPLUCK_EXE names the binary; ROWPLUCK_LAUNCHER, when set, is a command
// put in front of it (e.g. "wine"); ROWPLUCK_TARGET=windows says the binary
// is the Windows build, and ROWPLUCK_CODEPAGE the ANSI code page it runs in
// (932 when not set).
#ifndef ROWPLUCK_TESTS_E2E_HARNESS_H
#define ROWPLUCK_TESTS_E2E_HARNESS_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Bytes: standard input is a file holding stdinBytes. Pipe: a pipe that
// the harness writes stdinBytes into while the program runs, then closes.
enum class Stdin { Null, Bytes, Closed, Pipe };
// Pipe: standard output is a pipe the harness reads while the program runs.
enum class Stdout { File, Closed, DevFull, Pipe };

struct Run {
  std::vector<std::string> args;
  Stdin stdinMode = Stdin::Null;
  std::string stdinBytes;
  Stdout stdoutMode = Stdout::File;
  // When set, standard input is a pipe: once the program waits for its
  // answer, this runs, then stdinBytes are written and the pipe closed.
  std::function<void()> whenAsked;
  // When set, standard input and standard output are pipes, and stdinBytes
  // are written (and the pipe closed) only once a first line has come out
  // on standard output, or after 10 s without one: what a user at a
  // terminal sees before typing the answer.
  bool answerAfterFirstLine = false;
  std::string exe;  // another binary than ROWPLUCK_EXE
  bool withoutLauncher = false;  // exe runs as it is, not through ROWPLUCK_LAUNCHER
  std::string faults;  // ROWPLUCK_FAULTS for the binary with the fault seam
  // The locale variables the POSIX build runs with: LC_ALL, LC_CTYPE and
  // LANG are cleared, then these are set, so that no case depends on the
  // caller's locale. ja_JP.SJIS, installed or not, gives the Shift-JIS
  // bytes of the Windows build. (The Windows build keeps the locale its
  // Wine session was started with: that gives its code page.)
  std::vector<std::string> locale = {"LC_ALL=ja_JP.SJIS"};
  // More variables, set last (ROWPLUCK_FAULT_TRACE, ...).
  std::vector<std::pair<std::string, std::string>> env;
  // The arguments are spelled as the host spells names (UTF-8), not in the
  // code page: for names the code page cannot hold.
  bool hostArgs = false;
  // A program still running after this many seconds is killed.
  double timeoutSeconds = 120;
  // When not negative: this many seconds after the start, the interrupt
  // goes to the program's process group, as a terminal's interrupt key
  // sends it (it reaches a program that a launcher runs as a child too).
  double interruptAfter = -1;
};

struct Result {
  int exitCode = -1;  // -1 when a signal or the deadline ended the program
  int signal = 0;     // the signal that ended it
  bool timedOut = false;
  double seconds = 0;  // from the start to the end
  std::string out;
  std::string err;
  std::string outBeforeAnswer;  // with answerAfterFirstLine
};

using Files = std::map<std::string, std::string>;  // name -> bytes

bool WindowsTarget();

// The Windows build's ANSI code page under Wine: 932 unless ROWPLUCK_CODEPAGE says otherwise.
int WindowsCodePage();

// The program's file name as the failure report shows it.
std::string ProgramFileName();

// A name as the host file system spells it: names in the code page (Shift-JIS
// in 932) become UTF-8 for the Windows build under Wine, which converts them.
std::string HostName(const std::string& name);

// A host path as the program spells it: Z:\tmp\x for the Windows build
// under Wine, which maps the drive Z: onto the host's root.
std::string TargetPath(const std::string& hostPath);

// A fresh folder, removed by Cleanup() unless a case failed.
std::string MakeWorkdir();
void Cleanup(const std::string& dir);

// The variable `name` of the environment, or `fallback` when it is not set.
std::string Env(const char* name, const char* fallback = "");

// The test build with the fault seam (ROWPLUCK_FAULTY_EXE); empty when
// there is none.
std::string FaultyExe();

void WriteFile(const std::string& path, const std::string& bytes);
// A whole file in one read (some cases read 200 MB many times); empty when
// it cannot be opened.
std::string ReadFile(const std::string& path);

// All regular files below `dir` (names relative to it, spelled as the
// program spells them), with their bytes.
Files ListFiles(const std::string& dir);

// The same with the names as the host file system spells them (UTF-8),
// also for names the program's code page cannot hold.
Files ListHostFiles(const std::string& dir);

// Fails the running test for every file of `dir` that is missing, extra or
// holds other bytes than `expected` says; with `hostNames`, the names are
// spelled as the host spells them.
void ExpectFolderHolds(const std::string& dir, const Files& expected, bool hostNames = false);

Result RunIn(const std::string& dir, const Run& run);

// One end-to-end case: the files laid out before, the run, and what must
// come of it, compared as exact bytes. `before` and `after` name files as
// the program spells them, or as the host does when run.hostArgs is set.
// kWorkdir, in an argument or in `out`, stands for the case's folder as the
// program spells it (Z:\tmp\... for the Windows build).
// Where a case runs: on both builds, on one of them, or on the Windows
// build in one ANSI code page.
enum class Only { Anywhere, Posix, Windows, WindowsCp932, WindowsCp1252 };

// The Windows build in `codePage` (932 or 1252).
Only WindowsIn(int codePage);

struct Case {
  std::string name;
  Files before;
  Run run;
  std::string out;
  std::string err;  // the failure report with its location blanked
  int exitCode = 0;
  Files after;  // every file in the folder afterwards
  Only only = Only::Anywhere;
};

inline const std::string kWorkdir = "<workdir>";

// Runs `c` in a fresh folder and fails the running test for every
// difference; skips it where its build or code page is not the one tested.
void Check(const Case& c);

void PrintTo(const Case& c, std::ostream* os);

// A test name made of the case's name and its place in the table.
std::string CaseName(const testing::TestParamInfo<Case>& info);

// Bytes printed safely, for failure messages.
std::string Escape(const std::string& bytes);

// The failure report, in either spelling, with its location field blanked
// to 00000000.
std::string NormalizeReport(const std::string& err);

}  // namespace e2e

#endif  // ROWPLUCK_TESTS_E2E_HARNESS_H
