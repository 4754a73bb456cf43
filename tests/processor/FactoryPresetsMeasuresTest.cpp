#include "core/effects/Effects.h"
#include "support/DemoMeasures.h"
#include "support/Loudness.h"
#include "support/SpectrumMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

// The measures the factory presets are judged by, on signals whose answer is
// known: were they wrong, every preset could pass while sounding wrong.

namespace
{

using namespace vorel::test;

constexpr double rate = 48000.0;

// Stereo audio of the given seconds whose left and right follow f (of the
// time in seconds); silent where f gives 0.
juce::AudioBuffer<float> signal (double seconds, double sampleRate, const std::function<double (double)>& left,
                                 const std::function<double (double)>& right)
{
    juce::AudioBuffer<float> b (2, juce::roundToInt (seconds * sampleRate));
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        b.setSample (0, i, (float) left (i / sampleRate));
        b.setSample (1, i, (float) right (i / sampleRate));
    }
    return b;
}

std::function<double (double)> tone (double hz, double amplitude, double from = 0.0, double to = 1.0e9)
{
    return [=] (double t) { return t >= from && t < to ? amplitude * std::sin (2.0 * std::numbers::pi * hz * (t - from)) : 0.0; };
}

const std::function<double (double)> silent = [] (double) { return 0.0; };

// The recommendation's reference: a full-scale 997 Hz tone in one channel
// reads -3.01 LUFS, at any rate. The head's shelf makes a high tone louder,
// the high-pass a deep one quieter, and silence after a sound (a demo's tail)
// does not dilute it.
TEST (FactoryPresetsMeasures, LoudnessIsKWeightedAndGated)
{
    for (const double r : { 44100.0, 48000.0, 96000.0 })
        EXPECT_NEAR (integratedLoudness (signal (3.0, r, tone (997.0, 1.0), silent), r), -3.01, 0.05) << r;

    const auto at = [] (double hz) { return integratedLoudness (signal (3.0, rate, tone (hz, 0.1), tone (hz, 0.1)), rate); };
    EXPECT_NEAR (at (6000.0) - at (997.0), 3.3, 0.2);
    EXPECT_LT (at (25.0) - at (997.0), -6.0);

    const auto shortTone = tone (997.0, 0.1, 0.0, 2.0);
    EXPECT_NEAR (integratedLoudness (signal (8.0, rate, shortTone, shortTone), rate), at (997.0), 0.5);
    EXPECT_EQ (integratedLoudness (signal (3.0, rate, silent, silent), rate), -200.0);
}

// Through the real output stage: what the soft limiter took off a sample is
// read back from what came out. The tones fade in, so that the high-pass
// before the limiter adds no overshoot of its own.
TEST (FactoryPresetsMeasures, LimiterReductionIsReadFromTheOutput)
{
    const auto fadingIn = [] (double amplitude) {
        return [amplitude] (double t) { return std::min (t / 0.05, 1.0) * amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * t); };
    };
    qx::fs::FxParams plain;
    plain.ins_type = plain.var_type = plain.rev_type = 0;
    plain.var_send = plain.rev_send = 0.0f;
    for (const auto& [amplitude, reductionDb] : { std::pair { 0.7, 0.0 }, std::pair { 1.0, 0.42 }, std::pair { 1.2, 1.65 } })
    {
        auto audio = signal (0.5, rate, fadingIn (amplitude), fadingIn (amplitude));
        qx::fs::Effects fx;
        fx.prepare ((float) rate);
        for (int at = 0; at < audio.getNumSamples(); at += qx::fs::Effects::maxBlock)
            fx.process (audio.getWritePointer (0, at), audio.getWritePointer (1, at),
                        std::min (qx::fs::Effects::maxBlock, audio.getNumSamples() - at), plain);
        EXPECT_NEAR (limiterReductionDb (audio), reductionDb, 0.05) << amplitude;
    }
}

// A 2 kHz tone switched on at full level clicks; the same tone faded in over
// 5 ms does not. What sounded before the note (here a bright noise, whose
// steps are as large as a click's) is no part of the note's start.
TEST (FactoryPresetsMeasures, NoteStartStepsFindClicksOnly)
{
    const double start = 0.5;
    juce::Random random (7);
    std::vector<float> noise ((size_t) rate);
    for (auto& x : noise)
        x = 0.4f * (random.nextFloat() - 0.5f);
    const auto before = [&noise] (double t) { return (double) noise[(size_t) (t * rate) % noise.size()]; };
    const auto with = [&before, start] (const std::function<double (double)>& note) {
        return [&before, note, start] (double t) { return before (t) + (t >= start ? note (t - start) : 0.0); };
    };
    const auto switchedOn = [] (double t) { return 0.5 * std::sin (2.0 * std::numbers::pi * 2000.0 * t + 1.0); };
    const auto fadedIn = [switchedOn] (double t) { return std::min (t / 0.005, 1.0) * switchedOn (t); };

    const auto without = signal (1.0, rate, before, before);
    const int at = juce::roundToInt (start * rate);
    EXPECT_GT (noteStartStep (signal (1.0, rate, with (switchedOn), with (switchedOn)), without, at, rate), 0.2);
    EXPECT_LT (noteStartStep (signal (1.0, rate, with (fadedIn), with (fadedIn)), without, at, rate), 0.05);
}

// A voice's pitch read to a fraction of a cent, whether its fundamental is
// strong or weak beside a formant higher up, and however far (within a
// fourth) it lies from the key it is read against.
TEST (FactoryPresetsMeasures, PitchIsReadFromTheHarmonics)
{
    for (const double key : { 65.41, 261.63, 1046.5 })
        for (const double cents : { 0.0, 4.0, -111.0, 300.0 })
            for (const double fundamental : { 1.0, 0.05 })
            {
                const double hz = key * std::pow (2.0, cents / 1200.0);
                const auto voice = [=] (double t) {
                    double x = fundamental * std::sin (2.0 * std::numbers::pi * hz * t);
                    for (int h = 2; h <= 6; ++h)
                        x += (h == 3 ? 0.6 : 0.2) * std::sin (2.0 * std::numbers::pi * h * hz * t + h);
                    return 0.1 * x;
                };
                const auto audio = signal (1.0, rate, voice, voice);
                const double read = measuredPitchHz (audio, 0, audio.getNumSamples(), rate, key);
                EXPECT_NEAR (1200.0 * std::log2 (read / hz), 0.0, 0.5) << key << " Hz " << cents << " cents, fundamental " << fundamental;
            }
}

// Between two words: silence reads as silence, a hall's -40 dB tail as such.
TEST (FactoryPresetsMeasures, PauseFloorIsTheQuietestMomentBetweenSounds)
{
    const auto word = [] (double floor) {
        return [floor] (double t) {
            const double level = (t >= 0.5 && t < 1.0) ? floor : 0.5;
            return level * std::sin (2.0 * std::numbers::pi * 300.0 * t);
        };
    };
    EXPECT_EQ (pauseFloorDb (signal (1.5, rate, word (0.0), word (0.0)), rate), -200.0);
    EXPECT_NEAR (pauseFloorDb (signal (1.5, rate, word (0.005), word (0.005)), rate), -49.0, 0.5);
}

} // namespace
