#include "editor/support/EditorUnderTest.h"
#include "editor/support/KnobOf.h"
#include "editor/panel/Assets.h"
#include "editor/support/XDoTool.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <functional>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;
using vorel::test::xdotool;

// The wheel as the X server delivers it: the editor in a window on the
// display, the pointer moved onto a control and the wheel turned by xdotool,
// a notch at a time, as a musician's mouse does.

namespace
{

// Turns the wheel over a point of the screen by notches (positive: up), one
// click of the wheel's buttons each, and lets the events arrive: each notch
// is waited for until `value` moves, however slowly the X server and the
// message loop hand it over, then given a while more to move too far.
void turnWheelAt (juce::Point<int> at, int notches, const std::function<float()>& value)
{
    ASSERT_TRUE (xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y)));
    pumpMessages (60);
    for (int i = 0; i < std::abs (notches); ++i)
    {
        const float before = value();
        ASSERT_TRUE (xdotool (notches > 0 ? "click 4" : "click 5"));
        vorel::test::waitUntil ([&] { return value() != before; }, 10000);
        pumpMessages (60);
    }
    pumpMessages (100);
}

// The same over the middle of c.
void turnWheel (juce::Component& c, int notches, const std::function<float()>& value)
{
    turnWheelAt (c.getScreenBounds().getCentre(), notches, value);
}

} // namespace

TEST (RealWindow, AWheelNotchMovesAFieldAndAKnobByExactlyOneStep)
{
    SKIP_UNLESS_REAL_POINTER();

    EditorUnderTest t;
    auto& e = t.e();
    t.showOnDesktop();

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

    const auto levelValue = [&t] { return (float) t.p().copyEditVoice().ops[0].level; };
    std::vector<int> seen;
    for (const int notches : { 1, 1, 1, 1, -1, -3 })
    {
        turnWheel (*level, notches, levelValue);
        seen.push_back (t.p().copyEditVoice().ops[0].level);
    }
    EXPECT_EQ (seen, (std::vector<int> { 51, 52, 53, 54, 53, 50 }));

    e.showPage (5); // Perform: its knobs and boxes
    pumpMessages (50);
    auto* knob = vorel::test::knobOf (e.performPage, "attack");
    ASSERT_NE (knob, nullptr);
    const auto attack = [&t] { return t.p().apvts.getRawParameterValue ("attack")->load(); };
    ASSERT_EQ (attack(), 0.0f);
    turnWheel (*knob, 1, attack);
    EXPECT_EQ (attack(), 1.0f);
    turnWheel (*knob, -2, attack);
    EXPECT_EQ (attack(), -1.0f);

    // A continuous knob moves by one unit of its text per notch: Volume on
    // the Effects page, then the front panel's small knob.
    e.showPage (6);
    pumpMessages (50);
    auto* volumeKnob = vorel::test::knobOf (e.effectsPage, "volume");
    ASSERT_NE (volumeKnob, nullptr);
    auto* volume = t.p().apvts.getParameter ("volume");
    volume->setValueNotifyingHost (76.0f / 127.0f);
    const auto volumeValue = [volume] { return volume->getValue(); };
    juce::StringArray texts;
    for (const int notches : { 1, 1, 1, 1, 1, -2 })
    {
        turnWheel (*volumeKnob, notches, volumeValue);
        texts.add (volume->getCurrentValueAsText());
    }
    EXPECT_EQ (texts, juce::StringArray ({ "77", "78", "79", "80", "81", "79" }));

    const auto& a = qx::fs::ui::Assets::get();
    for (const auto& panelKnob : e.rack.knobs)
        if (panelKnob.id == "volume")
        {
            const float k = (float) e.rack.getWidth() * a.pxmm / (float) a.width;
            const juce::Point<float> onRack ((panelKnob.x - a.x0) * k, (panelKnob.y - a.y0) * a.cosT * k);
            turnWheelAt (e.rack.localPointToGlobal (onRack).roundToInt(), 2, volumeValue);
        }
    EXPECT_EQ (volume->getCurrentValueAsText(), "81") << "the front panel's knob";

    e.removeFromDesktop();
}
