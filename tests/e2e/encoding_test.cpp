// End-to-end cases of the platform's text encoding. The POSIX build follows
// its locale: a UTF-8 locale, and the ASCII of C and POSIX, give UTF-8
// texts and UTF-8 file-name rules, every other locale exactly the Shift-JIS
// bytes and code page 932 rules of the Windows build. The Windows build follows its ANSI code page in file
// names and keeps its Shift-JIS texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "runtime/charset.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Files;
using e2e::Line;
using e2e::T;
namespace am = app::msg;
namespace cm = conkit::msg;

// Names in UTF-8 and, where they stand as Shift-JIS bytes, in code page 932.
#define A_UTF8 "\xE3\x81\x82"                           // あ
#define DATA_UTF8 "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"  // データ
#define HYO_UTF8 "\xE8\xA1\xA8"                         // 表
#define SO_UTF8 "\xE3\x82\xBD"                          // ソ
#define HYO_SJIS "\x95\x5C"                             // 表
#define SO_SJIS "\x83\x5C"                              // ソ
#define URIAGE_UTF8 "\xE5\xA3\xB2\xE4\xB8\x8A"            // 売上: 上 ends in 8A

struct Locale {
  const char* name;
  std::vector<std::string> variables;
  bool utf8;
};

// Shift-JIS by a locale's name (not installed here), C (ASCII: a locale
// nobody set), no locale variable at all, the built-in UTF-8 locale, and a
// UTF-8 locale whose data is not installed: its name alone says UTF-8.
const Locale kLocales[] = {
    {.name = "ja_JP.SJIS", .variables = {"LC_ALL=ja_JP.SJIS"}, .utf8 = false},
    {.name = "C", .variables = {"LC_ALL=C"}, .utf8 = true},
    {.name = "no locale", .variables = {}, .utf8 = true},
    {.name = "C.UTF-8", .variables = {"LANG=C.UTF-8"}, .utf8 = true},
    {.name = "xx_YY.UTF-8", .variables = {"LC_ALL=xx_YY.UTF-8"}, .utf8 = true},
};

using e2e::Case;

const std::string kInput = "a,b\n";
const std::string kCopied = "a,b\r\n";

// The default output name of each input name, by the locale's rules.
struct NameRow {
  const char* input;
  const char* inSjis;  // the output under ja_JP.SJIS (code page 932 rules)
  const char* inUtf8;  // the output under a UTF-8 locale
};
const NameRow kNames[] = {
    {.input = "in.txt", .inSjis = "in.csv", .inUtf8 = "in.csv"},
    // あ is E3 81 82 and 上 ends in 8A: under code page 932 rules the last
    // of them is a lead byte, but no second byte is below 0x40, so the dot
    // and the slash after it keep their part.
    {.input = A_UTF8 ".txt", .inSjis = A_UTF8 ".csv", .inUtf8 = A_UTF8 ".csv"},
    {.input = URIAGE_UTF8 ".txt", .inSjis = URIAGE_UTF8 ".csv", .inUtf8 = URIAGE_UTF8 ".csv"},
    {.input = "2026.04." URIAGE_UTF8 "/ledger",
     .inSjis = "2026.04." URIAGE_UTF8 "/ledger.csv",
     .inUtf8 = "2026.04." URIAGE_UTF8 "/ledger.csv"},
    {.input = DATA_UTF8 ".txt", .inSjis = DATA_UTF8 ".csv", .inUtf8 = DATA_UTF8 ".csv"},
    {.input = HYO_UTF8 ".txt", .inSjis = HYO_UTF8 ".csv", .inUtf8 = HYO_UTF8 ".csv"},
    {.input = "data." SO_UTF8, .inSjis = "data.csv", .inUtf8 = "data.csv"},
    // Shift-JIS names keep the code page 932 rules under ja_JP.SJIS: the 0x5C of 表
    // and ソ is their second byte. In UTF-8 it is a backslash.
    {.input = HYO_SJIS ".txt", .inSjis = HYO_SJIS ".csv", .inUtf8 = HYO_SJIS ".csv"},
    {.input = "data." SO_SJIS, .inSjis = "data.csv", .inUtf8 = "data." SO_SJIS ".csv"},
};

