#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Turns a typed string of vowel letters into a singing Formant Sequence: one
// run of frames per letter, each gliding into the next, a light vibrato, an
// optional breath noise, and a back-and-forth loop on the last vowel.

namespace qx::fs
{

struct Vowel
{
    char letter;
    std::array<float, 5> freq;    // first five voiced formants, Hz
    std::array<float, 5> levelDb; // their levels, dB
};

// a, e, i, o, u, y (rounded front vowel), m (closed hum).
const std::array<Vowel, 7>& vowels();

// How a string of letters fits the 512 frames of a sequence, before it is made.
struct VowelFit
{
    int framesEach = 0;            // frames per letter at 126 frames per second
    std::int64_t framesNeeded = 0; // for every letter
    int lettersKept = 0;           // the whole letters that fit, from the first on
};

VowelFit vowelFit (std::size_t letters, float secondsEach);

// Letters e, i, o, u, y, m select their vowel, "-" is silence, anything else
// is "a". secondsEach is clamped to 0.05..2. Only whole letters are made, as
// many as fit in 512 frames (vowelFit): the last one made holds still and
// loops back and forth, so a held note always sings a whole vowel.
FseqData vowelSequence (const std::string& letters, const std::string& name, float pitchHz,
                        float secondsEach, float formantScale, float pitchScale, float breath);

// The Fseq page's generator fields, as the user left them.
struct VowelFields
{
    juce::String vowels { "aeiou" };
    juce::String pitchHz { "130" };
    juce::String secondsEach { "0.4" };
    int voiceItem = 1;  // 1 Low voice, 2 High voice
    int breathItem = 1; // 1 No breath, 2 Breathy, 3 Whisper
};

// The sequence that "Create Fseq" makes from the page's fields, or nothing
// when the vowel text is blank. The page then installs it as the part's own
// sequence and switches playback on.
std::optional<FseqData> vowelSequenceFromFields (const VowelFields& fields);

} // namespace qx::fs
