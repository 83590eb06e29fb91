#include "runtime/failure.h"

#include <gtest/gtest.h>

#include "runtime/messages.h"

namespace {

TEST(IoErrorMessage, MapsKnownNumbersAndShowsOthers) {
  const struct {
    rt::Error error;
    std::string message;
  } cases[] = {
      {{2, false}, std::string(rt::msg::kFileNotFound.sjis)},
      {{3, false}, std::string(rt::msg::kPathNotFound.sjis)},
      {{4, false}, std::string(rt::msg::kTooManyOpenFiles.sjis)},
      {{5, false}, std::string(rt::msg::kAccessDenied.sjis)},
      {{100, false}, std::string(rt::msg::kReadPastEnd.sjis)},
      {{101, false}, std::string(rt::msg::kDiskFull.sjis)},
      {{106, false}, std::string(rt::msg::kNotANumber.sjis)},
      {{32, false}, "I/O \x83\x47\x83\x89\x81\x5B (32)"},
      {{112, false}, "I/O \x83\x47\x83\x89\x81\x5B (112)"},
      {{123, false}, "I/O \x83\x47\x83\x89\x81\x5B (123)"},
      // A platform number never goes through the table: EIO (5) is not
      // "access denied".
      {{5, true}, "I/O \x83\x47\x83\x89\x81\x5B (5)"},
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

TEST(FailureReport, FollowsTheTemplate) {
  EXPECT_EQ(ReportBytes("EInOutError", "Rowpluck.exe", 0x4A3Fu, "abc"),
            "EInOutError \x82\xAA\x83\x82\x83\x57\x83\x85\x81\x5B\x83\x8B Rowpluck.exe \x82\xCC "
            "00004A3F \x82\xC5\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\nabc.\r\n");
  // Only a last byte "." suppresses the added one; an empty message gets none.
  EXPECT_EQ(ReportBytes("K", "p", 0xFFFFFFFFu, "x.").substr(0, 1), "K");
  std::string dotted = ReportBytes("K", "p", 0xFFFFFFFFu, "x.");
  EXPECT_EQ(dotted.substr(dotted.size() - 4), "x.\r\n");
  EXPECT_NE(dotted.find("FFFFFFFF"), std::string::npos);
  std::string empty = ReportBytes("K", "p", 1u, "");
  EXPECT_EQ(empty.substr(empty.size() - 4), "\r\n\r\n");
}

// A console is shown the texts' characters: the report's pieces keep their
// readable form until it is written.
TEST(FailureReport, ShowsTheTextsCharactersOnAConsole) {
  EXPECT_EQ(rt::FailureReport("EInOutError", "R.exe", 0x10u, rt::IoErrorMessage({112, false}))
                .Characters(),
            "EInOutError がモジュール R.exe の 00000010 で発生しました。\r\nI/O エラー (112).\r\n");
}

}  // namespace
