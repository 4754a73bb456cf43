/*
 * Picks the widest vector level the processor supports, which an environment variable can only
 * lower, and translates a level into the number of voices rendered together.
 */
#include "core/engine/VoiceGroup.h"

#include <cstdlib>
#include <cstring>

namespace qx::fs
{

SimdLevel chooseSimdLevel() noexcept
{
    SimdLevel level = SimdLevel::sse2; // part of x86-64
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2"))
        level = SimdLevel::avx2;

    if (const char* cap = std::getenv ("VOREL_SIMD"))
    {
        // The comparison relies on SimdLevel's values ascending with width. Any other text leaves
        // the detected level as it is.
        if (std::strcmp (cap, "scalar") == 0)
            level = SimdLevel::scalar;
        else if (std::strcmp (cap, "sse2") == 0 && level > SimdLevel::sse2)
            level = SimdLevel::sse2;
    }
    return level;
}

int lanesOf (SimdLevel level) noexcept
{
    switch (level)
    {
        case SimdLevel::avx2: return 8;
        case SimdLevel::sse2: return 4;
        case SimdLevel::scalar: return 1;
    }
    return 1;
}

} // namespace qx::fs
