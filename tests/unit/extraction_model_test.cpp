// The model that judges the extraction in the fuzz target, held to the
// rules on its own, without the product.
#include "tests/cases/extraction_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cases/extraction_cases.h"

namespace {

// Every row of the extraction's table, the rows with quoted items
// included, comes out of the model as the table says.
TEST(ExtractionModel, GivesEveryKnownCase) {
  for (const model::ExtractionCase& c : model::ExtractionCases()) {
    SCOPED_TRACE(c.name);
    const model::ExtractionResult got = model::Extract(c.input, c.settings);
    EXPECT_EQ(got.output, c.output);
    EXPECT_EQ(model::Describe(got.counts), model::Describe(c.counts));
  }
}

// How an input falls into records and items when items may be quoted.
TEST(ExtractionModel, ReadsQuotedRecordsItemByItem) {
  using Records = std::vector<model::QuotedRecord>;
  const struct {
    const char* name;
    std::string input;
    Records records;
  } kCases[] = {
      {"a comma inside quotes", "\"1,234\",x\r\n", {{"\"1,234\"", "x"}}},
      {"a doubled quote", "a,\"b\"\"c,d\",e", {{"a", "\"b\"\"c,d\"", "e"}}},
      {"a lf inside quotes", "k,\"1\n2\",z\r\nn\r\n", {{"k", "\"1\n2\"", "z"}, {"n"}}},
      {"a cr lf inside quotes", "k,\"1\r\n2\",z\r\n", {{"k", "\"1\r\n2\"", "z"}}},
      {"a cr inside quotes and one outside", "\"a\rb\"\r,c", {{"\"a\rb\"", "c"}}},
      {"quotes not first in an item", "5\",ab\"c\n", {{"5\"", "ab\"c"}}},
      {"after the closing quote", "\"a\"b\"c,d", {{"\"a\"b\"c", "d"}}},
      {"a quote left open", "a,\"b,c\nd\r\n", {{"a", "\"b,c\nd\r\n"}}},
      {"0x1a inside quotes", "a,\"b\x1A" "c\"\nd\n", {{"a", "\"b"}}},
      {"a doubled quote at the end", "\"ab\"\"", {{"\"ab\"\""}}},
      {"a stray cr before the opening quote", "a,\r\"b,c\"", {{"a", "\"b,c\""}}},
      {"an empty quoted item", "\"\",\"\"\"\"", {{"\"\"", "\"\"\"\""}}},
      {"empty lines", "\r\n\n", {{""}, {""}}},
      {"a lone cr after the last line end", "a\n\r", {{"a"}, {""}}},
      {"nothing", "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(model::InputQuotedRecords(c.input), c.records);
  }
}

}  // namespace
