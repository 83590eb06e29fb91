// The bulk lanes compiled for processors with AVX-512's byte compares.
#include "app/lanes.h"
#if defined(ROWPLUCK_HAVE_AVX512)
ROWPLUCK_TARGET(ROWPLUCK_AVX512_FEATURES)
#include "runtime/processors/policies.h"
#include "app/lanes_body.h"
const app::Lanes app::kAvx512Lanes = LanesOf<rt::processors::Avx512>();
ROWPLUCK_TARGET_END
#endif
