// End-to-end cases that need more than files in a folder: links, devices,
// FIFOs, closed standard handles, a renamed binary, and an input that goes
// away while the tool waits for its answer. They use POSIX facilities, so
// they run against the POSIX build only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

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

using e2e::Line;
using e2e::Question;

std::string Summary(const std::string& in, const std::string& out, std::int64_t lines) {
  return e2e::Summary(in, out, {.InputCount = lines, .OutputCount = lines});
}

const std::string kInput = "a,b\r\nc,d\r\n";
const std::string kCopied = "a,b\r\nc,d\r\n";

class Posix : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::WindowsTarget()) GTEST_SKIP() << "POSIX only";
    dir_ = e2e::MakeWorkdir();
    e2e::WriteFile(Path("in.txt"), kInput);
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) e2e::Cleanup(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  e2e::Result Run(std::vector<std::string> args, const std::string& answer = "") {
    e2e::Run run;
    run.args = std::move(args);
    if (!answer.empty()) {
      run.stdinMode = e2e::Stdin::Bytes;
      run.stdinBytes = answer;
    }
    return RunWith(run);
  }
  e2e::Result RunWith(const e2e::Run& run) {
    e2e::Result r = e2e::RunIn(dir_, run);
    RecordProperty("dir", dir_);
    return r;
  }
  void ExpectResult(const e2e::Result& r, const std::string& out, const std::string& err,
                    int exitCode) {
    SCOPED_TRACE("in " + dir_ + "\nstdout:\n" + e2e::Escape(r.out) + "\nstderr:\n" +
                 e2e::Escape(r.err));
    EXPECT_EQ(r.exitCode, exitCode);
    EXPECT_EQ(e2e::Escape(r.out), e2e::Escape(out));
    EXPECT_EQ(e2e::Escape(e2e::NormalizeReport(r.err)), e2e::Escape(err));
  }
  std::string dir_;
};

// The input named as the output through a link is refused before anything
// is cut.
TEST_F(Posix, OutputThatIsTheInputThroughALinkIsRefused) {
  ASSERT_EQ(symlink("in.txt", Path("sym.csv").c_str()), 0);
  ASSERT_EQ(link(Path("in.txt").c_str(), Path("hard.csv").c_str()), 0);
  for (const std::string& out : std::vector<std::string>{"sym.csv", "hard.csv", dir_ + "/in.txt", dir_ + "/./in.txt"}) {
    SCOPED_TRACE(out);
    ExpectResult(Run({"in.txt", out}, "y\n"),
                 Question(out) + Line(am::kCannotOverwriteOutput), "", 99);
    EXPECT_EQ(e2e::ReadFile(Path("in.txt")), kInput);
  }
}

// A disk that fills while lines are written: the report, and an output that
// holds whole 128-byte blocks of what was to be written, nothing else.
TEST_F(Posix, DiskFillsWhileWriting) {
  const std::string mnt = Path("small");
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  if (geteuid() != 0 ||
      system(("mount -t tmpfs -o size=64k tmpfs '" + mnt + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  std::string input, expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i) + ",\x95\x5C,item";
    input += line + "\n";
    expected += line + "\r\n";
  }
  e2e::WriteFile(Path("big.txt"), input);
  e2e::Result r = Run({"big.txt", mnt + "/out.csv"});
  const std::string written = e2e::ReadFile(mnt + "/out.csv");
  system(("umount '" + mnt + "'").c_str());
  ExpectResult(r, "", e2e::Report(e2e::IoError(112)), 1);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), expected.size());
  EXPECT_EQ(written.size() % 128, 0u);
  EXPECT_EQ(written, expected.substr(0, written.size()));
}

TEST_F(Posix, OutputThatIsAFifoWithoutReaderDoesNotHang) {
  ASSERT_EQ(mkfifo(Path("pipe.csv").c_str(), 0644), 0);
  ExpectResult(Run({"in.txt", "pipe.csv"}, "y\n"),
               Question("pipe.csv") + Line(am::kCannotOverwriteOutput), "", 99);
}

