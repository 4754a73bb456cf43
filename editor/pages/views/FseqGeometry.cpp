#include "FseqGeometry.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

namespace
{
    // Where hz lies between lo and lo * 2^octaves, 0..1; silence (0 Hz) and
    // anything that is not a number sit on the floor.
    float logFraction (float hz, float lo, float octaves)
    {
        const float f = std::log2 (hz / lo) / octaves;
        return f > 0.0f ? std::min (f, 1.0f) : 0.0f;
    }

    constexpr float formantOctaves = 7.228819f; // 80 Hz to 12 kHz
    constexpr float pitchOctaves = 3.321928f;   // 60 to 600 Hz
}

FseqGeometry::FseqGeometry (float width, float height, int frames)
    : w (width), h (height), n (frames), plotW (std::max (width - 28.0f, 0.0f))
{
    const float body = std::max (std::max (h - 20.0f, 0.0f) - 20.0f, 0.0f);
    band = std::min (0.2f * h, 70.0f);
    plotH = std::max (body - band, 0.0f);
    plotBottom = top + plotH;
    stripTop = plotBottom + 6.0f;
    stripH = band - 10.0f;
    stripBottom = stripTop + stripH;
    span = (float) std::max (n - 1, 1);
}

float FseqGeometry::x (float frame) const
{
    return left + plotW * frame / span;
}

float FseqGeometry::yFormant (float hz) const
{
    return plotBottom - plotH * logFraction (hz, 80.0f, formantOctaves);
}

float FseqGeometry::yPitch (float hz) const
{
    return stripBottom - stripH * logFraction (hz, 60.0f, pitchOctaves);
}

int FseqGeometry::frameAt (float px) const
{
    if (n <= 1 || ! (plotW > 0.0f))
        return 0;
    // Clamped before the conversion, so a mouse far outside stays defined.
    const float f = std::round ((px - left) / plotW * (float) (n - 1));
    return (int) std::clamp (f, 0.0f, (float) (n - 1));
}

} // namespace qx::fs::ui
