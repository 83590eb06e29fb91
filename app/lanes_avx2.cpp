// The bulk lanes compiled for processors with AVX2 and the bit
// instructions that come with it.
#include "app/lanes.h"
#if defined(ROWPLUCK_HAVE_AVX2)
ROWPLUCK_TARGET(ROWPLUCK_AVX2_FEATURES)
#include "runtime/processors/policies.h"
#include "app/lanes_body.h"
const app::Lanes app::kAvx2Lanes = LanesOf<rt::processors::Avx2>();
ROWPLUCK_TARGET_END
#endif
