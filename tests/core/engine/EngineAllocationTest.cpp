/*
 * Plays MIDI into the synth engine through a rig and reads its voices back, to pin down which
 * voice a note lands on, what a controller changes and how a voice starts. Part settings are
 * written straight into the rig and show their effect at a later noteOn or render, so the order of
 * setting, rendering and playing matters. Poly tests tell voices apart by index, as a note takes
 * the lowest free one; mono playing stays on voice 0.
 */
#include "EngineRig.h"

#include <gtest/gtest.h>

using namespace vorel::test;

// Which voice a note landed on, or -1.
static int voiceOf (EngineRig& rig, int note)
{
    // A released voice that is still ringing counts as active, so a note that has been let go can
    // still be found.
    for (int i = 0; i < qx::fs::kMaxVoices; ++i)
        if (rig.voiceAt (i).active && rig.voiceAt (i).note == note)
            return i;
    return -1;
}

class EnginePoly : public testing::Test
{
protected:
    EngineRig rig;

    void SetUp() override { rig.part().voices = 8; }

    void holdNotes (int first, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            rig.noteOn (first + i);
            rig.render (64); // a little apart, so ages differ in time too
        }
    }
};

TEST_F (EnginePoly, ANoteBeyondTheLimitStealsTheOldestHeldVoice)
{
    holdNotes (60, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (voiceOf (rig, 60 + i), i);

    rig.noteOn (72);
    EXPECT_EQ (voiceOf (rig, 72), 0);
    EXPECT_EQ (voiceOf (rig, 60), -1);
    // Voice 0 now holds the newest note, so the oldest is 61 on voice 1.
    rig.noteOn (73);
    EXPECT_EQ (voiceOf (rig, 73), 1);
    EXPECT_EQ (rig.activeVoices(), 8);
}

TEST_F (EnginePoly, AReleasedStillRingingVoiceIsTakenBeforeAHeldOne)
{
    rig.voice.ops[0].eg.time[3] = 70; // a long release keeps it ringing
    holdNotes (60, 8);
    rig.noteOff (65);
    rig.render (256);
    // Were voice 5 already silent, the new note would simply take a free voice and the test would
    // say nothing about stealing.
    ASSERT_TRUE (rig.voiceAt (5).active);

    rig.noteOn (72);
    EXPECT_EQ (voiceOf (rig, 72), 5);
    EXPECT_EQ (voiceOf (rig, 60), 0) << "the oldest held voice is left alone";
}

TEST_F (EnginePoly, RepressingASoundingNoteRestartsItsOwnVoice)
{
    rig.voice.ops[0].eg.time[3] = 70;
    holdNotes (60, 3);
    rig.noteOff (61);
    rig.render (256);
    // The serial grows with each start, which tells a restart from a voice left as it was. The
    // count of 3 below rules out a second voice for the same note.
    const auto serialBefore = rig.voiceAt (1).serial;

    rig.noteOn (61);
    EXPECT_EQ (voiceOf (rig, 61), 1);
    EXPECT_TRUE (rig.voiceAt (1).gate);
    EXPECT_GT (rig.voiceAt (1).serial, serialBefore);
    EXPECT_EQ (rig.activeVoices(), 3);
}

TEST_F (EnginePoly, NoteOnWithVelocityZeroIsANoteOff)
{
    rig.noteOn (60);
    rig.midi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0));
    EXPECT_FALSE (rig.voiceAt (0).gate);
    EXPECT_EQ (rig.engine().noteCount, 0);
}

TEST_F (EnginePoly, AuthenticPolyphonyWithTheFilterHalvesTheVoices)
{
    rig.part().voices = 32;
    holdNotes (40, 20);
    ASSERT_EQ (rig.activeVoices(), 20);

    rig.part().authentic = true;
    rig.noteOn (90); // voices 0..15 are all held: steal, and cut 16..31
    EXPECT_EQ (voiceOf (rig, 90), 0);
    // Notes 40 to 59 sat on voices 0 to 19, so the limit of 16 cuts four sounding voices, while
    // note 40 gives way to 90.
    EXPECT_EQ (rig.activeVoices(), 16);
    for (int i = 16; i < qx::fs::kMaxVoices; ++i)
        EXPECT_FALSE (rig.voiceAt (i).active) << i;

    rig.part().filter = false; // without the filter all 32 are there again
    rig.noteOn (91);
    EXPECT_EQ (voiceOf (rig, 91), 16);
}

