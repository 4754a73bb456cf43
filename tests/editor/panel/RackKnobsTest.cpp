/*
 * Checks both directions of a knob: a parameter's value picks the frame that is drawn, and drags,
 * double clicks and wheel notches change the value or, in data mode, send steps. Drawing is judged
 * by building the expected picture from the same assets and comparing pixels around the knob.
 * Changes are judged by the parameter's value and by a log of what the host sees, with B for a
 * gesture's begin, V for a value and E for its end. The log empties when taken, so each check
 * covers only what happened since the last.
 */
#include "editor/support/GestureLog.h"
#include "RackRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// The panel as it must look around one knob showing one frame: the photo
// with that frame of the knob's sheet over it, and nothing else.
juce::Image expectedKnob (const RackRig& rig, const RackView::Knob& k, int frame)
{
    // The rig's own assets are used, so photo, sheets and calibration are those the panel draws
    // with.
    const auto& a = rig.panel;
    juce::Image image (juce::Image::ARGB, rig.rack->getWidth(), rig.rack->getHeight(), true);
    juce::Graphics g (image);
    // From here on, drawing is in canvas units, half a photo pixel each way: a 1600-pixel panel
    // shows 1930.5 of them, a scale of about 0.829.
    g.addTransform (juce::AffineTransform::scale ((float) rig.rack->getWidth() / (a.width * 0.5f)));
    // The version of the photo the panel draws at this scale.
    g.drawImage (a.backgroundFor (0.5f * g.getInternalContext().getPhysicalPixelScaleFactor()),
                 { 0.0f, 0.0f, a.width * 0.5f, a.height * 0.5f });
    // Millimetres become canvas units by pxmm / 2, and y is shortened by the tilt as well. The
    // sheet's anchor, not its corner, lands on that point.
    Assets::draw (g, k.big ? a.knobBig : a.knobSmall,
                  { (k.x - a.x0) * a.pxmm * 0.5f, (k.y - a.y0) * a.cosT * a.pxmm * 0.5f }, frame);
    return image;
}

// The largest difference of any channel over the square around a knob.
int largestDifference (const RackRig& rig, const juce::Image& one, const juce::Image& other, const RackView::Knob& k)
{
    const auto centre = rig.at (k).toInt();
    // At 3.3152 pixels per millimetre this is 25 pixels for a big knob and 15 for a small one,
    // enough to take in the cap and some photo around it.
    const int r = juce::roundToInt ((k.big ? 7.5f : 4.5f) * rig.k());
    int worst = 0;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x)
        {
            const auto a = one.getPixelAt (x, y), b = other.getPixelAt (x, y);
            // The channels are promoted to int before the subtraction, so a negative difference
            // does not wrap. Taking the maximum lets a single wrong pixel count in full, where an
            // average would hide it.
            worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                std::abs (a.getBlue() - b.getBlue()) });
        }
    return worst;
}

} // namespace

TEST (RackKnobs, EachKnobShowsTheFrameOfItsParameter)
{
    RackRig rig;
    // -150 degrees, twelve o'clock and +150 degrees of a 128-frame turn.
    const struct
    {
        float value;
        // A frame is 360 / 128 = 2.8125 degrees. At value 0 the knob stands at -150 degrees, which
        // is -53.3 frames, rounded to -53 and wrapped to 128 - 53 = 75.
        int frame;
    } cases[] = { { 0.0f, 75 }, { 0.5f, 0 }, { 1.0f, 53 } };
    for (const auto& kn : rig.rack->knobs)
    {
        // The parameter's name comes from the layout, so a misspelt one stops the test here
        // instead of being dereferenced.
        auto* param = rig.p().apvts.getParameter (kn.param);
        ASSERT_NE (param, nullptr) << kn.param;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (kn.id + " at " + juce::String (c.value));
            param->setValueNotifyingHost (c.value);
            const auto shown = rig.picture();
            EXPECT_LE (largestDifference (rig, shown, expectedKnob (rig, kn, c.frame), kn), 24);
            // A frame 8 further on, 22.5 degrees away, must look clearly different. Without this
            // the match above could pass on a comparison too coarse to see a turn.
            EXPECT_GT (largestDifference (rig, shown, expectedKnob (rig, kn, c.frame + 8), kn), 60);
        }
    }
}