TEST_F(Posix, InputRemovedWhileTheQuestionWaits) {
  e2e::WriteFile(Path("in.csv"), "old");
  e2e::Run run;
  run.args = {"in.txt"};
  run.stdinBytes = "y\n";
  run.whenAsked = [&] { unlink(Path("in.txt").c_str()); };
  ExpectResult(RunWith(run), Question("in.csv"),
               e2e::Report(e2e::T(rt::msg::kFileNotFound)), 1);
  EXPECT_EQ(e2e::ReadFile(Path("in.csv")), "old");  // never cut: the open came first
}

TEST_F(Posix, InputReplacedByAFifoWhileTheQuestionWaits) {
  e2e::WriteFile(Path("in.csv"), "old");
  e2e::Run run;
  run.args = {"in.txt"};
  run.stdinBytes = "y\n";
  std::thread writer;
  run.whenAsked = [&] {
    unlink(Path("in.txt").c_str());
    mkfifo(Path("in.txt").c_str(), 0644);
    // The writer comes once the tool opens the FIFO: the tool waits for it,
    // as every reader of a FIFO does, instead of reading an empty input.
    writer = std::thread([&] {
      // Without a reader the open fails (ENXIO); it is tried again for a
      // while, so that a tool that never opens leaves no writer hanging.
      int fd = -1;
      for (int i = 0; i < 5000 && fd == -1; ++i) {
        fd = open(Path("in.txt").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd == -1) usleep(2000);
      }
      if (fd == -1) return;
      fcntl(fd, F_SETFL, 0);
      if (write(fd, kInput.data(), kInput.size()) < 0) ADD_FAILURE() << "write to the FIFO";
      close(fd);
    });
  };
  const e2e::Result r = RunWith(run);
  writer.join();
  ExpectResult(r, Question("in.csv") + Summary("in.txt", "in.csv", 2), "", 0);
  EXPECT_EQ(e2e::ReadFile(Path("in.csv")), kCopied);
}

// The name notice follows the executable file that runs, letter case
// aside: a copy under another name shows it, a copy called rowpluck (the
// command Linux users type) does not, and a symbolic link runs the file it
// points to, so /usr/bin/rowpluck -> Rowpluck carries the original name.
TEST_F(Posix, TheNameNoticeFollowsTheExecutableFile) {
  const std::string original = getenv("ROWPLUCK_EXE");
  e2e::Run plain;
  const e2e::Result reference = RunWith(plain);
  const std::string rights = Line(" Copyright (C) 2006 Rowpluck Developers. All rights reserved.");
  ASSERT_EQ(reference.exitCode, 0);
  ASSERT_GE(reference.out.size(), rights.size());
  ASSERT_EQ(reference.out.substr(reference.out.size() - rights.size()), rights);
  const std::string screen = reference.out.substr(0, reference.out.size() - rights.size());

  const struct {
    const char* name;
    bool link;  // a symbolic link to the original, otherwise a copy
    const char* notice;
  } cases[] = {
      {.name = "rowpluck", .link = true, .notice = ""},
      {.name = "rowpluck", .link = false, .notice = ""},
      {.name = "ROWPLUCK", .link = false, .notice = ""},
      {.name = "extract", .link = true, .notice = ""},
      {.name = "extract", .link = false, .notice = " ( \"extract\" is not original name )"},
      {.name = "Rowpluck.exe",
       .link = false,
       .notice = " ( \"Rowpluck.exe\" is not original name )"},
      // Written to a file, the notice keeps the name's exact bytes.
      {.name = "r\x1B[31m\x07",
       .link = false,
       .notice = " ( \"r\x1B[31m\x07\" is not original name )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.link ? " (link)" : " (copy)"));
    const std::string bin = e2e::MakeWorkdir();
    const std::string exe = bin + "/" + c.name;
    if (c.link) {
      ASSERT_EQ(symlink(original.c_str(), exe.c_str()), 0);
    } else {
      ASSERT_EQ(system(("cp '" + original + "' '" + exe + "'").c_str()), 0);
    }
    e2e::Run run;
    run.exe = exe;
    const e2e::Result r = RunWith(run);
    const std::string notice = *c.notice ? Line(c.notice) : "";
    EXPECT_EQ(e2e::Escape(r.out), e2e::Escape(screen + notice + rights));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    e2e::Cleanup(bin);
  }
}

}  // namespace

