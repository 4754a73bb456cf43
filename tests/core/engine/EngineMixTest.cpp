/*
 * Checks how operators are combined into the stereo output, from modulation and feedback through
 * balance and solo to volume and pan, and how the engine copes with extreme settings. Most tests
 * call held, which applies the settings to a new rig, plays a note and hands back the recorded
 * result, and then compare renders with each other. The exact comparisons depend on renders being
 * repeatable: equal settings must give equal samples, noise included.
 */
#include "EngineRig.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorel::test;

namespace
{
// Renders one held note for a while, after setUp, and returns the rig.
std::unique_ptr<EngineRig> held (const std::function<void (EngineRig&)>& setUp, double seconds = 0.3, int note = 69)
{
    // The rig lives on the heap and goes to the caller, so its recording and engine state can
    // still be read after the render. The settings come before noteOn and thus hold from the first
    // sample.
    auto rig = std::make_unique<EngineRig>();
    setUp (*rig);
    rig->noteOn (note);
    rig->renderSeconds (seconds);
    return rig;
}

// Adds an unvoiced operator beside the tone, so that both sides of the mix have something to lose.
void withNoise (EngineRig& r)
{
    r.voice.nops[0].level = 99;
    r.voice.nops[0].coarse = 17; // a band around 880 Hz
}
} // namespace

TEST (EngineMix, VolumeScalesTheOutputByItsSquare)
{
    const auto full = held ([] (EngineRig& r) { r.part().volume = 1.0f; });
    // Half volume gives 0.5 * 0.5 = 0.25. A match sample by sample also needs the volume to act
    // after any non-linear stage, since a clipped signal does not scale evenly.
    const auto half = held ([] (EngineRig& r) { r.part().volume = 0.5f; });
    for (std::size_t i = 0; i < full->length(); ++i)
        ASSERT_FLOAT_EQ (half->left[i], full->left[i] * 0.25f) << i;
}

TEST (EngineMix, PanIsEqualPower)
{
    const auto centre = held ([] (EngineRig&) {});
    const auto hardLeft = held ([] (EngineRig& r) { r.part().pan = -1.0f; });
    // Equal power gives the right side (1 + pan) / 2 of the power: 0.75 against 0.25 here, an
    // amplitude ratio of sqrt(3). In the centre both sides get half, so hard left is sqrt(2)
    // louder than centre.
    const auto quarter = held ([] (EngineRig& r) { r.part().pan = 0.5f; });
    EXPECT_EQ (peak (hardLeft->right), 0.0f);
    EXPECT_NEAR (rms (hardLeft->left) / rms (centre->left), std::sqrt (2.0), 1e-4);
    EXPECT_EQ (centre->left, centre->right);
    EXPECT_NEAR (rms (quarter->right) / rms (quarter->left), std::sqrt (3.0), 1e-4);
}

// With one side of the mix switched off by balance or solo, the voice sounds
// exactly as if that side had no operators at all.
TEST (EngineMix, BalanceAndSoloSilenceOneSideExactly)
{
    // These two references must outlive the table below, which keeps plain pointers to them.
    const auto voicedOnly = held ([] (EngineRig&) {});
    const auto unvoicedOnly = held ([] (EngineRig& r)
                                    {
                                        withNoise (r);
                                        r.voice.ops[0].level = 0;
                                    });
    const struct
    {
        const char* name;
        std::function<void (EngineRig&)> setUp;
        const EngineRig* expected;
    } cases[] = {
        { "balance -64", [] (EngineRig& r) { r.part().vn_balance = -64; }, voicedOnly.get() },
        { "solo voiced", [] (EngineRig& r) { r.part().soloMode = 1; }, voicedOnly.get() },
        { "solo unvoiced", [] (EngineRig& r) { r.part().soloMode = 2; }, unvoicedOnly.get() },
        { "wheel lifts balance to +1", [] (EngineRig& r)
          {
              // 32 is half way to the unvoiced side and the full wheel adds a whole, so the sum of
              // 1.5 has to be limited to 1. Without the limit the voiced gain would not come out
              // at zero.
              r.part().vn_balance = 32;
              r.part().mw_dest = qx::fs::destVnBalance;
              r.part().mw_depth = 63;
              r.controller (1, 127);
          },
          unvoicedOnly.get() },
    };
    for (const auto& c : cases)
    {
        const auto rig = held ([&] (EngineRig& r)
                               {
                                   withNoise (r);
                                   c.setUp (r);
                               });
        // Comparing whole recordings for equality leaves no room for a faint remainder of the
        // silenced side.
        EXPECT_EQ (rig->left, c.expected->left) << c.name;
    }

    // +63 alone leaves 1/64 of the voiced side.
    const auto almost = held ([] (EngineRig& r)
                              {
                                  r.part().vn_balance = 63;
                                  // Solo removes the unvoiced side, so what is measured is the
                                  // voiced remainder. Solo does not override the balance.
                                  r.part().soloMode = 1;
                              });
    EXPECT_NEAR (rms (almost->left) / rms (voicedOnly->left), 1.0 / 64.0, 0.002);
}

