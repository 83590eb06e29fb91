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
  int codePage;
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
    return e2e::Summary(in, out, 1, 0, 0, 0, 1);
  };
  return {
      // Not in code page 1252: the ANSI command line holds '?' there, and a
      // first argument beginning with '?' asks for the usage screen.
      {"Hiragana1252", 1252, {{"あ.txt", kIn}}, {"あ.txt"}, "", 0, summary("?.txt", "?.csv"),
       {{"あ.txt", kIn}, {"あ.csv", kIn}}},
      {"Katakana1252", 1252, {{"データ.txt", kIn}}, {"データ.txt"}, "", 0,
       summary("???.txt", "???.csv"), {{"データ.txt", kIn}, {"データ.csv", kIn}}},
      // Look-alikes that would split the argument or name another folder.
      {"FullWidthQuote1252", 1252, {{"x＂ y.txt", kIn}}, {"x＂ y.txt"}, "", 0,
       summary("x? y.txt", "x? y.csv"), {{"x＂ y.txt", kIn}, {"x＂ y.csv", kIn}}},
      {"FullWidthSolidus1252", 1252, {{"a／b.txt", kIn}}, {"a／b.txt"}, "", 0,
       summary("a?b.txt", "a?b.csv"), {{"a／b.txt", kIn}, {"a／b.csv", kIn}}},
      {"LatinIn932", 932, {{"café.txt", kIn}}, {"café.txt"}, "", 0,
       summary("caf?.txt", "caf?.csv"), {{"café.txt", kIn}, {"café.csv", kIn}}},
      // Outside the basic plane: two UTF-16 units, each a '?' in the code page.
      {"EmojiIn932", 932, {{"x😀.txt", kIn}}, {"x😀.txt"}, "", 0, summary("x??.txt", "x??.csv"),
       {{"x😀.txt", kIn}, {"x😀.csv", kIn}}},
      {"HangulIn932", 932, {{"한국.txt", kIn}}, {"한국.txt"}, "", 0, summary("??.txt", "??.csv"),
       {{"한국.txt", kIn}, {"한국.csv", kIn}}},
      {"YenSignIn932", 932, {{"a¥b.txt", kIn}}, {"a¥b.txt"}, "", 0,
       summary("a?b.txt", "a?b.csv"), {{"a¥b.txt", kIn}, {"a¥b.csv", kIn}}},
      // Best fit would read e.txt and write e.csv.
      {"AccentedBesideItsLookAlike932", 932, {{"é.txt", "E\r\n"}, {"e.txt", "e\r\n"}}, {"é.txt"},
       "", 0, summary("?.txt", "?.csv"),
       {{"é.txt", "E\r\n"}, {"e.txt", "e\r\n"}, {"é.csv", "E\r\n"}}},
      {"OutputNameHangul932", 932, {{"t.txt", kIn}}, {"t.txt", "한국.csv"}, "", 0,
       summary("t.txt", "??.csv"), {{"t.txt", kIn}, {"한국.csv", kIn}}},
      {"OutputNameAccented932", 932, {{"t.txt", kIn}}, {"t.txt", "é.csv"}, "", 0,
       summary("t.txt", "?.csv"), {{"t.txt", kIn}, {"é.csv", kIn}}},
      // The system's prefix of a literal path: its '?' is no pattern, and an
      // existing output is asked about.
      {"LiteralPathOutputIsAskedAbout", 0, {{"t.txt", kIn}, {"keep.csv", "KEEP"}},
       {"t.txt", "/OL1", "\\\\?\\" + dir + "\\keep.csv"}, "n\r\n", 99,
       e2e::Question("\\\\?\\" + dir + "\\keep.csv") + e2e::Line(conkit::msg::kGiveParamsAgain),
       {{"t.txt", kIn}, {"keep.csv", "KEEP"}}},
      {"LiteralPathOutputConfirmed", 0, {{"t.txt", kIn}, {"keep.csv", "KEEP"}},
       {"t.txt", "\\\\?\\" + dir + "\\keep.csv"}, "y\r\n", 0,
       e2e::Question("\\\\?\\" + dir + "\\keep.csv") + summary("t.txt", "\\\\?\\" + dir + "\\keep.csv"),
       {{"t.txt", kIn}, {"keep.csv", kIn}}},
      {"LiteralPathInput", 0, {{"t.txt", kIn}}, {"\\\\?\\" + dir + "\\t.txt"}, "", 0,
       summary("\\\\?\\" + dir + "\\t.txt", "\\\\?\\" + dir + "\\t.csv"), {{"t.txt", kIn}, {"t.csv", kIn}}},
      {"PathOver300Characters", 0, {{kLongFolder + "/" + kLongFile + ".txt", kIn}},
       {longName + ".txt"}, "", 0, summary(longName + ".txt", longName + ".csv"),
       {{kLongFolder + "/" + kLongFile + ".txt", kIn}, {kLongFolder + "/" + kLongFile + ".csv", kIn}}},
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
    c.windowsOnly = true;
    c.codePage = row.codePage;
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
