#include "conkit/banner.h"

#include <gtest/gtest.h>

#include "app/messages.h"
#include "conkit/guards.h"

namespace {

TEST(Banner, VersionTextIs59BytesForRowpluck) {
  std::string v = conkit::VersionText("Rowpluck", "1", "0", "", "");
  EXPECT_EQ(v, "\"Rowpluck.exe\" for command-prompt of WindowsXP  version 1.0");
  EXPECT_EQ(v.size(), 59u);
  // The last three parts are appended with no separator: "10", "b" and "x" give "2.10bx".
  EXPECT_EQ(conkit::VersionText("T", "2", "10", "b", "x"),
            "\"T.exe\" for command-prompt of WindowsXP  version 2.10bx");
}

TEST(Banner, NameMismatchNotice) {
  const struct {
    const char* actual;
    const char* suffix;
    const char* notice;
  } cases[] = {
      {"Rowpluck.exe", ".exe", ""},
      {"ROWPLUCK.EXE", ".exe", ""},
      {"rowpluck.Exe", ".exe", ""},
      {"Rowpluck.com", ".exe", " ( \"Rowpluck.com\" is not original name )"},
      {"Rowpluck", ".exe", " ( \"Rowpluck\" is not original name )"},
      {"extract.exe", ".exe", " ( \"extract.exe\" is not original name )"},
      {"Rowpluck", "", ""},
      {"ROWPLUCK", "", ""},
      {"rowpluck", "", ""},
      {"Rowpluck.exe", "", " ( \"Rowpluck.exe\" is not original name )"},
  };
  // The name matches whatever its case. With an empty suffix, only the bare name matches, so
  // "Rowpluck.exe" then gets the notice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actual);
    bool shown = false;
    EXPECT_EQ(conkit::NameMismatchNotice("Rowpluck", " ", c.actual, c.suffix, rt::Cp932Charset(),
                                         &shown)
                  .Bytes(),
              c.notice);
    // The out-flag is set exactly when a notice is returned.
    EXPECT_EQ(shown, *c.notice != '\0');
  }
}

// Only "2006" gives a single year. Any other year becomes "year-2006", even a later one such as
// 2010.
TEST(Banner, RightsTextShowsARangeOnlyForOtherYears) {
  EXPECT_EQ(conkit::RightsText("2006"), "Copyright (C) 2006 Rowpluck Developers. All rights reserved.");
  EXPECT_EQ(conkit::RightsText("2004"),
            "Copyright (C) 2004-2006 Rowpluck Developers. All rights reserved.");
  EXPECT_EQ(conkit::RightsText("2010"),
            "Copyright (C) 2010-2006 Rowpluck Developers. All rights reserved.");
}

TEST(UsageScreen, RowsHaveTheirByteLengths) {
  const struct {
    std::string_view row;
    std::size_t length;
  } rows[] = {
      {app::msg::kUsagePurpose.sjis, 72},     {app::msg::kUsageCall.sjis, 76},
      {app::msg::kUsageSkipLines.sjis, 56},   {app::msg::kUsageSkipItems.sjis, 62},
      {app::msg::kUsageOutputLines.sjis, 58}, {app::msg::kUsageOutputItems.sjis, 64},
      {app::msg::kUsageDefaultOutput.sjis, 74}, {app::msg::kUsageCsvInput.sjis, 76},
  };
  // These sizes count bytes of the .sjis text, not characters.
  for (const auto& r : rows) EXPECT_EQ(r.row.size(), r.length);
}

// Only a lone "y" or "Y" confirms. Blanks, longer words, an empty answer and a two-byte character
// are all refused.
TEST(Guards, OnlyYConfirms) {
  const struct {
    const char* answer;
    bool confirms;
  } cases[] = {
      {.answer = "y", .confirms = true}, {.answer = "Y", .confirms = true}, {.answer = "yes", .confirms = false}, {.answer = "Yes", .confirms = false}, {.answer = " y", .confirms = false},
      {.answer = "y ", .confirms = false}, {.answer = "", .confirms = false}, {.answer = "\x82\x78", .confirms = false}, {.answer = "n", .confirms = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(conkit::IsConfirmation(c.answer), c.confirms);
  }
}

}  // namespace