TEST (EngineMix, OperatorsModulateAlongTheAlgorithm)
{
    // Algorithm 2: 1 -> 2 -> 3 -> 4, operators 4 to 8 heard.
    const auto spectrumOf = [] (int op3Level, int feedback, int algorithm)
    {
        const auto rig = held ([=] (EngineRig& r)
                               {
                                   // The setting counts from 0, so 1 selects algorithm 2. Operator
                                   // 1 is silenced, which leaves operator 4 as the carrier and
                                   // operator 3 as its modulator.
                                   r.voice.algorithm = algorithm;
                                   r.voice.feedback = feedback;
                                   r.voice.ops[0].level = 0;
                                   r.voice.ops[3].level = 70;
                                   r.voice.ops[2].level = op3Level;
                               },
                               0.5, 57);
        return powerSpectrum (rig->slice (4800, 16384));
    };
    // Note 57 is 220 Hz, so this is the power around the second harmonic relative to the
    // fundamental.
    const auto harmonic2 = [] (const std::vector<double>& p)
    { return bandPower (p, 48000.0, 430.0, 450.0) / bandPower (p, 48000.0, 210.0, 230.0); };

    EXPECT_LT (harmonic2 (spectrumOf (0, 0, 1)), 1e-4) << "a lone carrier is a sine";
    EXPECT_GT (harmonic2 (spectrumOf (90, 0, 1)), 1e-2) << "its modulator adds sidebands";
    EXPECT_LT (harmonic2 (spectrumOf (90, 0, 0)), 1e-4) << "in algorithm 1 operator 3 is only heard, not modulating";
}

TEST (EngineMix, SelfFeedbackAddsHarmonics)
{
    const auto brightness = [] (int feedback)
    {
        const auto rig = held ([=] (EngineRig& r) { r.voice.feedback = feedback; }, 0.5, 57);
        const auto p = powerSpectrum (rig->slice (4800, 16384));
        // The band starts at 600 Hz, above the fundamental at 220 Hz and its second harmonic, so
        // only the third harmonic and higher ones up to 4 kHz count as brightness.
        return bandPower (p, 48000.0, 600.0, 4000.0) / bandPower (p, 48000.0, 0.0, 20000.0);
    };
    EXPECT_GT (brightness (7), brightness (0) * 10.0);
}

// Five slots of a knob, all on one operator at full travel, add up to
// +240 dB; in-range settings must not drive any operator past +24 dB.
TEST (EngineMix, KnobLevelOffsetsAreCappedOnBothSides)
{
    for (int side : { 0, 1 })
    {
        const auto rig = held ([side] (EngineRig& r)
                               {
                                   withNoise (r);
                                   // A slot holds the effect (1 is level), the side, the operator
                                   // counted from 0 and the depth.
                                   for (auto& slot : r.voice.formantKnob)
                                       slot = { 1, side, 0, 63 };
                                   r.part().formant = 63;
                               });
        const float cap = std::pow (10.0f, 24.0f / 20.0f);
        // The cap is a gain of about 15.85. Live levels hold the eight voiced operators first, so
        // index 8 is the first unvoiced one.
        EXPECT_NEAR (rig->engine().liveLevel[side == 0 ? 0 : 8], cap, cap * 1e-3f) << side;
        EXPECT_LE (peak (rig->left), 2.0f);
    }
}

// Settings far outside their ranges may sound odd but never make the
// output non-finite.
TEST (EngineMix, OutOfRangeSettingsKeepTheOutputFinite)
{
    const std::function<void (EngineRig&)> cases[] = {
        [] (EngineRig& r)
        {
            for (auto& o : r.voice.ops)
            {
                o.level = 1000000;
                o.coarse = 1000000;
                o.form = 7;
                o.bwRes = -1000000;
                o.transpose = 1000000;
            }
            r.voice.feedback = 1000;
            // An index below zero must not reach the algorithm table as it is.
            r.voice.algorithm = -5;
        },
        [] (EngineRig& r)
        {
            for (auto& o : r.voice.ops)
            {
                o.level = 99;
                o.fine = -1000000;
                o.form = 3;
                o.egBias = 1000000;
            }
            // The huge bias only takes effect through a controller, so the wheel is routed to it
            // and held at full.
            r.part().mw_dest = qx::fs::destAmpEgBias;
            r.part().mw_depth = 1000000;
            r.controller (1, 127);
        },
        [] (EngineRig& r)
        {
            for (auto& n : r.voice.nops)
            {
                n.level = 1000000;
                n.coarse = 1000000;
                n.bandwidth = -1000000;
                n.resonance = 1000000;
                n.levelKeyScale = 1000000;
            }
            r.voice.inputGain = 1000000;
            r.voice.resonance = 1000000;
        },
        [] (EngineRig& r)
        {
            r.part().note_shift = 1000000;
            r.part().bend_up = 1000000;
            r.midi (juce::MidiMessage::pitchWheel (1, 0x3FFF));
            // Zero times infinity is NaN, and comparisons with NaN are false, so a simple limit
            // can let it through.
            r.voice.ops[0].fine = -100; // ratio 0 on an infinite note
            r.voice.ops[1].level = 99;
            r.voice.nops[0].level = 99;
            r.voice.nops[0].mode = 1;
            r.part().porta = true;
            r.part().porta_time = 1000000;
            r.voice.pegLevel = { 1000000, -1000000, 1000000, 0, 0 };
        },
    };
    // The cases have no names, so the index tells which one failed.
    int index = 0;
    for (const auto& setUp : cases)
    {
        const auto rig = held (setUp, 0.3);
        // A second note at another pitch, with the first still held, gives the portamento a
        // distance to glide.
        rig->noteOn (40);
        rig->renderSeconds (0.2);
        for (std::size_t i = 0; i < rig->length(); ++i)
            ASSERT_TRUE (std::isfinite (rig->left[i]) && std::isfinite (rig->right[i])) << index << " at " << i;
        ++index;
    }
}
