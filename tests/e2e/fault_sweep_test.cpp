// Every failure at every step. For each representative run, the test build
// (Rowpluck-faults) first writes down every platform call and allocation of
// a clean run; then the run is repeated once for every call and every error
// that call can meet, and after each the promises of a failed run are
// checked:
//   - exit code 1 with exactly one failure report naming the injected error,
//     or 99 with the refusal of the stage that handles its own failures
//     (creating the output, the input guard), or 0 only where a failure is
//     ignored: the write-out of standard output at the end of the process;
//   - standard output is a prefix of the clean run's (plus the refusal
//     line), and no summary follows a report;
//   - the input keeps its bytes and its modification time;
//   - the output is untouched when the failure comes before its creation,
//     else a prefix of the clean output made of whole 128-byte blocks (all
//     of it only once it has been written out in full);
//   - no hang, no signal; in the sanitizer build, no finding (it would show
//     on standard error).
//
// ROWPLUCK_SWEEP=full tries more errors per call (see Errors); the default
// is the bounded set that the test command runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "app/messages.h"
#include "conkit/messages.h"
#include "runtime/failure.h"
#include "runtime/messages.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/harness.h"

namespace {

namespace am = app::msg;
namespace cm = conkit::msg;

using e2e::Env;
using e2e::FaultyExe;
using e2e::ReadFile;

bool FullSweep() { return Env("ROWPLUCK_SWEEP") == "full"; }

struct FileState {
  bool exists = false;
  std::string bytes;
  timespec mtime{};
};

FileState Look(const std::string& path) {
  FileState s;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = st.st_mtim;
  s.bytes = ReadFile(path);
  return s;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A file written with an old modification time, so that any write, or a
// cut that changes nothing, would show.
void Plant(const std::string& path, const std::string& bytes) {
  e2e::WriteFile(path, bytes);
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// ---------------------------------------------------------------------------
// The representative runs.

struct Scenario {
  const char* name;
  std::vector<std::string> args;
  const char* input = nullptr;  // the input file's name, or nullptr
  std::string inputBytes;
  const char* output = nullptr;     // the output file's name, or nullptr
  const char* oldOutput = nullptr;  // what the output holds before the run, or nullptr
  const char* answer = nullptr;     // standard input, or nullptr for none
  e2e::Stdout out = e2e::Stdout::File;
  int cleanExit = 0;
};

std::string SmallInput() { return "id,name,price\r\n1,apple,100\r\n2,pear,\x95\x5C\r\n3,,7\n"; }

// About 600 KB: short lines that go through the output buffer, and lines
// whose window holds runs of 20 000 bytes, which the engine writes straight
// from the input block; line ends of both kinds.
std::string WideInput() {
  std::string s;
  for (int i = 0; s.size() < 600 * 1024; ++i) {
    if (i % 10 == 3)
      s += "long" + std::to_string(i) + "," + std::string(20000, static_cast<char>('a' + i % 26)) +
           ",x,y,z\r\n";
    else
      s += "row" + std::to_string(i) + ",b" + std::to_string(i) + ",c,d,e,f" + (i % 2 ? "\r\n" : "\n");
  }
  return s;
}

std::vector<Scenario> Scenarios() {
  return {
      {.name = "PlainCopyStdoutToFile",
       .args = {"in.txt"},
       .input = "in.txt",
       .inputBytes = SmallInput(),
       .output = "in.csv"},
      {.name = "PlainCopyStdoutToPipe",
       .args = {"in.txt"},
       .input = "in.txt",
       .inputBytes = SmallInput(),
       .output = "in.csv",
       .out = e2e::Stdout::Pipe},
      {.name = "AllOptionsOver600KB",
       .args = {"wide.txt", "/SL2", "/SI1", "/OL280", "/OI3", "wide.out"},
       .input = "wide.txt",
       .inputBytes = WideInput(),
       .output = "wide.out"},
      {.name = "OverwriteAnsweredY",
       .args = {"in.txt"},
       .input = "in.txt",
       .inputBytes = SmallInput(),
       .output = "in.csv",
       .oldOutput = "old",
       .answer = "Y\r\n"},
      {.name = "OverwriteRefused",
       .args = {"in.txt"},
       .input = "in.txt",
       .inputBytes = SmallInput(),
       .output = "in.csv",
       .oldOutput = "old",
       .answer = "n\n",
       .cleanExit = 99},
      {.name = "UsageScreen", .args = {}},
      {.name = "UsageScreenToPipe", .args = {"/?"}, .out = e2e::Stdout::Pipe},
      {.name = "GuardRefusesEmptyInput",
       .args = {"empty.txt"},
       .input = "empty.txt",
       .output = "empty.csv",
       .cleanExit = 99},
  };
}

// ---------------------------------------------------------------------------
// The errors each kind of call can meet, as the seam's plan spells them.

struct Injected {
  std::string plan;  // after "any:k"
  rt::Error error;   // what the report must name
};

// An I/O error of the medium: EIO, shown by its number, on POSIX; the
// device's own error on Windows.
Injected IoFault() {
  if (e2e::WindowsTarget()) return {.plan = "=1117", .error = {.number = 1117}};
  return {.plan = "=5!", .error = {.number = 5, .native = true}};
}

// A Windows error number as the plan spells it, with the bytes a write
// takes first (`partial`, "/60"); the report names that number.
Injected Planned(int number, const char* partial = "") {
  return {.plan = "=" + std::to_string(number) + partial, .error = {.number = number}};
}

std::vector<Injected> Errors(char kind) {
  namespace err = rt::err;
  const Injected access = Planned(err::kAccessDenied), sharing = Planned(err::kSharingViolation),
                 full = Planned(err::kDiskFull), pipe = Planned(err::kBrokenPipe),
                 handle = Planned(err::kInvalidHandle), notOpen = Planned(err::kNotOpenForOutput),
                 missing = Planned(err::kFileNotFound), io = IoFault();
  // A write the system completes only in part: 60 bytes into a block, and
  // 60 bytes into the 33rd.
  const Injected shortWrite = Planned(err::kDiskFull, "/60"),
                 longShortWrite = Planned(err::kDiskFull, "/4156");
  std::vector<Injected> e;
  switch (kind) {
    case 'L': e = {access, io}; break;
    case 'S': e = {access, sharing, io}; break;
    case 'O': e = {missing, access, sharing, io}; break;
    case 'C': e = {access, sharing, full, io}; break;
    case 'R': e = {io, access, handle}; break;
    case 'W': e = {full, shortWrite, longShortWrite, access, io, handle}; break;
    case 'X': e = {io, full, handle}; break;
    case 'K': e = {full, pipe, notOpen, shortWrite, access, io}; break;
    case 'I': e = {io, access, handle, pipe}; break;
    case 'M': e = {{.plan = ""}}; break;
    default: break;
  }
  if (FullSweep() && kind != 'M') {
    // Rarer numbers: too many open files, no memory for the call, an
    // invalid name, a lock held by another program.
    for (int n : {4, 8, 123, 33}) e.push_back(Planned(n));
  }
  return e;
}

const char* KindName(char kind) {
  switch (kind) {
    case 'L': return "lookup";
    case 'S': return "size";
    case 'O': return "open";
    case 'C': return "create";
    case 'R': return "read";
    case 'W': return "write";
    case 'X': return "close";
    case 'T': return "truncate";
    case 'K': return "console";
    case 'I': return "stdin";
    case 'M': return "alloc";
    default: return "?";
  }
}

// ---------------------------------------------------------------------------
// One scenario: the clean run, then every failure.

std::string ProgramName() {
  std::string name = FaultyExe();
  return name.substr(name.find_last_of('/') + 1);
}

// The message the report shows for `error`, in the spelling the cases
// expect.
std::string ExpectedMessage(rt::Error error) {
  if (!error.native) {
    switch (error.number) {
      case 2: return e2e::T(rt::msg::kFileNotFound);
      case 3: return e2e::T(rt::msg::kPathNotFound);
      case 4: return e2e::T(rt::msg::kTooManyOpenFiles);
      case 5: return e2e::T(rt::msg::kAccessDenied);
      default: break;
    }
  }
  return e2e::IoError(error.number);
}

std::string ExpectedReport(char kind, rt::Error error) {
  if (kind != 'M') return e2e::Report(ExpectedMessage(error), ProgramName());
  std::string report = e2e::Report(e2e::T(rt::msg::kOutOfMemory), ProgramName());
  const std::string inOut(rt::msg::kKindInOut);
  return std::string(rt::msg::kKindOutOfMemory) + report.substr(inOut.size());
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Standard error without the lines Wine writes of its own.
std::string WithoutWineLines(const std::string& err) {
  std::string kept;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(at, end - at);
    if (!StartsWith(line, "wine client error:")) kept += line;
    at = end;
  }
  return kept;
}

class Sweep {
 public:
  explicit Sweep(const Scenario& s) : s_(s), dir_(e2e::MakeWorkdir()) {}
  ~Sweep() {
    if (!keep_) e2e::Cleanup(dir_);
  }

  // Lays the files out as before every run.
  void Reset() {
    if (s_.input) Plant(dir_ + "/" + s_.input, s_.inputBytes);
    if (s_.output) {
      std::string out = dir_ + "/" + s_.output;
      unlink(out.c_str());
      if (s_.oldOutput) Plant(out, s_.oldOutput);
    }
    if (s_.input) inputBefore_ = Look(dir_ + "/" + s_.input);
    if (s_.output) outputBefore_ = Look(dir_ + "/" + s_.output);
  }

  e2e::Result Run(const std::string& plan, const std::string& tracePath = "") {
    Reset();
    e2e::Run run;
    run.exe = FaultyExe();
    run.args = s_.args;
    run.faults = plan;
    if (!tracePath.empty()) run.env.push_back({"ROWPLUCK_FAULT_TRACE", e2e::TargetPath(tracePath)});
    if (s_.answer) {
      run.stdinMode = e2e::Stdin::Bytes;
      run.stdinBytes = s_.answer;
    }
    run.stdoutMode = s_.out;
    run.timeoutSeconds = 30;
    return e2e::RunIn(dir_, run);
  }

  // The clean run: its calls, standard output and output file.
  void Clean() {
    const std::string trace = dir_ + "/../" + dir_.substr(dir_.find_last_of('/') + 1) + ".trace";
    e2e::Result r = Run("", trace);
    calls_ = e2e::ReadFile(trace);
    unlink(trace.c_str());
    ASSERT_EQ(r.exitCode, s_.cleanExit) << e2e::Escape(r.err);
    ASSERT_EQ(r.err, "");
    ASSERT_FALSE(calls_.empty()) << "the test build wrote down no calls";
    cleanOut_ = r.out;
    if (s_.output) cleanOutput_ = Look(dir_ + "/" + s_.output);
  }

  const std::string& Calls() const { return calls_; }

  // Runs the k-th call (from 1) failing with `e`; an empty text when every
  // promise held, else what broke.
  std::string Check(std::size_t k, const Injected& e) {
    const char kind = calls_[k - 1];
    const std::string plan = "any:" + std::to_string(k) + e.plan;
    e2e::Result r = Run(plan);
    std::string broke;
    auto fail = [&](const std::string& what) { broke += "  " + what + "\n"; };

    if (r.timedOut) fail("no end within the deadline");
    if (r.signal != 0) fail("ended by signal " + std::to_string(r.signal));

    const std::size_t lastConsole = calls_.find_last_of('K');
    const std::size_t create = calls_.find('C');
    const bool beforeCreation = create == std::string::npos || k <= create + 1;
    const std::string report = ExpectedReport(kind, e.error);

    // Standard output: the clean run's up to some point, and after that at
    // most the refusal line of the stage that refused.
    auto prefixOfClean = [&](const std::string& out) { return StartsWith(cleanOut_, out); };
    switch (r.exitCode) {
      case 1:
        if (e2e::NormalizeReport(r.err) != report)
          fail("report:\n" + e2e::Escape(r.err) + "\nexpected:\n" + e2e::Escape(report));
        // No summary, nor anything else the clean run went on to print,
        // follows a report.
        if (!prefixOfClean(r.out) || (r.out == cleanOut_ && !cleanOut_.empty()))
          fail("standard output is no part of the clean run's:\n" + e2e::Escape(r.out));
        break;
      case 99: {
        if (!r.err.empty()) fail("a refusal with a report:\n" + e2e::Escape(r.err));
        std::string refusal;
        if (kind == 'C') refusal = e2e::Line(e2e::T(am::kCannotOverwriteOutput));
        // A lookup that fails counts the input as missing.
        if (kind == 'L' && k == calls_.find('L') + 1)
          refusal = e2e::Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing));
        // A broken pipe on standard input is its end: the answer is empty.
        if (kind == 'I' && e.error.number == 109) refusal = e2e::Line(e2e::T(cm::kGiveParamsAgain));
        const bool refused = !refusal.empty() && r.out.size() >= refusal.size() &&
                             r.out.compare(r.out.size() - refusal.size(), refusal.size(), refusal) == 0 &&
                             prefixOfClean(r.out.substr(0, r.out.size() - refusal.size()));
        // The clean run refuses too, and the write-out of its refusal at
        // the end failed: that failure is ignored.
        const bool ignoredEnd = s_.cleanExit == 99 && kind == 'K' && k == lastConsole + 1 &&
                                prefixOfClean(r.out);
        if (!refused && !ignoredEnd) fail("exit code 99 with:\n" + e2e::Escape(r.out));
        break;
      }
      case 0:
        // Two failures go without consequence, and only these: the
        // write-out of standard output at the end of the process, and a
        // broken pipe on standard input after the answer was read, which is
        // the end of the input.
        if (!(s_.cleanExit == 0 && kind == 'K' && k == lastConsole + 1) &&
            !(kind == 'I' && e.error.number == 109 && r.out == cleanOut_))
          fail("exit code 0 after a failure");
        if (!r.err.empty()) fail("standard error:\n" + e2e::Escape(r.err));
        if (!prefixOfClean(r.out)) fail("standard output:\n" + e2e::Escape(r.out));
        break;
      default:
        fail("exit code " + std::to_string(r.exitCode) + ", standard error:\n" + e2e::Escape(r.err));
    }

    if (s_.input) {
      FileState in = Look(dir_ + "/" + s_.input);
      if (in.bytes != inputBefore_.bytes) fail("the input changed");
      if (!SameTime(in.mtime, inputBefore_.mtime)) fail("the input's modification time changed");
    }
    if (s_.output) {
      FileState out = Look(dir_ + "/" + s_.output);
      if (r.exitCode == 0) {
        if (!out.exists || out.bytes != cleanOutput_.bytes) fail("the output of a finished run differs");
      } else if (beforeCreation) {
        if (out.exists != outputBefore_.exists || out.bytes != outputBefore_.bytes ||
            (out.exists && !SameTime(out.mtime, outputBefore_.mtime)))
          fail("the output was touched before its creation");
      } else if (!out.exists) {
        fail("the created output has gone");
      } else {
        const std::string& clean = cleanOutput_.bytes;
        if (!StartsWith(clean, out.bytes))
          fail("the output (" + std::to_string(out.bytes.size()) + " bytes) is no prefix of the clean one");
        else if (out.bytes.size() % 128 != 0 && out.bytes.size() != clean.size())
          fail("the output ends in a piece of a 128-byte block (" + std::to_string(out.bytes.size()) +
               " bytes)");
      }
    }
    if (!broke.empty()) {
      keep_ = true;
      broke = std::string(s_.name) + ": " + plan + " (" + KindName(kind) + ") in " + dir_ + "\n" + broke;
    }
    return broke;
  }

 private:
  const Scenario& s_;
  std::string dir_;
  bool keep_ = false;
  std::string calls_;
  std::string cleanOut_;
  FileState cleanOutput_;
  FileState inputBefore_;
  FileState outputBefore_;
};

class FaultSweep : public testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, EveryCallFailsInTurn) {
  if (FaultyExe().empty()) GTEST_SKIP() << "needs the test build with the fault seam";
  const Scenario& s = GetParam();
  Sweep sweep(s);
  ASSERT_NO_FATAL_FAILURE(sweep.Clean());
  const auto started = std::chrono::steady_clock::now();
  const std::string& calls = sweep.Calls();
  int runs = 0, broken = 0, retried = 0;
  std::string shown;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (const Injected& e : Errors(calls[k - 1])) {
      ++runs;
      std::string broke = sweep.Check(k, e);
      // Wine itself now and then fails to start a program on a loaded
      // machine (exit code 1, nothing printed): a case that breaks a
      // promise there is run once more, and counts as broken only when it
      // breaks again. Every retry is shown.
      if (!broke.empty() && e2e::WindowsTarget()) {
        std::cout << "retried under Wine:\n" << broke << std::flush;
        ++retried;
        broke = sweep.Check(k, e);
      }
      if (broke.empty()) continue;
      ++broken;
      if (broken <= 20) shown += broke;
    }
  }
  std::map<char, int> byKind;
  for (char c : calls) ++byKind[c];
  std::ostringstream table;
  table << "fault sweep " << s.name << (e2e::WindowsTarget() ? " (windows)" : "") << ": "
        << calls.size() << " calls (";
  for (const auto& [kind, n] : byKind) table << KindName(kind) << " " << n << " ";
  table << "), " << runs << " failures injected, " << broken << " broke a promise, ";
  if (e2e::WindowsTarget()) table << retried << " retried, ";
  table << std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - started).count()
        << " ms\n";
  std::cout << table.str() << std::flush;
  EXPECT_EQ(broken, 0) << shown;
}

