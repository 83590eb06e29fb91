// Stage one compiled for any processor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/processors/stage1.h"
#include "runtime/processors/policies.h"
#include "runtime/processors/stage1_body.h"

// No target region here: the portable policy's code is compiled with this file's own flags.
const rt::processors::Stage1 rt::processors::kPortableStage1 = Stage1Of<Portable>();
