#include "processor/VORELProcessor.h"
#include "support/BufferMeasures.h"
#include "support/DemoRender.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// All Sound Off sent to every factory preset in the middle of its first
// chord or note, as a host's panic button sends it: every voice has gone
// 5 ms later, yet the output makes no step larger than the held sound itself
// makes and no burst of high frequencies above the sound's own (a cut made
// both: a step of up to half full scale, a burst above 12 kHz 30 to 100 dB
// over the sound). The effects keep their tails.

namespace
{
using namespace vorel::test;

constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double heldSeconds = 0.6;
constexpr double attackSeconds = 0.1; // from then on the held sound is measured against the panic
constexpr double afterSeconds = 0.05;
constexpr double burstHz = 12000.0;
constexpr double burstWindowSeconds = 0.002;
// Above 12 kHz in 2 ms, nothing at or below this is heard, and the float
// arithmetic of the chain and of the measuring filter sits around it: a
// sub bass has nothing up there but that.
constexpr double inaudibleDbfs = -120.0;

// The output above burstHz: both channels through an eighth-order
// Butterworth high-pass.
juce::AudioBuffer<float> above (const juce::AudioBuffer<float>& audio, double cutoffHz)
{
    juce::AudioBuffer<float> out (audio);
    const auto sections = juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod ((float) cutoffHz, rate, 8);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        std::vector<juce::dsp::IIR::Filter<float>> filters;
        for (const auto& c : sections)
            filters.emplace_back (c);
        float* x = out.getWritePointer (ch);
        for (int i = 0; i < out.getNumSamples(); ++i)
            for (auto& f : filters)
                x[i] = f.processSample (x[i]);
    }
    return out;
}

// The loudest stretch of burstWindowSeconds in [from, to), as an rms.
double loudestWindow (const juce::AudioBuffer<float>& audio, int from, int to)
{
    const int window = juce::roundToInt (burstWindowSeconds * rate);
    double loudest = 0.0;
    for (int start = from; start + window <= to; start += window / 2)
        loudest = std::max (loudest, rms (audio, start, start + window));
    return loudest;
}

// The preset's demo starts on these notes.
std::vector<int> firstNotes (const VORELProcessor& p, int program)
{
    const auto demo = presetDemo (p.programs[(size_t) program].data);
    return demo.items.empty() ? std::vector<int> { 60 } : demo.items.front().notes;
}

struct Take
{
    juce::AudioBuffer<float> audio;
    int panicAt = 0;
    int voicesAfterFiveMs = -1;
};

// The notes held, then All Sound Off in the middle of a block.
Take panicIn (VORELProcessor& p, int program)
{
    p.setCurrentProgram (program);
    p.reset();
    Take take;
    const int total = juce::roundToInt ((heldSeconds + afterSeconds + 0.1) * rate);
    take.panicAt = (juce::roundToInt (heldSeconds * rate) / block) * block + block / 2 + 37;
    const int fiveMs = take.panicAt + juce::roundToInt (0.005 * rate);
    take.audio.setSize (2, total);
    juce::AudioBuffer<float> buffer (2, block);
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min (block, total - done);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        juce::MidiBuffer midi;
        if (done == 0)
            for (int note : firstNotes (p, program))
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        if (take.panicAt >= done && take.panicAt < done + n)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 120, 0), take.panicAt - done);
        // Cut this block at five milliseconds after the panic to look at the voices there.
        if (fiveMs > done && fiveMs < done + n)
        {
            juce::AudioBuffer<float> first (buffer.getArrayOfWritePointers(), 2, fiveMs - done);
            p.processBlock (first, midi);
            take.voicesAfterFiveMs = (int) std::count_if (p.synth.engine.voices.begin(), p.synth.engine.voices.end(),
                                                          [] (const auto& v) { return v.active; });
            juce::MidiBuffer none;
            juce::AudioBuffer<float> rest (buffer.getArrayOfWritePointers(), 2, fiveMs - done, done + n - fiveMs);
            p.processBlock (rest, none);
        }
        else
        {
            p.processBlock (buffer, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            take.audio.copyFrom (ch, done, buffer, ch, 0, n);
    }
    return take;
}
} // namespace

TEST (AllSoundOff, EveryFactoryPresetFadesOutWithoutAStepOrABurst)
{
    VORELProcessor p;
    p.prepareToPlay (rate, block);
    ASSERT_GT (p.getNumPrograms(), 0);
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        SCOPED_TRACE (p.programs[(size_t) i].name);
        const auto take = panicIn (p, i);
        const int at = take.panicAt;
        const int steadyFrom = juce::roundToInt (attackSeconds * rate);
        const int afterEnd = at + juce::roundToInt (afterSeconds * rate);
        ASSERT_GT (rms (take.audio, steadyFrom, at), 1.0e-3) << "the preset sounds before the panic";

        EXPECT_EQ (take.voicesAfterFiveMs, 0);
        // The step into the panic's first sample counts too.
        const float stepBefore = largestStep (take.audio, steadyFrom, at);
        const float stepAfter = largestStep (take.audio, at - 1, afterEnd);
        EXPECT_LT (stepAfter, stepBefore);

        const auto high = above (take.audio, burstHz);
        const double burstBefore = loudestWindow (high, steadyFrom, at);
        const double burstAfter = loudestWindow (high, at, afterEnd);
        EXPECT_LE (burstAfter, std::max (burstBefore, juce::Decibels::decibelsToGain (inaudibleDbfs, -300.0)))
            << juce::Decibels::gainToDecibels (burstBefore, -300.0) << " dBFS before, " << juce::Decibels::gainToDecibels (burstAfter, -300.0)
            << " dBFS after";
        if (p.apvts.getRawParameterValue ("rev_send")->load() > 0.0f)
        {
            EXPECT_GT (rms (take.audio, afterEnd - juce::roundToInt (0.02 * rate), afterEnd), 1.0e-5) << "the reverb rings on";
        }
    }
}

