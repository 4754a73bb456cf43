#include "core/dsp/FormOperator.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

void FormOperator::setup (int form, float f, float grainHz, int bwRes, float bandwidthHz, int skirt, float fs) noexcept
{
    isSine = (form == formSine);
    timeInc = 1.0f / fs;
    phaseInc = f / fs;
    if (isSine)
        return;

    phaseOffset = 0.25f;
    asymmetric = false;
    odd = false;
    float grain = f;
    float carrier = f;
    float windowLength = 0.0f;

    switch (form)
    {
        case formAll1:
        case formAll2:
            asymmetric = (form == formAll1);
            windowLength = 2.0f / std::max (f, 1.0f);
            break;
        case formOdd1:
        case formOdd2:
            // Two grains per period, the second half a carrier cycle late.
            asymmetric = (form == formOdd1);
            odd = true;
            phaseOffset = 0.0f;
            grain = 2.0f * f;
            windowLength = 1.0f / std::max (2.0f * f, 1.0f);
            break;
        case formRes1:
        case formRes2:
            asymmetric = (form == formRes1);
            carrier = (static_cast<float> (bwRes) + 1.0f) * f;
            windowLength = 1.0f / std::max (f, 1.0f);
            break;
        default: // frmt, and any higher value
            asymmetric = true;
            phaseOffset = 0.0f;
            grain = grainHz;
            // Never longer than two grain periods, so at most two grains overlap.
            windowLength = std::min (1.0f / bandwidthHz, 2.0f / std::max (grainHz, 1.0f));
            break;
    }

    const float grainLimited = std::min (std::max (grain, 1.0f), fs * 0.5f);
    const float windowLimited = std::max (windowLength, 2.0f / fs);
    const float carrierLimited = std::min (carrier, fs * 0.5f);

    clockInc = grainLimited / fs;
    timePerClock = 1.0f / grainLimited;
    windowRate = 1.0f / windowLimited;
    phaseInc = carrierLimited / fs;
    carrierHz = carrier;

    const bool formant = form >= formFrmt || form < formSine; // as the switch's default
    riseTable = std::clamp (skirt, 0, 7) + (formant ? 0 : 8);
    fallTable = formant ? 0 : 8;
}

void FormOperator::startGrain() noexcept
{
    clock -= std::trunc (clock);
    Grain& g = grains[nextGrain & 1];
    nextGrain = (nextGrain & 1) ^ 1;
    oddToggle ^= 1;
    const float oddOffset = (odd && oddToggle == 1) ? 0.5f : 0.0f;

    g.active = true;
    g.time = clock * timePerClock; // time since the exact moment of the wrap
    g.rate = windowRate;
    const float p = carrierHz * g.time + oddOffset + phaseOffset;
    g.phase = std::isfinite (p) ? p - std::floor (p) : 0.0f;
    if (g.phase >= 1.0f) // a tiny negative p rounds up to a whole cycle
        g.phase = 0.0f;
}

} // namespace qx::fs
