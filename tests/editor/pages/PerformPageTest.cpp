#include "PerformPageControls.h"
#include "editor/pages/EffectsPage.h"
#include "editor/pages/PerformPage.h"

#include <gtest/gtest.h>

#include <set>

// The Perform page: its six groups laid out on the page's 1600 x 720 area,
// every control bound to a host parameter that it moves with one gesture and
// that it follows when the host moves it.

using namespace vorel::test;
using qx::fs::ui::PerformPage;

namespace
{

struct PerformRig : EditorRig
{
    PerformRig() { place (page, { 0, 0, 1600, 720 }); }

    const PerformPage::Group& group (const juce::String& title)
    {
        for (const auto& g : page.groups)
            if (g.title == title)
                return g;
        ADD_FAILURE() << "no group " << title;
        return page.groups.front();
    }

    juce::Component* widget (const juce::String& title, int index) { return group (title).widgets[(size_t) index]; }

    PerformPage page { p() };
};

} // namespace

TEST (PerformPage, GroupsAndTheirWidgetsAreLaidOutOnThePage)
{
    PerformRig rig;
    struct Case
    {
        const char* group;
        int widget; // -1: the group's panel
        juce::Rectangle<int> bounds;
    };
    const Case cases[] {
        { "Part", -1, { 12, 12, 517, 246 } },
        { "Envelope offsets", -1, { 12, 270, 517, 246 } },
        { "Pitch EG offsets", -1, { 12, 528, 517, 180 } },
        { "Filter and LFO offsets", -1, { 541, 12, 517, 246 } },
        { "Velocity and controllers", -1, { 541, 270, 517, 438 } },
        { "Voice", -1, { 1070, 12, 518, 696 } },
        // Knobs four to a row, 119 x 92 on a pitch of 125, the fifth below.
        { "Part", 0, { 22, 46, 119, 92 } },
        { "Part", 3, { 397, 46, 119, 92 } },
        { "Part", 4, { 22, 144, 119, 92 } },
        // Seven boxes in two rows of four, the one knob below them.
        { "Voice", 0, { 1080, 46, 118, 40 } },
        { "Voice", 3, { 1458, 46, 118, 40 } },
        { "Voice", 4, { 1080, 94, 118, 40 } },
        { "Voice", 5, { 1080, 148, 120, 92 } }, // "Porta time"
        { "Voice", 7, { 1332, 94, 118, 40 } },
        // Two boxes share a row of two; the four knobs form one row below.
        { "Velocity and controllers", 2, { 551, 304, 244, 40 } },
        { "Velocity and controllers", 4, { 803, 304, 244, 40 } },
        { "Velocity and controllers", 0, { 551, 358, 119, 92 } },
        { "Velocity and controllers", 5, { 926, 358, 119, 92 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.group) + " " + juce::String (c.widget));
        EXPECT_EQ (c.widget < 0 ? rig.group (c.group).bounds : rig.widget (c.group, c.widget)->getBounds(), c.bounds);
    }

    // Too small a page: nothing gets a negative size.
    rig.page.setSize (100, 60);
    for (const auto& g : rig.page.groups)
    {
        EXPECT_GE (g.bounds.getWidth(), 0) << g.title;
        for (auto* w : g.widgets)
            EXPECT_TRUE (w->getWidth() >= 0 && w->getHeight() >= 0) << g.title;
    }
}

TEST (PerformPage, EveryControlMovesItsParameterWithOneGestureAndFollowsTheHost)
{
    PerformRig rig;
    const auto controls = controlsOf (rig.page);
    ASSERT_EQ (controls.size(), 36u);

    std::set<juce::String> ids;
    for (auto* control : controls)
        EXPECT_TRUE (ids.insert (idOf (*control)).second) << "one control per parameter: " << idOf (*control);
    expectEachMovesItsParameterWithOneGesture (rig.p(), controls);

    expectEveryControlFollowsTheHost (rig.page);
}

TEST (PerformPage, TheTwoVolumeKnobsFollowEachOther)
{
    PerformRig rig;
    qx::fs::ui::EffectsPage effects (rig.p());
    rig.place (effects, { 0, 0, 1600, 720 });

    auto* perform = dynamic_cast<qx::fs::ui::ParamKnob*> (rig.widget ("Part", 0));
    auto* output = dynamic_cast<qx::fs::ui::ParamKnob*> (effects.cols.back().knobs.back());
    ASSERT_TRUE (perform != nullptr && output != nullptr);
    ASSERT_EQ (idOf (*perform), "volume");
    ASSERT_EQ (idOf (*output), "volume");

    const auto before = render (*output);
    Mouse mouse (*perform);
    mouse.down ({ 60, 40 });
    mouse.dragBy (0.0f, 40.0f);
    mouse.up();
    output->timerCallback();
    EXPECT_NE (output->param->getValue(), 0.75f);
    const auto after = render (*output);
    int changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 20);
}
