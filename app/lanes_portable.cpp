// The bulk lanes compiled for any processor.
#include "app/lanes.h"
#include "runtime/processors/policies.h"
#include "app/lanes_body.h"

const app::Lanes app::kPortableLanes = LanesOf<rt::processors::Portable>();
