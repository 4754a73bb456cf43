#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/support/ContextHost.h"
#include "editor/widgets/KeyboardStrip.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "processor/ProcessorRig.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// A strip on the editor's canvas (1600 x 58) over a prepared processor.
struct StripRig
{
    StripRig() { strip.setSize (1600, 58); }

    // The events the strip pushed since the last call, as "on 60 83", "off 60".
    std::vector<std::string> events()
    {
        std::vector<std::string> seen;
        rig.p().uiEvents.drain ([&] (const VORELProcessor::UiEvent& e) {
            if (e.type == VORELProcessor::UiEvent::noteOn)
                seen.push_back ("on " + std::to_string (e.note) + " " + std::to_string (e.velocity));
            else if (e.type == VORELProcessor::UiEvent::noteOff)
                seen.push_back ("off " + std::to_string (e.note) + " " + std::to_string (e.velocity));
        });
        return seen;
    }

    // The middle of white key j (counted from C1), at height y.
    static juce::Point<float> white (int j, float y = 45.0f) { return { 12.0f + ((float) j + 0.5f) * kw, y }; }
    // The black key between white keys j - 1 and j, in the black keys' band.
    static juce::Point<float> black (int j) { return { 12.0f + (float) j * kw, 10.0f }; }

    static constexpr float kw = (1600.0f - 24.0f) / 36.0f;
    ProcessorRig rig;
    KeyboardStrip strip { rig.p() };
};

using Events = std::vector<std::string>;

} // namespace

TEST (KeyboardStrip, NotesAndVelocitiesUnderTheMouse)
{
    struct Case
    {
        juce::Point<float> at;
        const char* event;
    };
    const float fGap = 12.0f + 3.0f * StripRig::kw; // E1 | F1, where no black key lies
    const Case cases[] {
        { { 30, 4 }, "on 36 40" },     // top edge of the keys
        { { 30, 29 }, "on 36 83" },    // half-way down
        { { 30, 54 }, "on 36 127" },   // bottom edge
        { { 30, 0 }, "on 36 40" },     // above the keys
        { { 30, 58 }, "on 36 127" },   // below them
        { { 5, 45 }, "on 36 111" },    // left of the keys: the lowest C
        { { 1595, 45 }, "on 96 111" }, // right of them: the top C
        { { 12.0f + StripRig::kw, 10 }, "on 37 50" },      // C#1 in the black band
        { { 12.0f + StripRig::kw, 40 }, "on 38 102" },     // below it: D1
        { { fGap + 1.0f, 10 }, "on 41 50" },               // between E and F: the white key under the point
        { { fGap - 1.0f, 10 }, "on 40 50" },
        { { 12.0f + 34.0f * StripRig::kw + 1.0f, 10 }, "on 94 50" }, // the last black key, A#5
        { { 12.0f + 35.0f * StripRig::kw - 1.0f, 10 }, "on 95 50" }, // none between B5 and C6
    };
    StripRig s;
    Mouse mouse (s.strip);
    for (const auto& c : cases)
    {
        mouse.down (c.at);
        mouse.up();
        EXPECT_EQ (s.events(), (Events { c.event, "off " + std::string (c.event).substr (3, 2) + " 100" }))
            << c.at.x << "," << c.at.y;
    }
}

TEST (KeyboardStrip, DraggingPlaysEachKeyEntered)
{
    StripRig s;
    Mouse mouse (s.strip);
    // C2, D2, E2 are white keys 7, 8 and 9, below the black keys' band.
    mouse.down (StripRig::white (7));
    const auto c2 = StripRig::white (7);
    mouse.dragBy (5, 0); // within C2: nothing
    mouse.dragBy (StripRig::white (8).x - c2.x, 0);
    mouse.dragBy (StripRig::white (9).x - c2.x, 6);
    mouse.up();
    EXPECT_EQ (s.events(), (Events { "on 48 111", "off 48 100", "on 50 111", "off 50 100", "on 52 121", "off 52 100" }));
}

TEST (KeyboardStrip, KeysLightForNotesTheEngineHolds)
{
    StripRig s;
    auto& p = s.rig.p();
    // A key's colour where neither a label nor a black key covers it.
    auto keyColour = [&] (juce::Point<float> at) {
        s.strip.timerCallback();
        return render (s.strip).getPixelAt ((int) at.x, (int) at.y);
    };
    auto whiteKey = [] (int j) { return StripRig::white (j, 20.0f); };
    EXPECT_EQ (keyColour (whiteKey (14)), juce::Colour (0xffd9dcd6)); // C3 at rest

    // From MIDI: a white and a black key.
    s.rig.noteOn (60);
    s.rig.noteOn (61);
    s.rig.process();
    EXPECT_FALSE (s.strip.lit[60]);
    EXPECT_EQ (keyColour (whiteKey (14)), juce::Colour (col::green));
    EXPECT_TRUE (s.strip.lit[60]);
    EXPECT_EQ (keyColour (StripRig::black (15)), juce::Colour (0xff9cb441)) << "C#3, drawn over C3 and D3";

    // From the strip: through the ring to the engine, which sounds it.
    Mouse mouse (s.strip);
    mouse.down (StripRig::white (16)); // E3
    EXPECT_EQ (keyColour (whiteKey (16)), juce::Colour (col::green)) << "lit while held, before the audio thread took it";
    s.rig.process();
    EXPECT_GT (rms (s.rig.process()), 0.001);
    EXPECT_EQ (keyColour (whiteKey (16)), juce::Colour (col::green));
    mouse.up();
    s.rig.process();
    EXPECT_EQ (keyColour (whiteKey (16)), juce::Colour (0xffd9dcd6));

    // Releasing a strip key that MIDI still holds leaves it sounding and lit.
    mouse.down (StripRig::white (14));
    mouse.up();
    s.rig.process();
    EXPECT_EQ (keyColour (whiteKey (14)), juce::Colour (col::green));
    EXPECT_TRUE (p.keysDown[60].load());

    s.rig.noteOff (60);
    s.rig.noteOff (61);
    s.rig.process();
    EXPECT_EQ (keyColour (whiteKey (14)), juce::Colour (0xffd9dcd6));
    EXPECT_FALSE (s.strip.lit[61]);
}

