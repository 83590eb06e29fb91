/*
 * Builds the lines shown after a run from a RunState and writes them to the console, along with
 * the separate warning for an input that ended inside a quoted item. RunSummaryLines holds the
 * text and its order, and WriteRunSummary only writes those lines in turn.
 */
#include "app/summary.h"

#include "app/messages.h"
#include "conkit/text_helpers.h"
#include "runtime/console.h"
#include "runtime/text.h"

namespace app {

std::vector<rt::Line> RunSummaryLines(const std::string& inputName, const std::string& outputName,
                                      const RunState& state) {
  // Every other counter is at most InputCount, so none is wider.
  const int width = static_cast<int>(rt::IntToText(state.InputCount).size());
  auto counter = [&](const rt::Text& label, std::int64_t value) {
    return rt::Line(label).Plain(conkit::PadNumberBlank(value, width));
  };
  return {
      rt::Line(msg::kSummaryInputFile).Name(inputName),
      counter(msg::kSummaryInputCount, state.InputCount),
      counter(msg::kSummarySkipped, state.SkippedCount),
      counter(msg::kSummaryInvalidSkip, state.InvalidSkipCount),
      counter(msg::kSummaryUnwritten, state.UnwrittenCount),
      counter(msg::kSummaryOutputCount, state.OutputCount),
      rt::Line(msg::kSummaryOutputFile).Name(outputName),
  };
}

// OpenQuoteRecord is 0 when every quote closed, and this function does not check that, so it must
// be called only for a nonzero record.
rt::Line OpenQuoteWarning(const RunState& state) {
  return rt::Line(msg::kOpenQuoteBefore)
      .Plain(rt::IntToText(state.OpenQuoteRecord))
      .Add(msg::kOpenQuoteAfter);
}

void WriteOpenQuoteWarning(const RunState& state) { rt::WriteConsoleLine(OpenQuoteWarning(state)); }

void WriteRunSummary(const std::string& inputName, const std::string& outputName,
                     const RunState& state) {
  for (const rt::Line& line : RunSummaryLines(inputName, outputName, state))
    rt::WriteConsoleLine(line);
}

}  // namespace app
