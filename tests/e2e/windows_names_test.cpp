// End-to-end cases of names on Windows: every name the system holds reaches
// its file, whatever the ANSI code page can hold. The arguments are given
// as the host spells them (UTF-8), so that Wine hands the program the
// system's UTF-16 command line; a program that took the ANSI copy would get
// look-alikes ("?" for あ, '"' for a full-width quote, '\' for a yen sign)
// and miss its file, or find another one. What the summary prints to a file
// stays in the code page's bytes, with '?' for what it cannot hold.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Files;

// A path of more than 300 characters below the case's folder.
const std::string kLongFolder = std::string(60, 'a') + "/" + std::string(60, 'b') + "/" +
                                std::string(60, 'c') + "/" + std::string(60, 'd');
const std::string kLongFile = std::string(40, 'f');

struct Row {
  const char* name;
  e2e::Only only;  // the Windows build, in one code page or in any
  Files before;                    // host names -> bytes
  std::vector<std::string> args;   // host spelling; e2e::kWorkdir is the folder as the program spells it
  std::string answer;              // standard input
  int exitCode;
  std::string out;                 // the code page's bytes; e2e::kWorkdir as above
  Files after;                     // host names -> bytes
};

const std::string kIn = "a,b\r\n";

std::string Windows(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::vector<Row> Rows() {
  const std::string dir = e2e::kWorkdir;
  const std::string longName = dir + "\\" + Windows(kLongFolder) + "\\" + kLongFile;
  auto summary = [](const std::string& in, const std::string& out) {
    return e2e::Summary(in, out, {.InputCount = 1, .OutputCount = 1});
  };
  return {
      // Not in code page 1252: the ANSI command line holds '?' there, and a
      // first argument beginning with '?' asks for the usage screen.
      {.name = "Hiragana1252",
       .only = e2e::Only::WindowsCp1252,
       .before = {{"あ.txt", kIn}},
       .args = {"あ.txt"},
       .out = summary("?.txt", "?.csv"),
       .after = {{"あ.txt", kIn}, {"あ.csv", kIn}}},
      {.name = "Katakana1252",
       .only = e2e::Only::WindowsCp1252,
       .before = {{"データ.txt", kIn}},
       .args = {"データ.txt"},
       .out = summary("???.txt", "???.csv"),
       .after = {{"データ.txt", kIn}, {"データ.csv", kIn}}},
      // Look-alikes that would split the argument or name another folder.
      {.name = "FullWidthQuote1252",
       .only = e2e::Only::WindowsCp1252,
       .before = {{"x＂ y.txt", kIn}},
       .args = {"x＂ y.txt"},
       .out = summary("x? y.txt", "x? y.csv"),
       .after = {{"x＂ y.txt", kIn}, {"x＂ y.csv", kIn}}},
      {.name = "FullWidthSolidus1252",
       .only = e2e::Only::WindowsCp1252,
       .before = {{"a／b.txt", kIn}},
       .args = {"a／b.txt"},
       .out = summary("a?b.txt", "a?b.csv"),
       .after = {{"a／b.txt", kIn}, {"a／b.csv", kIn}}},
      {.name = "LatinIn932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"café.txt", kIn}},
       .args = {"café.txt"},
       .out = summary("caf?.txt", "caf?.csv"),
       .after = {{"café.txt", kIn}, {"café.csv", kIn}}},
      // Outside the basic plane: two UTF-16 units, each a '?' in the code page.
      {.name = "EmojiIn932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"x😀.txt", kIn}},
       .args = {"x😀.txt"},
       .out = summary("x??.txt", "x??.csv"),
       .after = {{"x😀.txt", kIn}, {"x😀.csv", kIn}}},
      {.name = "HangulIn932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"한국.txt", kIn}},
       .args = {"한국.txt"},
       .out = summary("??.txt", "??.csv"),
       .after = {{"한국.txt", kIn}, {"한국.csv", kIn}}},
      {.name = "YenSignIn932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"a¥b.txt", kIn}},
       .args = {"a¥b.txt"},
       .out = summary("a?b.txt", "a?b.csv"),
       .after = {{"a¥b.txt", kIn}, {"a¥b.csv", kIn}}},
      // Best fit would read e.txt and write e.csv.
      {.name = "AccentedBesideItsLookAlike932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"é.txt", "E\r\n"}, {"e.txt", "e\r\n"}},
       .args = {"é.txt"},
       .out = summary("?.txt", "?.csv"),
       .after = {{"é.txt", "E\r\n"}, {"e.txt", "e\r\n"}, {"é.csv", "E\r\n"}}},
      // Names travel as UTF-8 inside the program, whatever the code page:
      // read with its lead bytes, the last byte of あ (0x82) would take the
      // '\\' after it as its second byte, and the folder's ".あ" would pass
      // for the file's extension (x.csv).
      {.name = "FolderWithHiraganaExtension932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"x.あ/file", kIn}},
       .args = {"x.あ\\file"},
       .out = summary("x.\x82\xA0\\file", "x.\x82\xA0\\file.csv"),
       .after = {{"x.あ/file", kIn}, {"x.あ/file.csv", kIn}}},
      {.name = "OutputNameHangul932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"t.txt", kIn}},
       .args = {"t.txt", "한국.csv"},
       .out = summary("t.txt", "??.csv"),
       .after = {{"t.txt", kIn}, {"한국.csv", kIn}}},
      {.name = "OutputNameAccented932",
       .only = e2e::Only::WindowsCp932,
       .before = {{"t.txt", kIn}},
       .args = {"t.txt", "é.csv"},
       .out = summary("t.txt", "?.csv"),
       .after = {{"t.txt", kIn}, {"é.csv", kIn}}},
      // Windows programs take no dash options: these are names of files.
      {.name = "DashHelpIsAFile",
       .only = e2e::Only::Windows,
       .before = {{"--help", kIn}},
       .args = {"--help"},
       .out = summary("--help", "--help.csv"),
       .after = {{"--help", kIn}, {"--help.csv", kIn}}},
      {.name = "DashHIsAFile",
       .only = e2e::Only::Windows,
       .before = {{"-h", kIn}},
       .args = {"-h"},
       .out = summary("-h", "-h.csv"),
       .after = {{"-h", kIn}, {"-h.csv", kIn}}},
      {.name = "DashVersionIsAFile",
       .only = e2e::Only::Windows,
       .before = {{"--version", kIn}},
       .args = {"--version"},
       .out = summary("--version", "--version.csv"),
       .after = {{"--version", kIn}, {"--version.csv", kIn}}},
      // The system's prefix of a literal path: its '?' is no pattern, and an
      // existing output is asked about.
      {.name = "LiteralPathOutputIsAskedAbout",
       .only = e2e::Only::Windows,
       .before = {{"t.txt", kIn}, {"keep.csv", "KEEP"}},
       .args = {"t.txt", "/OL1", "\\\\?\\" + dir + "\\keep.csv"},
       .answer = "n\r\n",
       .exitCode = 99,
       .out = e2e::Question("\\\\?\\" + dir + "\\keep.csv") + e2e::Line(conkit::msg::kGiveParamsAgain),
       .after = {{"t.txt", kIn}, {"keep.csv", "KEEP"}}},
      {.name = "LiteralPathOutputConfirmed",
       .only = e2e::Only::Windows,
       .before = {{"t.txt", kIn}, {"keep.csv", "KEEP"}},
       .args = {"t.txt", "\\\\?\\" + dir + "\\keep.csv"},
       .answer = "y\r\n",
       .out = e2e::Question("\\\\?\\" + dir + "\\keep.csv") + summary("t.txt", "\\\\?\\" + dir + "\\keep.csv"),
       .after = {{"t.txt", kIn}, {"keep.csv", kIn}}},
      {.name = "LiteralPathInput",
       .only = e2e::Only::Windows,
       .before = {{"t.txt", kIn}},
       .args = {"\\\\?\\" + dir + "\\t.txt"},
       .out = summary("\\\\?\\" + dir + "\\t.txt", "\\\\?\\" + dir + "\\t.csv"),
       .after = {{"t.txt", kIn}, {"t.csv", kIn}}},
      {.name = "PathOver300Characters",
       .only = e2e::Only::Windows,
       .before = {{kLongFolder + "/" + kLongFile + ".txt", kIn}},
       .args = {longName + ".txt"},
       .out = summary(longName + ".txt", longName + ".csv"),
       .after = {{kLongFolder + "/" + kLongFile + ".txt", kIn}, {kLongFolder + "/" + kLongFile + ".csv", kIn}}},
  };
}

std::vector<e2e::Case> Cases() {
  std::vector<e2e::Case> cases;
  for (const Row& row : Rows()) {
    e2e::Case c;
    c.name = row.name;
    c.before = row.before;
    c.run.hostArgs = true;
    c.run.args = row.args;
    if (!row.answer.empty()) {
      c.run.stdinMode = e2e::Stdin::Bytes;
      c.run.stdinBytes = row.answer;
    }
    c.out = row.out;
    c.exitCode = row.exitCode;
    c.after = row.after;
    c.only = row.only;
    cases.push_back(c);
  }
  return cases;
}

// Every name the system holds reaches its file, in the code page the case
// names (0: any).
class WindowsNames : public testing::TestWithParam<e2e::Case> {};

TEST_P(WindowsNames, EveryNameReachesItsFile) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Names, WindowsNames, testing::ValuesIn(Cases()), e2e::CaseName);

}  // namespace