std::vector<Case> CasesIn(const Locale& locale) {
  // Every expected text in the spelling this locale writes.
  e2e::Spelling spelling(locale.utf8);
  std::vector<Case> cases;
  auto add = [&](std::string name, Files before, std::vector<std::string> args, std::string out,
                 std::string err, int exitCode, Files after, std::string answer = "") {
    e2e::Run run;
    run.args = std::move(args);
    run.locale = locale.variables;
    if (!answer.empty()) {
      run.stdinMode = e2e::Stdin::Bytes;
      run.stdinBytes = answer;
    }
    cases.push_back({.name = std::string(locale.name) + ": " + name,
                     .before = std::move(before),
                     .run = run,
                     .out = std::move(out),
                     .err = std::move(err),
                     .exitCode = exitCode,
                     .after = std::move(after)});
  };

  for (const NameRow& n : kNames) {
    const std::string output = locale.utf8 ? n.inUtf8 : n.inSjis;
    add(std::string("summary and output name of ") + e2e::Escape(n.input), {{n.input, kInput}},
        {n.input}, e2e::Summary(n.input, output, {.InputCount = 1, .OutputCount = 1}), "", 0,
        {{n.input, kInput}, {output, kCopied}});
  }
  add("usage screen", {}, {}, e2e::UsageScreen(""), "", 0, {});
  add("guard message", {}, {"none.txt"}, Line(T(am::kInputLabel) + T(cm::kFileMissing)), "", 99,
      {});
  add("too many parameters", {}, {"a", "b", "c", "d", "e", "f", "g"}, Line(cm::kTooManyParams), "",
      99, {});
  const Files existing = {{"in.txt", kInput}, {"in.csv", "old"}};
  add("question refused", existing, {"in.txt"},
      e2e::Question("in.csv") + Line(cm::kGiveParamsAgain), "", 99, existing, "n\n");
  add("question confirmed", existing, {"in.txt"},
      e2e::Question("in.csv") + e2e::Summary("in.txt", "in.csv", {.InputCount = 1,
                                                                  .OutputCount = 1}), "", 0,
      {{"in.txt", kInput}, {"in.csv", kCopied}}, "y\n");
  add("output cannot be created", {{"in.txt", kInput}}, {"in.txt", "no/such/dir.csv"},
      Line(am::kCannotOverwriteOutput), "", 99, {{"in.txt", kInput}});
  add("failure report", {{"in.txt", kInput}}, {"in.txt", "/dev/full"},
      e2e::Question("/dev/full"), e2e::Report(e2e::IoError(112)), 1, {{"in.txt", kInput}}, "y\n");
  return cases;
}

std::vector<Case> AllCases() {
  std::vector<Case> all;
  for (const Locale& l : kLocales)
    for (Case& c : CasesIn(l)) all.push_back(std::move(c));
  return all;
}

class InLocale : public testing::TestWithParam<Case> {};

TEST_P(InLocale, BytesExitCodeAndFiles) {
  if (e2e::WindowsTarget()) GTEST_SKIP() << "the POSIX build's locales";
  e2e::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, InLocale, testing::ValuesIn(AllCases()), e2e::CaseName);

