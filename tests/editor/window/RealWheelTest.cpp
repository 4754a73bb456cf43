#include "editor/support/EditorUnderTest.h"
#include "editor/widgets/ParamKnob.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;

// The wheel as the X server delivers it: the editor in a window on the
// display, the pointer moved onto a control and the wheel turned by xdotool,
// a notch at a time, as a musician's mouse does.

namespace
{

bool xdotool (const juce::String& args)
{
    juce::ChildProcess process;
    if (! process.start ("xdotool " + args))
        return false;
    process.waitForProcessToFinish (5000);
    return process.getExitCode() == 0;
}

// Turns the wheel over the middle of c by notches (positive: up), one click
// of the wheel's buttons each, and lets the events arrive.
void turnWheel (juce::Component& c, int notches)
{
    const auto at = c.getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y)));
    pumpMessages (60);
    for (int i = 0; i < std::abs (notches); ++i)
    {
        ASSERT_TRUE (xdotool (notches > 0 ? "click 4" : "click 5"));
        pumpMessages (60);
    }
    pumpMessages (100);
}

} // namespace

TEST (RealWindow, AWheelNotchMovesAFieldAndAKnobByExactlyOneStep)
{
    if (juce::SystemStats::getEnvironmentVariable ("VOREL_REAL_POINTER", {}) != "1")
        GTEST_SKIP() << "moves the display's pointer: ctest runs it alone (RealWindow.WheelNotchesFromTheXServer)";
    SKIP_UNLESS_X_DESKTOP();
    if (! juce::File ("/usr/bin/xdotool").existsAsFile() && ! xdotool ("version"))
        GTEST_SKIP() << "xdotool is not installed";

    EditorUnderTest t;
    auto& e = t.e();
    e.addToDesktop (0);
    e.setTopLeftPosition (0, 0);
    e.setVisible (true);
    pumpMessages (100);

    e.showPage (2); // Operator: voiced operator 1
    pumpMessages (50);
    qx::fs::ui::NumField* level = nullptr;
    for (auto& f : e.operatorPage.fields)
        if (f->field.label == "Level")
            level = f.get();
    ASSERT_NE (level, nullptr);
    t.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.ops[0].level = 50;
        return true;
    });

    std::vector<int> seen;
    for (const int notches : { 1, 1, 1, 1, -1, -3 })
    {
        turnWheel (*level, notches);
        seen.push_back (t.p().copyEditVoice().ops[0].level);
    }
    EXPECT_EQ (seen, (std::vector<int> { 51, 52, 53, 54, 53, 50 }));

    e.showPage (5); // Perform: its knobs and boxes
    pumpMessages (50);
    qx::fs::ui::ParamKnob* knob = nullptr;
    for (auto* child : e.performPage.getChildren())
        if (auto* k = dynamic_cast<qx::fs::ui::ParamKnob*> (child); k != nullptr && k->paramId == "attack")
            knob = k;
    ASSERT_NE (knob, nullptr);
    const auto attack = [&t] { return t.p().apvts.getRawParameterValue ("attack")->load(); };
    ASSERT_EQ (attack(), 0.0f);
    turnWheel (*knob, 1);
    EXPECT_EQ (attack(), 1.0f);
    turnWheel (*knob, -2);
    EXPECT_EQ (attack(), -1.0f);

    e.removeFromDesktop();
}