TEST (RackKnobs, ADragIsOneGestureOver220UnitsOr900WithShift)
{
    struct Case
    {
        // Upward is negative and raises the value. 110 units up without Shift adds 110 / 220 =
        // 0.5, and 22 units down takes off 0.1, so 0.25 becomes 0.15.
        float start, dy;
        bool shift;
        float expected;
    };
    const Case cases[] = {
        { 0.5f, -110.0f, false, 1.0f },
        { 0.5f, -110.0f, true, 0.5f + 110.0f / 900.0f },
        { 0.5f, -300.0f, false, 1.0f }, // dragged further it stays at the top
        { 0.25f, 22.0f, false, 0.15f },
        { 0.1f, 200.0f, false, 0.0f },
    };
    RackRig rig;
    auto* volume = rig.p().apvts.getParameter ("volume");
    GestureLog host (rig.p(), "volume");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dy) + (c.shift ? " with Shift" : ""));
        volume->setValueNotifyingHost (c.start);
        // Throws away what setting the start value logged, so that the log begins with the press.
        host.take();
        rig.mouse.down (rig.at (rig.knob ("volume")));
        // Both moves give the distance from the press, not from each other. A panel that added
        // them up would end at one and a half times the drag.
        rig.mouse.dragBy (0.0f, c.dy / 2.0f, c.shift ? Mouse::shift : 0);
        rig.mouse.dragBy (0.0f, c.dy, c.shift ? Mouse::shift : 0);
        rig.mouse.up();
        EXPECT_NEAR (volume->getValue(), c.expected, 1.0e-5f);
        const auto events = host.take();
        EXPECT_EQ (events.front(), 'B') << events;
        EXPECT_EQ (events.back(), 'E') << events;
        // Two moves must still share one begin and one end, or a host would record the drag as
        // separate edits.
        EXPECT_EQ (std::count (events.begin(), events.end(), 'B'), 1) << events;
        EXPECT_EQ (std::count (events.begin(), events.end(), 'E'), 1) << events;
    }
    // Every move flashes the parameter on the LCD.
    EXPECT_TRUE (rig.rack->flashText.startsWith ("VOLUME")) << rig.rack->flashText;
    // The name and the value are padded to the full 24 characters of an LCD line.
    EXPECT_EQ (rig.rack->flashText.length(), 24);
}

TEST (RackKnobs, DoubleClickResetsWithinThePressGesture)
{
    RackRig rig;
    auto* attack = rig.p().apvts.getParameter ("attack");
    // Any value away from the default will do; it makes the reset a real change.
    attack->setValueNotifyingHost (0.9f);
    GestureLog host (rig.p(), "attack");
    rig.mouse.doubleClick (rig.at (rig.knob ("k1")));
    EXPECT_EQ (attack->getValue(), attack->getDefaultValue());
    // down/up, then the second press holds the reset
    EXPECT_EQ (host.take(), "BEBVE");
    EXPECT_TRUE (rig.rack->flashText.startsWith ("ATTACK")) << rig.rack->flashText;
}

TEST (RackKnobs, DataEntryModeStepsInsteadOfMovingParameters)
{
    RackRig rig;
    auto& mode = rig.button ("knob_mode");
    // The click changes the panel's mode at once and also sends the button's id, so both are
    // checked.
    rig.mouse.click (rig.at (mode));
    ASSERT_TRUE (rig.rack->knobMode);
    EXPECT_EQ (rig.sent, juce::StringArray ("knob_mode"));
    // 5 + 15 + 4 characters fill the 24 of the line.
    EXPECT_EQ (rig.rack->flashText, "KNOBS" + juce::String::repeatedString (" ", 15) + "DATA");

    auto* release = rig.p().apvts.getParameter ("release");
    const float before = release->getValue();
    GestureLog host (rig.p(), "release");
    const auto k2 = rig.at (rig.knob ("k2"));

    rig.mouse.down (k2);
    // A data step takes 10 units, so 9 are not enough.
    rig.mouse.dragBy (0, -9);
    EXPECT_TRUE (rig.steps.empty());
    rig.mouse.dragBy (0, -10);
    rig.mouse.dragBy (0, -20);
    rig.mouse.up();
    rig.mouse.down (k2);
    // One long move sends its steps together: 35 units give 3, the remainder being dropped.
    // Returning to the start sends -3, so a drag that ends where it began adds up to nothing.
    rig.mouse.dragBy (0, -35);
    rig.mouse.dragBy (0, 0);
    rig.mouse.up();
    const std::vector<std::pair<int, int>> expected { { 1, 1 }, { 1, 1 }, { 1, 3 }, { 1, -3 } };
    EXPECT_EQ (rig.steps, expected);
    EXPECT_EQ (release->getValue(), before);
    // No gesture may open either, even an empty one, since the knob does not stand for its
    // parameter in this mode.
    EXPECT_EQ (host.take(), "");

    // Each data knob reports its own index.
    rig.steps.clear();
    // Dragging down 10 units is one step back, and the index is the digit of the id less one.
    for (const char* id : { "k1", "k3", "k4" })
        rig.turn (id, 10);
    EXPECT_EQ (rig.steps, (std::vector<std::pair<int, int>> { { 0, -1 }, { 2, -1 }, { 3, -1 } }));

    // The small knob still moves its parameter.
    EXPECT_NEAR (rig.volumeTurnedFromHalf (-22), 0.6f, 1.0e-5f);
}

