#include "core/fs1r/VowelSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qx::fs
{

const std::array<Vowel, 7>& vowels()
{
    static const std::array<Vowel, 7> table { {
        { 'a', { 730, 1090, 2440, 3400, 4100 }, { 0, -5, -22, -28, -34 } },
        { 'e', { 530, 1840, 2480, 3500, 4200 }, { 0, -12, -18, -26, -32 } },
        { 'i', { 270, 2290, 3010, 3700, 4300 }, { 0, -18, -20, -26, -32 } },
        { 'o', { 570, 840, 2410, 3400, 4100 }, { 0, -2, -26, -30, -36 } },
        { 'u', { 300, 870, 2240, 3300, 4000 }, { 0, -12, -32, -36, -40 } },
        { 'y', { 280, 1650, 2190, 3300, 4100 }, { 0, -14, -22, -28, -34 } },
        { 'm', { 250, 1200, 2200, 3200, 4000 }, { -6, -30, -36, -40, -44 } },
    } };
    return table;
}

namespace
{
    constexpr double framesPerSecond = 126.0;

    // Formants 6 to 8 and the noise centres are the same for every vowel;
    // the silence frame parks the formants on a neutral ladder.
    constexpr std::array<float, 3> upperFreq { 4600, 5300, 6000 };
    constexpr std::array<std::uint8_t, 3> upperLevel { 71, 66, 60 };
    constexpr std::array<float, 8> vowelNoiseFreq { 1800, 2900, 4000, 5100, 6200, 7300, 8400, 9500 };
    constexpr std::array<float, 8> silenceFreq { 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000 };
    constexpr std::array<float, 8> silenceNoiseFreq { 2500, 3400, 4300, 5200, 6100, 7000, 7900, 8800 };

    // 0.75 dB per level step, 127 = 0 dB.
    std::uint8_t levelFromDb (double db)
    {
        return (std::uint8_t) std::lround (std::clamp (db / 0.75 + 127.0, 0.0, 127.0));
    }

    const Vowel& vowelFor (char letter)
    {
        const auto& table = vowels();
        for (const auto& v : table)
            if (v.letter == letter)
                return v;
        return table[0];
    }

    FseqFrame letterFrame (char letter, float formantScale, float breath)
    {
        FseqFrame f;
        if (letter == '-')
        {
            f.vFreq = silenceFreq;
            f.nFreq = silenceNoiseFreq;
            return f;
        }

        const auto& v = vowelFor (letter);
        for (size_t k = 0; k < 5; ++k)
        {
            f.vFreq[k] = v.freq[k] * formantScale;
            f.vLevel[k] = levelFromDb (v.levelDb[k]);
        }
        for (size_t k = 0; k < 3; ++k)
        {
            f.vFreq[5 + k] = upperFreq[k] * formantScale;
            f.vLevel[5 + k] = upperLevel[k];
        }
        f.nFreq = vowelNoiseFreq;

        if (breath > 0.0f)
        {
            const double base = 20.0 * std::log10 ((double) breath + 0.001) - 30.0;
            for (size_t k = 0; k < 8; ++k)
                f.nLevel[k] = levelFromDb (base - 3.0 * (double) k);
        }
        return f;
    }

    // Levels cross-fade; voiced formants glide geometrically (a constant
    // number of cents per frame). The noise centres stay with their letter.
    void blendInto (FseqFrame& cur, const FseqFrame& next, float w)
    {
        const auto mix = [w] (std::uint8_t a, std::uint8_t b) {
            return (std::uint8_t) std::lround ((float) a * (1.0f - w) + (float) b * w);
        };
        for (size_t k = 0; k < 8; ++k)
        {
            cur.vLevel[k] = mix (cur.vLevel[k], next.vLevel[k]);
            cur.nLevel[k] = mix (cur.nLevel[k], next.nLevel[k]);
            const float a = cur.vFreq[k], b = next.vFreq[k];
            // A zero or negative scale has no geometric path; keep it finite.
            cur.vFreq[k] = (a > 0.0f && b > 0.0f) ? a * std::pow (b / a, w) : a * (1.0f - w) + b * w;
        }
    }

    int framesPerVowel (float seconds)
    {
        // A NaN length has no frame count of its own: it takes the two-frame floor.
        const double s = std::isnan (seconds) ? 0.0 : std::clamp ((double) seconds, 0.05, 2.0);
        const double n = std::round (s * framesPerSecond);
        return n < 3.0 ? 2 : (int) n;
    }

    int noteAssignFor (double pitchHz)
    {
        const double note = 12.0 * std::log2 (pitchHz / 440.0) + 69.0;
        return std::isnan (note) ? 60 : (int) std::lround (std::clamp (note, 0.0, 127.0));
    }

    int leadingInt (const juce::String& text)
    {
        int v = 0;
        for (auto p = text.getCharPointer(); ! p.isEmpty() && juce::CharacterFunctions::isDigit (*p); ++p)
            v = std::min (v * 10 + (int) (*p - '0'), 1000000);
        return v;
    }
} // namespace

VowelFit vowelFit (std::size_t letters, float secondsEach)
{
    VowelFit fit;
    fit.framesEach = framesPerVowel (secondsEach);
    fit.framesNeeded = (std::int64_t) std::min<std::size_t> (letters, 1u << 20) * fit.framesEach;
    fit.lettersKept = (int) std::min<std::size_t> (letters, (std::size_t) (FseqData::maxFrames / fit.framesEach));
    return fit;
}

FseqData vowelSequence (const std::string& letters, const std::string& name, float pitchHz,
                        float secondsEach, float formantScale, float pitchScale, float breath)
{
    FseqData seq;
    seq.name = name;
    if (letters.empty())
        return seq;

    const auto fit = vowelFit (letters.size(), secondsEach);
    const int n = fit.framesEach;
    const double p = (double) pitchHz * (double) pitchScale;
    // A letter that would only begin before the end is left out whole: cut
    // short, it would sound as a blip and leave no vowel to loop on.
    const int kept = fit.lettersKept * n;
    const auto lastLetter = (size_t) fit.lettersKept - 1;

    seq.frames.resize ((size_t) kept);
    for (int i = 0; i < kept; ++i)
    {
        const auto j = (size_t) (i / n);
        const float t = (float) (i % n) / (float) n;
        auto& f = seq.frames[(size_t) i];
        f = letterFrame (letters[j], formantScale, breath);

        if (j < lastLetter && t > 0.65f)
        {
            const float x = (t - 0.65f) / 0.35f;
            blendInto (f, letterFrame (letters[j + 1], formantScale, breath), x * x * (3.0f - 2.0f * x));
        }

        // A quarter-semitone 5.2 Hz vibrato that fades in over the first two
        // thirds of a second of the whole sequence.
        const double time = (double) i / framesPerSecond;
        const double semis = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.2 * time)
                             * std::min (1.0, 1.5 * time);
        f.pitch = (float) (p * std::exp2 (semis / 12.0));
    }

    // Loop the last vowel back and forth so a held note keeps singing.
    seq.loopEnd = kept - 1;
    seq.loopStart = kept - n;
    seq.loopRound = 1;
    seq.noteAssign = noteAssignFor (p);
    return seq;
}

std::optional<FseqData> vowelSequenceFromFields (const VowelFields& fields)
{
    const auto letters = fields.vowels.trim();
    if (letters.isEmpty())
        return std::nullopt;

    const int pitch = std::clamp (leadingInt (fields.pitchHz), 50, 600);
    const float seconds = fields.secondsEach.getFloatValue();
    const bool high = fields.voiceItem == 2;
    const float breath = fields.breathItem == 1 ? 0.0f : fields.breathItem == 2 ? 0.3f : 1.0f;

    return vowelSequence (letters.toStdString(), letters.substring (0, 8).toStdString(), (float) pitch,
                          seconds, high ? 1.17f : 1.0f, high ? 1.8f : 1.0f, breath);
}

} // namespace qx::fs
