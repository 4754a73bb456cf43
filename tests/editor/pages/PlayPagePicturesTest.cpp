#include "editor/support/EditorUnderTest.h"
#include "editor/support/Pictures.h"
#include "editor/window/SnapshotHook.h"

#include <gtest/gtest.h>

#include <algorithm>

// The Play, Perform and Effects pages inside the whole editor, as the
// screenshot hook pictures it, while a chord sounds: the audio is rendered
// block by block between turns of the message loop, so the views' timers see
// what a sound card would make them see.

using namespace vorel::test;

TEST (PlayPagePictures, PlayPerformAndEffectsInTheEditorWithAChord)
{
    struct Shot
    {
        int page;
        int program;
        const char* name;
    };
    const Shot shots[] { { 0, 4, "editor_play" }, { 5, 17, "editor_perform" }, { 6, 17, "editor_effects" } };

    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        EditorUnderTest editor;
        auto& p = editor.p();
        p.prepareToPlay (44100.0, 512);
        editor.e().setSize (1600, 990);
        p.setCurrentProgram (shot.program);
        editor.e().showPage (shot.page);
        for (int note : { 48, 55, 64 })
            p.pushUiEvent (VORELProcessor::UiEvent::noteOn, note, 100);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 40; ++i)
        {
            block.clear();
            p.processBlock (block, midi);
            pumpMessages (12);
        }
        // The meters follow on the page's timer, however late it runs.
        const auto loudest = [&editor] {
            return *std::max_element (editor.e().playPage.meters.begin(), editor.e().playPage.meters.end());
        };
        if (shot.page == 0)
            EXPECT_TRUE (waitUntil ([&] { return loudest() > 0.01f; }, 10000)) << "the meters follow the chord";
        const auto picture = qx::fs::ui::snapshotOf (editor.e());
        savePicture (picture, shot.name, "pages");
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (3200, 1980));
        editor.close();
        p.releaseResources();
    }
}
