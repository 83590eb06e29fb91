// Failures the system will not produce on demand, made by the fault seam of
// the test build (Rowpluck-faults): each must end with the right report and
// exit code, no summary, and files that hold only what was really written.
#include <gtest/gtest.h>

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

std::string FaultyExe() {
  const char* exe = std::getenv("ROWPLUCK_FAULTY_EXE");
  return exe ? exe : "";
}

// The test build's own file name (Rowpluck-faults, or Rowpluck-faults.exe
// for the Windows build), as its failure report shows it.
std::string Report(std::string_view message) {
  const std::string exe = FaultyExe().empty() ? "Rowpluck-faults" : FaultyExe();
  return e2e::Report(message, exe.substr(exe.find_last_of('/') + 1));
}

const std::string kInput = "a,b\r\nc,d\r\n";
const std::string kCopied = "a,b\r\nc,d\r\n";

struct FaultCase {
  const char* name;
  const char* faults;
  std::vector<std::string> args;
  bool outputExists;  // in.csv exists before, holding "old"; the answer is y
  std::string out;
  std::string err;
  int exitCode;
  const char* inCsv;  // in.csv afterwards; nullptr when it must not exist
};

std::vector<FaultCase> Cases() {
  const std::string question = e2e::Question("in.csv");
  // A lookup of the input that fails for another reason than the name's
  // absence (206: the name is longer than the system takes): Windows says
  // what failed; POSIX refuses a name it cannot reach as missing.
  const FaultCase inputLookup =
      e2e::WindowsTarget()
          ? FaultCase{"input lookup fails", "lookup:1=206", {"in.txt"}, false, "",
                      Report(IoError(206)), 1, nullptr}
          : FaultCase{"input lookup fails", "lookup:1=206", {"in.txt"}, false,
                      Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, nullptr};
  return {
      inputLookup,
      // The output's lookup may hide an existing file: never a refusal, and
      // nothing is cut.
      {"output lookup fails", "lookup:2=206", {"in.txt"}, true, "", Report(IoError(206)), 1, "old"},
      {"size query fails", "size:1=5", {"in.txt"}, false, "", Report(e2e::T(rt::msg::kAccessDenied)), 1,
       nullptr},
      {"opening the input fails", "open:1=32", {"in.txt"}, false, "", Report(IoError(32)), 1,
       nullptr},
      {"creating the output fails", "create:1=5", {"in.txt"}, false,
       Line(am::kCannotOverwriteOutput), "", 99, nullptr},
      {"reading the input fails", "read:1=5!", {"in.txt"}, false, "", Report(IoError(5)), 1, ""},
      {"writing the output fails", "write:1=112", {"in.txt"}, false, "", Report(IoError(112)), 1,
       ""},
      {"closing the input fails", "close:1=5", {"in.txt"}, false, "",
       Report(e2e::T(rt::msg::kAccessDenied)), 1, ""},
      {"closing the output fails", "close:2=5", {"in.txt"}, false, "",
       Report(e2e::T(rt::msg::kAccessDenied)), 1, kCopied.c_str()},
      {"writing the summary fails", "console:1=112", {"in.txt"}, false, "", Report(IoError(112)), 1,
       kCopied.c_str()},
      {"reading the answer fails", "stdin:1=5!", {"in.txt"}, true, question, Report(IoError(5)), 1,
       "old"},
      // Writing out the console at the end is the one failure that is
      // ignored: the refusal still ends with 99.
      {"refusal message cannot be written", "console:1=112", {"in.txt", "1", "2", "3", "4", "5", "6"},
       false, "", "", 99, nullptr},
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
// from the input; LF lines go through the output buffer.
TEST(FaultsMidway, FailureKeepsWholeBlocksOnly) {
  if (!std::getenv("ROWPLUCK_FAULTY_EXE"))
    GTEST_SKIP() << "needs the test build with the fault seam";
  for (const char* lineEnd : {"\n", "\r\n"}) {
    std::string input, expected;
    for (int i = 0; i < 40000; ++i) {
      std::string line = "record " + std::to_string(i) + ",x";
      input += line + lineEnd;
      expected += line + "\r\n";
    }
    for (const char* faults : {"read:3=5", "write:1=112", "write:2=112", "write:3=112"}) {
      SCOPED_TRACE(std::string(faults) + (lineEnd[0] == '\r' ? " crlf" : " lf"));
      const std::string dir = e2e::MakeWorkdir();
      e2e::WriteFile(dir + "/in.txt", input);
      e2e::Run run;
      run.args = {"in.txt"};
      run.exe = std::getenv("ROWPLUCK_FAULTY_EXE");
      run.faults = faults;
      e2e::Result r = e2e::RunIn(dir, run);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(e2e::NormalizeReport(r.err),
                faults[0] == 'r' ? Report(e2e::T(rt::msg::kAccessDenied)) : Report(IoError(112)));
      const std::string written = e2e::ReadFile(dir + "/in.csv");
      EXPECT_EQ(written.size() % 128, 0u);
      EXPECT_LT(written.size(), expected.size());
      EXPECT_EQ(written, expected.substr(0, written.size()));
      if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
    }
  }
}

}  // namespace
