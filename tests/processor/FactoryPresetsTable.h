#pragma once

#include <array>

// The factory programs as hosts and saved projects know them, in program
// order (the program number is the index): the embedded resource each one
// comes from, its name, category and library sequence. And how a musician
// plays each one: the demo of a preset is played the way its kind of sound
// is played, and it answers to touch as its kind of instrument does.

namespace vorel::test
{

enum class Playing
{
    chord, // pads, choirs, strings, organ, pianos, bells: four notes at once
    line   // leads, basses, talkers, riffs, effects: one note at a time
};

enum class Touch
{
    strong, // keys, pianos, mallets, plucked sounds, basses, brass, leads: struck harder, clearly louder
    light   // pads, choirs, strings, organ, talkers, riffs, effects: a little louder
};

struct FactoryProgram
{
    const char* resource;
    const char* name;
    const char* category;
    const char* fseq; // library sequence, or "" for none
    Playing playing;
    Touch touch;
    bool talks; // speaks words: its pauses must stay pauses
};

inline constexpr std::array<FactoryProgram, 32> factoryPrograms { {
    { "p01_talking_formants_json", "Talking Formants", "Vo", "Quenloft", Playing::line, Touch::light, true },
    { "p02_shoo_bee_doo_json", "Shoo Bee Doo", "Vo", "Shoo Bee Doo", Playing::line, Touch::light, false },
    { "p03_uno_dos_tres_json", "Uno Dos Tres", "Vo", "Uno Dos Tres", Playing::line, Touch::light, true },
    { "p04_robot_voice_json", "Robot Voice", "Vo", "I Am A Robot", Playing::line, Touch::light, true },
    { "p05_vowel_choir_json", "Vowel Choir", "Vo", "Choir Ah", Playing::chord, Touch::light, false },
    { "p06_high_choir_json", "High Choir", "Vo", "Choir Oo", Playing::chord, Touch::light, false },
    { "p07_la_la_lead_json", "La La Lead", "Vo", "La La La", Playing::line, Touch::strong, false },
    { "p08_whisper_pad_json", "Whisper Pad", "Vo", "Whisper Hey", Playing::chord, Touch::light, false },
    { "p09_vowel_morph_pad_json", "Vowel Morph Pad", "Pd", "Ooh Aah", Playing::chord, Touch::light, false },
    { "p10_yah_yah_riff_json", "Yah Yah Riff", "Sq", "Yah Yah", Playing::line, Touch::light, false },
    { "p11_wah_bass_json", "Wah Bass", "Bs", "Wah Wah", Playing::line, Touch::strong, false },
    { "p12_robot_talk_seq_json", "Robot Talk Seq", "Sq", "Robot Talk", Playing::line, Touch::light, true },
    { "p13_formant_strings_json", "Formant Strings", "Pd", "", Playing::chord, Touch::light, false },
    { "p14_glass_choir_json", "Glass Choir", "Pd", "", Playing::chord, Touch::light, false },
    { "p15_noise_wind_json", "Noise Wind", "Fx", "", Playing::line, Touch::light, false },
    { "p16_resonant_sweep_pad_json", "Resonant Sweep Pad", "Pd", "", Playing::chord, Touch::light, false },
    { "p17_odd_pad_json", "Odd Pad", "Pd", "", Playing::chord, Touch::light, false },
    { "p18_formant_lead_json", "Formant Lead", "Ld", "", Playing::line, Touch::strong, false },
    { "p19_odd_square_lead_json", "Odd Square Lead", "Ld", "", Playing::line, Touch::strong, false },
    { "p20_res_brass_json", "Res Brass", "Ld", "", Playing::chord, Touch::strong, false },
    { "p21_tine_piano_json", "Tine Piano", "Ky", "", Playing::chord, Touch::strong, false },
    { "p22_formant_bells_json", "Formant Bells", "Ky", "", Playing::chord, Touch::strong, false },
    { "p23_glass_marimba_json", "Glass Marimba", "Ky", "", Playing::chord, Touch::strong, false },
    { "p24_formant_clav_json", "Formant Clav", "Ky", "", Playing::chord, Touch::strong, false },
    { "p25_formant_organ_json", "Formant Organ", "Ky", "", Playing::chord, Touch::light, false },
    { "p26_fm_bass_json", "FM Bass", "Bs", "", Playing::line, Touch::strong, false },
    { "p27_formant_bass_json", "Formant Bass", "Bs", "", Playing::line, Touch::strong, false },
    { "p28_odd_sub_bass_json", "Odd Sub Bass", "Bs", "", Playing::line, Touch::strong, false },
    { "p29_space_talk_json", "Space Talk", "Fx", "Synthesizer", Playing::line, Touch::light, true },
    { "p30_formant_scratch_json", "Formant Scratch", "Fx", "One Two", Playing::line, Touch::light, false },
    { "p31_breath_flute_json", "Breath Flute", "Ld", "", Playing::line, Touch::strong, false },
    { "p32_init_formant_json", "Init Formant", "Ky", "", Playing::line, Touch::strong, false },
} };

} // namespace vorel::test