std::string ScenarioName(const testing::TestParamInfo<Scenario>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweep, testing::ValuesIn(Scenarios()), ScenarioName);

}  // namespace

namespace {

// The product has no seam to arm: it holds not even the variables' names.
TEST(FaultSeam, ProductReadsNoFaultVariable) {
  const std::string product = Env("ROWPLUCK_EXE");
  if (product.empty()) GTEST_SKIP() << "needs ROWPLUCK_EXE";
  const std::string bytes = e2e::ReadFile(product);
  ASSERT_GT(bytes.size(), 0u);
  EXPECT_EQ(bytes.find("ROWPLUCK_FAULTS"), std::string::npos);
  EXPECT_EQ(bytes.find("ROWPLUCK_FAULT_TRACE"), std::string::npos);
}

// An interrupt ends the process by the system's default action at any
// moment: the input keeps its bytes and time, and the output holds whole
// 128-byte blocks of what a full run writes, nothing else. About 200 MB,
// with short lines through the output buffer and long runs written
// straight from the input, line ends of both kinds.
TEST(Interrupt, ThirtyMomentsLeaveWholeBlocks) {
  const std::string product = Env("ROWPLUCK_EXE");
  if (product.empty()) GTEST_SKIP() << "needs ROWPLUCK_EXE";
  const std::size_t target = Env("ROWPLUCK_INTERRUPT_MB").empty()
                                 ? 200u << 20
                                 : std::stoul(Env("ROWPLUCK_INTERRUPT_MB")) << 20;
  std::string input, expected;
  input.reserve(target + 65536);
  expected.reserve(target + target / 16);
  const std::string longRun(20000, 'r');
  for (unsigned i = 0; input.size() < target; ++i) {
    std::string line = "record " + std::to_string(i) + ",\x95\x5C," + (i % 97 == 5 ? longRun : "item");
    input += line;
    input += i % 3 ? "\r\n" : "\n";
    expected += line;
    expected += "\r\n";
  }
  const std::string dir = e2e::MakeWorkdir();
  Plant(dir + "/big.txt", input);
  const FileState before = Look(dir + "/big.txt");
  ASSERT_TRUE(before.bytes == input);
  const std::string outPath = dir + "/big.csv";

  // Full runs first: the output must be right, and the quickest of them
  // sets the span in which the interrupts fall.
  e2e::Run l;
  l.exe = product;
  l.args = {"big.txt"};
  l.timeoutSeconds = 300;
  double seconds = 1e9;
  std::string fullOut;
  for (int i = 0; i < 3; ++i) {
    unlink(outPath.c_str());
    e2e::Result full = e2e::RunIn(dir, l);
    ASSERT_EQ(full.exitCode, 0) << e2e::Escape(full.err);
    ASSERT_TRUE(ReadFile(outPath) == expected) << "the full run's output differs";
    fullOut = full.out;
    seconds = std::min(seconds, full.seconds);
  }

  unsigned seed = Env("ROWPLUCK_INTERRUPT_SEED").empty()
                      ? std::random_device{}()
                      : static_cast<unsigned>(std::stoul(Env("ROWPLUCK_INTERRUPT_SEED")));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0.0, seconds);
  int kept = 0, cut = 0, ranToEnd = 0;
  std::ostringstream log;
  for (int i = 0; i < 30; ++i) {
    unlink(outPath.c_str());
    l.interruptAfter = moment(random);
    e2e::Result r = e2e::RunIn(dir, l);
    const FileState in = Look(dir + "/big.txt");
    const std::string out = ReadFile(outPath);
    const bool inputKept = in.bytes == input && SameTime(in.mtime, before.mtime);
    // All of it, when the interrupt came after the last write.
    const bool wholeBlocks = (out.size() % 128 == 0 || out.size() == expected.size()) &&
                             out.size() <= expected.size() && expected.compare(0, out.size(), out) == 0;
    // A run that ended before the interrupt came, or one that the
    // interrupt ended, by its default action: no report and no summary.
    // Under Wine the interrupt ends the program too, without report or
    // summary, and Wine hands the parent exit code 0 for it (while Wine is
    // still starting, the signal's own default action ends it).
    // Wine speaks for itself when the interrupt reaches it while it sets
    // the program up or takes it down ("wine client error:..."): those
    // lines are Wine's, not the program's. An interrupt that comes while
    // Wine is still starting the program ends Wine's loader as it may (exit
    // 1, or killed), before the program has printed or written anything.
    const std::string err = e2e::WindowsTarget() ? WithoutWineLines(r.err) : r.err;
    const bool wineStarting = e2e::WindowsTarget() && r.out.empty() && out.empty();
    const bool finished = r.exitCode == 0 && out == expected && r.out == fullOut && err.empty();
    const bool stopped = err.empty() && StartsWith(fullOut, r.out) && r.out != fullOut &&
                         (r.signal == SIGINT || (e2e::WindowsTarget() && r.exitCode == 0) ||
                          wineStarting);
    const bool endedRight = finished || stopped;
    log << "  at " << static_cast<int>(l.interruptAfter * 1000) << " ms: "
        << (r.signal ? "signal " + std::to_string(r.signal) : "exit " + std::to_string(r.exitCode))
        << ", output " << out.size() << " bytes"
        << (inputKept ? "" : ", the input changed") << (wholeBlocks ? "" : ", no whole blocks")
        << (endedRight ? "" : ", ended wrong: stdout " + e2e::Escape(r.out) + " stderr " + e2e::Escape(r.err))
        << "\n";
    if (inputKept && wholeBlocks && endedRight) ++kept;
    if (stopped && !out.empty() && out.size() < expected.size()) ++cut;
    if (finished) ++ranToEnd;
  }
  std::cout << "interrupts" << (e2e::WindowsTarget() ? " (windows)" : "") << ": " << kept
            << " of 30 left the input unchanged and whole blocks; " << cut
            << " cut the copy part-way, " << ranToEnd << " ran to the end; full run "
            << static_cast<int>(seconds * 1000) << " ms, seed " << seed << "\n"
            << std::flush;
  EXPECT_EQ(kept, 30) << log.str();
  if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
}

}  // namespace
