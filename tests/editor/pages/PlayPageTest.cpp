#include "PerformPageControls.h"
#include "PresetRig.h"
#include "editor/support/AudioRuns.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/widgets/ParamBox.h"
#include "editor/pages/views/FseqView.h"
#include "support/TestSequences.h"
#include "editor/pages/views/ViewRig.h"

#include <gtest/gtest.h>

#include <cmath>

// The Play page beyond its preset list: the operator cards with their level
// meters, the sequence menu, the performance controls, and the whole page
// playing a chord.

using namespace vorel::test;

namespace
{

// Columns of a card's meter row that are filled in the colour.
int meterColumns (const juce::Image& image, juce::Rectangle<int> card, int rowFromBottom, juce::uint32 colour)
{
    int n = 0;
    for (int x = card.getX() + 8; x < card.getRight() - 8; ++x)
        n += near (image.getPixelAt (x, card.getBottom() - rowFromBottom + 2), juce::Colour (colour), 8) ? 1 : 0;
    return n;
}

} // namespace

TEST (PlayPage, ColumnsAndWidgetsAreLaidOutOnThePage)
{
    PlayPageRig rig;
    auto& page = *rig.page;
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        R actual, expected;
    };
    const Case cases[] {
        { "presets", page.presetsArea, { 12, 12, 360, 696 } },
        { "middle", page.middleArea, { 384, 12, 772, 696 } },
        { "perform", page.performArea, { 1168, 12, 420, 696 } },
        { "search", page.search.getBounds(), { 22, 46, 340, 28 } },
        { "All", page.categoryButtons[0]->getBounds(), { 22, 82, 64, 23 } },
        { "Ky", page.categoryButtons[4]->getBounds(), { 294, 82, 64, 23 } },
        { "User", page.categoryButtons[8]->getBounds(), { 226, 109, 64, 23 } },
        { "list", page.presetList.getBounds(), { 22, 142, 340, 520 } },
        { "<", page.prevButton.getBounds(), { 22, 670, 44, 32 } },
        { ">", page.nextButton.getBounds(), { 72, 670, 44, 32 } },
        { "Save as", page.saveButton.getBounds(), { 122, 670, 240, 32 } },
        { "graph", page.algoView.getBounds(), { 384, 12, 772, 330 } },
        { "spectrum", page.scope.getBounds(), { 384, 352, 772, 272 } },
        { "card 1", page.cardAreas[0], { 384, 634, 89, 74 } },
        { "card 8", page.cardAreas[7], { 384 + 97 * 7, 634, 89, 74 } },
        { "sequence", page.fseqView->getBounds(), { 1178, 46, 400, 240 } },
        { "fseq box", page.fseqBox->getBounds(), { 1178, 294, 150, 44 } },
        { "menu", page.library->getBounds(), { 1336, 310, 242, 28 } },
        { "knob 1", page.knobs[0]->getBounds(), { 1178, 350, 95, 92 } },
        { "knob 8", page.knobs[7]->getBounds(), { 1178 + 303, 448, 95, 92 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
}

TEST (PlayPage, OperatorCardsShowFormFrequencyAndTwoMeters)
{
    PlayPageRig rig;
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.ops[0].level = 90;
        v.ops[1].level = 0; // silent and not on the sequence: dimmed
        v.ops[1].fseq = false;
        v.ops[1].form = 3;
        v.ops[3].fseq = false; // a ratio
        v.ops[3].coarse = 2;
        v.ops[3].fine = 50;
        v.ops[2].level = 0;
        v.ops[2].fseq = true;
        v.ops[2].fseqTrack = 4;
        v.ops[2].form = 7;
        return true;
    });
    auto& page = *rig.page;
    const float levels[] { 1.0f, std::pow (10.0f, -30.0f / 20.0f), 0.001f, 0.0f };
    for (size_t i = 0; i < 4; ++i)
    {
        rig.p().opLevels[i].store (levels[i]);
        rig.p().opLevels[i + 8].store (levels[i]);
    }
    audioRuns (rig.p());
    page.timerCallback();
    EXPECT_FLOAT_EQ (page.meters[1], levels[1]);

    // A move of less than a pixel is not worth a repaint.
    rig.p().opLevels[0].store (0.998f);
    audioRuns (rig.p());
    page.timerCallback();
    EXPECT_FLOAT_EQ (page.meters[0], 1.0f);

    const auto image = render (page);
    savePicture (image.getClippedImage (page.middleArea.withTrimmedTop (page.middleArea.getHeight() - 84)), "play_cards", "pages");

    const int track = page.cardAreas[0].getWidth() - 16; // 73 columns
    struct Case
    {
        int op;
        int filled; // of track
    };
    // 0 dB fills the track, -30 dB half of it, -60 dB and below nothing.
    const Case cases[] { { 0, track }, { 1, track / 2 }, { 2, 0 }, { 3, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.op);
        const auto card = page.cardAreas[(size_t) c.op];
        EXPECT_NEAR (meterColumns (image, card, 18, qx::fs::ui::col::green), c.filled, 1.0);
        EXPECT_NEAR (meterColumns (image, card, 10, qx::fs::ui::col::dim), c.filled, 1.0);
    }

    // A dimmed card is filled at half strength: lighter than the panel
    // behind it, darker than a card that sounds.
    const auto fillAt = [&] (int op) { return image.getPixelAt (page.cardAreas[(size_t) op].getX() + 4, page.cardAreas[(size_t) op].getY() + 45); };
    EXPECT_EQ (argb (fillAt (0)), argb (juce::Colour (qx::fs::ui::col::button)));
    EXPECT_LT (fillAt (1).getBrightness(), fillAt (0).getBrightness());
    EXPECT_GT (fillAt (1).getBrightness(), juce::Colour (qx::fs::ui::col::panel).getBrightness());
    EXPECT_EQ (argb (fillAt (2)), argb (fillAt (0))) << "on the sequence: not dimmed";
}