// The line ends themselves, byte for byte, apart from the expected texts:
// the summary's seven lines and the failure report's three in LF under a
// UTF-8 locale and where none is set, in CR LF under Shift-JIS. The output
// file's line is data and ends in CR LF under every locale.
TEST(LineEnds, FollowTheLocaleOnTheConsoleOnly) {
  if (e2e::WindowsTarget()) GTEST_SKIP() << "the POSIX build's locales";
  const struct {
    const char* name;
    std::vector<std::string> locale;
    const char* end;
  } rows[] = {
      {.name = "C.UTF-8", .locale = {"LC_ALL=C.UTF-8"}, .end = "\n"},
      {.name = "no locale", .locale = {}, .end = "\n"},
      {.name = "ja_JP.SJIS", .locale = {"LC_ALL=ja_JP.SJIS"}, .end = "\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string dir = e2e::MakeWorkdir();
    e2e::WriteFile(dir + "/in.txt", "a,b\n");
    e2e::Run run{.args = {"in.txt", "/SI1", "out.csv"}};
    run.locale = row.locale;
    const e2e::Result summary = e2e::RunIn(dir, run);
    run.args = {"in.txt", "/dev/full"};
    run.stdinMode = e2e::Stdin::Bytes;
    run.stdinBytes = "y\n";
    const e2e::Result report = e2e::RunIn(dir, run);
    auto count = [](const std::string& text, const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    const std::string end = row.end;
    EXPECT_EQ(count(summary.out, "\n"), 7u) << e2e::Escape(summary.out);
    EXPECT_EQ(count(summary.out, end), 7u) << e2e::Escape(summary.out);
    EXPECT_EQ(count(summary.out, "\r"), end.size() == 2 ? 7u : 0u);
    // What `tail -n 1` gives a script: the name and the line end, no more.
    EXPECT_EQ(e2e::Escape(summary.out.substr(summary.out.rfind(' ') + 1)),
              e2e::Escape("out.csv" + end));
    EXPECT_EQ(count(report.err, "\n"), 3u) << e2e::Escape(report.err);
    EXPECT_EQ(count(report.err, end), 3u) << e2e::Escape(report.err);
    EXPECT_EQ(count(report.err, "\r"), end.size() == 2 ? 3u : 0u);
    EXPECT_EQ(e2e::ReadFile(dir + "/out.csv"), "b\r\n");
    if (!testing::Test::HasFailure()) e2e::Cleanup(dir);
  }
}

// Which variable decides, as the C library reads them: LC_ALL, then
// LC_CTYPE, then LANG; an empty one counts as not set; no other category
// matters.
std::vector<Case> LocaleVariableCases() {
  const struct {
    const char* name;
    std::vector<std::string> variables;
    bool utf8;
  } rows[] = {
      {.name = "none set", .variables = {}, .utf8 = true},
      {.name = "LC_ALL alone", .variables = {"LC_ALL=C.UTF-8"}, .utf8 = true},
      {.name = "LC_ALL over LANG, C", .variables = {"LANG=C.UTF-8", "LC_ALL=C"}, .utf8 = true},
      {.name = "LC_ALL over LANG, Shift-JIS",
       .variables = {"LANG=C.UTF-8", "LC_ALL=ja_JP.SJIS"},
       .utf8 = false},
      {.name = "POSIX", .variables = {"LC_ALL=POSIX"}, .utf8 = true},
      {.name = "LC_CTYPE over LANG, not installed",
       .variables = {"LANG=ja_JP.SJIS", "LC_CTYPE=xx_YY.utf8"},
       .utf8 = true},
      {.name = "LC_CTYPE over LANG, C",
       .variables = {"LANG=ja_JP.SJIS", "LC_CTYPE=C"},
       .utf8 = true},
      {.name = "LC_CTYPE over LANG, Shift-JIS",
       .variables = {"LANG=C", "LC_CTYPE=ja_JP.SJIS"},
       .utf8 = false},
      // The locale named first wins even when its data is not installed.
      {.name = "LC_ALL over LC_CTYPE, not installed",
       .variables = {"LC_ALL=xx_YY.UTF-8", "LC_CTYPE=ja_JP.SJIS"},
       .utf8 = true},
      {.name = "empty LC_ALL, LC_CTYPE",
       .variables = {"LC_ALL=", "LC_CTYPE=C.UTF-8"},
       .utf8 = true},
      // An empty variable is no locale: the next one decides.
      {.name = "empty LC_ALL, LANG Shift-JIS",
       .variables = {"LC_ALL=", "LANG=ja_JP.SJIS"},
       .utf8 = false},
      {.name = "empty LC_ALL, LANG not installed",
       .variables = {"LC_ALL=", "LANG=xx_YY.UTF-8"},
       .utf8 = true},
      {.name = "LANG EUC-JP", .variables = {"LANG=ja_JP.eucJP"}, .utf8 = false},
      {.name = "LANG Shift-JIS", .variables = {"LANG=ja_JP.SJIS"}, .utf8 = false},
      {.name = "codeset with a modifier", .variables = {"LANG=xx_YY.Utf8@euro"}, .utf8 = true},
      {.name = "LC_MESSAGES no matter, empty LC_ALL",
       .variables = {"LC_MESSAGES=ja_JP.SJIS", "LC_ALL="},
       .utf8 = true},
      {.name = "LC_MESSAGES no matter, LANG",
       .variables = {"LC_MESSAGES=C.UTF-8", "LANG=ja_JP.SJIS"},
       .utf8 = false},
  };
  std::vector<Case> cases;
  for (const auto& row : rows) {
    e2e::Spelling spelling(row.utf8);
    Case c;
    c.name = row.name;
    c.run.args = {"none.txt"};
    c.run.locale = row.variables;
    c.out = Line(T(am::kInputLabel) + T(cm::kFileMissing));
    c.exitCode = 99;
    c.only = e2e::Only::Posix;
    cases.push_back(c);
  }
  return cases;
}

class LocaleVariables : public testing::TestWithParam<Case> {};

TEST_P(LocaleVariables, DecideAsTheCLibraryReadsThem) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, LocaleVariables, testing::ValuesIn(LocaleVariableCases()),
                         e2e::CaseName);

// The Windows build steps through names by the lead bytes of the ANSI code
// page it runs in (ROWPLUCK_CODEPAGE tells the suite which); its texts stay
// Shift-JIS. é is E9 in code page 1252, a lead byte in 932.
std::vector<Case> CodePageCases() {
  const struct {
    e2e::Only only;
    const char* input;
    const char* output;
  } rows[] = {
      {.only = e2e::Only::WindowsCp1252, .input = "\xE9.txt", .output = "\xE9.csv"},
      {.only = e2e::Only::WindowsCp1252, .input = "caf\xE9.dat.txt", .output = "caf\xE9.dat.csv"},
      {.only = e2e::Only::WindowsCp932, .input = HYO_SJIS ".txt", .output = HYO_SJIS ".csv"},
      {.only = e2e::Only::WindowsCp932, .input = "data." SO_SJIS, .output = "data.csv"},
  };
  std::vector<Case> cases;
  for (const auto& row : rows) {
    Case c;
    c.name = std::string(row.only == e2e::Only::WindowsCp932 ? "code page 932 " : "code page 1252 ") +
             e2e::Escape(row.input);
    c.before = {{row.input, kInput}};
    c.run.args = {row.input};
    c.out = e2e::Summary(row.input, row.output, {.InputCount = 1, .OutputCount = 1});
    c.after = {{row.input, kInput}, {row.output, kCopied}};
    c.only = row.only;
    cases.push_back(c);
  }
  return cases;
}

class WindowsCodePage : public testing::TestWithParam<Case> {};

TEST_P(WindowsCodePage, NamesFollowTheAnsiCodePage) { e2e::Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Names, WindowsCodePage, testing::ValuesIn(CodePageCases()), e2e::CaseName);

}  // namespace
