#include "FieldTexts.h"

#include "core/dsp/VoiceFilter.h"
#include "core/engine/EngineLaws.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{
namespace
{

// The whole hertz of a frequency, truncated. The engine's power of two lands
// a hair below exact values (440 Hz comes out as 439.9999), which plain
// truncation would show as a whole hertz less.
int wholeHz (float hz)
{
    return (int) (hz * 1.000001f);
}

} // namespace

juce::String voicedFineText (const qx::fs::VoicedOp& op, int v)
{
    if (op.fixed)
        return juce::String (v);
    // The engine multiplies the ratio by 1 + fine / 100 over the whole range:
    // 127 plays 2.27 times the coarse ratio.
    return "+" + juce::String (v) + " %";
}

juce::String bwResText (const qx::fs::VoicedOp& op, int v)
{
    if (qx::fs::laws::isFrmt (op.form))
    {
        // The engine plays a stored step beyond the range as its end.
        const float hz = qx::fs::laws::formantBandwidthHz ((float) std::clamp (v, 0, 99));
        return juce::String (v) + "  " + juce::String (std::lround (hz)) + " Hz";
    }
    return "h" + juce::String (v + 1);
}

juce::String fseqTrackText (int v)
{
    return "Tr" + juce::String (v + 1);
}

juce::String noiseCentreText (const qx::fs::UnvoicedOp& op)
{
    const float hz = qx::fs::laws::semitonesHz (qx::fs::laws::octaveCodeSemitones (op.coarse, op.fine));
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    return juce::String (wholeHz (hz)) + " Hz";
}

juce::String cutoffText (int v)
{
    const float hz = qx::fs::cutoffStepHz ((float) v);
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 1) + " kHz";
    return juce::String (wholeHz (hz)) + " Hz";
}

juce::String lfoSpeedText (int v, int fullScale)
{
    return juce::String (qx::fs::laws::lfoRateHz (v, (float) fullScale), 2) + " Hz";
}

juce::String carrierCorrectionText (int v)
{
    if (v == 0)
        return "0 dB";
    return juce::String (qx::fs::laws::carrierCorrectionDb (v), 1);
}

} // namespace qx::fs::ui