// A note fading out leaves a short bar whose last steps are tiny in level
// but whole pixels on screen: it must still empty when the sound ends.
TEST (PlayPage, MetersEmptyWhenTheSoundEnds)
{
    PlayPageRig rig;
    auto& page = *rig.page;
    auto& counter = RepaintCounter::attachTo (page);
    const auto tick = [&] (float level) {
        counter.count = 0;
        rig.p().opLevels[4].store (level);
        rig.p().opLevels[12].store (level);
        audioRuns (rig.p());
        page.timerCallback();
        return counter.count > 0;
    };

    EXPECT_TRUE (tick (0.0015f)); // about -56 dB: a bar of 4 pixels
    EXPECT_FLOAT_EQ (page.meters[4], 0.0015f);
    EXPECT_FALSE (tick (0.00151f)) << "the bar did not move by a pixel";
    EXPECT_TRUE (tick (0.0f)) << "silence empties the bar";
    EXPECT_FLOAT_EQ (page.meters[4], 0.0f);
    EXPECT_FLOAT_EQ (page.meters[12], 0.0f);
    EXPECT_FALSE (tick (0.0f));

    // Two pixels up from silence are drawn, and go again.
    EXPECT_TRUE (tick (std::pow (10.0f, -58.0f / 20.0f)));
    page.setCachedComponentImage (nullptr); // paints again
    EXPECT_GE (meterColumns (render (page), page.cardAreas[4], 18, qx::fs::ui::col::green), 1);
    rig.p().opLevels[4].store (0.0f);
    audioRuns (rig.p());
    page.timerCallback();
    EXPECT_EQ (meterColumns (render (page), page.cardAreas[4], 18, qx::fs::ui::col::green), 0);
}

TEST (PlayPage, TheSequenceMenuNamesTheCurrentSequenceAndChoosesFromTheLibrary)
{
    PlayPageRig rig;
    auto& box = *rig.page->library;
    ASSERT_EQ (box.getNumItems(), (int) rig.p().fseqLibrary.size());
    EXPECT_EQ (box.getItemText (0), "Vowels AEIOU");
    EXPECT_EQ (box.getText(), "Quenloft");
    EXPECT_EQ (box.getSelectedId(), rig.p().libraryIndexOf ("Quenloft") + 1);

    rig.clickRow (12); // Formant Strings plays no sequence
    EXPECT_EQ (box.getText(), "No Fseq");
    EXPECT_EQ (box.getSelectedId(), 0);

    rig.p().setFseq (testSequence ("Speech", 30), {});
    rig.page->refresh(); // as the editor does when the sequence changes
    EXPECT_EQ (box.getText(), "Speech (own)");
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getNumItems(), (int) rig.p().fseqLibrary.size()) << "the texts are not items";

    // A choice makes the library sequence current and switches playback on.
    ASSERT_EQ (rig.p().apvts.getRawParameterValue ("fseq")->load(), 0.0f);
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.fseqRef(), "Ooh Aah");
    EXPECT_EQ (rig.p().apvts.getRawParameterValue ("fseq")->load(), 1.0f);
}

TEST (PlayPage, PerformanceControlsMoveTheirParametersWithOneGesture)
{
    PlayPageRig rig;
    ASSERT_EQ (rig.page->knobs.size(), 8u);
    std::vector<qx::fs::ui::ParamControl*> controls (rig.page->knobs.begin(), rig.page->knobs.end());
    controls.push_back (rig.page->fseqBox);
    expectEachMovesItsParameterWithOneGesture (rig.p(), controls);
}

TEST (PlayPage, PictureWithAChordSounding)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Talking Formants");
    rig.set ("fseq", 1.0f);
    rig.set ("rev_send", 0.25f);

    qx::fs::ui::LookAndFeelFs lnf;
    juce::Component host;
    host.setLookAndFeel (&lnf);
    host.setSize (1600, 720);
    qx::fs::ui::PlayPage page (rig.p());
    host.addAndMakeVisible (page);
    page.setBounds (host.getLocalBounds());
    page.refresh();

    rig.hold ({ 48, 55, 64 }, 30);
    for (int tick = 0; tick < 8; ++tick)
    {
        rig.process();
        rig.process();
        page.timerCallback();
        page.algoView.timerCallback();
        page.scope.timerCallback();
        page.fseqView->timerCallback();
    }
    const auto image = render (page);
    savePicture (image, "play_page", "pages");
    host.setLookAndFeel (nullptr);

    // The sounding carriers' meters move; the list shows the program loaded.
    int lit = 0;
    for (const auto& card : page.cardAreas)
        lit += meterColumns (image, card, 18, qx::fs::ui::col::green) > 0 ? 1 : 0;
    EXPECT_GE (lit, 2);
    EXPECT_EQ (page.presetList.getSelectedRow(), 0);
    EXPECT_GE (page.fseqView->playhead, 0.0f) << "the sequence plays";
}
