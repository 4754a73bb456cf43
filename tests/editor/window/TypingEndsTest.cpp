#include "editor/support/EditorUnderTest.h"
#include "editor/support/WindowMouse.h"
#include "editor/widgets/ParamKnob.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <functional>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;
using vorel::test::WindowMouse;

// Text being typed into the editor ends with a press anywhere else, as it
// ends with Return: a value field commits it (or says why not), and no
// entry keeps its caret. The presses come through the window, as the
// window system hands them over, also on widgets that take no focus.

namespace
{

qx::fs::ui::NumField* fieldOf (qx::fs::ui::Page& page, const juce::String& label)
{
    auto* field = vorel::test::shownField (page, label);
    EXPECT_NE (field, nullptr) << "no field " << label;
    return field;
}

// A point of the page where nothing but the page lies.
juce::Point<float> backgroundOf (qx::fs::ui::Page& page)
{
    for (int y = 2; y < page.getHeight(); y += 7)
        for (int x = 2; x < page.getWidth(); x += 7)
            if (page.getComponentAt (x, y) == &page)
                return { (float) x, (float) y };
    ADD_FAILURE() << "the page has no bare background";
    return {};
}

} // namespace

TEST (RealWindow, APressAnywhereElseConfirmsTheTypedValueAndEscapeStillCancels)
{
    SKIP_UNLESS_ALONE_ON_THE_DISPLAY();
    EditorUnderTest t;
    auto& e = t.e();
    t.showOnDesktop();
    e.showPage (2); // Operator: voiced operator 1
    pumpMessages (50);
    auto* level = fieldOf (e.operatorPage, "Level");
    auto* coarse = fieldOf (e.operatorPage, "Coarse");
    ASSERT_TRUE (level != nullptr && coarse != nullptr);
    WindowMouse mouse (e);

    const auto typeInto = [&] (const juce::String& text) {
        level->openEditor();
        ASSERT_NE (level->textEditor, nullptr);
        level->textEditor->setText (text, false);
        pumpMessages (30);
    };
    typeInto ("1");
    if (! level->textEditor->hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives the window no keyboard focus";
    level->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (30);

    // Each a press on something that takes no keyboard focus.
    const auto coarseBefore = coarse->value();
    const struct
    {
        const char* where;
        std::function<juce::Point<float>()> at;
        int typed;
    } presses[] = {
        { "another value field", [&] { return mouse.centreOf (*coarse); }, 11 },
        { "the page's background", [&] { return mouse.inWindow (e.operatorPage, backgroundOf (e.operatorPage)); }, 22 },
        { "the field's own label", [&] { return mouse.inWindow (*level, { 4.0f, 4.0f }); }, 33 },
        { "the front panel's photo", [&] { return mouse.inWindow (e.rack, { 6.0f, 6.0f }); }, 44 },
        { "the status row", [&] { return mouse.inWindow (e.backdrop, { 800.0f, 918.0f }); }, 55 },
    };
    for (const auto& press : presses)
    {
        typeInto (juce::String (press.typed));
        ASSERT_TRUE (level->textEditor->hasKeyboardFocus (true)) << press.where;
        mouse.click (press.at());
        pumpMessages (50);
        EXPECT_EQ (level->value(), press.typed) << press.where;
        EXPECT_TRUE (level->textEditor == nullptr) << press.where << ": the entry is still open";
        EXPECT_TRUE (juce::Component::getCurrentlyFocusedComponent() == nullptr) << press.where;
    }
    EXPECT_EQ (coarse->value(), coarseBefore) << "the press that confirmed also moved the other field";

    // A refused value says why, as with Return, and leaves the value.
    typeInto ("abc");
    mouse.click (mouse.centreOf (*coarse));
    pumpMessages (50);
    EXPECT_EQ (level->value(), 55);
    EXPECT_EQ (e.warningText, "Level: \"abc\" is not a number: type one from 0 to 99");

    // A press inside the entry keeps it open; Escape still cancels.
    typeInto ("66");
    mouse.click (mouse.centreOf (*level->textEditor));
    pumpMessages (50);
    ASSERT_NE (level->textEditor, nullptr) << "a press inside the entry closed it";
    EXPECT_TRUE (level->textEditor->hasKeyboardFocus (true));
    level->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (30);
    EXPECT_EQ (level->value(), 55);

    // The voice name and the vowel generator's texts lose their caret the
    // same way, keeping what was typed.
    e.showPage (1);
    pumpMessages (30);
    auto& name = e.voicePage.nameEditor;
    name.grabKeyboardFocus();
    name.setText ("Reed", true);
    ASSERT_TRUE (name.hasKeyboardFocus (true));
    mouse.click (mouse.centreOf (*fieldOf (e.voicePage, "Algorithm")));
    pumpMessages (50);
    EXPECT_FALSE (name.hasKeyboardFocus (true));
    EXPECT_EQ (t.p().copyEditVoice().name, "Reed");

    e.showPage (4);
    pumpMessages (30);
    auto& vowels = *e.fseqPage.vowelsEditor;
    vowels.grabKeyboardFocus();
    vowels.setText ("oui", true);
    ASSERT_TRUE (vowels.hasKeyboardFocus (true));
    mouse.click (mouse.centreOf (*e.fseqPage.speedKnob));
    pumpMessages (50);
    EXPECT_FALSE (vowels.hasKeyboardFocus (true));
    EXPECT_EQ (vowels.getText(), "oui");

    e.removeFromDesktop();
}
