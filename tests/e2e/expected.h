// What the end-to-end cases expect Rowpluck to print, built from the same
// texts as the program itself, in the spelling of the charset that is
// active in the test (Shift-JIS unless a Spelling says otherwise).
#ifndef ROWPLUCK_TESTS_E2E_EXPECTED_H
#define ROWPLUCK_TESTS_E2E_EXPECTED_H

#include <cstdint>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "app/summary.h"
#include "conkit/messages.h"
#include "runtime/charset.h"
#include "runtime/failure.h"
#include "runtime/messages.h"
#include "tests/e2e/harness.h"

namespace e2e {

// Expected texts are built in this charset's spelling while it lives.
class Spelling {
 public:
  explicit Spelling(const rt::Charset& cs) : saved_(rt::ActiveCharset()) { rt::SetActiveCharset(cs); }
  ~Spelling() { rt::SetActiveCharset(saved_); }
  Spelling(const Spelling&) = delete;
  Spelling& operator=(const Spelling&) = delete;

 private:
  rt::Charset saved_;
};

inline std::string T(const rt::Text& text) { return std::string(rt::Local(text)); }

inline std::string Line(std::string_view text) { return std::string(text) + "\r\n"; }
inline std::string Line(const rt::Text& text) { return Line(rt::Local(text)); }

// The seven summary lines for the given counters.
inline std::string Summary(const std::string& in, const std::string& out, std::int64_t input,
                           std::int64_t skipped, std::int64_t invalid, std::int64_t unwritten,
                           std::int64_t output) {
  app::RunState s;
  s.InputCount = input;
  s.SkippedCount = skipped;
  s.InvalidSkipCount = invalid;
  s.UnwrittenCount = unwritten;
  s.OutputCount = output;
  std::string text;
  for (const std::string& l : app::RunSummaryLines(in, out, s)) text += Line(l);
  return text;
}

// The failure report of a file or console operation, location blanked.
inline std::string Report(std::string_view message, const std::string& program = ProgramFileName()) {
  return rt::FailureReportText(rt::msg::kKindInOut, program, 0, message) + "\r\n";
}

inline std::string IoError(int number) {
  return T(rt::msg::kIoErrorOpen) + std::to_string(number) + ")";
}

inline std::string Question(const std::string& name) {
  return Line(name + T(conkit::msg::kOverwriteQuestion));
}

}  // namespace e2e

#endif  // ROWPLUCK_TESTS_E2E_EXPECTED_H
