// Puts the counting operator new and delete into core_tests (once per program).
#define VOREL_DEFINE_ALLOCATION_HOOKS
#include "support/AllocationCounter.h"
