// Stage one compiled for processors with AVX-512's byte compares and the
// bit instructions of AVX2 and the fast deposit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/processors/stage1.h"
#include "runtime/processors/target.h"
#if defined(ROWPLUCK_HAVE_AVX512)
ROWPLUCK_TARGET(ROWPLUCK_AVX512_FEATURES)
#include "runtime/processors/policies.h"
#include "runtime/processors/stage1_body.h"
const rt::processors::Stage1 rt::processors::kAvx512Stage1 = Stage1Of<Avx512>();
ROWPLUCK_TARGET_END
#endif
