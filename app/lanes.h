// The bulk lanes (app/extraction_lanes.h) as each processor runs them:
// their bodies are written once, generic over a processor's policy
// (app/lanes_body.h), and compiled once for each processor in a
// translation unit of its own (app/lanes_<processor>.cpp).
#ifndef ROWPLUCK_APP_LANES_H
#define ROWPLUCK_APP_LANES_H

#include <algorithm>
#include <cstring>

#include "app/extraction_lanes.h"
#include "app/line_rules.h"
#include "runtime/processors/target.h"

namespace app {

struct Lanes {
  PassedLines (*passLines)(rt::BlockClasses& bc, const char* p, std::int64_t limit);
  PassedLines (*takeUnchangedLines)(rt::BlockClasses& bc, const char* p, std::int64_t limit);
  const char* (*takeIndexedLines)(RunState& s, rt::BlockClasses& bc, const char* p, rt::BlockOutput& out);
  const char* (*takeQuotedRecords)(RunState& s, const char* p, rt::BlockOutput& out);
};

extern const Lanes kPortableLanes, kSse2Lanes, kAvx2Lanes, kAvx2DepositLanes, kAvx512Lanes;

// The lanes of the processor that classifier `c` works for.
const Lanes& LanesFor(rt::Classifier c);

}  // namespace app

#endif  // ROWPLUCK_APP_LANES_H
