#include "EngineRig.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorel::test;

namespace
{
double heldPitchHz (const std::function<void (EngineRig&)>& setUp, int note = 69)
{
    EngineRig rig;
    setUp (rig);
    rig.noteOn (note);
    rig.renderSeconds (0.1);
    return zeroCrossingHz (rig.next (0.4), rig.sampleRate());
}

double heldRms (const std::function<void (EngineRig&)>& setUp)
{
    EngineRig rig;
    setUp (rig);
    rig.noteOn (69);
    rig.renderSeconds (0.1);
    return rms (rig.next (0.4));
}
} // namespace

// A square LFO on the pitch swings the note by a fixed number of semitones
// each way; the depth comes from the voice, the part and the controllers.
TEST (EngineModulation, VibratoDepthFromVoicePartAndControllers)
{
    const struct
    {
        const char* name;
        std::function<void (EngineRig&)> setUp;
        double semitones; // the swing each way
    } cases[] = {
        { "voice depth 99, sensitivity 7", [] (EngineRig& r) { r.voice.lfo1Pmd = 99; }, 12.0 },
        { "sensitivity 0 ignores it", [] (EngineRig& r)
          {
              r.voice.lfo1Pmd = 99;
              r.voice.ops[0].pitchMod = 0;
          },
          0.0 },
        { "part depth 127 alone", [] (EngineRig& r) { r.part().lfo1_pmd = 127; }, 12.0 },
        { "wheel at the default routing", [] (EngineRig& r) { r.controller (1, 127); },
          12.0 * (40.0 / 63) * (40.0 / 63) },
        { "wheel and aftertouch add up", [] (EngineRig& r)
          {
              r.part().mw_depth = 20;
              r.part().at_dest = qx::fs::destLfo1PitchMod;
              r.part().at_depth = 20;
              r.controller (1, 127);
              r.midi (juce::MidiMessage::channelPressureChange (1, 127));
          },
          12.0 * (40.0 / 63) * (40.0 / 63) },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.voice.lfo1Wave = 3;  // square: +1 for the first half cycle
        rig.voice.lfo1Speed = 0; // 0.0645 Hz: 7.75 s a half cycle
        rig.voice.ops[0].pitchMod = 7;
        c.setUp (rig);
        rig.noteOn (57);
        rig.renderSeconds (0.1);
        EXPECT_NEAR (zeroCrossingHz (rig.next (0.5), 48000.0), 220.0 * std::pow (2.0, c.semitones / 12.0), 0.2)
            << c.name;
    }
}

TEST (EngineModulation, TremoloAtFullDepthSwingsTheLevelBy24Db)
{
    EngineRig rig;
    rig.voice.ops[0].level = 67; // -24 dB keeps the soft clip out of the way
    rig.voice.ops[0].ampMod = 7;
    rig.voice.lfo1Amd = 99;
    rig.voice.lfo1Wave = 3;
    rig.voice.lfo1Speed = 20; // about 0.25 Hz
    rig.noteOn (69);
    rig.renderSeconds (0.2);
    const double down = rms (rig.next (1.0)); // square +1: the deepest cut
    rig.renderSeconds (1.3);
    const double up = rms (rig.next (1.0));
    EXPECT_NEAR (toDb (up / down), 24.0, 0.2);
}

TEST (EngineModulation, KnobsMoveFrequencyAndLevelByTheirDepth)
{
    // Depth 63 at half travel is full effect: an octave up.
    EXPECT_NEAR (heldPitchHz ([] (EngineRig& r)
                              {
                                  r.voice.formantKnob[2] = { 2, 0, 0, 63 };
                                  r.part().formant = 32;
                              }),
                 440.0 * std::pow (2.0, 12.0 * 63.0 / 64.0 / 12.0), 0.1);
    // Two slots on one operator add up; the FM knob acts the same way.
    EXPECT_NEAR (heldPitchHz ([] (EngineRig& r)
                              {
                                  r.voice.fmKnob[0] = { 2, 0, 0, 16 };
                                  r.voice.fmKnob[4] = { 2, 0, 0, 16 };
                                  r.part().fm = -64;
                              }),
                 220.0, 0.05);
    // A slot on another operator, or on the unvoiced side, leaves operator 1 alone.
    EXPECT_NEAR (heldPitchHz ([] (EngineRig& r)
                              {
                                  r.voice.formantKnob[0] = { 2, 0, 1, 63 };
                                  r.voice.formantKnob[1] = { 2, 1, 0, 63 };
                                  r.part().formant = 63;
                              }),
                 440.0, 0.05);

    // Full effect on level is 24 dB: an operator 24 dB down, raised by the
    // wheel routed to Formant, sounds as loud as one at full level.
    const double full = heldRms ([] (EngineRig&) {});
    const double raised = heldRms ([] (EngineRig& r)
                                   {
                                       r.voice.ops[0].level = 67;
                                       r.voice.formantKnob[0] = { 1, 0, 0, 32 };
                                       r.part().mw_dest = qx::fs::destFormant;
                                       r.part().mw_depth = 63;
                                       r.controller (1, 127);
                                   });
    EXPECT_NEAR (toDb (raised / full), 0.0, 0.05);
}

TEST (EngineModulation, FreqBiasControllerMovesFixedFrequencies)
{
    // Freq bias 7 at a full controller moves a fixed operator by an octave.
    EXPECT_NEAR (heldPitchHz ([] (EngineRig& r)
                              {
                                  r.voice.ops[0].fixed = true;
                                  r.voice.ops[0].coarse = 16;
                                  r.voice.ops[0].freqBias = -7;
                                  r.part().mw_dest = qx::fs::destFreqBias;
                                  r.part().mw_depth = 63;
                                  r.controller (1, 127);
                              }),
                 220.0, 0.05);
}

TEST (EngineModulation, VelocityAndAmpEgBiasSetTheLevel)
{
    const auto levelAt = [] (int velocity, int ampVel, int egBias, int at)
    {
        EngineRig rig;
        rig.voice.ops[0].level = 67;
        rig.voice.ops[0].ampVel = ampVel;
        rig.voice.ops[0].egBias = egBias;
        rig.part().at_dest = qx::fs::destAmpEgBias;
        rig.part().at_depth = 63;
        rig.midi (juce::MidiMessage::channelPressureChange (1, at));
        rig.noteOn (69, velocity);
        rig.renderSeconds (0.1);
        return rms (rig.next (0.3));
    };
    const double reference = levelAt (127, 0, 0, 0);
    // Sensitivity 7: a soft note (velocity 0 -> 1/127) is up to 30 dB quieter.
    EXPECT_NEAR (toDb (levelAt (1, 7, 0, 0) / reference), -30.0 * 126.0 / 127.0, 0.1);
    // Negative sensitivity: loud notes are quieter.
    EXPECT_NEAR (toDb (levelAt (127, -7, 0, 0) / reference), -30.0, 0.1);
    // Amp EG bias -7 with full pressure: 24 dB down.
    EXPECT_NEAR (toDb (levelAt (127, 0, -7, 127) / reference), -24.0, 0.1);
}
