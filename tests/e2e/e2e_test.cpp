// End-to-end cases: the built binary in a fresh folder; stdout, stderr,
// exit code and every file afterwards compared as exact bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/messages.h"
#include "app/run_state.h"
#include "app/summary.h"
#include "conkit/banner.h"
#include "conkit/messages.h"
#include "runtime/failure.h"
#include "runtime/messages.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Files;
namespace am = app::msg;
namespace cm = conkit::msg;

using e2e::IoError;
using e2e::Line;
using e2e::Question;
using e2e::Report;
using e2e::Summary;
using e2e::UsageScreen;

const std::string kCannotOverwrite = Line(am::kCannotOverwriteOutput);
const std::string kGiveParamsAgain = Line(cm::kGiveParamsAgain);


const std::string kNineLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";

using e2e::Case;
using e2e::kWorkdir;

Files With(Files files, const std::string& name, const std::string& bytes) {
  files[name] = bytes;
  return files;
}

std::vector<Case> Cases() {
  const Files in = {{"in.txt", "a,b,c\r\nd,e\nf"}};
  const Files data = {{"data.txt", "h1,h2,h3\r\nx,y,z\r\n,only\r\n1,2,3\r\n"}};
  const Files nine = {{"n.txt", kNineLines}};
  const std::string kLit = "a,b\r\nc,d\r\n", kLitCopied = kLit;
  const Files lit = {{"in.txt", kLit}};
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + "\n";
  e2e::Run yes;
  yes.stdinMode = e2e::Stdin::Bytes;
  yes.stdinBytes = "y\r\n";
  auto yesTo = [&](std::vector<std::string> args) {
    e2e::Run run = yes;
    run.args = std::move(args);
    return run;
  };

  std::vector<Case> cases = {
      // The main path: every non-empty line copied with CR LF line ends.
      {"copy", in, {{"in.txt"}}, Summary("in.txt", "in.csv", 3, 0, 0, 0, 3), "", 0,
       With(in, "in.csv", "a,b,c\r\nd,e\r\nf\r\n")},
      {"road of one run", data, {{"data.txt", "/SL1", "/OI2"}},
       Summary("data.txt", "data.csv", 4, 1, 0, 0, 3), "", 0,
       With(data, "data.csv", "x,y\r\n,only\r\n1,2\r\n")},
      {"window with empty item", data, {{"data.txt", "/SL1", "/OI1"}},
       Summary("data.txt", "data.csv", 4, 1, 1, 0, 2), "", 0,
       With(data, "data.csv", "x\r\n1\r\n")},
      {"nine lines skip three", nine, {{"n.txt", "/SL3"}},
       Summary("n.txt", "n.csv", 9, 3, 0, 0, 6), "", 0,
       With(nine, "n.csv", "4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n")},
      {"width two", {{"t.txt", twelve}}, {{"t.txt", "/sl2"}},
       Summary("t.txt", "t.csv", 12, 2, 0, 0, 10), "", 0,
       {{"t.txt", twelve}, {"t.csv", "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"}}},
      {"line limit", nine, {{"n.txt", "/OL2", "out.txt"}},
       Summary("n.txt", "out.txt", 9, 0, 0, 7, 2), "", 0, With(nine, "out.txt", "1\r\n2\r\n")},
      {"skip everything", nine, {{"n.txt", "/SL$FF"}},
       Summary("n.txt", "n.csv", 9, 9, 0, 0, 0), "", 0, With(nine, "n.csv", "")},

      // Which argument names the output.
      {"option then output", nine, {{"n.txt", "/SL8", "out.txt"}},
       Summary("n.txt", "out.txt", 9, 8, 0, 0, 1), "", 0, With(nine, "out.txt", "9\r\n")},
      {"name in option position ignored", nine, {{"n.txt", "out.txt", "/OL1"}},
       Summary("n.txt", "n.csv", 9, 0, 0, 8, 1), "", 0, With(nine, "n.csv", "1\r\n")},
      {"full form with six arguments", nine, {{"n.txt", "/SL0", "/SI0", "/OL0", "/OI0", "out.csv"}},
       Summary("n.txt", "out.csv", 9, 0, 0, 0, 9), "", 0, With(nine, "out.csv", kNineLines)},
      {"bare key sets zero and the later option wins", nine, {{"n.txt", "/SL1", "/SL"}},
       Summary("n.txt", "n.csv", 9, 0, 0, 0, 9), "", 0, With(nine, "n.csv", kNineLines)},
      {"csv input gets csv appended", {{"d.csv", "x\n"}}, {{"d.csv"}},
       Summary("d.csv", "d.csv.csv", 1, 0, 0, 0, 1), "", 0,
       {{"d.csv", "x\n"}, {"d.csv.csv", "x\r\n"}}},
      // Guards.
      {"too many parameters", nine, {{"n.txt", "a", "b", "c", "d", "e", "f"}},
       Line(cm::kTooManyParams), "", 99, nine},
      {"input missing", {}, {{"none.txt"}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, {}},
      {"input is a directory", {{"d/x", "1"}}, {{"d"}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, {{"d/x", "1"}}},
      // A name holding a wildcard is no pattern: nothing is found by it.
      {"name with a star is missing", in, {{"i*.txt"}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, in},
      {"name with a question mark is missing", in, {{"in.tx?"}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, in},
      {"input empty", {{"e.txt", ""}}, {{"e.txt"}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileEmpty)), "", 99, {{"e.txt", ""}}},
      {"one byte 0x1a passes the guard", {{"z.txt", "\x1A"}}, {{"z.txt"}},
       Summary("z.txt", "z.csv", 0, 0, 0, 0, 0), "", 0, {{"z.txt", "\x1A"}, {"z.csv", ""}}},

      // Output creation refused: message, exit 99, no report.
      {"output directory missing", in, {{"in.txt", "out/missing/x.csv"}}, kCannotOverwrite, "",
       99, in},
      // A path that goes through a regular file as if it were a folder names
      // nothing that can be there: the output cannot be created, no report.
      {"output path through a regular file", in, {{"in.txt", "in.txt/out.csv"}}, kCannotOverwrite,
       "", 99, in},
      {"output is a directory", With(in, "o/keep", "k"), {{"in.txt", "o"}}, kCannotOverwrite, "",
       99, With(in, "o/keep", "k")},
      // An output that exists as a device is asked about; the device that
      // takes no bytes ends the run with the report.
      {"output on a full device ends with the report", lit, yesTo({"in.txt", "/dev/full"}),
       Question("/dev/full"), Report(IoError(112)), 1, lit, true},

      // Double-byte names whose second byte is 0x5C, the Windows path
      // separator: 表.txt, data.ソ, ソフト.表示. On POSIX they are literal
      // names, below.
      {"double-byte name", {{"\x95\x5C.txt", "a,b\n"}}, {{"\x95\x5C.txt"}},
       Summary("\x95\x5C.txt", "\x95\x5C.csv", 1, 0, 0, 0, 1), "", 0,
       {{"\x95\x5C.txt", "a,b\n"}, {"\x95\x5C.csv", "a,b\r\n"}}, false, true},
      {"double-byte extension", {{"data.\x83\x5C", "a\n"}}, {{"data.\x83\x5C"}},
       Summary("data.\x83\x5C", "data.csv", 1, 0, 0, 0, 1), "", 0,
       {{"data.\x83\x5C", "a\n"}, {"data.csv", "a\r\n"}}, false, true},
      {"double-byte name and extension",
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "a\n"}},
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6"}},
       Summary("\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "\x83\x5C\x83\x74\x83\x67.csv", 1, 0, 0,
               0, 1),
       "", 0,
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "a\n"},
        {"\x83\x5C\x83\x74\x83\x67.csv", "a\r\n"}},
       false, true},

      // Names are literal on POSIX: a wildcard is no pattern, and a 0x5C
      // byte is no separator.
      {"literal name with a star", With(lit, "a*b.txt", kLit), {{"a*b.txt"}},
       Summary("a*b.txt", "a*b.csv", 2, 0, 0, 0, 2), "", 0,
       With(With(lit, "a*b.txt", kLit), "a*b.csv", kLitCopied), true},
      {"literal name with a question mark", With(lit, "q?.txt", kLit), {{"q?.txt"}},
       Summary("q?.txt", "q?.csv", 2, 0, 0, 0, 2), "", 0,
       With(With(lit, "q?.txt", kLit), "q?.csv", kLitCopied), true},
      {"literal double-byte name", {{"\x95\x5C.txt", kLit}}, {{"\x95\x5C.txt"}},
       Summary("\x95\x5C.txt", "\x95\x5C.csv", 2, 0, 0, 0, 2), "", 0,
       {{"\x95\x5C.txt", kLit}, {"\x95\x5C.csv", kLitCopied}}, true},
      {"literal double-byte extension", {{"data.\x83\x5C", kLit}}, {{"data.\x83\x5C"}},
       Summary("data.\x83\x5C", "data.csv", 2, 0, 0, 0, 2), "", 0,
       {{"data.\x83\x5C", kLit}, {"data.csv", kLitCopied}}, true},
      {"literal double-byte name and extension",
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", kLit}},
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6"}},
       Summary("\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "\x83\x5C\x83\x74\x83\x67.csv", 2, 0,
               0, 0, 2),
       "", 0,
       {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", kLit},
        {"\x83\x5C\x83\x74\x83\x67.csv", kLitCopied}},
       true},
      // Names longer than the system takes: the input counts as missing, the
      // output as one that cannot be created.
      {"input name the system refuses", lit, {{std::string(300, 'n')}},
       Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)), "", 99, lit, true},
      {"output name the system refuses", lit, {{"in.txt", std::string(300, 'n') + ".csv"}},
       kCannotOverwrite, "", 99, lit, true},
      // An absolute path begins with "/" there too: one holding a second "/"
      // names the output.
      {"absolute output path names the output", lit, {{"in.txt", "/OI1", kWorkdir + "/out.csv"}},
       Summary("in.txt", kWorkdir + "/out.csv", 2, 0, 0, 0, 2), "", 0,
       With(lit, "out.csv", "a\r\nc\r\n"), true},

      // "/" separates folders only where the platform says so.
      {"slash joins the name part", {{"sub.dir/data", "x\n"}}, {{"sub.dir/data"}},
       Summary("sub.dir/data", "sub.dir/data.csv", 1, 0, 0, 0, 1), "", 0,
       {{"sub.dir/data", "x\n"}, {"sub.dir/data.csv", "x\r\n"}}, true},
      {"slash is no separator", {{"sub.dir/data", "x\n"}}, {{"sub.dir/data"}},
       Summary("sub.dir/data", "sub.csv", 1, 0, 0, 0, 1), "", 0,
       {{"sub.dir/data", "x\n"}, {"sub.csv", "x\r\n"}}, false, true},
  };

  // Standard output that takes no text: the usage screen's first full
  // block fails, and the report names the cause. Under Wine a descriptor
  // closed at start becomes the current folder, opened for reading: a
  // handle that takes no writes.
  {
    e2e::Run full{{}};
    full.stdoutMode = e2e::Stdout::DevFull;
    cases.push_back(
        {"stdout on a full disk", nine, full, "", Report(IoError(112)), 1, nine, false, true});
    e2e::Run closed{{}};
    closed.stdoutMode = e2e::Stdout::Closed;
    cases.push_back({"stdout closed", nine, closed, "", Report(IoError(105)), 1, nine, false, true});
  }
  // On POSIX the copy is made, and the summary's first full block fails. A
  // standard output closed at start never lands in a data file: writing it
  // fails, also for a refusal whose one line would only have been buffered.
  {
    e2e::Run full{{"in.txt"}};
    full.stdoutMode = e2e::Stdout::DevFull;
    cases.push_back({"stdout on a full device after the copy", lit, full, "", Report(IoError(112)), 1,
                     With(lit, "in.csv", kLitCopied), true});
    e2e::Run closed{{"in.txt"}};
    closed.stdoutMode = e2e::Stdout::Closed;
    cases.push_back({"stdout closed never lands in a data file", lit, closed, "",
                     Report(IoError(105)), 1, With(lit, "in.csv", kLitCopied), true});
    closed.args = {"in.txt", "a", "b", "c", "d", "e", "f"};
    cases.push_back({"stdout closed before a refusal", lit, closed, "", Report(IoError(105)), 1, lit,
                     true});
    // The same refusal redirected to a file is printed in full.
    cases.push_back({"refusal printed in full when redirected", lit,
                     {{"in.txt", "a", "b", "c", "d", "e", "f"}}, Line(cm::kTooManyParams), "", 99, lit,
                     true});
  }

  // The overwrite question.
  const Files existing = With(in, "in.csv", "old");
  const struct {
    const char* answer;
    bool confirms;
  } answers[] = {{"y\r\n", true},  {"Y", true},     {"yes\r\n", false}, {" y\n", false},
                 {"y \n", false},  {"\r\n", false}, {"", false},        {"Yes", false},
                 {"y\x1A" "junk", true}, {"\x82\x78\r\n", false}};
  for (const auto& a : answers) {
    e2e::Run run{{"in.txt"}, e2e::Stdin::Bytes, a.answer};
    Case c{"answer " + e2e::Escape(a.answer), existing, run, Question("in.csv"), "", 0, {}};
    if (a.confirms) {
      c.out += Summary("in.txt", "in.csv", 3, 0, 0, 0, 3);
      c.after = With(in, "in.csv", "a,b,c\r\nd,e\r\nf\r\n");
    } else {
      c.out += kGiveParamsAgain;
      c.exitCode = 99;
      c.after = existing;
    }
    cases.push_back(c);
  }
  cases.push_back({"no answer on empty stdin", existing, {{"in.txt"}}, Question("in.csv") + kGiveParamsAgain,
                   "", 99, existing});
  // Wine gives a descriptor closed at start to the first file it opens
  // itself (the current folder), so a Windows process under Wine never
  // starts without a standard input.
  cases.push_back({"closed stdin refuses", existing, {{"in.txt"}, e2e::Stdin::Closed},
                   Question("in.csv") + kGiveParamsAgain, "", 99, existing, true});
  {
    e2e::Run run = yes;
    run.args = {"in.txt", "in.txt"};
    cases.push_back({"output is the input", in, run, Question("in.txt") + kCannotOverwrite, "", 99, in});
    // Other spellings of the input: the refusal comes before anything is
    // cut. Letter case, "\" and the drive spell it only on Windows.
    const struct {
      std::string spelling;
      bool windowsOnly;
    } spellings[] = {{"./in.txt", false},
                     {"IN.TXT", true},
                     {".\\in.txt", true},
                     {kWorkdir + "\\in.txt", true}};
    for (const auto& s : spellings) {
      run.args = {"in.txt", s.spelling};
      cases.push_back({"output is the input as " + s.spelling, in, run,
                       Question(s.spelling) + kCannotOverwrite, "", 99, in, false, s.windowsOnly});
    }
    // The default output name of data.CSV is the input itself there.
    const Files upper = {{"data.CSV", "x\n"}};
    run.args = {"data.CSV"};
    cases.push_back({"default output is the input in other case", upper, run,
                     Question("data.csv") + kCannotOverwrite, "", 99, upper, false, true});
  }

  // Help requests come before every other check.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"/?"}, {"?"}, {"/?x"}, {"?abc"},
        {"/?", "1", "2", "3", "4", "5", "6", "7"}}) {
    std::string name = "help";
    for (const auto& a : args) name += " " + a;
    cases.push_back({name, nine, {args}, UsageScreen(""), "", 0, nine});
  }
  return cases;
}

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, BytesExitCodeAndFiles) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(Cases()), e2e::CaseName);

}  // namespace

