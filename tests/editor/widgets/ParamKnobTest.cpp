/*
 * Drives real knobs on an EditorRig with simulated mouse, wheel, timer and menu input, then checks
 * the parameter's value, the gestures the host saw, the LCD flashes, the help texts and the pixels
 * drawn. The gesture log is a string in which B begins a gesture, V is a value and E ends it.
 * Reading it with take() also empties it, so tests discard the traces of their own setup before
 * they act.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/widgets/ParamKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

struct KnobRig : EditorRig
{
    // The knob is built on the rig's processor, so the rig must be declared first and outlive it.
    // The size of 80 x 110 is what arcAt's geometry relies on.
    std::unique_ptr<ParamKnob> knob (const char* id, const char* label, const char* helpText = "")
    {
        auto k = std::make_unique<ParamKnob> (p(), id, label, helpText);
        place (*k, { 20, 20, 80, 110 });
        return k;
    }
    // The value in the parameter's own range, such as -64 to 63, not the normalised 0 to 1. The id
    // must exist, as the pointer is not checked.
    float raw (const char* id) { return p().apvts.getRawParameterValue (id)->load(); }
    void set (const char* id, float value) { p().setValue (id, value); }
};

const juce::Point<float> onKnob { 40.0f, 40.0f };

// The colour of an 80 x 110 knob's arc at an angle (radians clockwise from
// 12 o'clock): the arc's centre line lies 38 units from (40, 42).
juce::Colour arcAt (const juce::Image& image, float angle)
{
    // The half subtracted turns a coordinate into the index of the pixel around it. At angle 0 the
    // point (40, 4) becomes (39.5, 3.5), which rounds to pixel (40, 4).
    return image.getPixelAt ((int) std::round (40.0f + 38.0f * std::sin (angle) - 0.5f),
                             (int) std::round (42.0f - 38.0f * std::cos (angle) - 0.5f));
}

bool lit (const juce::Image& image, float angle)
{
    return near (arcAt (image, angle), juce::Colour (col::green), 40);
}

// Not the opposite of lit: where neither colour is drawn both are false, so a missing arc cannot
// pass as an unlit one.
bool track (const juce::Image& image, float angle)
{
    return near (arcAt (image, angle), juce::Colour (col::border), 40);
}

} // namespace

TEST (ParamKnob, SweepsTheRangeIn240PixelsUpOr480Right)
{
    struct Case
    {
        float dx, dy;
        bool shift;
        float expected;
    };
    // The range of 127 takes 240 pixels up, so 60 up is 31.75 and -64 becomes -32.25, rounded to
    // -32. Shift makes the drag five times finer: 240 up adds 25.4, giving -39. Both axes add: 60
    // left takes an eighth and 60 up gives a quarter, leaving 15.875 and so -48. Dragging down
    // from the bottom stays at -64.
    const Case cases[] {
        { 0, -240, false, 63 },  { 480, 0, false, 63 }, { 0, -1200, true, 63 },  { 0, -60, false, -32 },
        { 120, 0, false, -32 },  { 0, -240, true, -39 }, { 0, 100, false, -64 }, { -60, -60, false, -48 },
    };
    KnobRig rig;
    auto knob = rig.knob ("attack", "Attack");
    GestureLog host (rig.p(), "attack");
    Mouse mouse (*knob);
    for (const auto& c : cases)
    {
        rig.set ("attack", -64.0f);
        host.take();
        mouse.down (onKnob);
        // Two moves show that offsets count from the press and do not pile up: 30 and then 60 up
        // must give a quarter of the range, not 90 pixels' worth.
        mouse.dragBy (c.dx / 2, c.dy / 2, c.shift ? Mouse::shift : 0);
        mouse.dragBy (c.dx, c.dy, c.shift ? Mouse::shift : 0);
        mouse.up();
        EXPECT_EQ (rig.raw ("attack"), c.expected) << c.dx << "," << c.dy << (c.shift ? " with Shift" : "");
        const auto events = host.take();
        EXPECT_EQ (events.front(), 'B');
        EXPECT_EQ (events.back(), 'E');
        EXPECT_EQ (std::count (events.begin(), events.end(), 'B'), 1) << events;
    }
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Attack=-48");
}

TEST (ParamKnob, TheWheelStepsOneValueOrOneUnitOfTheText)
{
    KnobRig rig;
    auto attack = rig.knob ("attack", "Attack");
    auto volume = rig.knob ("volume", "Volume");
    GestureLog host (rig.p(), "attack");
    Mouse mouse (*attack);
    // However small the event, it moves one whole value: 0 to 1, back to 0 when reversed, then to
    // -1. Each of these steps is a gesture of its own, and the sideways event adds none.
    mouse.wheel (0.01f);
    EXPECT_EQ (rig.raw ("attack"), 1.0f);
    mouse.wheel (0.01f, true); // reversed
    mouse.wheel (-0.01f);
    mouse.wheel (0.0f, false, 0.3f); // sideways moves nothing
    EXPECT_EQ (rig.raw ("attack"), -1.0f);
    EXPECT_EQ (host.take(), "BVEBVEBVE");
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Attack=-1");

    // A notched event of two and a half notches (a fast turn) is three,
    // each a unit of the text: Volume from 95 to 98.
    Mouse (*volume).wheel (0.5f);
    EXPECT_EQ (volume->param->getCurrentValueAsText(), "98");
}

TEST (ParamKnob, ADoubleClickOrTheMenuResetsWithoutAFlash)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    KnobRig rig;
    auto knob = rig.knob ("attack", "Attack");
    GestureLog host (rig.p(), "attack");
    Mouse mouse (*knob);

    rig.set ("attack", 40.0f);
    host.take();
    mouse.doubleClick (onKnob);
    EXPECT_EQ (rig.raw ("attack"), 0.0f);
    // The first press leaves an empty pair, BE. The reset then comes as a separate pair around its
    // one value.
    EXPECT_EQ (host.take(), "BEBVE") << "gestures nested or unpaired";
    EXPECT_TRUE (rig.lcd.isEmpty());

    rig.set ("attack", -20.0f);
    host.take();
    mouse.click (onKnob, Mouse::right);
    EXPECT_EQ (host.take(), "") << "a right-click began a drag";
    EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset to default", false } }));
    MenuProbe::choose (rig.host, 0);
    EXPECT_EQ (rig.raw ("attack"), 0.0f);
    EXPECT_EQ (host.take(), "BVE");
    EXPECT_TRUE (rig.lcd.isEmpty());
}

TEST (ParamKnob, TheArcGrowsFromTheStartOrFromTheTop)
{
    KnobRig rig;
    auto volume = rig.knob ("volume", "Volume"); // 0 to 1: from the start
    auto attack = rig.knob ("attack", "Attack"); // -64 to 63: from the top

    // Half of the range ends exactly at the top, so everything sampled left of it is lit and
    // everything right of it is track.
    rig.set ("volume", 0.5f);
    auto image = render (*volume);
    EXPECT_TRUE (lit (image, -2.0f));
    EXPECT_TRUE (lit (image, -0.3f));
    EXPECT_TRUE (track (image, 0.3f));
    EXPECT_TRUE (track (image, 2.0f));

    // At its default, 0 (64 of 127 values), the arc is a stub just right of the top.
    image = render (*attack);
    EXPECT_TRUE (track (image, -1.0f));
    EXPECT_TRUE (track (image, 1.0f));
    EXPECT_TRUE (lit (image, 0.0f));

    rig.set ("attack", 63.0f);
    image = render (*attack);
    EXPECT_TRUE (lit (image, 1.0f));
    EXPECT_TRUE (lit (image, 2.3f));
    EXPECT_TRUE (track (image, -1.0f));

    rig.set ("attack", -64.0f);
    image = render (*attack);
    EXPECT_TRUE (lit (image, -1.0f));
    EXPECT_TRUE (track (image, 1.0f));
}

TEST (ParamKnob, FollowsAutomationWithinOneTickWithoutAGesture)
{
    KnobRig rig;
    auto knob = rig.knob ("volume", "Volume");
    GestureLog host (rig.p(), "volume");
    knob->timerCallback();
    EXPECT_FLOAT_EQ (knob->lastPaintedValue, 0.75f);

    // The host moves the parameter from its own thread.
    std::thread automation ([&] { rig.p().apvts.getParameter ("volume")->setValueNotifyingHost (0.25f); });
    automation.join();
    // Drops what the host's own change logged, so that anything found later would have come from
    // the knob.
    host.take();
    knob->timerCallback();
    EXPECT_FLOAT_EQ (knob->lastPaintedValue, 0.25f);
    pumpMessages();
    EXPECT_EQ (host.take(), "");
    // A quarter of the range ends halfway between the start and the top. At -0.5 the old value of
    // 0.75 would still be lit, so this also shows that the drawing follows.
    EXPECT_TRUE (track (render (*knob), -0.5f));
    EXPECT_TRUE (lit (render (*knob), -1.5f));
}

TEST (ParamKnob, HelpAndAnUnknownId)
{
    KnobRig rig;
    auto plain = rig.knob ("attack", "Attack");
    auto withHelp = rig.knob ("attack", "Attack", "how fast notes start");
    auto unknown = rig.knob ("no_such_param", "Nothing");
    Mouse (*plain).enter();
    Mouse (*withHelp).enter();
    Mouse (*unknown).enter();
    Mouse (*unknown).exit();
    EXPECT_EQ (rig.help, juce::StringArray ({ "Attack  (drag; double-click resets)",
                                              "Attack: how fast notes start  (drag; double-click resets)",
                                              "Nothing  (drag; double-click resets)", "" }));

    // With no parameter behind it the knob still shows its label as help, but ignores every kind
    // of input and paints nothing.
    Mouse mouse (*unknown);
    mouse.down (onKnob);
    mouse.dragBy (0, -100);
    mouse.up();
    mouse.wheel (1.0f);
    mouse.doubleClick (onKnob);
    mouse.click (onKnob, Mouse::right);
    EXPECT_EQ (MenuProbe::openMenu (rig.host), nullptr);
    EXPECT_TRUE (rig.lcd.isEmpty());
    const auto image = render (*unknown);
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "drew at " << x << "," << y;
}

TEST (ParamKnob, Picture)
{
    KnobRig rig;
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { section (g, getLocalBounds(), "Knobs"); }
    } sheet;
    sheet.setSize (560, 150);
    struct Row
    {
        const char* id;
        const char* label;
        float value;
    };
    const Row rows[] { { "attack", "Attack", -64.0f }, { "release", "Release", 0.0f }, { "formant", "Formant", 63.0f },
                       { "fm", "FM", -20.0f },          { "volume", "Volume", 0.75f },  { "output", "Output", 0.0f },
                       { "rev_send", "Reverb Send Level", 0.3f } };
    // The sheet does not own its children; this vector does. Declared after the rig and the sheet,
    // it is destroyed before them.
    std::vector<std::unique_ptr<ParamKnob>> knobs;
    int x = 12;
    for (const auto& row : rows)
    {
        rig.set (row.id, row.value);
        knobs.push_back (std::make_unique<ParamKnob> (rig.p(), row.id, row.label));
        sheet.addAndMakeVisible (*knobs.back());
        knobs.back()->setBounds (x, 34, 70, 104);
        x += 76;
    }
    savePicture (render (sheet), "param_knobs");
}
