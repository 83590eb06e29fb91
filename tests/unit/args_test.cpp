#include "runtime/args.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheConsoleRules) {
  const struct {
    const char* line;  // after the program name "p "
    Args args;
  } cases[] = {
      {"a \"\" b", {"a", "b"}},
      {"\"\" \"\"", {}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"a b", {"a b"}},
      {"a\tb", {"a", "b"}},
      {"a \"", {"a"}},
      {"x\\\"y z\"", {"x\\y z"}},
      {"  in.txt   /SL1\r\n out.csv ", {"in.txt", "/SL1", "out.csv"}},
      {"\x01\x1F" "a", {"a"}},
      {"\"\"\"\"a", {"a"}},
      {"", {}},
      // The second byte of 表 (0x95 0x5C) and of a character ending in
      // 0x20 or 0x22 never splits or quotes.
      {"\x95\x5C.txt", {"\x95\x5C.txt"}},
      {"\x81\x20x y", {"\x81\x20x", "y"}},
      {"\x81\x22x y", {"\x81\x22x", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Args all = rt::SplitCommandLine(std::string("p ") + c.line, rt::Cp932Charset());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0], "p");
    EXPECT_EQ(Args(all.begin() + 1, all.end()), c.args);
  }
}

TEST(SplitCommandLine, QuotedProgramNameIsOneArgument) {
  EXPECT_EQ(rt::SplitCommandLine("\"C:\\Program Files\\Rowpluck.exe\" in.txt", rt::Cp932Charset()),
            (Args{"C:\\Program Files\\Rowpluck.exe", "in.txt"}));
}

TEST(ArgumentsFromArgv, DropsEmptyArgumentsAndQuotes) {
  const char* argv[] = {"Rowpluck", "in.txt", "", "\"", "a\"b\"", "/SL1"};
  EXPECT_EQ(rt::ArgumentsFromArgv(6, argv), (Args{"in.txt", "ab", "/SL1"}));
}

}  // namespace

namespace {

// Which bytes pair with the next one is the charset's to say: a blank or a
// quote after a lead byte belongs to its character.
TEST(SplitCommandLine, StepsByTheCharset) {
  std::array<bool, 256> from81ToFE{};
  for (unsigned b = 0x81; b <= 0xFE; ++b) from81ToFE[b] = true;
  const struct {
    const char* charset;
    rt::Charset cs;
    const char* line;
    Args args;
  } cases[] = {
      // E9 is é in code page 1252 and a lead byte in 932.
      {"1252", rt::CodePageCharset({}), "\xE9 x", {"\xE9", "x"}},
      {"932", rt::Cp932Charset(), "\xE9 x", {"\xE9 x"}},
      // FD opens a character in code page 950, not in 932.
      {"950", rt::CodePageCharset(from81ToFE), "\xFD\" x", {"\xFD\"", "x"}},
      {"932", rt::Cp932Charset(), "\xFD\" x", {"\xFD x"}},
      // あ (E3 81 82) followed by a blank.
      {"UTF-8", rt::Utf8Charset(), "\xE3\x81\x82 x", {"\xE3\x81\x82", "x"}},
      {"932", rt::Cp932Charset(), "\xE3\x81\x82 x", {"\xE3\x81\x82 x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.line);
    Args all = rt::SplitCommandLine(std::string("p ") + c.line, c.cs);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(Args(all.begin() + 1, all.end()), c.args);
  }
}

}  // namespace
