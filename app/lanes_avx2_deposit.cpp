// The bulk lanes compiled for processors with AVX2 and a fast bit deposit.
#include "app/lanes.h"
#if defined(ROWPLUCK_HAVE_AVX2)
ROWPLUCK_TARGET(ROWPLUCK_AVX2_DEPOSIT_FEATURES)
#include "runtime/processors/policies.h"
#include "app/lanes_body.h"
const app::Lanes app::kAvx2DepositLanes = LanesOf<rt::processors::Avx2Deposit>();
ROWPLUCK_TARGET_END
#endif
