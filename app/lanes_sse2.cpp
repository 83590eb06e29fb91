// The bulk lanes compiled for processors with SSE2.
#include "app/lanes.h"
#if defined(__SSE2__)
ROWPLUCK_TARGET("sse2")
#include "runtime/processors/policies.h"
#include "app/lanes_body.h"
const app::Lanes app::kSse2Lanes = LanesOf<rt::processors::Sse2>();
ROWPLUCK_TARGET_END
#endif
