// What the end-to-end cases expect Rowpluck to print, built here from the
// same texts as the program itself, in the spelling a case expects.
#ifndef ROWPLUCK_TESTS_E2E_EXPECTED_H
#define ROWPLUCK_TESTS_E2E_EXPECTED_H

#include <cstdint>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "app/run_state.h"
#include "conkit/messages.h"
#include "runtime/charset.h"
#include "runtime/messages.h"
#include "tests/cases/extraction_model.h"
#include "tests/e2e/harness.h"

namespace e2e {

// Which spelling of the texts the cases expect, line ends included:
// Shift-JIS, unless a UTF-8 Spelling lives. Chosen here, apart from the program's own choice, so that
// a wrong choice there shows.
inline bool& ExpectUtf8() {
  static bool utf8 = false;
  return utf8;
}

class Spelling {
 public:
  explicit Spelling(bool utf8) : saved_(ExpectUtf8()) { ExpectUtf8() = utf8; }
  ~Spelling() { ExpectUtf8() = saved_; }
  Spelling(const Spelling&) = delete;
  Spelling& operator=(const Spelling&) = delete;

 private:
  bool saved_;
};

inline std::string T(const rt::Text& text) {
  return std::string(ExpectUtf8() ? text.utf8 : text.sjis);
}

// A console line's end in that spelling: LF beside the UTF-8 texts, CR LF
// beside the Shift-JIS ones.
inline std::string LineEnd() { return ExpectUtf8() ? "\n" : "\r\n"; }

inline std::string Line(std::string_view text) { return std::string(text) + LineEnd(); }
inline std::string Line(const rt::Text& text) { return Line(T(text)); }

// The summary's counts, named as the run counts them.
using Counts = model::ExtractionCounts;

// The seven summary lines for the given counts, padded to the width of the
// input count; then, when a quoted item never closed, the line that names
// the record it began in.
inline std::string Summary(const std::string& inName, const std::string& outName,
                           const Counts& counts) {
  namespace m = app::msg;
  const std::int64_t input = counts.InputCount;
  const std::size_t width = std::to_string(input).size();
  auto padded = [&](std::int64_t value) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
  };
  return Line(T(m::kSummaryInputFile) + inName) + Line(T(m::kSummaryInputCount) + padded(input)) +
         Line(T(m::kSummarySkipped) + padded(counts.SkippedCount)) +
         Line(T(m::kSummaryInvalidSkip) + padded(counts.InvalidSkipCount)) +
         Line(T(m::kSummaryUnwritten) + padded(counts.UnwrittenCount)) +
         Line(T(m::kSummaryOutputCount) + padded(counts.OutputCount)) +
         Line(T(m::kSummaryOutputFile) + outName) +
         (counts.OpenQuoteRecord == 0
              ? std::string()
              : Line(T(m::kOpenQuoteBefore) + std::to_string(counts.OpenQuoteRecord) +
                     T(m::kOpenQuoteAfter)));
}

// The failure report of a file or console operation, location blanked.
inline std::string Report(std::string_view message, const std::string& program = ProgramFileName()) {
  std::string text = std::string(rt::msg::kKindInOut) + T(rt::msg::kReportModule) + program +
                     T(rt::msg::kReportAt) + "00000000" + T(rt::msg::kReportOccurred) + LineEnd();
  text += message;
  if (!message.empty() && message.back() != '.') text += '.';
  return text + LineEnd() + LineEnd();
}

inline std::string IoError(int number) {
  return T(rt::msg::kIoErrorOpen) + std::to_string(number) + ")";
}

inline std::string Question(const std::string& name) {
  return Line(name + T(conkit::msg::kOverwriteQuestion));
}

// The usage screen, with the name notice when it is not empty.
inline std::string UsageScreen(const std::string& mismatchNotice) {
  namespace m = app::msg;
  std::string s = Line("") + Line(m::kUsagePurpose) + Line("") + Line(m::kUsageCall) + Line("") +
                  Line(m::kUsageSkipLines) + Line(m::kUsageSkipItems) +
                  Line(m::kUsageOutputLines) + Line(m::kUsageOutputItems) + Line("") +
                  Line(m::kUsageDefaultOutput) + Line(m::kUsageCsvInput) + Line("") +
                  Line("\"Rowpluck.exe\" for command-prompt of WindowsXP  version 1.0");
  if (!mismatchNotice.empty()) s += Line(mismatchNotice);
  return s + Line(" Copyright (C) 2006 Rowpluck Developers. All rights reserved.");
}

}  // namespace e2e

#endif  // ROWPLUCK_TESTS_E2E_EXPECTED_H
