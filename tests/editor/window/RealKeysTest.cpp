#include "editor/support/EditorUnderTest.h"
#include "editor/support/XDoTool.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;
using vorel::test::xdotool;

// The keyboard as the X server delivers it: typed on the display by
// xdotool into whatever window has the focus, as a user types.

TEST (RealWindow, SaveAsTakesTheNameTypedOnTheKeyboard)
{
    SKIP_UNLESS_REAL_POINTER();
    const auto folder = vorel::test::IsolatedConfig::get().presetFolder();
    folder.deleteRecursively();

    EditorUnderTest t;
    auto& e = t.e();
    t.showOnDesktop();
    const auto before = t.p().getPresetName();

    // The pointer on the button, clicked as a user clicks it.
    const auto at = e.playPage.saveButton.getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y) + " click 1"));
    const auto dialog = [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); };
    ASSERT_TRUE (vorel::test::waitUntil ([&] { return dialog() != nullptr; }, 10000)) << "no dialog";
    auto* name = dialog()->getTextEditor ("name");
    ASSERT_NE (name, nullptr);

    // Each key is waited for as the X server and the message loop hand it
    // over, however slowly.
    ASSERT_TRUE (vorel::test::typeText ("Typed Pad"));
    EXPECT_TRUE (vorel::test::waitUntil ([&] { return name->getText() == "Typed Pad"; }, 10000)) << name->getText();
    ASSERT_TRUE (xdotool ("key Return"));
    vorel::test::waitUntil ([&] { return dialog() == nullptr; }, 10000);
    pumpMessages();

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the dialog is still open";
    EXPECT_EQ (t.p().getPresetName(), "Typed Pad");
    EXPECT_TRUE (folder.getChildFile ("Typed Pad.json").existsAsFile());
    EXPECT_FALSE (folder.getChildFile (before + ".json").existsAsFile()) << "saved under the previous name";

    e.removeFromDesktop();
    folder.deleteRecursively();
}

namespace
{

bool clickOnScreen (juce::Point<int> at, int clicks = 1)
{
    return xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y) + " click --repeat "
                    + juce::String (clicks) + " --delay 80 1");
}

} // namespace

// A value typed into a field after a double-click, on the keyboard, ends
// with a click on another field or on the page around it as with Return;
// Escape drops it.
TEST (RealWindow, ATypedValueEndsWithAClickElsewhere)
{
    SKIP_UNLESS_REAL_POINTER();
    EditorUnderTest t;
    auto& e = t.e();
    t.showOnDesktop();
    e.showPage (2); // Operator: voiced operator 1
    pumpMessages (100);
    auto* level = vorel::test::shownField (e.operatorPage, "Level");
    auto* coarse = vorel::test::shownField (e.operatorPage, "Coarse");
    ASSERT_TRUE (level != nullptr && coarse != nullptr);
    const auto coarseBefore = coarse->value();
    // A bare point of the page, beside the fields.
    const auto background = e.operatorPage.localPointToGlobal (juce::Point<int> (4, 4));
    ASSERT_EQ (e.operatorPage.getComponentAt (4, 4), &e.operatorPage);

    const struct
    {
        const char* where;
        juce::Point<int> at;
        const char* typed;
    } clicks[] = {
        { "another field", coarse->getScreenBounds().getCentre(), "42" },
        { "the page's background", background, "17" },
    };
    for (const auto& click : clicks)
    {
        ASSERT_TRUE (clickOnScreen (level->getScreenBounds().getCentre(), 2));
        pumpMessages (300);
        ASSERT_NE (level->textEditor, nullptr) << "the double-click opened no entry";
        ASSERT_TRUE (vorel::test::typeText (click.typed));
        pumpMessages (200);
        ASSERT_TRUE (clickOnScreen (click.at));
        pumpMessages (300);
        EXPECT_EQ (level->value(), juce::String (click.typed).getIntValue()) << click.where;
        EXPECT_TRUE (level->textEditor == nullptr) << click.where << ": the entry is still open";
    }
    EXPECT_EQ (coarse->value(), coarseBefore);

    ASSERT_TRUE (clickOnScreen (level->getScreenBounds().getCentre(), 2));
    pumpMessages (300);
    ASSERT_TRUE (vorel::test::typeText ("9"));
    ASSERT_TRUE (xdotool ("key Escape"));
    pumpMessages (300);
    EXPECT_EQ (level->value(), 17);
    EXPECT_TRUE (level->textEditor == nullptr);

    e.removeFromDesktop();
}
