#include "processor/VORELProcessor.h"
#include "support/BufferMeasures.h"
#include "support/DemoRender.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