namespace {

// The overwrite question is on the screen before the answer is awaited,
// also when standard output is a pipe: the answer is given only once the
// question has come out, as a user reads it before typing.
TEST(OverwriteQuestion, ShowsBeforeTheAnswerIsRead) {
  const std::string input = "a,b\n";
  const struct {
    const char* answer;
    std::string rest;  // what follows the question
    int exitCode;
    const char* output;
  } cases[] = {
      {"y\n", Summary("in.txt", "in.csv", 1, 0, 0, 0, 1), 0, "a,b\r\n"},
      {"n\n", kGiveParamsAgain, 99, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(e2e::Escape(c.answer));
    const std::string dir = e2e::MakeWorkdir();
    e2e::WriteFile(dir + "/in.txt", input);
    e2e::WriteFile(dir + "/in.csv", "old");
    e2e::Run run{{"in.txt"}};
    run.answerAfterFirstLine = true;
    run.stdinBytes = c.answer;
    const e2e::Result r = e2e::RunIn(dir, run);
    EXPECT_EQ(e2e::Escape(r.outBeforeAnswer), e2e::Escape(Question("in.csv")));
    EXPECT_EQ(e2e::Escape(r.out), e2e::Escape(Question("in.csv") + c.rest));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, c.exitCode);
    e2e::ExpectFolderHolds(dir, {{"in.txt", input}, {"in.csv", c.output}});
    if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
  }
}

}  // namespace
