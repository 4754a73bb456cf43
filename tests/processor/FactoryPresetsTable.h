#pragma once

#include <array>

// The factory programs as a user meets them, in program order, and how a
// musician plays each one: the demo of a preset is played the way its kind
// of sound is played.

namespace vorel::test
{

enum class Playing
{
    chord, // pads, choirs, strings, organ, pianos, bells: four notes at once
    line   // leads, basses, talkers, riffs, effects: one note at a time
};

struct FactoryProgram
{
    const char* name;
    const char* category;
    const char* fseq; // library sequence, or "" for none
    Playing playing;
    bool talks; // speaks words: its pauses must stay pauses
};

inline constexpr std::array<FactoryProgram, 32> factoryPrograms { {
    { "Talking Formants", "Vo", "Quenloft", Playing::line, true },
    { "Shoo Bee Doo", "Vo", "Shoo Bee Doo", Playing::line, false },
    { "Uno Dos Tres", "Vo", "Uno Dos Tres", Playing::line, true },
    { "Robot Voice", "Vo", "I Am A Robot", Playing::line, true },
    { "Vowel Choir", "Vo", "Choir Ah", Playing::chord, false },
    { "High Choir", "Vo", "Choir Oo", Playing::chord, false },
    { "La La Lead", "Vo", "La La La", Playing::line, false },
    { "Whisper Pad", "Vo", "Whisper Hey", Playing::chord, false },
    { "Vowel Morph Pad", "Pd", "Ooh Aah", Playing::chord, false },
    { "Yah Yah Riff", "Sq", "Yah Yah", Playing::line, false },
    { "Wah Bass", "Bs", "Wah Wah", Playing::line, false },
    { "Robot Talk Seq", "Sq", "Robot Talk", Playing::line, true },
    { "Formant Strings", "Pd", "", Playing::chord, false },
    { "Glass Choir", "Pd", "Vowels High", Playing::chord, false },
    { "Noise Wind", "Fx", "", Playing::line, false },
    { "Resonant Sweep Pad", "Pd", "Ee Oh", Playing::chord, false },
    { "Hum Pad", "Pd", "Hum Mm", Playing::chord, false },
    { "Formant Lead", "Ld", "Vowels AEIOU", Playing::line, false },
    { "Yeah Chops", "Sq", "Yeah", Playing::line, false },
    { "Res Brass", "Ld", "", Playing::chord, false },
    { "Tine Piano", "Ky", "", Playing::chord, false },
    { "Formant Bells", "Ky", "", Playing::chord, false },
    { "Glass Marimba", "Ky", "", Playing::chord, false },
    { "Formant Clav", "Ky", "", Playing::chord, false },
    { "Formant Organ", "Ky", "", Playing::chord, false },
    { "FM Bass", "Bs", "", Playing::line, false },
    { "Formant Bass", "Bs", "", Playing::line, false },
    { "Odd Sub Bass", "Bs", "", Playing::line, false },
    { "Space Talk", "Fx", "Synthesizer", Playing::line, true },
    { "Formant Scratch", "Fx", "One Two", Playing::line, false },
    { "Breath Flute", "Ld", "Breathy Ah", Playing::line, false },
    { "Init Formant", "Vo", "Formant", Playing::line, true },
} };

} // namespace vorel::test
