// Stage one compiled for processors with AVX2 and the bit instructions
// that come with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/processors/stage1.h"
#include "runtime/processors/target.h"
#if defined(ROWPLUCK_HAVE_AVX2)
ROWPLUCK_TARGET(ROWPLUCK_AVX2_FEATURES)
#include "runtime/processors/policies.h"
#include "runtime/processors/stage1_body.h"
const rt::processors::Stage1 rt::processors::kAvx2Stage1 = Stage1Of<Avx2>();
ROWPLUCK_TARGET_END
#endif
