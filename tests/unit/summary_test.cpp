/*
 * Checks that RunSummaryLines gives seven lines: the input name, five counters and the output
 * name. Each line is a label's bytes in the active charset followed by its value, with the
 * counters right-aligned to the width of the input count. The same cases run under the Shift-JIS
 * and the UTF-8 spellings. The active charset is set back to Shift-JIS at the end.
 */
#include "app/summary.h"

#include <gtest/gtest.h>

#include "app/messages.h"

namespace {

// Builds a RunState that sets only the five counters, in the order the summary prints them.
app::RunState Counters(std::int64_t in, std::int64_t skipped, std::int64_t invalid,
                       std::int64_t unwritten, std::int64_t out) {
  app::RunState s;
  s.InputCount = in;
  s.SkippedCount = skipped;
  s.InvalidSkipCount = invalid;
  s.UnwrittenCount = unwritten;
  s.OutputCount = out;
  return s;
}

// With 250 input lines, every counter is padded with blanks to three characters, so 0 prints as "
// 0". Counts above int32 keep all ten digits.
TEST(RunSummary, PadsCountersToTheWidthOfInputCount) {
  namespace m = app::msg;
  const struct {
    app::RunState state;
    std::vector<std::string> values;  // lines 2 to 6 after their labels
  } cases[] = {
      {Counters(9, 3, 0, 0, 6), {"9", "3", "0", "0", "6"}},
      {Counters(12, 2, 0, 0, 10), {"12", " 2", " 0", " 0", "10"}},
      {Counters(0, 0, 0, 0, 0), {"0", "0", "0", "0", "0"}},
      {Counters(250, 0, 250, 0, 0), {"250", "  0", "250", "  0", "  0"}},
      // Beyond 2^31 lines the counts stay right.
      {Counters(3000000000LL, 1, 0, 2999999998LL, 1),
       {"3000000000", "         1", "         0", "2999999998", "         1"}},
  };
  const rt::Text* labels[] = {&m::kSummaryInputCount, &m::kSummarySkipped,
                              &m::kSummaryInvalidSkip, &m::kSummaryUnwritten,
                              &m::kSummaryOutputCount};
  // The same lines in either spelling of the labels.
  const struct {
    const char* name;
    rt::Charset charset;
    // A pointer to a Text member picks the spelling that goes with the charset, so one loop checks
    // both.
    std::string_view rt::Text::*spelling;
  } charsets[] = {{"Shift-JIS", rt::Cp932Charset(), &rt::Text::sjis},
                  {"UTF-8", rt::Utf8Charset(), &rt::Text::utf8}};
  for (const auto& cs : charsets) {
    SCOPED_TRACE(cs.name);
    rt::SetActiveCharset(cs.charset);
    auto label = [&](const rt::Text& t) { return std::string(t.*cs.spelling); };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.values[0]);
      std::vector<std::string> lines;
      for (const rt::Line& l : app::RunSummaryLines("in.txt", "in.csv", c.state))
        lines.push_back(l.Bytes());
      ASSERT_EQ(lines.size(), 7u);
      EXPECT_EQ(lines[0], label(m::kSummaryInputFile) + "in.txt");
      for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i + 1], label(*labels[i]) + c.values[i]);
      EXPECT_EQ(lines[6], label(m::kSummaryOutputFile) + "in.csv");
    }
  }
  // Sets the active charset back to Shift-JIS after the loop changed it.
  rt::SetActiveCharset(rt::Cp932Charset());
  // Eight double-byte characters and " = ": 19 bytes in Shift-JIS, and in
  // UTF-8 eight characters of three bytes each, as wide as each other.
  for (const rt::Text* t : labels) {
    // Equal byte lengths keep the values in one column. In Shift-JIS, 8 double-byte characters
    // plus " = " make 16 + 3 = 19 bytes. In UTF-8 they make 8 × 3 + 3 = 27 bytes.
    EXPECT_EQ(t->sjis.size(), 19u);
    EXPECT_EQ(t->utf8.size(), 27u);
  }
  for (const rt::Text* t : {&m::kSummaryInputFile, &m::kSummaryOutputFile}) {
    EXPECT_EQ(t->sjis.size(), 19u);
    EXPECT_EQ(t->utf8.size(), 27u);
  }
}

}  // namespace
