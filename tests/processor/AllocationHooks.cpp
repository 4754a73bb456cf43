// Puts the counting operator new and delete into processor_tests (once per program).
#define VOREL_DEFINE_ALLOCATION_HOOKS
#include "support/AllocationCounter.h"
