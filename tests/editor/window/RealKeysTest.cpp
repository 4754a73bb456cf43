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
