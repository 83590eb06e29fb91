// Failures the system will not produce on demand, made by the fault seam of
// the test build (Rowpluck-faults): each must end with the right report and
// exit code, no summary, and files that hold only what was really written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/messages.h"
#include "app/run_state.h"
#include "app/summary.h"
#include "conkit/messages.h"
#include "runtime/failure.h"
#include "runtime/messages.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/harness.h"

namespace {

namespace am = app::msg;
namespace cm = conkit::msg;

using e2e::IoError;
using e2e::Line;
using e2e::Summary;

using e2e::FaultyExe;

// The test build's own file name (Rowpluck-faults, or Rowpluck-faults.exe
// for the Windows build), as its failure report shows it.
std::string Report(std::string_view message) {
  const std::string exe = FaultyExe().empty() ? "Rowpluck-faults" : FaultyExe();
  return e2e::Report(message, exe.substr(exe.find_last_of('/') + 1));
}

// The test build's refusal of a plan it cannot read from `entry` on; its C
// library ends the line as the platform's text files do.
std::string SeamRefuses(const std::string& entry) {
  return "Rowpluck-faults: ROWPLUCK_FAULTS cannot be read from \"" + entry + "\"" +
         (e2e::WindowsTarget() ? "\r\n" : "\n");
}

const std::string kInput = "a,b\r\nc,d\r\n";
const std::string kCopied = "a,b\r\nc,d\r\n";

struct FaultCase {
  const char* name;
  const char* faults;
  std::vector<std::string> args;
  bool outputExists = false;  // in.csv exists before, holding "old"; the answer is y
  std::string out;
  std::string err;
  int exitCode = 0;
  const char* inCsv = nullptr;  // in.csv afterwards; nullptr when it must not exist
  bool stdoutOnFullDevice = false;
};

std::vector<FaultCase> Cases() {
  const std::string question = e2e::Question("in.csv");
  // A lookup of the input that fails for another reason than the name's
  // absence (206: the name is longer than the system takes): Windows says
  // what failed; POSIX refuses a name it cannot reach as missing.
  const FaultCase inputLookup =
      e2e::WindowsTarget()
          ? FaultCase{.name = "input lookup fails",
                      .faults = "lookup:1=206",
                      .args = {"in.txt"},
                      .err = Report(IoError(206)),
                      .exitCode = 1}
          : FaultCase{.name = "input lookup fails",
                      .faults = "lookup:1=206",
                      .args = {"in.txt"},
                      .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
                      .exitCode = 99};
  return {
      inputLookup,
      // The output's lookup may hide an existing file: never a refusal, and
      // nothing is cut.
      {.name = "output lookup fails",
       .faults = "lookup:2=206",
       .args = {"in.txt"},
       .outputExists = true,
       .err = Report(IoError(206)),
       .exitCode = 1,
       .inCsv = "old"},
      {.name = "size query fails",
       .faults = "size:1=5",
       .args = {"in.txt"},
       .err = Report(e2e::T(rt::msg::kAccessDenied)),
       .exitCode = 1},
      {.name = "opening the input fails",
       .faults = "open:1=32",
       .args = {"in.txt"},
       .err = Report(IoError(32)),
       .exitCode = 1},
      {.name = "creating the output fails",
       .faults = "create:1=5",
       .args = {"in.txt"},
       .out = Line(am::kCannotOverwriteOutput),
       .exitCode = 99},
      {.name = "reading the input fails",
       .faults = "read:1=5!",
       .args = {"in.txt"},
       .err = Report(IoError(5)),
       .exitCode = 1,
       .inCsv = ""},
      {.name = "writing the output fails",
       .faults = "write:1=112",
       .args = {"in.txt"},
       .err = Report(IoError(112)),
       .exitCode = 1,
       .inCsv = ""},
      {.name = "closing the input fails",
       .faults = "close:1=5",
       .args = {"in.txt"},
       .err = Report(e2e::T(rt::msg::kAccessDenied)),
       .exitCode = 1,
       .inCsv = ""},
      {.name = "closing the output fails",
       .faults = "close:2=5",
       .args = {"in.txt"},
       .err = Report(e2e::T(rt::msg::kAccessDenied)),
       .exitCode = 1,
       .inCsv = kCopied.c_str()},
      {.name = "writing the summary fails",
       .faults = "console:1=112",
       .args = {"in.txt"},
       .err = Report(IoError(112)),
       .exitCode = 1,
       .inCsv = kCopied.c_str()},
      {.name = "reading the answer fails",
       .faults = "stdin:1=5!",
       .args = {"in.txt"},
       .outputExists = true,
       .out = question,
       .err = Report(IoError(5)),
       .exitCode = 1,
       .inCsv = "old"},
      // Quoted items change nothing in how a failure is reported.
      {.name = "reading the input fails with quoted items",
       .faults = "read:1=5!",
       .args = {"in.txt", "/QT1"},
       .err = Report(IoError(5)),
       .exitCode = 1,
       .inCsv = ""},
      {.name = "writing the output fails with quoted items",
       .faults = "write:1=112",
       .args = {"in.txt", "/SI1", "/QT1"},
       .err = Report(IoError(112)),
       .exitCode = 1,
       .inCsv = ""},
      // A writer that has gone ends what is read from it, on every build:
      // an input read to a broken pipe is a short input, and an answer an
      // empty one.
      {.name = "a broken pipe ends the input",
       .faults = "read:1=109",
       .args = {"in.txt"},
       .out = Summary("in.txt", "in.csv", {}),
       .inCsv = ""},
      {.name = "a broken pipe ends the answer",
       .faults = "stdin:1=109",
       .args = {"in.txt"},
       .outputExists = true,
       .out = question + Line(cm::kGiveParamsAgain),
       .exitCode = 99,
       .inCsv = "old"},
      // Standard output on a full device: writing out the question fails
      // first, and that failure is the one reported, not the later one of
      // opening the input.
      {.name = "writing out the question fails before the input's open",
       .faults = "open:1=5",
       .args = {"in.txt"},
       .outputExists = true,
       .err = Report(IoError(112)),
       .exitCode = 1,
       .inCsv = "old",
       .stdoutOnFullDevice = true},
      // A plan with a slip would run without the fault it means: the test
      // build refuses it before anything else, naming the entry.
      {.name = "a plan naming no kind of call",
       .faults = "raed:1=5",
       .args = {"in.txt"},
       .err = SeamRefuses("raed:1=5"),
       .exitCode = 125},
      {.name = "a plan with a piece after its entry",
       .faults = "read:1=5,write:2=112x",
       .args = {"in.txt"},
       .err = SeamRefuses("write:2=112x"),
       .exitCode = 125},
      {.name = "a plan entry without its count",
       .faults = "read:1=5,close",
       .args = {"in.txt"},
       .err = SeamRefuses("close"),
       .exitCode = 125},
      // Standard output as the output ("-") is no file the tool made: a
      // write that fails part-way leaves what the system took, and nothing
      // before it is cut off.
      {.name = "standard output as the output fails part-way",
       .faults = "console:1=112/60",
       .args = {"in.txt", "-"},
       .out = kCopied,
       .err = Report(IoError(112)),
       .exitCode = 1},
      // Writing out the console at the end is the one failure that is
      // ignored: the refusal still ends with 99.
      {.name = "refusal message cannot be written",
       .faults = "console:1=112",
       .args = {"in.txt", "1", "2", "3", "4", "5", "6"},
       .exitCode = 99},
  };
}

// A row of the table as a case: in.txt holds kInput; an existing in.csv
// holds "old" and the answer is y.
e2e::Case AsCase(const FaultCase& f) {
  e2e::Case c;
  c.name = f.name;
  c.before = {{"in.txt", kInput}};
  if (f.outputExists) c.before["in.csv"] = "old";
  c.run.args = f.args;
  c.run.exe = FaultyExe();
  c.run.faults = f.faults;
  if (f.outputExists) {
    c.run.stdinMode = e2e::Stdin::Bytes;
    c.run.stdinBytes = "y\n";
  }
  c.out = f.out;
  c.err = f.err;
  c.exitCode = f.exitCode;
  if (f.stdoutOnFullDevice) c.run.stdoutMode = e2e::Stdout::DevFull;
  c.after = {{"in.txt", kInput}};
  if (f.inCsv) c.after["in.csv"] = f.inCsv;
  return c;
}

std::vector<e2e::Case> AllCases() {
  std::vector<e2e::Case> all;
  for (const FaultCase& f : Cases()) all.push_back(AsCase(f));
  return all;
}

class Faults : public testing::TestWithParam<e2e::Case> {};

TEST_P(Faults, ReportExitCodeAndFiles) {
  if (FaultyExe().empty()) GTEST_SKIP() << "needs the test build with the fault seam";
  e2e::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Faults, testing::ValuesIn(AllCases()), e2e::CaseName);

// A failure in the middle of a large input: the output keeps the whole
// 128-byte blocks written before it, and they are exactly the start of the
// copy. CR LF lines take the engine's path that writes long runs straight
// from the input; LF lines go through the output buffer. A write the system
// completes only in part (60 bytes of the 256 KiB buffer) is cut back to
// the blocks written before it: the file's exact length is stated. Should
// the cut fail too, the write's own failure is still the one shown, and
// the file keeps the bytes the system took.
TEST(FaultsMidway, FailureKeepsWholeBlocksOnly) {
  if (FaultyExe().empty()) GTEST_SKIP() << "needs the test build with the fault seam";
  constexpr long kAnyWholeBlocks = -1;
  const struct {
    const char* name;
    const char* faults;
    long length;  // the output's exact length, or kAnyWholeBlocks
    bool wholeBlocks = true;  // the output holds whole 128-byte blocks only
  } rows[] = {
      {.name = "read fails", .faults = "read:3=5", .length = kAnyWholeBlocks},
      {.name = "first write fails", .faults = "write:1=112", .length = kAnyWholeBlocks},
      {.name = "second write fails", .faults = "write:2=112", .length = kAnyWholeBlocks},
      {.name = "third write fails", .faults = "write:3=112", .length = kAnyWholeBlocks},
      {.name = "first write short", .faults = "write:1=112/60", .length = 0},
      {.name = "second write short keeps the first buffer",
       .faults = "write:2=112/60",
       .length = 262144},
      {.name = "third write short keeps two buffers", .faults = "write:3=112/60", .length = 524288},
      {.name = "second write short, and its cut fails",
       .faults = "write:2=112/60,truncate:1=5",
       .length = 262144 + 60,
       .wholeBlocks = false},
  };
  for (const char* lineEnd : {"\n", "\r\n"}) {
    std::string input, expected;
    for (int i = 0; i < 40000; ++i) {
      std::string line = "record " + std::to_string(i) + ",x";
      input += line + lineEnd;
      expected += line + "\r\n";
    }
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ": " + row.faults + (lineEnd[0] == '\r' ? " crlf" : " lf"));
      const std::string dir = e2e::MakeWorkdir();
      e2e::WriteFile(dir + "/in.txt", input);
      e2e::Run run;
      run.args = {"in.txt"};
      run.exe = FaultyExe();
      run.faults = row.faults;
      e2e::Result r = e2e::RunIn(dir, run);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(e2e::NormalizeReport(r.err), row.faults[0] == 'r'
                                                 ? Report(e2e::T(rt::msg::kAccessDenied))
                                                 : Report(IoError(112)));
      const std::string written = e2e::ReadFile(dir + "/in.csv");
      if (row.length != kAnyWholeBlocks) EXPECT_EQ(written.size(), static_cast<std::size_t>(row.length));
      if (row.wholeBlocks) EXPECT_EQ(written.size() % 128, 0u);
      EXPECT_LT(written.size(), expected.size());
      EXPECT_EQ(written, expected.substr(0, written.size()));
      if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
    }
  }
}

