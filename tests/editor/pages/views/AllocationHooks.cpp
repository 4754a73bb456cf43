// The counting operator new and delete of support/AllocationCounter.h, once
// in this program.
#define VOREL_DEFINE_ALLOCATION_HOOKS
#include "support/AllocationCounter.h"
