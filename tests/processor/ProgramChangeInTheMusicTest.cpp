// A program change a host makes on its audio thread, just before the block
// that holds a note (Ardour plays a MIDI program change and a note on the
// same tick so): the note sounds whole, with the new program, as it does with
// the program chosen beforehand. Paced as a live host plays and as fast as
// an offline render goes; factory programs and a user preset.
#include "ProcessorRig.h"
#include "core/preset/PresetJson.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vorel::test;

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int settleBlocks = 4;
constexpr int window = 480;            // 10 ms
constexpr int heard = (int) rate / 2;  // how much of the note is compared
constexpr float onsetLevel = 1.0e-5f;

// The user preset: Glass Choir saved under a name of the user's own.
constexpr int userSource = 13;

enum class Pace
{
    live,   // one block per block's duration, as an audio device asks
    asFast, // as fast as the machine renders, the host saying it is live
    offline // as fast, and the host says it renders offline
};

struct Case
{
    const char* name;
    int from, to; // -1: the user preset
    int noteBlock; // blocks after the change's block
    Pace pace;
};

// The left and right channels mixed, block after block.
struct Take
{
    std::vector<float> mono;

    void add (const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            mono.push_back (0.5f * (b.getSample (0, i) + b.getSample (1, i)));
    }

    // The first sample from `from` on that sounds, or -1.
    int onset (int from) const
    {
        for (size_t i = (size_t) from; i < mono.size(); ++i)
            if (std::abs (mono[i]) > onsetLevel)
                return (int) i;
        return -1;
    }

    double levelDb (int start, int length) const { return vorel::test::levelDb (mono, (size_t) start, (size_t) length); }
};

struct Instrument
{
    UserPresetFiles files;
    int user = -1;
    std::unique_ptr<VORELProcessor> p = std::make_unique<VORELProcessor>();

    Instrument()
    {
        auto preset = qx::fs::presetFromJson (p->copyPrograms()[(size_t) userSource].data);
        preset.name = "My Glass";
        files.write ("My Glass.json", juce::JSON::toString (qx::fs::presetToJson (preset)));
        p->rescanUserPresets();
        user = factoryCount (*p);
        EXPECT_EQ (p->getProgramName (user), "My Glass");
        p->prepareToPlay (rate, blockSize);
    }

    int number (int program) const { return program < 0 ? user : program; }

    void block (juce::MidiBuffer& midi, Take& take)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        p->processBlock (buffer, midi);
        midi.clear();
        take.add (buffer);
    }
};

constexpr int note = 60;

// The note with its program chosen on the message thread beforehand.
Take reference (int program, int noteBlock)
{
    Instrument in;
    in.p->setCurrentProgram (in.number (program));
    juce::MidiBuffer midi;
    Take take;
    for (int b = 0; b < settleBlocks; ++b)
        in.block (midi, take);
    take.mono.clear();
    for (int b = 0; b * blockSize < noteBlock * blockSize + heard + window; ++b)
    {
        if (b == noteBlock)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        in.block (midi, take);
    }
    return take;
}

// The program changed on a thread standing in for the host's audio thread,
// just before the block of the change; the note at its start or a block
// later. Renders until the note has sounded long enough to compare, or for
// at most a minute: a live host's change may wait for a preset file.
Take withChange (const Case& c)
{
    Instrument in;
    in.p->setCurrentProgram (in.number (c.from));
    juce::MidiBuffer midi;
    Take take;
    for (int b = 0; b < settleBlocks; ++b)
        in.block (midi, take);
    take.mono.clear();
    if (c.pace == Pace::offline)
        in.p->setNonRealtime (true);

    std::thread audio ([&] {
        const auto blockTime = std::chrono::microseconds ((long long) (1.0e6 * blockSize / rate));
        const auto start = std::chrono::steady_clock::now();
        const auto giveUp = start + std::chrono::minutes (1);
        in.p->setCurrentProgram (in.number (c.to));
        for (int b = 0;; ++b)
        {
            if (b == c.noteBlock)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            in.block (midi, take);
            const int at = take.onset (c.noteBlock * blockSize);
            if ((at >= 0 && (int) take.mono.size() >= at + heard + window) || std::chrono::steady_clock::now() > giveUp)
                return;
            if (c.pace == Pace::live)
                std::this_thread::sleep_until (start + (b + 1) * blockTime);
        }
    });
    audio.join();
    // Notifications the loads posted reach an instance still alive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return take;
}

// How the note sounds against the reference, 10 ms at a time from its
// onset: the largest shortfall in dB, over windows where the reference
// sounds.
double largestShortfallDb (const Take& test, int testOnset, const Take& ref, int refOnset)
{
    double worst = 0.0;
    for (int w = 0; w + window <= heard; w += window)
    {
        const double r = ref.levelDb (refOnset + w, window);
        if (r < -70.0)
            continue;
        worst = std::max (worst, r - test.levelDb (testOnset + w, window));
    }
    return worst;
}

bool identical (const Take& a, const Take& b)
{
    return a.mono.size() == b.mono.size() && std::memcmp (a.mono.data(), b.mono.data(), a.mono.size() * sizeof (float)) == 0;
}

const Case cases[] {
    // Factory programs are ready to play: the note starts on its sample.
    { "talking to piano, same block, live", 0, 20, 0, Pace::live },
    { "piano to choir pad, same block, as fast", 20, 13, 0, Pace::asFast },
    { "mono bass to vowel choir, next block, as fast", 27, 4, 1, Pace::asFast },
    { "choir pad to mono bass, next block, live", 13, 27, 1, Pace::live },
    { "brass to strings, same block, offline", 19, 12, 0, Pace::offline },
    // A user preset is read from its file: live, the note may start late.
    { "piano to a user preset, same block, live", 20, -1, 0, Pace::live },
    { "piano to a user preset, next block, as fast", 20, -1, 1, Pace::asFast },
    { "a user preset to brass, same block, live", -1, 19, 0, Pace::live },
    { "piano to a user preset, same block, offline", 20, -1, 0, Pace::offline },
};

} // namespace

TEST (ProgramChangeInTheMusic, TheNoteAtTheChangeSoundsWholeWithTheNewProgram)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ref = reference (c.to, c.noteBlock);
        const int refOnset = ref.onset (c.noteBlock * blockSize);
        ASSERT_GE (refOnset, 0) << "the reference note never sounded";

        const auto test = withChange (c);
        const int onset = test.onset (c.noteBlock * blockSize);
        ASSERT_GE (onset, 0) << "the note never sounded";
        ASSERT_GE ((int) test.mono.size(), onset + heard) << "the note stopped";
        EXPECT_LT (largestShortfallDb (test, onset, ref, refOnset), 3.0) << "the note was cut or is another program";
        EXPECT_LT (std::abs (test.levelDb (onset, heard) - ref.levelDb (refOnset, heard)), 1.0);
        // Ready or loaded at once, the note keeps its sample.
        if (c.to >= 0 || c.pace == Pace::offline)
        {
            EXPECT_EQ (onset, refOnset);
        }
    }
}

// The same change, note and pace render the same samples every time: a
// factory program's switch owes nothing to when its load lands, and offline
// a user preset is loaded before the block.
TEST (ProgramChangeInTheMusic, RendersAsFastAsTheMachineGoesAreTheSameEveryTime)
{
    for (const auto& c : { cases[1], cases[2], cases[8] })
    {
        SCOPED_TRACE (c.name);
        const auto first = withChange (c);
        for (int again = 0; again < 3; ++again)
            EXPECT_TRUE (identical (first, withChange (c))) << "render " << again + 2;
    }
}
