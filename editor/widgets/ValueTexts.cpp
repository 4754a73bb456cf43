/*
 * Builds the texts shown for an operator's pitch and the name lists for notes, forms, categories
 * and LFO waves. The fixed lists are built on first use and handed out by reference; note names
 * are built anew at each call.
 */
#include "LookAndFeelFs.h"

#include "core/dsp/FastMath.h"

#include <cmath>

namespace qx::fs::ui
{

juce::String ratioText (const qx::fs::VoicedOp& op)
{
    if (! op.fixed)
    {
        // Coarse 0 counts as one half: coarse 0 with fine 50 gives 1.5 * 0.5, "x0.75".
        const double ratio = (1.0 + op.fine / 100.0) * (op.coarse >= 1 ? (double) op.coarse : 0.5);
        return "x" + juce::String (ratio, 2);
    }

    // The engine's own power of two, so the text names the pitch it plays.
    const float e = (float) op.coarse + (float) op.fine / 128.0f - 16.0f;
    // Coarse 16 with fine 0 makes the exponent 0, so 440 Hz; each coarse step is an octave, which
    // fine divides into 128.
    const float hz = 440.0f * qx::fs::fastExp2 (e);
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    if (hz < 10.0f)
        return juce::String (hz, 2) + " Hz";
    return juce::String ((int) std::nearbyint (hz)) + " Hz";
}

juce::StringArray noteNames (int first, int last)
{
    static const char* const pitchClasses[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray names;
    // Note 60 gives 60 / 12 - 2 = 3, so "C3"; note 0 is "C-2".
    for (int n = first; n <= last; ++n)
        names.add (juce::String (pitchClasses[((n % 12) + 12) % 12]) + juce::String (n / 12 - 2));
    return names;
}

const juce::StringArray& formNames()
{
    static const juce::StringArray names { "sine", "all1", "all2", "odd1", "odd2", "res1", "res2", "frmt" };
    return names;
}

const juce::StringArray& categories()
{
    static const juce::StringArray codes { "--", "Pf", "Cp", "Or", "Gt", "Ba", "St", "En", "Br", "Rd", "Pi", "Ld",
                                           "Pd", "Fx", "Et", "Pc", "Se", "Dr", "Sc", "Vo", "Co", "Wv", "Sq" };
    return codes;
}

const juce::StringArray& lfoWaves()
{
    static const juce::StringArray names { "triangle", "saw down", "saw up", "square", "sine", "S&H" };
    return names;
}

} // namespace qx::fs::ui