namespace
{
using qx::fs::SimdLevel;

std::vector<SimdLevel> everyLevel()
{
    std::vector<SimdLevel> levels { SimdLevel::scalar, SimdLevel::sse2 };
    if (__builtin_cpu_supports ("avx2"))
        levels.push_back (SimdLevel::avx2);
    return levels;
}

const char* levelName (SimdLevel level)
{
    return level == SimdLevel::avx2 ? "AVX2" : level == SimdLevel::sse2 ? "SSE2" : "scalar";
}

int programNamed (const VORELProcessor& p, const juce::String& name)
{
    for (size_t i = 0; i < p.programs.size(); ++i)
        if (p.programs[i].name == name)
            return (int) i;
    return -1;
}

// The program loaded, on a given render path and voice limit (0 keeps the
// program's), from a fresh start.
void start (VORELProcessor& p, int program, SimdLevel level, int voices)
{
    p.setCurrentProgram (program);
    p.reset();
    p.synth.engine.simd = level;
    if (voices > 0)
    {
        auto* limit = p.apvts.getParameter ("voices");
        limit->setValueNotifyingHost (limit->convertTo0to1 ((float) voices));
    }
}

// Plays blocks of `block` samples up to `total`; `events` adds each block's
// MIDI. A block is cut at `splitAt` to call `atSplit` there.
template <typename Events>
juce::AudioBuffer<float> play (VORELProcessor& p, int total, Events events, int splitAt = -1,
                               const std::function<void()>& atSplit = {})
{
    juce::AudioBuffer<float> audio (2, total);
    for (int done = 0; done < total;)
    {
        int n = std::min (block, total - done);
        if (splitAt > done && splitAt < done + n)
            n = splitAt - done;
        if (done == splitAt)
            atSplit();
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        juce::MidiBuffer midi;
        events (midi, done, n);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, done, buffer, ch, 0, n);
        done += n;
    }
    return audio;
}

void addNotes (juce::MidiBuffer& midi, const std::vector<int>& notes, int at, int done, int n)
{
    if (at >= done && at < done + n)
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), at - done);
}
} // namespace

// A note played half a millisecond into the fade, when it has to take a
// fading voice (always in a mono part; in a poly part whose every voice
// fades), lets that fade finish beside it: the output makes no step larger
// than the held sound's own or the new notes' own start (the same notes
// started from silence on the voices they take, the engine and effects
// cleared there). Restarting the fading voice from silence cut the fade: a
// step of 0.12 on Odd Sub Bass, 0.04 on Formant Organ.
TEST (AllSoundOff, ANoteDuringTheFadeLetsTheFadeFinish)
{
    struct Case
    {
        const char* program;
        std::vector<int> held, next;
        int voices; // the part's limit, 0: the program's
    };
    const Case cases[] = {
        { "Odd Sub Bass", { 36 }, { 39 }, 0 },                          // mono
        { "Formant Organ", { 48, 55, 60, 64 }, { 50, 57, 62, 65 }, 4 }, // poly, every voice fading
    };

    VORELProcessor p;
    p.prepareToPlay (rate, block);
    const int panicAt = (juce::roundToInt (heldSeconds * rate) / block) * block + block / 2 + 37;
    const int noteAt = panicAt + juce::roundToInt (0.0005 * rate);
    const int afterEnd = panicAt + juce::roundToInt (afterSeconds * rate);
    const int steadyFrom = juce::roundToInt (attackSeconds * rate);
    for (const auto& c : cases)
    {
        const int program = programNamed (p, c.program);
        ASSERT_GE (program, 0) << c.program;
        for (auto level : everyLevel())
        {
            SCOPED_TRACE (juce::String (c.program) + ", " + levelName (level));
            const auto render = [&] (bool panic, bool clearFirst)
            {
                start (p, program, level, c.voices);
                return play (
                    p, afterEnd,
                    [&] (juce::MidiBuffer& m, int done, int n)
                    {
                        addNotes (m, c.held, 0, done, n);
                        if (panic && panicAt >= done && panicAt < done + n)
                            m.addEvent (juce::MidiMessage::controllerEvent (1, 120, 0), panicAt - done);
                        addNotes (m, c.next, noteAt, done, n);
                    },
                    clearFirst ? noteAt : -1,
                    [&]
                    {
                        p.synth.engine.reset();
                        p.synth.effects.reset();
                    });
            };
            const auto take = render (true, false);
            const auto fromSilence = render (false, true);

            ASSERT_GT (rms (take, steadyFrom, panicAt), 1.0e-3) << "the held notes sound";
            const float ownHeld = largestStep (take, steadyFrom, panicAt);
            const float ownStart = largestStep (fromSilence, noteAt, afterEnd);
            const float after = largestStep (take, panicAt - 1, afterEnd);
            EXPECT_LE (after, std::max (ownHeld, ownStart)) << "held " << ownHeld << ", the new notes' start " << ownStart;
        }
    }
}