TEST_F (EnginePoly, SustainKeepsReleasedKeysUntilThePedalGoesUp)
{
    rig.noteOn (60);
    rig.controller (64, 127);
    // With the pedal down, a key release leaves the gate open and marks the voice as sustained;
    // the pedal going up then closes the gate.
    rig.noteOff (60);
    EXPECT_TRUE (rig.voiceAt (0).gate);
    EXPECT_TRUE (rig.voiceAt (0).sustained);

    rig.controller (64, 0);
    EXPECT_FALSE (rig.voiceAt (0).gate);
    EXPECT_FALSE (rig.voiceAt (0).sustained);
}

TEST_F (EnginePoly, ResetAllControllersReleasesSustainedVoicesAndCentresTheWheels)
{
    rig.noteOn (60);
    rig.controller (64, 127);
    rig.controller (1, 127);
    // 0 is the wheel's lowest position, not its centre. Each control is moved off its rest value,
    // so the zeros below must come from the reset.
    rig.midi (juce::MidiMessage::pitchWheel (1, 0));
    rig.midi (juce::MidiMessage::channelPressureChange (1, 64));
    rig.noteOff (60);

    rig.controller (121, 0);
    EXPECT_FALSE (rig.voiceAt (0).gate);
    EXPECT_FALSE (rig.engine().sustain);
    EXPECT_EQ (rig.engine().modWheel, 0.0f);
    EXPECT_EQ (rig.engine().pitchBend, 0.0f);
    EXPECT_EQ (rig.engine().aftertouch, 0.0f);
}

TEST (EngineControllers, WheelBendAndPressureTakeTheirMidiValues)
{
    EngineRig rig;
    rig.midi (juce::MidiMessage::pitchWheel (1, 0x2000));
    EXPECT_EQ (rig.engine().pitchBend, 0.0f);
    rig.midi (juce::MidiMessage::pitchWheel (1, 0));
    EXPECT_EQ (rig.engine().pitchBend, -1.0f);
    // A 14-bit wheel value v maps to (v - 8192) / 8192. There is one step less above the centre
    // than below it, so the top, 16383, stays just under 1.
    rig.midi (juce::MidiMessage::pitchWheel (1, 0x3FFF));
    EXPECT_EQ (rig.engine().pitchBend, 8191.0f / 8192.0f);

    rig.controller (1, 127);
    EXPECT_EQ (rig.engine().modWheel, 1.0f);
    // Key pressure on channel 3 and channel pressure on channel 5 both write the one aftertouch
    // value, whatever the channel.
    rig.midi (juce::MidiMessage::aftertouchChange (3, 60, 127));
    EXPECT_EQ (rig.engine().aftertouch, 1.0f);
    rig.midi (juce::MidiMessage::channelPressureChange (5, 0));
    EXPECT_EQ (rig.engine().aftertouch, 0.0f);
}

TEST (EngineControllers, MappedControllersNameTheirPartParameters)
{
    const std::pair<int, const char*> mapped[] = { { 5, "porta_time" }, { 7, "volume" }, { 65, "porta" },
                                                   { 71, "resonance" }, { 72, "release" }, { 73, "attack" },
                                                   { 74, "cutoff" }, { 80, "formant" }, { 81, "fm" },
                                                   { 91, "rev_send" }, { 93, "var_send" } };
    for (const auto& [cc, id] : mapped)
        EXPECT_STREQ (qx::fs::Synth::ccToParam (cc), id) << cc;
    // These name no part parameter, so a caller must expect a null pointer. 1, 64, 120 and 121 act
    // on the engine itself, as other tests here show.
    for (int cc : { 0, 1, 64, 120, 121, 123, 127 })
        EXPECT_EQ (qx::fs::Synth::ccToParam (cc), nullptr) << cc;
}

// A mono/poly switch releases voices and forgets held notes, so SetUp() renders a few samples to
// get it over with before the first note.
class EngineMono : public testing::Test
{
protected:
    EngineRig rig;

    void SetUp() override
    {
        rig.part().mono = true;
        rig.render (16);
    }
};