// Memory that runs out while summary lines wait in standard output's
// buffer: writing them out comes first, and when that fails (standard
// output on a full device), its failure is the one reported. The
// allocation is the last one before the summary's first block is written,
// found from the calls of the same run without the fault.
TEST(FaultsMidway, WriteOutFailureWinsOverMemory) {
  if (FaultyExe().empty()) GTEST_SKIP() << "needs the test build with the fault seam";
  const std::string dir = e2e::MakeWorkdir();
  e2e::WriteFile(dir + "/in.txt", kInput);
  const std::string tracePath = dir + ".trace";
  e2e::Run run;
  run.args = {"in.txt"};
  run.exe = FaultyExe();
  run.stdoutMode = e2e::Stdout::DevFull;
  run.env = {{"ROWPLUCK_FAULT_TRACE", e2e::TargetPath(tracePath)}};
  const e2e::Result traced = e2e::RunIn(dir, run);
  const std::string calls = e2e::ReadFile(tracePath);
  unlink(tracePath.c_str());
  ASSERT_EQ(traced.exitCode, 1) << e2e::Escape(traced.err);
  // The summary follows the last close; its first console call writes the
  // first full block.
  const std::size_t lastClose = calls.rfind('X');
  ASSERT_NE(lastClose, std::string::npos) << calls;
  const std::size_t firstBlock = calls.find('K', lastClose);
  ASSERT_NE(firstBlock, std::string::npos) << calls;
  const std::size_t lastAlloc = calls.rfind('M', firstBlock);
  ASSERT_TRUE(lastAlloc != std::string::npos && lastAlloc > lastClose) << calls;
  const auto allocs = std::count(calls.begin(), calls.begin() + lastAlloc + 1, 'M');

  unlink((dir + "/in.csv").c_str());
  run.env.clear();
  run.faults = "alloc:" + std::to_string(allocs);
  const e2e::Result r = e2e::RunIn(dir, run);
  SCOPED_TRACE(run.faults + " of " + calls);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(e2e::Escape(e2e::NormalizeReport(r.err)), e2e::Escape(Report(IoError(112))));
  e2e::ExpectFolderHolds(dir, {{"in.txt", kInput}, {"in.csv", kCopied}});
  if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
}

}  // namespace