// The panel's knobs take the wheel as the page knobs do: a notch moves a
// parameter by one unit of its text, in a gesture of its own, and turns a
// data knob by one step.
TEST (RackKnobs, TheWheelTurnsAKnobByOneUnitOfItsTextAndADataKnobByOneStep)
{
    constexpr float notch = 50.0f / 256.0f;
    RackRig rig;
    auto* volume = rig.p().apvts.getParameter ("volume");
    // The text counts from 0 to 127, so this starts at exactly 76.
    volume->setValueNotifyingHost (76.0f / 127.0f);
    GestureLog host (rig.p(), "volume");
    // The wheel events take their position from here, without any press.
    rig.mouse.downAt = rig.at (rig.knob ("volume"));
    juce::StringArray texts;
    for (const float dy : { notch, notch, notch, -notch, 3 * notch })
    {
        rig.mouse.wheel (dy);
        texts.add (volume->getCurrentValueAsText());
    }
    EXPECT_EQ (texts, juce::StringArray ({ "77", "78", "79", "78", "81" }));
    // Five wheel events make five complete gestures. The last, three notches at once, goes from 78
    // to 81 with a single value.
    EXPECT_EQ (host.take(), "BVEBVEBVEBVEBVE");
    EXPECT_EQ (rig.rack->flashText, "VOLUME" + juce::String::repeatedString (" ", 16) + "81");

    auto* attack = rig.p().apvts.getParameter ("attack");
    rig.mouse.downAt = rig.at (rig.knob ("k1"));
    rig.mouse.wheel (-notch);
    EXPECT_EQ (attack->getCurrentValueAsText(), "-1");

    // Away from the knobs the wheel does nothing.
    rig.mouse.downAt = rig.at (rig.button ("play"));
    rig.mouse.wheel (notch);
    EXPECT_EQ (volume->getCurrentValueAsText(), "81");
    EXPECT_EQ (host.take(), "");

    rig.rack->knobMode = true;
    rig.mouse.downAt = rig.at (rig.knob ("k2"));
    rig.mouse.wheel (notch);
    rig.mouse.wheel (-2 * notch);
    // The two backward notches arrive as one report of -2, not as two of -1.
    EXPECT_EQ (rig.steps, (std::vector<std::pair<int, int>> { { 1, 1 }, { 1, -2 } }));
    EXPECT_EQ (attack->getCurrentValueAsText(), "-1");
}

TEST (RackKnobs, ABigKnobWithoutACounterIgnoresDataDrags)
{
    RackRig rig;
    rig.rack->knobMode = true;
    // A layout whose big knob ids do not end in 1 to 4.
    const char* odd[] = { "k9", "k0", "k5", "big" };
    size_t n = 0;
    for (auto& kn : rig.rack->knobs)
        if (kn.big && n < 4)
            kn.id = odd[n++];
    ASSERT_EQ (n, 4u);
    // On a knob with a counter this drag would be ten steps, well past the threshold, so silence
    // can only come from the id.
    for (const auto& kn : rig.rack->knobs)
        if (kn.big)
            rig.turn (kn.id, -100);
    EXPECT_TRUE (rig.steps.empty());
    EXPECT_TRUE (rig.picture().isValid()); // and it still draws
}

TEST (RackKnobs, TheLedOfTheKnobModeIsLit)
{
    RackRig rig;
    ASSERT_GE (rig.rack->leds.size(), 2u);
    // Samples the one pixel at the lamp's centre, so the glow around it does not matter.
    auto brightness = [&rig] (const juce::Image& image, size_t led) {
        const auto p = rig.at (rig.rack->leds[led].x, rig.rack->leds[led].y).toInt();
        return image.getPixelAt (p.x, p.y).getBrightness();
    };
    const auto perform = rig.picture();
    rig.mouse.click (rig.at (rig.button ("knob_mode")));
    const auto data = rig.picture();
    // Led 0 stands for playing and led 1 for data entry. Comparing them within one picture, before
    // and after the click, shows that the light moves over and that the two are not both lit.
    EXPECT_GT (brightness (perform, 0), brightness (perform, 1) + 0.3f);
    EXPECT_GT (brightness (data, 1), brightness (data, 0) + 0.3f);
}
