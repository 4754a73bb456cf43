#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <vector>

// The factory Formant Sequences: which material each one is made of, and how
// it is turned into a sequence. Sung vowels come from the instrument's own
// vowel generator, words from recordings of a speech synthesiser analysed the
// way a dropped audio file is.

namespace qx::fs::factory
{

// Typed vowels, as the Fseq page's "Create Fseq" takes them.
struct VowelSource
{
    const char* letters = "";
    const char* pitchHz = "130";
    int framesEach = 0;
    int voiceItem = 1;  // 1 low voice, 2 high voice
    int breathItem = 1; // 1 none, 2 breathy, 3 whisper
};

struct SequenceItem
{
    const char* resource;  // file name without ".json"
    const char* name;      // library name
    int frames;
    const char* recording; // spoken material: WAV base name in the recordings folder; nullptr for vowels
    VowelSource vowels;
};

const std::vector<SequenceItem>& sequenceItems();

struct BuiltSequence
{
    FseqData seq;
    juce::String note;    // what was done, for the log
    juce::String problem; // empty when the sequence is as the item wants it
};

BuiltSequence buildSequence (const SequenceItem& item, const juce::File& recordings);

} // namespace qx::fs::factory
