// End-to-end cases: the built binary in a fresh folder; stdout, stderr,
// exit code and every file afterwards compared as exact bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <tuple>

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
using e2e::Counts;
using e2e::kWorkdir;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The Windows build's launcher that hands a program no standard output
// (tests/e2e/start_without_stdout.cpp), named by the Windows suite.
std::string StartWithoutStdout() {
  const std::string exe = Env("ROWPLUCK_START_WITHOUT_STDOUT");
  return exe.empty() ? "ROWPLUCK_START_WITHOUT_STDOUT-is-not-set" : exe;
}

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
      {.name = "copy",
       .before = in,
       .run = {.args = {"in.txt"}},
       .out = Summary("in.txt", "in.csv", {.InputCount = 3, .OutputCount = 3}),
       .after = With(in, "in.csv", "a,b,c\r\nd,e\r\nf\r\n")},
      {.name = "road of one run",
       .before = data,
       .run = {.args = {"data.txt", "/SL1", "/OI2"}},
       .out = Summary("data.txt", "data.csv", {.InputCount = 4,
                                               .SkippedCount = 1,
                                               .OutputCount = 3}),
       .after = With(data, "data.csv", "x,y\r\n,only\r\n1,2\r\n")},
      {.name = "window with empty item",
       .before = data,
       .run = {.args = {"data.txt", "/SL1", "/OI1"}},
       .out = Summary("data.txt", "data.csv", {.InputCount = 4,
                                               .SkippedCount = 1,
                                               .InvalidSkipCount = 1,
                                               .OutputCount = 2}),
       .after = With(data, "data.csv", "x\r\n1\r\n")},
      {.name = "nine lines skip three",
       .before = nine,
       .run = {.args = {"n.txt", "/SL3"}},
       .out = Summary("n.txt", "n.csv", {.InputCount = 9, .SkippedCount = 3, .OutputCount = 6}),
       .after = With(nine, "n.csv", "4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n")},
      {.name = "width two",
       .before = {{"t.txt", twelve}},
       .run = {.args = {"t.txt", "/sl2"}},
       .out = Summary("t.txt", "t.csv", {.InputCount = 12, .SkippedCount = 2, .OutputCount = 10}),
       .after = {{"t.txt", twelve}, {"t.csv", "3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"}}},
      {.name = "line limit",
       .before = nine,
       .run = {.args = {"n.txt", "/OL2", "out.txt"}},
       .out = Summary("n.txt", "out.txt", {.InputCount = 9, .UnwrittenCount = 7, .OutputCount = 2}),
       .after = With(nine, "out.txt", "1\r\n2\r\n")},
      {.name = "skip everything",
       .before = nine,
       .run = {.args = {"n.txt", "/SL$FF"}},
       .out = Summary("n.txt", "n.csv", {.InputCount = 9, .SkippedCount = 9}),
       .after = With(nine, "n.csv", "")},

      // Which argument names the output.
      {.name = "option then output",
       .before = nine,
       .run = {.args = {"n.txt", "/SL8", "out.txt"}},
       .out = Summary("n.txt", "out.txt", {.InputCount = 9, .SkippedCount = 8, .OutputCount = 1}),
       .after = With(nine, "out.txt", "9\r\n")},
      {.name = "name in option position ignored",
       .before = nine,
       .run = {.args = {"n.txt", "out.txt", "/OL1"}},
       .out = Summary("n.txt", "n.csv", {.InputCount = 9, .UnwrittenCount = 8, .OutputCount = 1}),
       .after = With(nine, "n.csv", "1\r\n")},
      {.name = "full form with six arguments",
       .before = nine,
       .run = {.args = {"n.txt", "/SL0", "/SI0", "/OL0", "/OI0", "out.csv"}},
       .out = Summary("n.txt", "out.csv", {.InputCount = 9, .OutputCount = 9}),
       .after = With(nine, "out.csv", kNineLines)},
      {.name = "bare key sets zero and the later option wins",
       .before = nine,
       .run = {.args = {"n.txt", "/SL1", "/SL"}},
       .out = Summary("n.txt", "n.csv", {.InputCount = 9, .OutputCount = 9}),
       .after = With(nine, "n.csv", kNineLines)},
      {.name = "csv input gets csv appended",
       .before = {{"d.csv", "x\n"}},
       .run = {.args = {"d.csv"}},
       .out = Summary("d.csv", "d.csv.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = {{"d.csv", "x\n"}, {"d.csv.csv", "x\r\n"}}},
      // Guards.
      {.name = "too many parameters",
       .before = nine,
       .run = {.args = {"n.txt", "a", "b", "c", "d", "e", "f"}},
       .out = Line(cm::kTooManyParams),
       .exitCode = 99,
       .after = nine},
      {.name = "input missing",
       .before = {},
       .run = {.args = {"none.txt"}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
       .exitCode = 99,
       .after = {}},
      {.name = "input is a directory",
       .before = {{"d/x", "1"}},
       .run = {.args = {"d"}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
       .exitCode = 99,
       .after = {{"d/x", "1"}}},
      // A name holding a wildcard is no pattern: nothing is found by it.
      {.name = "name with a star is missing",
       .before = in,
       .run = {.args = {"i*.txt"}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
       .exitCode = 99,
       .after = in},
      {.name = "name with a question mark is missing",
       .before = in,
       .run = {.args = {"in.tx?"}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
       .exitCode = 99,
       .after = in},
      {.name = "input empty",
       .before = {{"e.txt", ""}},
       .run = {.args = {"e.txt"}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileEmpty)),
       .exitCode = 99,
       .after = {{"e.txt", ""}}},
      {.name = "one byte 0x1a passes the guard",
       .before = {{"z.txt", "\x1A"}},
       .run = {.args = {"z.txt"}},
       .out = Summary("z.txt", "z.csv", {}),
       .after = {{"z.txt", "\x1A"}, {"z.csv", ""}}},

      // Output creation refused: message, exit 99, no report.
      {.name = "output directory missing",
       .before = in,
       .run = {.args = {"in.txt", "out/missing/x.csv"}},
       .out = kCannotOverwrite,
       .exitCode = 99,
       .after = in},
      // A path that goes through a regular file as if it were a folder names
      // nothing that can be there: the output cannot be created, no report.
      {.name = "output path through a regular file",
       .before = in,
       .run = {.args = {"in.txt", "in.txt/out.csv"}},
       .out = kCannotOverwrite,
       .exitCode = 99,
       .after = in},
      {.name = "output is a directory",
       .before = With(in, "o/keep", "k"),
       .run = {.args = {"in.txt", "o"}},
       .out = kCannotOverwrite,
       .exitCode = 99,
       .after = With(in, "o/keep", "k")},
      // An output that exists as a device is asked about; the device that
      // takes no bytes ends the run with the report.
      {.name = "output on a full device ends with the report",
       .before = lit,
       .run = yesTo({"in.txt", "/dev/full"}),
       .out = Question("/dev/full"),
       .err = Report(IoError(112)),
       .exitCode = 1,
       .after = lit,
       .only = e2e::Only::Posix},

      // Double-byte names whose second byte is 0x5C, the Windows path
      // separator: 表.txt, data.ソ, ソフト.表示. On POSIX they are literal
      // names, below.
      {.name = "double-byte name",
       .before = {{"\x95\x5C.txt", "a,b\n"}},
       .run = {.args = {"\x95\x5C.txt"}},
       .out = Summary("\x95\x5C.txt", "\x95\x5C.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = {{"\x95\x5C.txt", "a,b\n"}, {"\x95\x5C.csv", "a,b\r\n"}},
       .only = e2e::Only::Windows},
      {.name = "double-byte extension",
       .before = {{"data.\x83\x5C", "a\n"}},
       .run = {.args = {"data.\x83\x5C"}},
       .out = Summary("data.\x83\x5C", "data.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = {{"data.\x83\x5C", "a\n"}, {"data.csv", "a\r\n"}},
       .only = e2e::Only::Windows},
      {.name = "double-byte name and extension",
       .before = {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "a\n"}},
       .run = {.args = {"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6"}},
       .out = Summary("\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "\x83\x5C\x83\x74\x83\x67.csv", {.InputCount = 1,
                                                                                                    .OutputCount = 1}),
       .after = {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "a\n"},
        {"\x83\x5C\x83\x74\x83\x67.csv", "a\r\n"}},
       .only = e2e::Only::Windows},

      // Names are literal on POSIX: a wildcard is no pattern, and a 0x5C
      // byte is no separator.
      {.name = "literal name with a star",
       .before = With(lit, "a*b.txt", kLit),
       .run = {.args = {"a*b.txt"}},
       .out = Summary("a*b.txt", "a*b.csv", {.InputCount = 2, .OutputCount = 2}),
       .after = With(With(lit, "a*b.txt", kLit), "a*b.csv", kLitCopied),
       .only = e2e::Only::Posix},
      {.name = "literal name with a question mark",
       .before = With(lit, "q?.txt", kLit),
       .run = {.args = {"q?.txt"}},
       .out = Summary("q?.txt", "q?.csv", {.InputCount = 2, .OutputCount = 2}),
       .after = With(With(lit, "q?.txt", kLit), "q?.csv", kLitCopied),
       .only = e2e::Only::Posix},
      {.name = "literal double-byte name",
       .before = {{"\x95\x5C.txt", kLit}},
       .run = {.args = {"\x95\x5C.txt"}},
       .out = Summary("\x95\x5C.txt", "\x95\x5C.csv", {.InputCount = 2, .OutputCount = 2}),
       .after = {{"\x95\x5C.txt", kLit}, {"\x95\x5C.csv", kLitCopied}},
       .only = e2e::Only::Posix},
      {.name = "literal double-byte extension",
       .before = {{"data.\x83\x5C", kLit}},
       .run = {.args = {"data.\x83\x5C"}},
       .out = Summary("data.\x83\x5C", "data.csv", {.InputCount = 2, .OutputCount = 2}),
       .after = {{"data.\x83\x5C", kLit}, {"data.csv", kLitCopied}},
       .only = e2e::Only::Posix},
      {.name = "literal double-byte name and extension",
       .before = {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", kLit}},
       .run = {.args = {"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6"}},
       .out = Summary("\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", "\x83\x5C\x83\x74\x83\x67.csv", {.InputCount = 2,
                                                                                                    .OutputCount = 2}),
       .after = {{"\x83\x5C\x83\x74\x83\x67.\x95\x5C\x8E\xA6", kLit},
        {"\x83\x5C\x83\x74\x83\x67.csv", kLitCopied}},
       .only = e2e::Only::Posix},
      // Names longer than the system takes: the input counts as missing, the
      // output as one that cannot be created.
      {.name = "input name the system refuses",
       .before = lit,
       .run = {.args = {std::string(300, 'n')}},
       .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
       .exitCode = 99,
       .after = lit,
       .only = e2e::Only::Posix},
      {.name = "output name the system refuses",
       .before = lit,
       .run = {.args = {"in.txt", std::string(300, 'n') + ".csv"}},
       .out = kCannotOverwrite,
       .exitCode = 99,
       .after = lit,
       .only = e2e::Only::Posix},
      // An absolute path begins with "/" there too: one holding a second "/"
      // names the output.
      {.name = "absolute output path names the output",
       .before = lit,
       .run = {.args = {"in.txt", "/OI1", kWorkdir + "/out.csv"}},
       .out = Summary("in.txt", kWorkdir + "/out.csv", {.InputCount = 2, .OutputCount = 2}),
       .after = With(lit, "out.csv", "a\r\nc\r\n"),
       .only = e2e::Only::Posix},

      // "/" separates folders only where the platform says so.
      {.name = "slash joins the name part",
       .before = {{"sub.dir/data", "x\n"}},
       .run = {.args = {"sub.dir/data"}},
       .out = Summary("sub.dir/data", "sub.dir/data.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = {{"sub.dir/data", "x\n"}, {"sub.dir/data.csv", "x\r\n"}},
       .only = e2e::Only::Posix},
      {.name = "slash is no separator",
       .before = {{"sub.dir/data", "x\n"}},
       .run = {.args = {"sub.dir/data"}},
       .out = Summary("sub.dir/data", "sub.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = {{"sub.dir/data", "x\n"}, {"sub.csv", "x\r\n"}},
       .only = e2e::Only::Windows},
  };

  // Quoted items with /QT1: a double quote that opens an item keeps its
  // commas and line breaks in it; records are counted, not physical lines;
  // the window is written as it was read. The summary, the question, the
  // guards and the failure report are the same as without it.
  {
    const Files amount = {{"in.txt", "\"1,234\",x\r\n"}};
    const std::string kSheet =
        "id,amount,note\r\n\"A1\",\"1,234\",x\r\n\"A2\",\"5,678,900\",\"two\r\nlines\"\r\nA3,5\",ab\"c\r\n";
    const Files sheet = {{"s.txt", kSheet}};
    const std::vector<Case> quoted = {
        {.name = "quoted: /QT1 /SI1 skips the quoted item whole",
         .before = amount,
         .run = {.args = {"in.txt", "/QT1", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: /QT1 /OI1 writes the quoted item with its quotes",
         .before = amount,
         .run = {.args = {"in.txt", "/OI1", "/QT1", "out.csv"}},
         .out = Summary("in.txt", "out.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "out.csv", "\"1,234\"\r\n")},
        {.name = "quoted: without /QT1 every comma ends an item",
         .before = amount,
         .run = {.args = {"in.txt", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "234\",x\r\n")},
        {.name = "quoted: the later /QT wins",
         .before = amount,
         .run = {.args = {"in.txt", "/QT1", "/SI1", "/qt0"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "234\",x\r\n")},
        {.name = "quoted: /qt1 as the last argument is an option",
         .before = amount,
         .run = {.args = {"in.txt", "/SI1", "/qt1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: a doubled quote and a comma inside",
         .before = {{"in.txt", "a,\"b\"\"c,d\",e\r\n"}},
         .run = {.args = {"in.txt", "/QT1", "/SI1", "/OI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = {{"in.txt", "a,\"b\"\"c,d\",e\r\n"}, {"in.csv", "\"b\"\"c,d\"\r\n"}}},
        {.name = "quoted: a sheet's amounts, records counted once",
         .before = sheet,
         .run = {.args = {"s.txt", "/SL1", "/SI1", "/OI1", "/QT1"}},
         .out = Summary("s.txt", "s.csv", {.InputCount = 4, .SkippedCount = 1, .OutputCount = 3}),
         .after = With(sheet, "s.csv", "\"1,234\"\r\n\"5,678,900\"\r\n5\"\r\n")},
        {.name = "quoted: a cr lf inside quotes written whole",
         .before = sheet,
         .run = {.args = {"s.txt", "/SI2", "/QT1"}},
         .out = Summary("s.txt", "s.csv", {.InputCount = 4, .OutputCount = 4}),
         .after = With(sheet, "s.csv", "note\r\nx\r\n\"two\r\nlines\"\r\nab\"c\r\n")},
        {.name = "quoted: a lf inside quotes, the line limit counts records",
         .before = {{"in.txt", "k,\"a\nb\",c\nd,e\nf,g\n"}},
         .run = {.args = {"in.txt", "/QT1", "/SI1", "/OI1", "/OL2"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 3, .UnwrittenCount = 1, .OutputCount = 2}),
         .after = {{"in.txt", "k,\"a\nb\",c\nd,e\nf,g\n"}, {"in.csv", "\"a\nb\"\r\ne\r\n"}}},
        // A quote that never closes: everything is written as read, and
        // the line after the summary names the record the quote began in,
        // with an exit code of its own.
        {.name = "quoted: a quote left open runs to the end, told after the summary",
         .before = {{"in.txt", "a,\"b,c\r\nd"}},
         .run = {.args = {"in.txt", "/QT1", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}),
         .exitCode = 2,
         .after = {{"in.txt", "a,\"b,c\r\nd"}, {"in.csv", "\"b,c\r\nd\r\n"}}},
        {.name = "quoted: a stray quote swallows the records after it, its record told",
         .before = {{"in.txt", "1,a\r\n2,b\r\n3,\"c\r\n4,d\r\n5,e\r\n"}},
         .run = {.args = {"in.txt", "/QT", "/SL1", "/SI1"}},
         .out = Summary("in.txt", "in.csv",
                        {.InputCount = 3, .SkippedCount = 1, .OutputCount = 2, .OpenQuoteRecord = 3}),
         .exitCode = 2,
         .after = {{"in.txt", "1,a\r\n2,b\r\n3,\"c\r\n4,d\r\n5,e\r\n"},
                   {"in.csv", "b\r\n\"c\r\n4,d\r\n5,e\r\n\r\n"}}},
        {.name = "quoted: 0x1a inside a quoted item ends the input, the quote told",
         .before = {{"in.txt", "a,\"b\x1A" "c\"\r\nd\r\n"}},
         .run = {.args = {"in.txt", "/QT1", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1, .OpenQuoteRecord = 1}),
         .exitCode = 2,
         .after = {{"in.txt", "a,\"b\x1A" "c\"\r\nd\r\n"}, {"in.csv", "\"b\r\n"}}},
        {.name = "quoted: the same stray quote without /QT is an ordinary byte",
         .before = {{"in.txt", "1,a\r\n2,b\r\n3,\"c\r\n4,d\r\n5,e\r\n"}},
         .run = {.args = {"in.txt", "/SL1", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 5, .SkippedCount = 1, .OutputCount = 4}),
         .after = {{"in.txt", "1,a\r\n2,b\r\n3,\"c\r\n4,d\r\n5,e\r\n"},
                   {"in.csv", "b\r\n\"c\r\nd\r\ne\r\n"}}},
        // /QT alone is a switch that turns quoted items on; /QT0 keeps
        // them off.
        {.name = "quoted: /QT alone reads quoted items",
         .before = amount,
         .run = {.args = {"in.txt", "/QT", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: /qt alone as the last argument reads quoted items",
         .before = amount,
         .run = {.args = {"in.txt", "/SI1", "/qt"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: /QT0 keeps every comma an item end",
         .before = amount,
         .run = {.args = {"in.txt", "/QT0", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "234\",x\r\n")},
        // The spreadsheet's UTF-8 mark: the file's, not the first item's;
        // the output starts with it.
        {.name = "quoted: the utf-8 mark, then a quoted first item, /SI1",
         .before = {{"in.txt", "\xEF\xBB\xBF\"1,234\",x\r\n"}},
         .run = {.args = {"in.txt", "/QT", "/SI1"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = {{"in.txt", "\xEF\xBB\xBF\"1,234\",x\r\n"}, {"in.csv", "\xEF\xBB\xBFx\r\n"}}},
        // Room for every option: a /QT argument is not counted against
        // the limit; everything else is counted as before.
        {.name = "quoted: the four windows, /QT1 and an output name",
         .before = amount,
         .run = {.args = {"in.txt", "/SL0", "/SI1", "/OL0", "/OI0", "/QT1", "out.csv"}},
         .out = Summary("in.txt", "out.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "out.csv", "x\r\n")},
        {.name = "quoted: two /QT arguments, the last one last, not counted",
         .before = amount,
         .run = {.args = {"in.txt", "/SL0", "/SI1", "/OL0", "/OI0", "/QT0", "/QT"}},
         .out = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: seven arguments without /QT are too many",
         .before = amount,
         .run = {.args = {"in.txt", "/SL0", "/SI1", "/OL0", "/OI0", "/SL0", "out.csv"}},
         .out = Line(cm::kTooManyParams),
         .exitCode = 99,
         .after = amount},
        {.name = "quoted: eight arguments with one /QT are too many",
         .before = amount,
         .run = {.args = {"in.txt", "/SL0", "/SI1", "/OL0", "/OI0", "/QT1", "/SL0", "out.csv"}},
         .out = Line(cm::kTooManyParams),
         .exitCode = 99,
         .after = amount},
        {.name = "quoted: input missing",
         .before = {},
         .run = {.args = {"none.txt", "/QT1"}},
         .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)),
         .exitCode = 99,
         .after = {}},
        {.name = "quoted: input empty",
         .before = {{"e.txt", ""}},
         .run = {.args = {"e.txt", "/QT1"}},
         .out = Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileEmpty)),
         .exitCode = 99,
         .after = {{"e.txt", ""}}},
        {.name = "quoted: output is the input",
         .before = amount,
         .run = yesTo({"in.txt", "/QT1", "in.txt"}),
         .out = Question("in.txt") + kCannotOverwrite,
         .exitCode = 99,
         .after = amount},
        {.name = "quoted: overwrite confirmed",
         .before = With(amount, "in.csv", "old"),
         .run = yesTo({"in.txt", "/SI1", "/QT1"}),
         .out = Question("in.csv") + Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
         .after = With(amount, "in.csv", "x\r\n")},
        {.name = "quoted: overwrite refused",
         .before = With(amount, "in.csv", "old"),
         .run = {.args = {"in.txt", "/SI1", "/QT1"}, .stdinMode = e2e::Stdin::Bytes, .stdinBytes = "n\r\n"},
         .out = Question("in.csv") + kGiveParamsAgain,
         .exitCode = 99,
         .after = With(amount, "in.csv", "old")},
        {.name = "quoted: output on a full device ends with the report",
         .before = amount,
         .run = yesTo({"in.txt", "/QT1", "/dev/full"}),
         .out = Question("/dev/full"),
         .err = Report(IoError(112)),
         .exitCode = 1,
         .after = amount,
         .only = e2e::Only::Posix},
    };
    cases.insert(cases.end(), quoted.begin(), quoted.end());
  }

  // Standard output that takes no text: the usage screen's first full
  // block fails, and the report names the cause. Under Wine a descriptor
  // closed at start becomes the current folder, opened for reading: a
  // handle that takes no writes.
  {
    e2e::Run full;
    full.stdoutMode = e2e::Stdout::DevFull;
    cases.push_back(
        {.name = "stdout on a full disk",
         .before = nine,
         .run = full,
         .err = Report(IoError(112)),
         .exitCode = 1,
         .after = nine,
         .only = e2e::Only::Windows});
    e2e::Run closed;
    closed.stdoutMode = e2e::Stdout::Closed;
    cases.push_back({.name = "stdout closed",
                     .before = nine,
                     .run = closed,
                     .err = Report(IoError(105)),
                     .exitCode = 1,
                     .after = nine,
                     .only = e2e::Only::Windows});
    // A standard output the program was never handed: a launcher that
    // passes standard input and standard error on and, for standard
    // output, the null handle (or INVALID_HANDLE_VALUE). No device is
    // bound to it, as on POSIX: the copy is made, and the summary's first
    // write fails with 105, not with the invalid handle's 6.
    for (const char* handle : {"null", "invalid"}) {
      e2e::Run unhanded{.args = {handle, e2e::TargetPath(Env("ROWPLUCK_EXE")), "in.txt", "out.csv"}};
      unhanded.exe = StartWithoutStdout();
      cases.push_back({.name = std::string("stdout never handed over, the ") + handle + " handle",
                       .before = lit,
                       .run = unhanded,
                       .err = Report(IoError(105)),
                       .exitCode = 1,
                       .after = With(lit, "out.csv", kLitCopied),
                       .only = e2e::Only::Windows});
    }
  }
  // On POSIX the copy is made, and the summary's first full block fails. A
  // standard output closed at start never lands in a data file: writing it
  // fails, also for a refusal whose one line would only have been buffered.
  {
    e2e::Run full{.args = {"in.txt"}};
    full.stdoutMode = e2e::Stdout::DevFull;
    cases.push_back({.name = "stdout on a full device after the copy",
                     .before = lit,
                     .run = full,
                     .err = Report(IoError(112)),
                     .exitCode = 1,
                     .after = With(lit, "in.csv", kLitCopied),
                     .only = e2e::Only::Posix});
    e2e::Run closed{.args = {"in.txt"}};
    closed.stdoutMode = e2e::Stdout::Closed;
    cases.push_back({.name = "stdout closed never lands in a data file",
                     .before = lit,
                     .run = closed,
                     .err = Report(IoError(105)),
                     .exitCode = 1,
                     .after = With(lit, "in.csv", kLitCopied),
                     .only = e2e::Only::Posix});
    closed.args = {"in.txt", "a", "b", "c", "d", "e", "f"};
    cases.push_back({.name = "stdout closed before a refusal",
                     .before = lit,
                     .run = closed,
                     .err = Report(IoError(105)),
                     .exitCode = 1,
                     .after = lit,
                     .only = e2e::Only::Posix});
    // The same refusal redirected to a file is printed in full.
    cases.push_back({.name = "refusal printed in full when redirected",
                     .before = lit,
                     .run = {.args = {"in.txt", "a", "b", "c", "d", "e", "f"}},
                     .out = Line(cm::kTooManyParams),
                     .exitCode = 99,
                     .after = lit,
                     .only = e2e::Only::Posix});
  }

  // The overwrite question.
  const Files existing = With(in, "in.csv", "old");
  const struct {
    const char* answer;
    bool confirms = false;
  } answers[] = {{.answer = "y\r\n", .confirms = true},
                 {.answer = "Y", .confirms = true},
                 {.answer = "yes\r\n"},
                 {.answer = " y\n"},
                 {.answer = "y \n"},
                 {.answer = "\r\n"},
                 {.answer = ""},
                 {.answer = "Yes"},
                 {.answer = "y\x1A" "junk", .confirms = true},
                 {.answer = "\x82\x78\r\n"}};
  for (const auto& a : answers) {
    Case c{.name = "answer " + e2e::Escape(a.answer),
           .before = existing,
           .run = {.args = {"in.txt"}, .stdinMode = e2e::Stdin::Bytes, .stdinBytes = a.answer},
           .out = Question("in.csv")};
    if (a.confirms) {
      c.out += Summary("in.txt", "in.csv", {.InputCount = 3, .OutputCount = 3});
      c.after = With(in, "in.csv", "a,b,c\r\nd,e\r\nf\r\n");
    } else {
      c.out += kGiveParamsAgain;
      c.exitCode = 99;
      c.after = existing;
    }
    cases.push_back(c);
  }
  cases.push_back({.name = "no answer on empty stdin",
                   .before = existing,
                   .run = {.args = {"in.txt"}},
                   .out = Question("in.csv") + kGiveParamsAgain,
                   .exitCode = 99,
                   .after = existing});
  // Wine gives a descriptor closed at start to the first file it opens
  // itself (the current folder), so a Windows process under Wine never
  // starts without a standard input.
  cases.push_back({.name = "closed stdin refuses",
                   .before = existing,
                   .run = {.args = {"in.txt"}, .stdinMode = e2e::Stdin::Closed},
                   .out = Question("in.csv") + kGiveParamsAgain,
                   .exitCode = 99,
                   .after = existing,
                   .only = e2e::Only::Posix});
  {
    e2e::Run run = yes;
    run.args = {"in.txt", "in.txt"};
    cases.push_back({.name = "output is the input",
                     .before = in,
                     .run = run,
                     .out = Question("in.txt") + kCannotOverwrite,
                     .exitCode = 99,
                     .after = in});
    // Other spellings of the input: the refusal comes before anything is
    // cut. Letter case, "\" and the drive spell it only on Windows.
    const struct {
      std::string spelling;
      e2e::Only only = e2e::Only::Anywhere;
    } spellings[] = {{.spelling = "./in.txt"},
                     {.spelling = "IN.TXT", .only = e2e::Only::Windows},
                     {.spelling = ".\\in.txt", .only = e2e::Only::Windows},
                     {.spelling = kWorkdir + "\\in.txt", .only = e2e::Only::Windows}};
    for (const auto& s : spellings) {
      run.args = {"in.txt", s.spelling};
      cases.push_back({.name = "output is the input as " + s.spelling,
                       .before = in,
                       .run = run,
                       .out = Question(s.spelling) + kCannotOverwrite,
                       .exitCode = 99,
                       .after = in,
                       .only = s.only});
    }
    // The default output name of data.CSV is the input itself there.
    const Files upper = {{"data.CSV", "x\n"}};
    run.args = {"data.CSV"};
    cases.push_back({.name = "default output is the input in other case",
                     .before = upper,
                     .run = run,
                     .out = Question("data.csv") + kCannotOverwrite,
                     .exitCode = 99,
                     .after = upper,
                     .only = e2e::Only::Windows});
  }

  // Help requests come before every other check.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"/?"}, {"?"}, {"/?x"}, {"?abc"},
        {"/?", "1", "2", "3", "4", "5", "6", "7"}}) {
    std::string name = "help";
    for (const auto& a : args) name += " " + a;
    cases.push_back({.name = name,
                     .before = nine,
                     .run = {.args = args},
                     .out = UsageScreen(""),
                     .after = nine});
  }

  // Argument 0 is the executable's whole path, however long: from a folder
  // whose path is longer than the system's classic 260 characters, the
  // program still knows its own name and shows no name notice.
  if (e2e::WindowsTarget()) {
    const std::string folder = std::string(64, 'p') + "/" + std::string(64, 'q') + "/" +
                               std::string(64, 'r') + "/" + std::string(64, 's');
    const std::string copy = folder + "/" + e2e::ProgramFileName();
    const Files placed = With(nine, copy, e2e::ReadFile(std::getenv("ROWPLUCK_EXE")));
    cases.push_back({.name = "program in a folder over 260 characters",
                     .before = placed,
                     .run = {.exe = copy},
                     .out = UsageScreen(""),
                     .after = placed,
                     .only = e2e::Only::Windows});
  }
  return cases;
}

// "-" for the standard streams: standard input as the input, read as a
// stream; standard output as the output, carrying the data alone, with the
// summary on standard error and no question. A file named "-" is ./-.
std::vector<Case> StandardStreamCases() {
  const std::string text = "a,b,c\r\nd,e\nf";
  const Files in = {{"in.txt", text}};
  // A file named "-" beside the input: no run that names "-" touches it.
  const Files dash = {{"in.txt", text}, {"-", "dash\r\n"}};
  const Counts all = {.InputCount = 3, .OutputCount = 3};
  const std::string firstItems = "a\r\nd\r\nf\r\n";
  const std::string lastItems = "b,c\r\ne\r\n";
  const Counts skipOne = {.InputCount = 3, .InvalidSkipCount = 1, .OutputCount = 2};
  // Standard input as a pipe whose writer closes once all is written.
  auto piped = [&](std::vector<std::string> args) {
    e2e::Run run{.args = std::move(args), .stdinMode = e2e::Stdin::Pipe};
    run.stdinBytes = text;
    return run;
  };
  e2e::Run full{.args = {"in.txt", "-"}};
  full.stdoutMode = e2e::Stdout::DevFull;
  e2e::Run closed{.args = {"in.txt", "-"}};
  closed.stdoutMode = e2e::Stdout::Closed;
  // More than the output's buffer holds: standard output takes some blocks
  // before the full device fails.
  std::string big;
  while (big.size() < 600 * 1024) big += "0123456789,abcdefghij,klmnopqrstuvwxyz\r\n";
  e2e::Run bigFull{.args = {"big.txt", "/SI1", "-"}};
  bigFull.stdoutMode = e2e::Stdout::DevFull;
  return {
      // The writer's end closed is the end of the input, on every platform.
      {.name = "- in from a pipe, named file out",
       .before = dash,
       .run = piped({"-", "/OI1", "out.csv"}),
       .out = Summary("-", "out.csv", all),
       .after = With(dash, "out.csv", firstItems)},
      {.name = "- in from a file on standard input",
       .before = in,
       .run = {.args = {"-", "/SI1", "out.csv"}, .stdinMode = e2e::Stdin::Bytes,
               .stdinBytes = text},
       .out = Summary("-", "out.csv", skipOne),
       .after = With(in, "out.csv", lastItems)},
      {.name = "- in from an empty pipe",
       .before = in,
       .run = {.args = {"-", "out.csv"}, .stdinMode = e2e::Stdin::Pipe},
       .out = Summary("-", "out.csv", {}),
       .after = With(in, "out.csv", "")},
      // A stream's rules: the output must be named, and an answer would be
      // taken from the data.
      {.name = "- in with no output named",
       .before = in,
       .run = piped({"-"}),
       .out = Line(am::kNameTheOutput),
       .exitCode = 99,
       .after = in},
      {.name = "- in with an option last",
       .before = in,
       .run = piped({"-", "/SI1"}),
       .out = Line(am::kNameTheOutput),
       .exitCode = 99,
       .after = in},
      {.name = "- in with an existing output",
       .before = With(in, "out.csv", "old"),
       .run = piped({"-", "out.csv"}),
       .out = Question("out.csv") + kGiveParamsAgain,
       .exitCode = 99,
       .after = With(in, "out.csv", "old")},
      // Standard output here is a file that exists: no question all the same.
      {.name = "file in, - out",
       .before = dash,
       .run = {.args = {"in.txt", "/SI1", "-"}},
       .out = lastItems,
       .err = Summary("in.txt", "-", skipOne),
       .after = dash},
      {.name = "- in, - out",
       .before = dash,
       .run = piped({"-", "/OI1", "-"}),
       .out = firstItems,
       .err = Summary("-", "-", all),
       .after = dash},
      {.name = "./- as the input",
       .before = dash,
       .run = {.args = {"./-", "out.csv"}},
       .out = Summary("./-", "out.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = With(dash, "out.csv", "dash\r\n")},
      // The name derived from it, by each platform's separators.
      {.name = "./- with no output named",
       .before = dash,
       .run = {.args = {"./-"}},
       .out = Summary("./-", "./-.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = With(dash, "-.csv", "dash\r\n"),
       .only = e2e::Only::Posix},
      {.name = ".\\- with no output named",
       .before = dash,
       .run = {.args = {".\\-"}},
       .out = Summary(".\\-", ".\\-.csv", {.InputCount = 1, .OutputCount = 1}),
       .after = With(dash, "-.csv", "dash\r\n"),
       .only = e2e::Only::Windows},
      {.name = "./- as the output",
       .before = in,
       .run = {.args = {"in.txt", "/OI1", "./-"}},
       .out = Summary("in.txt", "./-", all),
       .after = With(in, "-", firstItems)},
      {.name = "./- as an existing output asks",
       .before = dash,
       .run = {.args = {"in.txt", "/OI1", "./-"}, .stdinMode = e2e::Stdin::Bytes,
               .stdinBytes = "y\r\n"},
       .out = Question("./-") + Summary("in.txt", "./-", all),
       .after = With(in, "-", firstItems)},
      // A failure on standard output: the report as for any output file,
      // and no summary.
      {.name = "- out on a full device",
       .before = in,
       .run = full,
       .err = Report(IoError(112)),
       .exitCode = 1,
       .after = in},
      {.name = "- out on a full device after some blocks",
       .before = {{"big.txt", big}},
       .run = bigFull,
       .err = Report(IoError(112)),
       .exitCode = 1,
       .after = {{"big.txt", big}}},
      {.name = "- out closed",
       .before = in,
       .run = closed,
       .err = Report(IoError(105)),
       .exitCode = 1,
       .after = in},
  };
}

// Windows: a pipe whose writer has closed reads as ERROR_BROKEN_PIPE,
// which is the end of the input, not a failure. The pipe is made and
// closed by a Windows process (ROWPLUCK_PIPE_FEEDER), as cmd.exe makes
// the pipe of `type a.csv | Rowpluck.exe - ...`.
TEST(StandardInput, AWindowsPipeWhoseWriterClosesEndsTheInput) {
  const char* feeder = std::getenv("ROWPLUCK_PIPE_FEEDER");
  if (!e2e::WindowsTarget() || feeder == nullptr || *feeder == '\0')
    GTEST_SKIP() << "the Windows build, with its pipe feeder";
  const std::string text = "a,b,c\r\nd,e\nf";
  const Files in = {{"in.txt", text}};
  for (const auto& [output, files] :
       {std::pair<std::string, Files>{"out.csv", With(in, "out.csv", "a\r\nd\r\nf\r\n")},
        std::pair<std::string, Files>{"-", in}}) {
    Case c;
    c.name = "a Windows pipe into -, output " + output;
    c.before = in;
    c.run.exe = feeder;
    c.run.args = {e2e::TargetPath(std::getenv("ROWPLUCK_EXE")), "-", "/OI1", output};
    c.run.stdinMode = e2e::Stdin::Bytes;
    c.run.stdinBytes = text;
    const std::string summary = Summary("-", output, {.InputCount = 3, .OutputCount = 3});
    if (output == "-") {
      c.out = "a\r\nd\r\nf\r\n";
      c.err = summary;
    } else {
      c.out = summary;
    }
    c.after = files;
    SCOPED_TRACE(c.name);
    e2e::Check(c);
  }
}

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, BytesExitCodeAndFiles) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(Cases()), e2e::CaseName);
INSTANTIATE_TEST_SUITE_P(StandardStreams, EndToEnd, testing::ValuesIn(StandardStreamCases()),
                         e2e::CaseName);

// Names with control characters written to a pipe keep their exact bytes,
// so that a script reads the name the file has; only a console is shown
// them made safe (scripts/check-console-screens.sh looks at that side).
std::vector<Case> PipeNameCases() {
  const std::string in = "a,b\r\n";
  const std::string titled = "x\x1B]0;PWNED\x07\x1B[31m.csv";
  const std::string tabbed = "a\tb\nc.txt", tabbedOut = "a\tb\nc.csv";
  const std::string coloured = "o\x1B[31m.csv";
  const std::string delC1 = "x\x7F\xC2\x9B" "31m.txt", delC1Out = "x\x7F\xC2\x9B" "31m.csv";
  const e2e::Counts one = {.InputCount = 1, .OutputCount = 1};
  auto piped = [](std::vector<std::string> args) {
    return e2e::Run{.args = std::move(args), .stdoutMode = e2e::Stdout::Pipe};
  };
  e2e::Run answered = piped({"in.txt", coloured});
  answered.stdinMode = e2e::Stdin::Bytes;
  answered.stdinBytes = "y\n";
  std::vector<Case> cases = {
      {.name = "title and colour in the input name",
       .before = {{titled, in}},
       .run = piped({titled}),
       .out = Summary(titled, titled + ".csv", one),
       .after = {{titled, in}, {titled + ".csv", in}},
       .only = e2e::Only::Posix},
      {.name = "tab and newline in the input name",
       .before = {{tabbed, in}},
       .run = piped({tabbed}),
       .out = Summary(tabbed, tabbedOut, one),
       .after = {{tabbed, in}, {tabbedOut, in}},
       .only = e2e::Only::Posix},
      {.name = "colour in the output name asked about",
       .before = {{"in.txt", in}, {coloured, "old"}},
       .run = answered,
       .out = Question(coloured) + Summary("in.txt", coloured, one),
       .after = {{"in.txt", in}, {coloured, in}},
       .only = e2e::Only::Posix},
      {.name = "DEL and C1 in the input name",
       .before = {{delC1, in}},
       .run = piped({delC1}),
       .out = Summary(delC1, delC1Out, one),
       .after = {{delC1, in}, {delC1Out, in}},
       .only = e2e::Only::Posix},
  };
  {
    // The same under a UTF-8 locale, where U+009B is a control too.
    e2e::Spelling utf8(true);
    for (const auto& [name, file, out] :
         {std::tuple{"title and colour in the input name, UTF-8", titled, titled + ".csv"},
          std::tuple{"DEL and C1 in the input name, UTF-8", delC1, delC1Out}}) {
      e2e::Run run = piped({file});
      run.locale = {"LC_ALL=C.UTF-8"};
      cases.push_back({.name = name,
                       .before = {{file, in}},
                       .run = run,
                       .out = Summary(file, out, one),
                       .after = {{file, in}, {out, in}},
                       .only = e2e::Only::Posix});
    }
  }
  // Windows names hold no C0 controls, but DEL and U+009B: the pipe gets
  // them in the code page, DEL as it is and '?' for what 932 cannot hold.
  e2e::Run windows = piped({delC1});
  windows.hostArgs = true;
  cases.push_back({.name = "DEL and C1 in the input name, Windows",
                   .before = {{delC1, in}},
                   .run = windows,
                   .out = Summary("x\x7F?31m.txt", "x\x7F?31m.csv", one),
                   .after = {{delC1, in}, {delC1Out, in}},
                   .only = e2e::Only::WindowsCp932});
  return cases;
}

class NamesIntoAPipe : public testing::TestWithParam<Case> {};

TEST_P(NamesIntoAPipe, KeepTheirExactBytes) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Names, NamesIntoAPipe, testing::ValuesIn(PipeNameCases()),
                         e2e::CaseName);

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
      {.answer = "y\n",
       .rest = Summary("in.txt", "in.csv", {.InputCount = 1, .OutputCount = 1}),
       .exitCode = 0,
       .output = "a,b\r\n"},
      {.answer = "n\n", .rest = kGiveParamsAgain, .exitCode = 99, .output = "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(e2e::Escape(c.answer));
    const std::string dir = e2e::MakeWorkdir();
    e2e::WriteFile(dir + "/in.txt", input);
    e2e::WriteFile(dir + "/in.csv", "old");
    e2e::Run run{.args = {"in.txt"}};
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