namespace {

#define URIAGE "\xE5\xA3\xB2\xE4\xB8\x8A"  // 売上 in UTF-8; 上 ends in 8A

// The second line of a text, with its line end.
std::string SecondLine(const std::string& text) {
  const std::size_t from = text.find('\n') + 1;
  return text.substr(from, text.find('\n', from) + 1 - from);
}

// Commands as a Linux user types them in bash, with Rowpluck on PATH and no
// locale variable set unless the command sets one. Each compares the whole
// standard output of the command line, its exit code and the folder.
struct ShellCase {
  std::string name;
  e2e::Files before;
  std::string command;
  bool utf8;  // the spelling of the expected texts
  std::function<std::string()> out;
  int exitCode = 0;
  e2e::Files after;
};

std::vector<ShellCase> ShellCases() {
  using e2e::Summary;
  const std::string in = "a,b\r\nc,d\r\n";
  const std::string copied = in;
  const e2e::Files input = {{"in.txt", in}};
  const e2e::Files existing = {{"in.txt", in}, {"out.csv", "old"}};
  auto with = [](e2e::Files f, const std::string& name, const std::string& bytes) {
    f[name] = bytes;
    return f;
  };
  // Lines enough for a write to wait on a full pipe.
  std::string many;
  for (int i = 0; i < 50000; ++i) many += "key" + std::to_string(i) + ",value of line " + std::to_string(i) + "\n";
  const e2e::Files big = {{"big.txt", many}};
  const std::string ledger = "2026.04." URIAGE "/ledger";
  const e2e::Files ledgerIn = {{ledger, in}};
  auto usage = [] { return e2e::UsageScreen(""); };
  return {
      // A name's folder and extension, whatever the locale.
      {.name = "folder kept under C",
       .before = ledgerIn,
       .command = "LC_ALL=C Rowpluck " + ledger,
       .utf8 = true,
       .out = [=] { return Summary(ledger, ledger + ".csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(ledgerIn, ledger + ".csv", copied)},
      {.name = "folder kept under ja_JP.SJIS",
       .before = ledgerIn,
       .command = "LC_ALL=ja_JP.SJIS Rowpluck " + ledger,
       .utf8 = false,
       .out = [=] { return Summary(ledger, ledger + ".csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(ledgerIn, ledger + ".csv", copied)},
      {.name = "folder kept under C.UTF-8",
       .before = ledgerIn,
       .command = "LC_ALL=C.UTF-8 Rowpluck " + ledger,
       .utf8 = true,
       .out = [=] { return Summary(ledger, ledger + ".csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(ledgerIn, ledger + ".csv", copied)},
      {.name = "extension kept under C",
       .before = {{URIAGE ".txt", in}},
       .command = "LC_ALL=C Rowpluck " URIAGE ".txt",
       .utf8 = true,
       .out = [=] { return Summary(URIAGE ".txt", URIAGE ".csv", {.InputCount = 2,
                                                                  .OutputCount = 2}); },
       .after = {{URIAGE ".txt", in}, {URIAGE ".csv", copied}}},
      {.name = "extension kept under ja_JP.SJIS",
       .before = {{URIAGE ".txt", in}},
       .command = "LC_ALL=ja_JP.SJIS Rowpluck " URIAGE ".txt",
       .utf8 = false,
       .out = [=] { return Summary(URIAGE ".txt", URIAGE ".csv", {.InputCount = 2,
                                                                  .OutputCount = 2}); },
       .after = {{URIAGE ".txt", in}, {URIAGE ".csv", copied}}},

      // The question through a pipe comes out once, as the first line.
      // (Once head has gone, what follows fails with the report: 2> hides it.)
      {.name = "question through head, y",
       .before = existing,
       .command = "echo y | Rowpluck in.txt out.csv 2>/dev/null | head -1",
       .utf8 = true,
       .out = [] { return Question("out.csv"); },
       .after = with(existing, "out.csv", copied)},
      {.name = "question through head, n",
       .before = existing,
       .command = "echo n | Rowpluck in.txt out.csv 2>/dev/null | head -1",
       .utf8 = true,
       .out = [] { return Question("out.csv"); },
       .after = existing},
      // A reader that has gone makes the write fail with a broken pipe,
      // reported as the documents give it, not as the system's own number.
      // The question and the first bytes of data reach head; the data is
      // far more than the pipe holds.
      {.name = "output to a pipe whose reader has gone",
       .before = big,
       .command = "echo y | Rowpluck big.txt /SI1 /dev/stdout 2>err.txt | head -c 10 >/dev/null; "
       "echo \"exit ${PIPESTATUS[1]}\"; sed -n 2p err.txt; rm err.txt",
       .utf8 = true,
       .out = [] { return "exit 1\n" + SecondLine(e2e::Report(e2e::IoError(109))); },
       .after = big},
      // The answer is typed only once the question has been read.
      {.name = "question seen before the answer",
       .before = existing,
       .command = "coproc R { Rowpluck in.txt out.csv; }; IFS= read -r -t 10 q <&\"${R[0]}\"; "
       "echo \"seen: $q\"; echo y >&\"${R[1]}\"; cat <&\"${R[0]}\"; wait",
       .utf8 = true,
       .out = [] { return "seen: " + Question("out.csv").substr(0, Question("out.csv").size() - 1) +
                   "\n" + Summary("in.txt", "out.csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(existing, "out.csv", copied)},

      // Streams as input: read once, to their end.
      {.name = "standard input from a pipe",
       .before = input,
       .command = "cat in.txt | Rowpluck /dev/stdin /SL1 out.csv",
       .utf8 = true,
       .out = [] { return Summary("/dev/stdin", "out.csv", {.InputCount = 2,
                                                            .SkippedCount = 1,
                                                            .OutputCount = 1}); },
       .after = with(input, "out.csv", "c,d\r\n")},
      {.name = "process substitution",
       .before = input,
       .command = "Rowpluck <(cat in.txt) out.csv",
       .utf8 = true,
       .out = [] { return Summary("/dev/fd/63", "out.csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(input, "out.csv", copied)},
      // The writer comes after the reader has opened the FIFO.
      {.name = "FIFO with a writer",
       .before = input,
       .command = "mkfifo f; Rowpluck f out.csv & sleep 0.3; timeout 10 cp in.txt f; wait $!; s=$?; rm f; "
       "exit $s",
       .utf8 = true,
       .out = [] { return Summary("f", "out.csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(input, "out.csv", copied)},
      {.name = "empty pipe",
       .before = input,
       .command = "printf '' | Rowpluck /dev/stdin out.csv",
       .utf8 = true,
       .out = [] { return Summary("/dev/stdin", "out.csv", {}); },
       .after = with(input, "out.csv", "")},
      // The answer would come from the data: refused, and no byte taken.
      {.name = "standard input with an existing output",
       .before = existing,
       .command = "cat in.txt | { Rowpluck /dev/stdin out.csv; echo \"exit $?\"; cat; }",
       .utf8 = true,
       .out = [=] { return Question("out.csv") + Line(cm::kGiveParamsAgain) + "exit 99\n" + in; },
       .after = existing},
      {.name = "- with an existing output",
       .before = existing,
       .command = "cat in.txt | { Rowpluck - out.csv; echo \"exit $?\"; cat; }",
       .utf8 = true,
       .out = [=] { return Question("out.csv") + Line(cm::kGiveParamsAgain) + "exit 99\n" + in; },
       .after = existing},
      // A regular file opened again by name reads from its own start: the
      // answer taken from standard input costs the run no byte.
      {.name = "the input file on standard input too",
       .before = with(existing, "in.txt", "y\r\nc,d\r\n"),
       .command = "Rowpluck in.txt out.csv < in.txt",
       .utf8 = true,
       .out = [=] { return Question("out.csv") + Summary("in.txt", "out.csv", {.InputCount = 2,
                                                                               .OutputCount = 2}); },
       .after = {{"in.txt", "y\r\nc,d\r\n"}, {"out.csv", "y\r\nc,d\r\n"}}},

      {.name = "standard input redirected from a file, output named",
       .before = input,
       .command = "Rowpluck /dev/stdin out.csv < in.txt",
       .utf8 = true,
       .out = [] { return Summary("/dev/stdin", "out.csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = with(input, "out.csv", copied)},

      // No locale at all: UTF-8, readable and found by grep.
      {.name = "no locale at all",
       .before = input,
       .command = "env -i \"$(command -v Rowpluck)\" none.txt",
       .utf8 = true,
       .out = [] { return Line(e2e::T(am::kInputLabel) + e2e::T(cm::kFileMissing)); },
       .exitCode = 99,
       .after = input},
      {.name = "grep in a UTF-8 script",
       .before = input,
       .command = "Rowpluck in.txt | grep 出力件数",
       .utf8 = true,
       .out = [] {
         return Line(e2e::T(am::kSummaryUnwritten) + "0") +
                Line(e2e::T(am::kSummaryOutputCount) + "2");
       },
       .after = with(input, "in.csv", copied)},

      // The platform's help options.
      {.name = "--help",
       .before = input,
       .command = "Rowpluck --help",
       .utf8 = true,
       .out = usage,
       .after = input},
      {.name = "-h",
       .before = input,
       .command = "Rowpluck -h",
       .utf8 = true,
       .out = usage,
       .after = input},
      {.name = "--version",
       .before = input,
       .command = "Rowpluck --version",
       .utf8 = true,
       .out = usage,
       .after = input},
      {.name = "a file named --help",
       .before = {{"--help", in}},
       .command = "Rowpluck ./--help",
       .utf8 = true,
       .out = [] { return Summary("./--help", "./--help.csv", {.InputCount = 2,
                                                               .OutputCount = 2}); },
       .after = {{"--help", in}, {"--help.csv", copied}}},
      // Only the option itself asks for help: a name that begins like one
      // is a file like any other.
      {.name = "a file named -hx.txt",
       .before = {{"-hx.txt", in}},
       .command = "Rowpluck -hx.txt",
       .utf8 = true,
       .out = [] { return Summary("-hx.txt", "-hx.csv", {.InputCount = 2, .OutputCount = 2}); },
       .after = {{"-hx.txt", in}, {"-hx.csv", copied}}},

      // "-" in a pipeline: the data alone through the pipe, the summary on
      // standard error, every console line ending in LF.
      {.name = "zcat, - in and out, sort",
       .before = {{"t.csv", "k,1,c,d,e,f\r\nk,3,a,b,c,d\nk,2,b\r\n"}},
       .command = "gzip -c t.csv > t.csv.gz && zcat t.csv.gz | Rowpluck - /SI2 /OI3 - 2>sum.txt | "
                  "sort; cat sum.txt; rm t.csv.gz sum.txt",
       .utf8 = true,
       .out = [] {
         return "a,b,c\r\nb\r\nc,d,e\r\n" +
                Summary("-", "-", {.InputCount = 3, .OutputCount = 3});
       },
       .after = {{"t.csv", "k,1,c,d,e,f\r\nk,3,a,b,c,d\nk,2,b\r\n"}}},
      {.name = "zcat, - in and out: the window cut from the file",
       .before = input,
       .command = "seq 60000 | awk '{ printf \"%d,x%d,y,%d,z\\r\\n\", $1, $1 % 977, $1 * 7 % 1000 }' "
                  "> big.csv && gzip -c big.csv > big.csv.gz && "
                  "a=$(zcat big.csv.gz | Rowpluck - /SI2 /OI3 - 2>/dev/null | sort | sha256sum) && "
                  "Rowpluck big.csv /SI2 /OI3 cut.csv >/dev/null && b=$(sort cut.csv | sha256sum) && "
                  "if [ \"$a\" = \"$b\" ] && [ \"$(wc -l < cut.csv)\" = 60000 ]; then echo same; "
                  "else echo \"differ: $a, $b\"; fi; rm big.csv big.csv.gz cut.csv",
       .utf8 = true,
       .out = [] { return std::string("same\n"); },
       .after = input},
      // Standard output appended to the input file itself: refused before a
      // byte is written, as the input named as the output is.
      {.name = "- out appended to the input",
       .before = input,
       .command = "Rowpluck in.txt - 2>&1 >> in.txt; echo \"exit $?\"",
       .utf8 = true,
       .out = [] { return Line(am::kCannotOverwriteOutput) + "exit 99\n"; },
       .after = input},
      {.name = "- in and out, both the same file",
       .before = input,
       .command = "Rowpluck - /SI1 - < in.txt 2>&1 >> in.txt; echo \"exit $?\"",
       .utf8 = true,
       .out = [] { return Line(am::kCannotOverwriteOutput) + "exit 99\n"; },
       .after = input},
      // A reader that goes: the write fails with the report, exit code 1.
      {.name = "- out into head",
       .before = input,
       .command = "seq 60000 | awk '{ printf \"%d,x%d,y\\r\\n\", $1, $1 }' > big.csv && "
                  "Rowpluck big.csv /SI1 - 2>err.txt | head -c 9; echo \" ${PIPESTATUS[0]}\"; "
                  "cat err.txt; rm big.csv err.txt",
       .utf8 = true,
       .out = [] { return "x1,y\r\nx2, 1\n" + e2e::Report(e2e::IoError(109)); },
       .after = input},
  };
}

// A stream as input with no output named: the name derived from it would be
// a file nobody named, in a folder of the system (/dev/stdin.csv, which
// root may create; /dev/fd/63.csv). Refused in the locale's spelling before
// a byte is read or a file is made: what the group's cat prints after
// "exit 99" is all the data, untouched, and the derived name stays absent
// (one the run made is said and removed, so that it spoils no later row).
void AddStreamsWithoutOutputName(std::vector<ShellCase>& cases) {
  const std::string in = "a,b\r\nc,d\r\n";
  const e2e::Files input = {{"in.txt", in}};
  const struct {
    const char* name;
    std::string feed;     // what comes before the group
    std::string args;     // Rowpluck's arguments
    std::string stdinTo;  // what comes after the group
    std::string left;     // what the group's cat finds on standard input
    std::string derived;  // the output name a derivation would give; empty: none to look for
    bool ownNumber = false;  // the arguments hold $$, the program's own process number
  } streams[] = {
      {.name = "pipe", .feed = "printf 'a\\r\\n' | ", .args = "/dev/stdin", .left = "a\r\n",
       .derived = "/dev/stdin.csv"},
      {.name = "pipe, an option last", .feed = "cat in.txt | ", .args = "/dev/stdin /SL1", .left = in,
       .derived = "/dev/stdin.csv"},
      {.name = "process substitution", .args = "<(printf 'a\\r\\n')", .derived = "/dev/fd/63.csv"},
      // A FIFO nobody writes would hold the open for ever: the timeout shows it.
      {.name = "FIFO", .feed = "mkfifo f; ", .args = "f", .stdinTo = "; rm f", .derived = "f.csv"},
      {.name = "character device", .args = "/dev/null", .derived = "/dev/null.csv"},
      {.name = "file redirected into /dev/stdin", .args = "/dev/stdin", .stdinTo = " < in.txt",
       .left = in, .derived = "/dev/stdin.csv"},
      {.name = "file redirected into /proc/self/fd/0", .args = "/proc/self/fd/0",
       .stdinTo = " < in.txt", .left = in, .derived = "/proc/self/fd/0.csv"},
      {.name = "file redirected into //dev/./stdin", .args = "//dev/./stdin", .stdinTo = " < in.txt",
       .left = in, .derived = "/dev/stdin.csv"},
      // A folder named and left again is the same folder: the name is
      // still /dev/stdin.
      {.name = "file redirected into /dev/../dev/stdin", .args = "/dev/../dev/stdin /SI1",
       .stdinTo = " < in.txt", .left = in, .derived = "/dev/stdin.csv"},
      // The process's own number instead of self: a shell that replaces
      // itself by the program gives the number it had ($$). No file can be
      // made in /proc: there is no derived name to look for.
      {.name = "file redirected into /proc/PID/fd/0, PID the program's own",
       .args = "/proc/$$/fd/0 /SI1", .stdinTo = " < in.txt", .left = in, .ownNumber = true},
      {.name = "-", .feed = "printf 'a\\r\\n' | ", .args = "-", .left = "a\r\n", .derived = "-.csv"},
      {.name = "- with an option last", .args = "- /OI1", .stdinTo = " < in.txt", .left = in,
       .derived = "-.csv"},
  };
  for (const auto& [locale, utf8] : {std::pair{"C.UTF-8", true}, std::pair{"ja_JP.SJIS", false}}) {
    for (const auto& s : streams) {
      // A shell's number is its own until it replaces itself by the program.
      const std::string run = "LC_ALL=" + std::string(locale) + " timeout 10 " +
                              (s.ownNumber ? "sh -c 'exec Rowpluck " + s.args + "'" : "Rowpluck " + s.args);
      const std::string derived = "'" + s.derived + "'";
      const std::string left = s.left;
      const std::string lookBefore =
          s.derived.empty() ? "" : "before=$([ -e " + derived + " ] && echo " + derived + "); ";
      const std::string lookAfter =
          s.derived.empty() ? ""
                            : "; if [ -n \"$before\" ]; then echo \"$before was there before\"; elif [ -e " +
                                  derived + " ]; then echo " + derived + " made; rm -f " + derived + "; fi";
      cases.push_back(
          {.name = std::string(s.name) + " without an output name, " + locale,
           .before = input,
           .command = lookBefore + s.feed + "{ " + run + "; echo \"exit $?\"; cat; }" + s.stdinTo + lookAfter,
           .utf8 = utf8,
           .out = [left] { return Line(am::kNameTheOutput) + "exit 99\n" + left; },
           .after = input});
    }
  }
}

TEST(UserCommands, AsTypedInBash) {
  if (e2e::WindowsTarget()) GTEST_SKIP() << "POSIX only";
  // Rowpluck on PATH runs the binary under test, through the launcher
  // (valgrind) when one is set; bash itself runs as it is.
  const std::string bin = e2e::MakeWorkdir();
  const char* launcher = getenv("ROWPLUCK_LAUNCHER");
  e2e::WriteFile(bin + "/Rowpluck", std::string("#!/bin/sh\nexec ") + (launcher ? launcher : "") +
                                        " '" + getenv("ROWPLUCK_EXE") + "' \"$@\"\n");
  ASSERT_EQ(chmod((bin + "/Rowpluck").c_str(), 0755), 0);
  std::vector<ShellCase> cases = ShellCases();
  AddStreamsWithoutOutputName(cases);
  for (const ShellCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.command);
    e2e::Spelling spelling(c.utf8);
    const std::string dir = e2e::MakeWorkdir();
    for (const auto& [name, bytes] : c.before) {
      if (std::size_t slash = name.rfind('/'); slash != std::string::npos)
        mkdir((dir + "/" + name.substr(0, slash)).c_str(), 0755);
      e2e::WriteFile(dir + "/" + name, bytes);
    }
    e2e::Run run;
    run.exe = "/bin/bash";
    run.withoutLauncher = true;
    run.args = {"-c", "PATH=" + bin + ":$PATH; " + c.command};
    run.locale = {};
    const e2e::Result r = e2e::RunIn(dir, run);
    SCOPED_TRACE("in " + dir + "\nstdout:\n" + e2e::Escape(r.out) + "\nstderr:\n" +
                 e2e::Escape(r.err));
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(e2e::Escape(e2e::NormalizeReport(r.out)), e2e::Escape(c.out()));
    EXPECT_EQ(r.err, "");
    e2e::ExpectFolderHolds(dir, c.after);
    if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
  }
  e2e::Cleanup(bin);
}

}  // namespace

namespace {

// With "-" in and out, GNU parallel cuts one file into parts at line ends
// and runs one Rowpluck on each: an item window of the whole file is the
// parts' outputs in their order. Each part prints its own summary on
// standard error; standard output holds the data alone.
TEST(Pipelines, PartsThroughParallelGiveTheBytesOfOneRun) {
  if (e2e::WindowsTarget()) GTEST_SKIP() << "POSIX only";
  if (system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh test installs it)";
  const std::string dir = e2e::MakeWorkdir();
  // About 3 MiB of lines of every length from 1 to 120 items' worth,
  // CR LF and LF ends mixed, cut into parts of 200 KiB.
  std::string input;
  for (int i = 0; input.size() < 3 * 1024 * 1024; ++i) {
    input += std::to_string(i) + ",k" + std::to_string(i % 13);
    for (int item = 0; item < i % 17; ++item) input += ",v" + std::to_string(item * i % 1000);
    input += i % 3 ? "\r\n" : "\n";
  }
  e2e::WriteFile(dir + "/big.csv", input);
  const char* launcher = getenv("ROWPLUCK_LAUNCHER");
  const std::string exe = std::string(launcher ? launcher : "") + " '" + getenv("ROWPLUCK_EXE") + "'";
  e2e::Run run;
  run.exe = "/bin/bash";
  run.withoutLauncher = true;
  run.locale = {};
  // parallel keeps its files under HOME: the case's folder, not the user's.
  run.env = {{"HOME", dir + "/home"}};
  run.args = {"-c",
              "mkdir home && " + exe + " big.csv /SI2 /OI3 one.csv >/dev/null && "
              "parallel --pipepart -k -a big.csv --block 200k " + exe +
                  " - /SI2 /OI3 - > parts.csv 2> summaries.txt; echo \"exit $?\"; "
                  "grep -c '^" + std::string(am::kSummaryOutputFile.utf8) + "-$' summaries.txt"};
  const e2e::Result r = e2e::RunIn(dir, run);
  const std::string one = e2e::ReadFile(dir + "/one.csv");
  const std::string parts = e2e::ReadFile(dir + "/parts.csv");
  SCOPED_TRACE("in " + dir + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err);
  // Every part printed one summary: the file was cut into several.
  const int summaries = std::atoi(r.out.substr(r.out.find('\n') + 1).c_str());
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "exit 0");
  EXPECT_GE(summaries, 10);
  EXPECT_GT(one.size(), 512u * 1024u);
  EXPECT_TRUE(parts == one) << "parts: " << parts.size() << " bytes, one run: " << one.size();
  if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
}

}  // namespace
