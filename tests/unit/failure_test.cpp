#include "runtime/failure.h"

#include <gtest/gtest.h>

#include "runtime/messages.h"

namespace {

TEST(IoErrorMessage, MapsKnownNumbersAndShowsOthers) {
  const struct {
    rt::Error error;
    std::string message;
  } cases[] = {
      {.error = {.number = 2}, .message = std::string(rt::msg::kFileNotFound.sjis)},
      {.error = {.number = 3}, .message = std::string(rt::msg::kPathNotFound.sjis)},
      {.error = {.number = 4}, .message = std::string(rt::msg::kTooManyOpenFiles.sjis)},
      {.error = {.number = 5}, .message = std::string(rt::msg::kAccessDenied.sjis)},
      {.error = {.number = 100}, .message = std::string(rt::msg::kReadPastEnd.sjis)},
      {.error = {.number = 101}, .message = std::string(rt::msg::kDiskFull.sjis)},
      {.error = {.number = 106}, .message = std::string(rt::msg::kNotANumber.sjis)},
      {.error = {.number = 32}, .message = "I/O \x83\x47\x83\x89\x81\x5B (32)"},
      {.error = {.number = 112}, .message = "I/O \x83\x47\x83\x89\x81\x5B (112)"},
      {.error = {.number = 123}, .message = "I/O \x83\x47\x83\x89\x81\x5B (123)"},
      // A platform number never goes through the table: EIO (5) is not
      // "access denied".
      {.error = {.number = 5, .native = true}, .message = "I/O \x83\x47\x83\x89\x81\x5B (5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.number);
    EXPECT_EQ(rt::IoErrorMessage(c.error).Bytes(), c.message);
  }
}

std::string ReportBytes(std::string_view kind, std::string_view program, std::uint32_t location,
                        std::string_view message) {
  return rt::FailureReport(kind, program, location, rt::Line().Plain(message)).Bytes();
}

// The report's first line in Shift-JIS: "<kind> がモジュール <program> の
// <location> で発生しました。", then the message with a "." added unless its
// last byte is one.
#define MODULE_SJIS " \x82\xAA\x83\x82\x83\x57\x83\x85\x81\x5B\x83\x8B "
#define AT_SJIS " \x82\xCC "
#define OCCURRED_SJIS " \x82\xC5\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n"

TEST(FailureReport, FollowsTheTemplate) {
  const struct {
    const char* why;
    std::string_view kind, program;
    std::uint32_t location;
    std::string_view message;
    std::string report;
  } cases[] = {
      {"the template", "EInOutError", "Rowpluck.exe", 0x4A3Fu, "abc",
       "EInOutError" MODULE_SJIS "Rowpluck.exe" AT_SJIS "00004A3F" OCCURRED_SJIS "abc.\r\n"},
      {"a last dot is not doubled; eight digits at most", "K", "p", 0xFFFFFFFFu, "x.",
       "K" MODULE_SJIS "p" AT_SJIS "FFFFFFFF" OCCURRED_SJIS "x.\r\n"},
      {"a dot inside is no last dot", "K", "p", 0x10u, "a.b",
       "K" MODULE_SJIS "p" AT_SJIS "00000010" OCCURRED_SJIS "a.b.\r\n"},
      {"an empty message gets no dot", "K", "p", 1u, "",
       "K" MODULE_SJIS "p" AT_SJIS "00000001" OCCURRED_SJIS "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ReportBytes(c.kind, c.program, c.location, c.message), c.report);
  }
}

// A console is shown the texts' characters: the report's pieces keep their
// readable form until it is written.
TEST(FailureReport, ShowsTheTextsCharactersOnAConsole) {
  EXPECT_EQ(rt::FailureReport("EInOutError", "R.exe", 0x10u, rt::IoErrorMessage({.number = 112}))
                .Characters(),
            "EInOutError がモジュール R.exe の 00000010 で発生しました。\r\nI/O エラー (112).\r\n");
}

// On a console only the names are made safe: the report's own line ends
// and texts stay, and a file or pipe still gets the name's exact bytes.
TEST(FailureReport, OnAConsoleOnlyTheNameChanges) {
  const std::string program = "R\x1B[31m\t.exe", shownProgram = "R?[31m?.exe";
  const rt::Line report =
      rt::FailureReport("EInOutError", program, 0x10u, rt::IoErrorMessage({.number = 112}));
  auto withShownName = [&](std::string text) {
    const std::size_t at = text.find(program);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) text.replace(at, program.size(), shownProgram);
    return text;
  };
  const struct {
    const char* name;
    rt::Charset cs;
  } charsets[] = {{"UTF-8", rt::Utf8Charset()}, {"Shift-JIS", rt::Cp932Charset()}};
  for (const auto& c : charsets) {
    SCOPED_TRACE(c.name);
    rt::SetActiveCharset(c.cs);
    const rt::Line shown = report.OnConsole(c.cs);
    EXPECT_EQ(shown.Characters(), withShownName(report.Characters()));
    EXPECT_EQ(shown.Bytes(), withShownName(report.Bytes()));
  }
  rt::SetActiveCharset(rt::Cp932Charset());
}

// Every line of the report ends as the platform's console lines end: LF
// beside the UTF-8 texts of a POSIX locale of UTF-8 or ASCII, CR LF beside
// the Shift-JIS texts, also on Windows, whose names come in UTF-8.
TEST(FailureReport, EndsItsLinesAsTheSpellingDoes) {
  const auto system = [](std::string locale, bool windows) {
    rt::SystemEncoding e;
    e.locale = std::move(locale);
    if (windows) {
      e.codePage = 932;
      e.namesInUtf8 = true;
    }
    return e;
  };
  const struct {
    const char* name;
    rt::SystemEncoding system;
    const char* lineEnd;
  } cases[] = {
      {"C.UTF-8", system("C.UTF-8", false), "\n"},
      {"C, a locale nobody set", system("C", false), "\n"},
      {"ja_JP.SJIS", system("ja_JP.SJIS", false), "\r\n"},
      {"Windows", system("", true), "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::SetActiveCharset(rt::CharsetOf(c.system));
    const std::string occurred(rt::Local(rt::msg::kReportOccurred));
    EXPECT_EQ(ReportBytes("K", "p", 1u, "m"),
              "K" + std::string(rt::Local(rt::msg::kReportModule)) + "p" +
                  std::string(rt::Local(rt::msg::kReportAt)) + "00000001" + occurred + c.lineEnd +
                  "m." + c.lineEnd);
  }
  rt::SetActiveCharset(rt::Cp932Charset());
}

}  // namespace