TEST_F (EngineMono, LegatoKeepsTheEnvelopesAndReturnsToTheHeldNote)
{
    rig.voice.ops[0].eg.level = { 99, 70, 70, 0 }; // attack, then decay to a lower sustain
    rig.noteOn (57);
    rig.renderSeconds (0.5);
    // A reference, so later reads of v follow the voice; the level and phase are copied to compare
    // against.
    const auto& v = rig.voiceAt (0);
    const float sustainLevel = v.ampEg[0].level;
    const float lfoPhase = v.lfo1.phase;
    ASSERT_EQ (v.ampEg[0].stage, 3);

    rig.noteOn (60); // legato: attack re-armed from the current level
    EXPECT_EQ (v.note, 60);
    EXPECT_EQ (v.pitch, 60.0f) << "no portamento: the pitch jumps";
    EXPECT_EQ (v.ampEg[0].level, sustainLevel);
    EXPECT_EQ (v.lfo1.phase, lfoPhase);
    rig.render (16);
    EXPECT_GT (v.ampEg[0].level, sustainLevel) << "the attack runs again from where it was";

    rig.renderSeconds (0.5);
    // A legato press re-arms the attack, but going back to a key still held must not, so the stage
    // has to be the same before and after.
    const auto stage = v.ampEg[0].stage;
    rig.noteOff (60); // back to the held 57, nothing restarts
    EXPECT_EQ (v.note, 57);
    EXPECT_EQ (v.pitch, 57.0f);
    EXPECT_TRUE (v.gate);
    EXPECT_EQ (v.ampEg[0].stage, stage);

    rig.noteOff (57);
    EXPECT_FALSE (v.gate);
    EXPECT_EQ (v.ampEg[0].stage, 4);
    for (int i = 1; i < qx::fs::kMaxVoices; ++i)
        EXPECT_FALSE (rig.voiceAt (i).active);
}

TEST_F (EngineMono, PortamentoGlidesAnOctaveInTheStatedTime)
{
    rig.part().porta = true;
    rig.part().porta_time = 100;
    const double secondsPerOctave = 0.0015 * std::exp (0.058 * 100); // about 0.495 s

    rig.noteOn (57);
    rig.renderSeconds (0.2);
    EXPECT_EQ (rig.voiceAt (0).pitch, 57.0f) << "Fingered: the first note does not glide";

    // 57 is still held, which makes this a fingered glide over 12 semitones. The pitch moves
    // evenly, so half the time brings it to 63, and it then stops exactly on 69.
    rig.noteOn (69);
    rig.renderSeconds (secondsPerOctave / 2);
    EXPECT_NEAR (rig.voiceAt (0).pitch, 63.0f, 0.05f);
    rig.renderSeconds (secondsPerOctave / 2 + 0.01);
    EXPECT_EQ (rig.voiceAt (0).pitch, 69.0f);
    EXPECT_NEAR (zeroCrossingHz (rig.next (0.3), rig.sampleRate()), 440.0, 0.1);
}

TEST_F (EngineMono, FulltimePortamentoGlidesAFreshNoteFromTheLastOne)
{
    rig.part().porta = true;
    rig.part().porta_mode = true;
    rig.part().porta_time = 80; // about 0.16 s an octave
    rig.noteOn (48);
    rig.noteOff (48);
    rig.renderSeconds (1.0);
    // The old voice must have died out, so that the next note starts a fresh voice and its glide
    // can only begin from the remembered pitch.
    ASSERT_FALSE (rig.voiceAt (0).active);

    rig.noteOn (60);
    EXPECT_EQ (rig.voiceAt (0).pitch, 48.0f);
    rig.renderSeconds (0.05);
    // 0.05 s at about 0.16 s an octave is roughly a third of the way, near pitch 52.
    EXPECT_GT (rig.voiceAt (0).pitch, 48.0f);
    EXPECT_LT (rig.voiceAt (0).pitch, 60.0f);
}

// Fulltime with portamento time 0 does not glide at all; a fresh voice must
// then sound at its own note, not stay on the last one.
TEST_F (EngineMono, FulltimeWithoutGlideTimeStartsOnTheNewNote)
{
    rig.part().porta = true;
    rig.part().porta_mode = true;
    rig.part().porta_time = 0;
    rig.noteOn (48);
    rig.noteOff (48);
    rig.renderSeconds (1.0);

    rig.noteOn (69);
    rig.renderSeconds (0.1);
    EXPECT_EQ (rig.voiceAt (0).pitch, 69.0f);
    EXPECT_NEAR (zeroCrossingHz (rig.next (0.3), rig.sampleRate()), 440.0, 0.1);
}

TEST_F (EngineMono, SwitchingBetweenMonoAndPolyReleasesEverythingAndForgetsHeldNotes)
{
    rig.noteOn (60);
    rig.noteOn (62);
    rig.renderSeconds (0.1);
    ASSERT_EQ (rig.engine().noteCount, 2);

    rig.part().mono = false;
    // The switch takes effect while rendering. Two keys were held but both played on voice 0, so
    // just one voice is left ringing.
    rig.render (16);
    EXPECT_EQ (rig.engine().noteCount, 0);
    EXPECT_FALSE (rig.voiceAt (0).gate);

    rig.noteOn (64);
    rig.noteOn (65);
    EXPECT_EQ (rig.activeVoices(), 3) << "poly again: the released voice rings on beside two new ones";
}

