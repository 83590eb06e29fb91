// Stage one compiled for processors with SSE2.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/processors/stage1.h"
#include "runtime/processors/target.h"
#if defined(__SSE2__)
// Only the policies and bodies included inside this region are compiled for SSE2.
ROWPLUCK_TARGET("sse2")
#include "runtime/processors/policies.h"
#include "runtime/processors/stage1_body.h"
const rt::processors::Stage1 rt::processors::kSse2Stage1 = Stage1Of<Sse2>();
// Closes the region, so nothing after it inherits the SSE2 target.
ROWPLUCK_TARGET_END
#endif
