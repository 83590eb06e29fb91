#include "app/extraction_lanes.h"

#include <cstddef>

#include "app/lanes.h"
#include "app/line_rules.h"
#include "runtime/byte_classes.h"

namespace app {

const Lanes& LanesFor(rt::Classifier c) {
  // In the order of rt::Classifier; a classifier that is not built is
  // never asked for.
#if defined(ROWPLUCK_HAVE_AVX512)
  static const Lanes* const kByProcessor[] = {&kPortableLanes, &kSse2Lanes, &kAvx2Lanes, &kAvx2DepositLanes,
                                              &kAvx512Lanes};
#else
  static const Lanes* const kByProcessor[] = {&kPortableLanes, &kPortableLanes, nullptr, nullptr, nullptr};
#endif
  return *kByProcessor[static_cast<std::size_t>(c)];
}

PassedLines PassLines(rt::BlockClasses& bc, const char* p, std::int64_t limit) {
  return LanesFor(bc.classifier).passLines(bc, p, limit);
}

PassedLines TakeUnchangedLines(rt::BlockClasses& bc, const char* p, std::int64_t limit) {
  return LanesFor(bc.classifier).takeUnchangedLines(bc, p, limit);
}

LaneOutcome TakeLines(RunState& s, rt::BlockClasses& bc, const char* p, rt::BlockOutput& out) {
  const LineFate fate = NextLineFate(s);
  if (fate != LineFate::Cut) {
    // Lines passed over: the skipped ones up to the last to skip; the
    // others, none of which is written, to the block's end (the line limit
    // never comes into play). A line left open is counted at its end.
    const std::int64_t limit = fate == LineFate::Skipped ? s.SkipLines - s.SkippedCount : INT64_MAX;
    const PassedLines t = PassLines(bc, p, limit);
    CountBegunLines(s, fate, t.lines);
    const OpenLineState open = BegunLine(s, fate);
    if (open.recordLine) CountRecordedLines(s, t.lineOpen ? t.lines - 1 : t.lines, 0);
    return {t.stop, t.ended, t.lineOpen, open};
  }
  if (s.SkipItems == 0 && s.OutputItems <= 0) {
    const PassedLines t = TakeUnchangedLines(bc, p, LinesBeforeLimit(s));
    if (t.stop != p) {
      out.Put(p, t.stop);
      CountBegunLines(s, LineFate::Cut, t.lines);
      const std::int64_t ended = t.lineOpen ? t.lines - 1 : t.lines;
      CountRecordedLines(s, ended, ended);
      // A line left open has bytes written and is written at its end.
      return {t.stop, false, t.lineOpen, {LineMode::Window, true, true}};
    }
  }
  const char* const stop = LanesFor(bc.classifier).takeIndexedLines(s, bc, p, out);
  return {stop, false, false, {LineMode::BetweenLines, false, false}};
}

const char* TakeQuotedRecords(RunState& s, const char* p, rt::BlockOutput& out) {
  return LanesFor(rt::ActiveClassifier()).takeQuotedRecords(s, p, out);
}

}  // namespace app