// A voice that was cut off (reset, a mono/poly switch, or stealing above the
// voice limit) keeps its old envelope level; its next note must still start
// with the attack, from silence.
TEST (EngineVoiceStart, AVoiceThatWasCutOffStartsItsNextNoteFromSilence)
{
    struct Case
    {
        const char* name;
        // Cuts a voice off while its envelope is high, then plays a note that lands on that same
        // voice.
        std::function<int (EngineRig&)> cutOffAndReplay; // returns the voice of the new note
    };
    const Case cases[] = {
        { "reset", [] (EngineRig& r)
          {
              r.engine().reset();
              r.noteOn (72);
              return 0;
          } },
        { "mono and back to poly", [] (EngineRig& r)
          {
              r.part().mono = true;
              r.render (16);
              r.noteOn (72); // mono cuts voice 1
              r.part().mono = false;
              r.render (16);
              r.noteOn (74); // voice 1 is the first free one
              return 1;
          } },
        { "stolen above the limit", [] (EngineRig& r)
          {
              r.part().voices = 1;
              r.noteOn (72); // steals voice 0 and cuts voice 1
              r.part().voices = 2;
              r.noteOn (74);
              return 1;
          } },
        { "fading out after All Sound Off", [] (EngineRig& r)
          {
              r.part().voices = 2;
              r.controller (120, 0);
              // 32 samples leave both voices still fading, and with a limit of two there is no
              // free one for the note.
              r.render (32);
              r.noteOn (60); // both voices fade: the note takes one of them
              return 0;
          } },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.voice.ops[0].eg.time[0] = 50; // an attack of about 1.5 s
        rig.noteOn (60);
        rig.noteOn (64);
        // 3 s outlast the attack, so the voices stand near their top level before the cut.
        rig.renderSeconds (3.0);
        ASSERT_GT (rig.voiceAt (1).ampEg[0].level, -1.0f) << c.name;

        const int v = c.cutOffAndReplay (rig);
        // 2 ms is a tiny part of the 1.5 s attack: a voice that began from silence is still below
        // -40, while one that kept its old level would be far above it.
        rig.renderSeconds (0.002);
        EXPECT_LT (rig.voiceAt (v).ampEg[0].level, -40.0f) << c.name;
        EXPECT_LT (rig.voiceAt (v).gain[0], 0.01f) << c.name;
    }
}

TEST (EngineVoiceStart, VelocityCurveFromDepthAndOffset)
{
    // The expected values follow velocity x depth / 64 + offset - 64, held within 1 to 127 and
    // divided by 127. Depth 32, offset 100 and velocity 127 give 63.5 + 36 = 99.5; with offset 0
    // the sum is -0.5 and becomes 1.
    const struct
    {
        int depth, offset, velocity;
        float expected;
    } cases[] = { { 64, 64, 127, 1.0f }, { 64, 64, 64, 64.0f / 127 }, { 64, 64, 1, 1.0f / 127 },
                  { 0, 64, 100, 1.0f / 127 }, { 0, 127, 10, 63.0f / 127 }, { 127, 64, 64, 127.0f / 127 },
                  { 32, 0, 127, 1.0f / 127 }, { 32, 100, 127, 99.5f / 127 } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.part().vel_depth = c.depth;
        rig.part().vel_offset = c.offset;
        rig.noteOn (60, c.velocity);
        EXPECT_FLOAT_EQ (rig.voiceAt (0).velocity, c.expected) << c.depth << " " << c.offset << " " << c.velocity;
    }
}

// Key sync restarts an operator's phase (and an LFO's) with every note, so
// two notes begin with the same waveform; without it they carry on.
TEST (EngineVoiceStart, KeySyncRestartsTheWaveformAtEveryNote)
{
    const auto twoNotes = [] (bool sync)
    {
        EngineRig rig;
        rig.voice.ops[0].keySync = sync;
        rig.voice.ops[0].eg.time[3] = 0; // a quick release
        rig.noteOn (69);
        const auto start = rig.length();
        rig.render (4000);
        const auto first = rig.slice (start, 256);
        rig.noteOff (69);
        // Lets the first voice end and a free-running phase move on. Were the time between the
        // notes a whole number of periods, the unsynced pair would match as well.
        rig.render (12345);
        EXPECT_EQ (rig.activeVoices(), 0);
        rig.noteOn (69);
        const auto again = rig.length();
        rig.render (256);
        return std::make_pair (first, rig.slice (again, 256));
    };
    const auto synced = twoNotes (true);
    EXPECT_EQ (synced.first, synced.second);
    const auto free = twoNotes (false);
    EXPECT_NE (free.first, free.second);
}
