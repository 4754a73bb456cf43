#include "editor/support/AudioRuns.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/pages/views/FseqView.h"

#include <gtest/gtest.h>

#include <algorithm>

using vorel::test::EditorUnderTest;

// When the audio stops (the device stops, or no block comes for a while)
// nothing sounds, so nothing in the editor shows as playing: the status
// row's voices and load, the LCD's voice count, the lit keys, the operator
// meters, the spectrum and the sequence's playhead all come to rest, and
// follow the audio again once it runs.

namespace
{

constexpr int statusTop = 908;

struct PlayingEditor
{
    PlayingEditor()
    {
        p().prepareToPlay (48000.0, 512);
        p().setFseqFromLibrary (0);
        p().setValue ("fseq", 1.0f);
        blocks (1); // takes the reset of the load
    }

    VORELEditor& e() { return t.e(); }
    VORELProcessor& p() { return t.p(); }

    void blocks (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            block.clear();
            p().processBlock (block, midi);
        }
    }
    void chord()
    {
        for (int note : { 48, 55, 64 })
            p().pushUiEvent (VORELProcessor::UiEvent::noteOn, note, 100);
        blocks (40);
    }
    // One tick of every live view's timer.
    void tick()
    {
        e().timerCallback();
        e().rack.timerCallback();
        e().keyboard.timerCallback();
        e().playPage.timerCallback();
        e().playPage.algoView.timerCallback();
        e().playPage.scope.timerCallback();
        e().playPage.fseqView->timerCallback();
    }

    // What the views show now, as words, so a failure names what still plays.
    std::vector<std::string> playing()
    {
        std::vector<std::string> shown;
        const auto row = e().backdrop.createComponentSnapshot ({ 1330, statusTop, 254, 24 }, true, 1.0f);
        int ink = 0;
        for (int y = 0; y < row.getHeight(); ++y)
            for (int x = 0; x < row.getWidth(); ++x)
                ink += row.getPixelAt (x, y).getBrightness() > 0.25f ? 1 : 0;
        if (ink > 0)
            shown.push_back ("status voices and CPU");
        if (! e().rack.lcdLine2().endsWith (" 0V"))
            shown.push_back ("LCD " + e().rack.lcdLine2().toStdString());
        if (std::any_of (e().keyboard.lit.begin(), e().keyboard.lit.end(), [] (bool lit) { return lit; }))
            shown.push_back ("lit keys");
        if (*std::max_element (e().playPage.meters.begin(), e().playPage.meters.end()) > 0.0f)
            shown.push_back ("operator meters");
        if (*std::max_element (e().playPage.algoView.levels.begin(), e().playPage.algoView.levels.end()) > 0.0f)
            shown.push_back ("level bars");
        if (*std::max_element (e().playPage.scope.levels.begin(), e().playPage.scope.levels.end()) > -90.0f)
            shown.push_back ("spectrum");
        if (e().playPage.fseqView->playhead >= 0.0f)
            shown.push_back ("playhead");
        return shown;
    }

    EditorUnderTest t;
    juce::AudioBuffer<float> block { 2, 512 };
    juce::MidiBuffer midi;
};

const std::vector<std::string> everything { "status voices and CPU", "LCD", "lit keys", "operator meters",
                                            "level bars", "spectrum", "playhead" };

} // namespace

TEST (AudioRest, EveryLiveViewRestsWhenTheAudioStopsAndFollowsItAgain)
{
    for (const bool deviceStops : { true, false })
    {
        SCOPED_TRACE (deviceStops ? "the device stops" : "no more blocks come");
        PlayingEditor s;
        s.e().setSize (1600, 990);
        s.chord();
        s.tick();
        auto shown = s.playing();
        ASSERT_EQ (shown.size(), everything.size()) << "not everything plays to begin with";
        if (deviceStops)
            vorel::test::savePicture (vorel::test::render (s.e()), "audio_playing", "window");

        if (deviceStops)
            s.p().releaseResources();
        else
            vorel::test::audioPaused (s.p());
        s.tick();
        EXPECT_EQ (s.playing(), std::vector<std::string>());
        if (deviceStops)
            vorel::test::savePicture (vorel::test::render (s.e()), "audio_at_rest", "window");

        // A key the mouse holds still lights: the strip itself holds it.
        vorel::test::Mouse key (s.e().keyboard);
        key.down ({ 30.0f, 40.0f });
        s.tick();
        EXPECT_EQ (s.playing(), std::vector<std::string> { "lit keys" });
        key.up();

        if (deviceStops)
            s.p().prepareToPlay (48000.0, 512);
        s.chord();
        s.tick();
        EXPECT_EQ (s.playing().size(), everything.size()) << "the views do not follow the audio again";
    }
}
