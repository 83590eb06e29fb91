// Shared by the unit tests of the byte classes and the extraction: every
// classifier this processor runs, and cases of lines counted from masks.
#ifndef ROWPLUCK_TESTS_CASES_CLASSIFIER_CASES_H
#define ROWPLUCK_TESTS_CASES_CLASSIFIER_CASES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/block_masks.h"
#include "runtime/byte_classes.h"

namespace testing_classes {

// The classifiers this processor runs.
inline std::vector<rt::Classifier> RunningClassifiers() {
  std::vector<rt::Classifier> all;
  for (rt::Classifier c : rt::kClassifiers)
    if (rt::ClassifierRuns(c)) all.push_back(c);
  return all;
}

// Runs `body(c)` with each running classifier c made the active one, then
// goes back to the fastest: every classifier must give the same results.
template <typename Body>
void ForEachClassifier(Body body) {
  for (rt::Classifier c : RunningClassifiers()) {
    SCOPED_TRACE(rt::ClassifierName(c));
    rt::UseClassifier(c);
    body(c);
  }
  rt::UseClassifier(rt::FastestClassifier());
}

// Lines taken from the start of an input: where the taking stops, the
// lines begun, whether the last one is still open, whether a 0x1A ended it.
struct LinesCase {
  const char* name;
  std::string input;
  std::int64_t limit;
  std::size_t stop;
  std::int64_t lines;
  bool lineOpen = false;
  bool ended = false;
};

// `count` lines of `length` x and the line end `end`.
inline std::string Lines(std::size_t count, std::size_t length, const std::string& end) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += std::string(length, 'x') + end;
  return s;
}

constexpr std::int64_t kAll = INT64_MAX;

// Holds `take(bc, p, limit)`, a count of whole lines over the masks, to
// every case, with every classifier.
template <typename Take>
void ExpectLinesTaken(const std::vector<LinesCase>& cases, Take take) {
  ForEachClassifier([&](rt::Classifier) {
    for (const LinesCase& c : cases) {
      SCOPED_TRACE(c.name);
      rt::BlockClasses bc;
      rt::InitBlockClasses(bc, c.input.data(), c.input.data() + c.input.size(), false);
      const auto t = take(bc, c.input.data(), c.limit);
      EXPECT_EQ(static_cast<std::size_t>(t.stop - c.input.data()), c.stop);
      EXPECT_EQ(t.lines, c.lines);
      EXPECT_EQ(t.lineOpen, c.lineOpen);
      EXPECT_EQ(t.ended, c.ended);
    }
  });
}

}  // namespace testing_classes

#endif  // ROWPLUCK_TESTS_CASES_CLASSIFIER_CASES_H