// The standalone without a sound card runs no audio at all: a key held with
// the mouse still lights, so the editor shows it is alive.
TEST (KeyboardStrip, AKeyHeldLightsWithNoAudioRunning)
{
    StripRig s;
    Mouse mouse (s.strip);
    auto whiteAt = [&] (int j) {
        s.strip.timerCallback();
        return render (s.strip).getPixelAt ((int) StripRig::white (j, 20.0f).x, 20);
    };
    mouse.down (StripRig::white (16));
    EXPECT_EQ (whiteAt (16), juce::Colour (col::green));
    mouse.dragBy (StripRig::kw, 0.0f);
    EXPECT_EQ (whiteAt (16), juce::Colour (0xffd9dcd6));
    EXPECT_EQ (whiteAt (17), juce::Colour (col::green));
    mouse.up();
    EXPECT_EQ (whiteAt (17), juce::Colour (0xffd9dcd6));
}

// Clicking away at the strip with no audio running (no device, or the
// device set to none) fills the event ring; when audio starts, no note
// plays by itself, whether the device was never started or stopped.
TEST (KeyboardStrip, ThreeHundredClicksWithNoAudioThenAudioIsSilence)
{
    for (const bool ranBefore : { false, true })
    {
        SCOPED_TRACE (ranBefore ? "the device stopped" : "no device yet");
        auto p = std::make_unique<VORELProcessor>();
        p->loadPresetData (qx::fs::Preset {});
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        if (ranBefore)
        {
            p->prepareToPlay (48000.0, 512);
            p->processBlock (block, midi);
            p->releaseResources();
        }

        KeyboardStrip strip (*p);
        strip.setSize (1600, 58);
        Mouse mouse (strip);
        for (int i = 0; i < 300; ++i)
            mouse.click (StripRig::white (i % 36, 10.0f + (float) (i % 40)));
        mouse.down (StripRig::white (20)); // the last one still held...

        p->prepareToPlay (48000.0, 512);
        for (int i = 0; i < 8; ++i)
        {
            block.clear();
            p->processBlock (block, midi);
            EXPECT_EQ (peak (block), 0.0f) << "block " << i;
        }
        mouse.up(); // ...and let go once audio runs
        block.clear();
        p->processBlock (block, midi);
        EXPECT_EQ (peak (block), 0.0f);
        EXPECT_EQ (p->activeVoices.load(), 0);
    }
}

// A host that stops sending blocks without stopping the device: the clicks
// that waited all reach the engine when blocks come again, every note-on
// with its note-off, so none sounds on.
TEST (KeyboardStrip, ThreeHundredClicksWithoutBlocksLeaveNoNoteHanging)
{
    StripRig s;
    s.rig.p().setCurrentProgram (4); // Vowel Choir: a note held sustains
    s.rig.process();
    Mouse mouse (s.strip);
    for (int i = 0; i < 300; ++i)
        mouse.click (StripRig::white (i % 36));
    s.rig.process();
    for (int i = 0; i < 2000 && s.rig.p().activeVoices.load() > 0; ++i) // any release tails
        s.rig.process();
    EXPECT_EQ (s.rig.p().activeVoices.load(), 0) << "a note hangs";
    EXPECT_EQ (peak (s.rig.process()), 0.0f);
}

TEST (KeyboardStrip, HelpAndAKeyHeldWhenTheStripGoes)
{
    ProcessorRig rig;
    ContextHost host;
    {
        KeyboardStrip strip (rig.p());
        host.addAndMakeVisible (strip);
        strip.setSize (1600, 58);
        Mouse mouse (strip);
        mouse.enter();
        mouse.exit();
        mouse.down ({ 30, 30 });
    }
    EXPECT_EQ (host.help, juce::StringArray ({ "Keyboard: click lower on a key for a louder note", "" }));

    std::vector<int> types;
    rig.p().uiEvents.drain ([&] (const VORELProcessor::UiEvent& e) { types.push_back (e.type); });
    EXPECT_EQ (types, (std::vector<int> { VORELProcessor::UiEvent::noteOn, VORELProcessor::UiEvent::noteOff }));
}

TEST (KeyboardStrip, Picture)
{
    StripRig s;
    for (int note : { 36, 48, 52, 55, 61, 66, 70, 84, 96 })
        s.rig.noteOn (note);
    s.rig.process();
    s.strip.timerCallback();
    savePicture (render (s.strip), "keyboard_strip");
}
