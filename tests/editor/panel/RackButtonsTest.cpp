/*
 * Drives a panel with simulated mouse events and compares what it reports, what state it holds and
 * what it draws. The rig builds the panel at a given width, 1600 by default, and collects the ids,
 * help texts and data steps it sends out. Positions start as millimetres in the layout, go through
 * the rig to panel pixels, and the panel maps them back before it looks for a hit. The last two
 * tests swap the layout text for odd or empty ones and keep the other embedded resources.
 */
#include "RackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace qx::fs::ui;
using namespace vorel::test;

TEST (RackButtons, EachButtonSendsItsIdOnReleaseAtEveryEditorScale)
{
    // The editor scales its canvas to the window; the panel meets the mouse
    // in its own units and maps them back to millimetres.
    for (const int width : { 800, 1600, 2240 })
    {
        // A millimetre is 4 * width / 1930.5 pixels, so about 1.66 at 800 and 4.64 at 2240; a hit
        // test done in pixels would fail at one of them.
        SCOPED_TRACE (width);
        RackRig rig (width);
        for (const auto& b : rig.rack->buttons)
        {
            // One rig serves every button of a width, so the ids sent by the button before must go
            // first.
            rig.sent.clear();
            rig.mouse.down (rig.at (b));
            EXPECT_EQ (rig.rack->pressedButton, b.id);
            EXPECT_TRUE (rig.sent.isEmpty()) << "sent on the press: " << b.id;
            rig.mouse.up();
            EXPECT_EQ (rig.sent, juce::StringArray (b.id));
            EXPECT_TRUE (rig.rack->pressedButton.isEmpty());
        }
    }
}

TEST (RackButtons, APressReleasedAnywhereStillSends)
{
    RackRig rig;
    rig.mouse.down (rig.at (rig.button ("enter")));
    // The event goes straight to the panel with a point far outside it. The id was settled by the
    // press, so where the release happens plays no part.
    rig.rack->mouseUp (rig.mouse.event ({ 5000.0f, -300.0f }, Mouse::left));
    EXPECT_EQ (rig.sent, juce::StringArray ("enter"));
}

TEST (RackButtons, HitsAreDiscsAroundTheCaps)
{
    RackRig rig;
    const auto& grey = rig.button ("play");
    const auto& black = rig.button ("mute");
    struct Case
    {
        const RackView::Button& button;
        float dx; // mm right of the centre
        bool hit;
    };
    // 3.2 mm around the grey caps, d / 2 + 0.8 = 4.0 mm around the black ones.
    const Case cases[] = { { grey, 3.1f, true }, { grey, 3.3f, false }, { black, 3.9f, true }, { black, 4.1f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button.id + " " + juce::String (c.dx));
        // Starting from empty, a miss cannot pass for a hit through an id left by an earlier press
        // on the same button.
        rig.rack->pressedButton = {};
        rig.mouse.down (rig.at (c.button.x + c.dx, c.button.y));
        EXPECT_EQ (rig.rack->pressedButton == c.button.id, c.hit);
        rig.mouse.up();
    }
}

TEST (RackButtons, PressedCapAndLitLampAreDrawnOverThePhoto)
{
    RackRig rig;
    const auto& play = rig.button ("play");
    const auto& mute = rig.button ("mute");
    // Taken before the lamp and the press, this is the reference for both later pictures.
    const auto before = rig.picture();

    rig.rack->litButton = "play";
    rig.mouse.down (rig.at (mute));
    const auto pressed = rig.picture();
    savePicture (pressed, "rack_pressed_mute_lamp_play");
    rig.mouse.up();
    const auto after = rig.picture();

    // The lamp left of the lit button glows green.
    const auto lamp = rig.at (play.x - play.d / 2.0f - 1.6f, play.y).toInt();
    EXPECT_TRUE (near (pressed.getPixelAt (lamp.x, lamp.y), juce::Colour (col::green), 40))
        << pixel (pressed, lamp.x, lamp.y);
    EXPECT_FALSE (near (before.getPixelAt (lamp.x, lamp.y), juce::Colour (col::green), 40));

    // The held cap changes the button and nothing far from it.
    auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
        // Counts the pixels that are not alike within a tolerance of 12, so slight rendering noise
        // adds nothing.
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 12) ? 0 : 1;
        return n;
    };
    // The black cap is 6.4 mm wide, about 21 pixels at this scale, so the 14-pixel square lies
    // inside it. More than 20 of its 196 pixels must change.
    const auto cap = juce::Rectangle<int> (14, 14).withCentre (rig.at (mute).toInt());
    EXPECT_GT (differs (before, pressed, cap), 20);
    // The lamp is still lit in the last picture, so this also shows that it leaves the other
    // button's cap alone.
    EXPECT_EQ (differs (before, after, cap), 0);
    EXPECT_EQ (differs (before, pressed, juce::Rectangle<int> (20, 20).withCentre (rig.at (rig.button ("exit")).toInt())), 0);
}

TEST (RackButtons, PowerSwitchTogglesThePanelPower)
{
    RackRig rig;
    // The switch is an area of its own rather than one of the buttons, yet it sends through the
    // same list. The panel starts switched on, so the first click turns it off.
    const auto centre = rig.rack->powerArea.getCentre();
    rig.mouse.click (rig.at (centre.x, centre.y));
    EXPECT_FALSE (rig.rack->panelPower);
    rig.mouse.click (rig.at (centre.x, centre.y));
    EXPECT_TRUE (rig.rack->panelPower);
    EXPECT_EQ (rig.sent, juce::StringArray ({ "power_off", "power_on" }));
}

TEST (RackButtons, HoverSendsEachNewHelpOnce)
{
    RackRig rig;
    // Flags of 0 mean no mouse button is held, which makes this a hover and not a drag.
    const auto move = [&rig] (juce::Point<float> at) { rig.rack->mouseMove (rig.mouse.event (at, 0)); };
    move (rig.at (rig.button ("part_dn")));
    move (rig.at (rig.button ("part_up"))); // same text: nothing new
    move (rig.at (rig.knob ("k3")));
    // The help depends on the mode as well as the place, so the same knob has a new text to send
    // without the mouse having left it.
    rig.rack->knobMode = true;
    move (rig.at (rig.knob ("k3")));
    const auto power = rig.rack->powerArea.getCentre();
    move (rig.at (power.x, power.y));
    move ({ 2.0f, 2.0f });
    // Empty ground has already sent an empty text, and leaving sends another: the expected list
    // ends in two, so the exit does not skip a repeat.
    rig.rack->mouseExit (rig.mouse.event ({}, 0));
    EXPECT_EQ (rig.help, juce::StringArray ({ "PART -/+: previous/next preset (operator on operator pages)",
                                              "Knob: formant (drag; double-click resets)", "Data knob: cursor",
                                              "Power: mutes the output and resets all voices", "", "" }));
}

TEST (RackButtons, MillimetresAndProjectionAreInverse)
{
    // One millimetre is 8 photo pixels, or 4 units of the half-size canvas, and the canvas is
    // 1930.5 units wide: 4 * 1600 / 1930.5 = 3.3152 pixels.
    RackRig rig;
    // The shipped calibration on a 1600-unit panel.
    EXPECT_NEAR (rig.k(), 3.3152f, 1.0e-4f);
    const auto k1 = rig.knob ("k1");
    // Dividing by this scale takes a pixel position back to canvas units, where the expected
    // values do not depend on the panel's width.
    const float s = 1600.0f / 1930.5f;
    EXPECT_NEAR (rig.at (k1).x / s, 1228.0f, 0.01f);
    EXPECT_NEAR (rig.at (k1).y / s, 85.359f, 0.01f);
    for (const auto& b : rig.rack->buttons)
    {
        // Heights are shortened by the tilt's cosine on the way to pixels, so the way back has to
        // undo that for y and not for x.
        const auto mm = rig.rack->toMm (rig.at (b));
        EXPECT_NEAR (mm.x, b.x, 1.0e-3f);
        EXPECT_NEAR (mm.y, b.y, 1.0e-3f);
    }
}

TEST (RackButtons, LayoutValuesNoPanelCanMeanReadAsMissing)
{
    // Static storage lets the lookup below use the text without capturing it.
    static const std::string json = R"({"background": {"width": 1e30, "pxmm": "inf"},
        "layout": {"knobs": [{"id": "k1", "x": 1e30, "y": "35", "kind": "big", "param": "attack"}],
                   "buttons": [{"id": "enter", "x": "nan", "y": 20, "d": 1e30, "kind": "black"}],
                   "lcd": {"glass": {"x0": -1e300, "y0": 10, "x1": 50, "y1": 30}}}})";
    static const Assets odd ([] (const char* name) -> Assets::Resource {
        if (std::strcmp (name, "ui_json") == 0)
            return { json.data(), (int) json.size() };
        return Assets::embedded (name);
    });
    RackRig rig (1600, odd);
    ASSERT_EQ (rig.rack->knobs.size(), 1u);
    // A number out of range and the text "nan" both become 0, while the text "35" still reads as
    // 35.
    EXPECT_EQ (rig.rack->knobs[0].x, 0.0f);
    EXPECT_EQ (rig.rack->knobs[0].y, 35.0f);
    ASSERT_EQ (rig.rack->buttons.size(), 1u);
    EXPECT_EQ (rig.rack->buttons[0].x, 0.0f);
    EXPECT_EQ (rig.rack->buttons[0].d, 0.0f);
    // Only the left edge falls back to 0. The others hold, giving a width of 50 - 0 and a height
    // of 30 - 10.
    EXPECT_EQ (rig.rack->glass, juce::Rectangle<float> (0.0f, 10.0f, 50.0f, 20.0f));
    const auto g = rig.rack->lcdBounds();
    EXPECT_TRUE (std::isfinite (g.getX()) && std::isfinite (g.getBottom()));
    EXPECT_EQ (rig.rack->getHeight(), juce::roundToInt (1600.0f * 357.0f / 3861.0f)); // the photo's own size

    EXPECT_TRUE (rig.picture().isValid());
    // With a diameter of 0 the black button keeps the 0.8 mm margin around its centre, now at (0,
    // 20), so it can still be clicked.
    rig.mouse.click (rig.at (0.0f, 20.0f));
    EXPECT_EQ (rig.sent, juce::StringArray ("enter"));
}

TEST (RackButtons, AnEmptyLayoutGivesAPanelWithNothingToClick)
{
    static const std::string json = "{}";
    static const Assets bare ([] (const char* name) -> Assets::Resource {
        if (std::strcmp (name, "ui_json") == 0)
            return { json.data(), (int) json.size() };
        return Assets::embedded (name);
    });
    RackRig rig (1600, bare);
    // Gives the LCD something to show, so that the picture would reveal dots drawn without a
    // glass.
    rig.line1 = "P001 Init";
    EXPECT_TRUE (rig.rack->lcdBounds().isEmpty());
    EXPECT_TRUE (rig.picture().isValid()); // the photo alone, no dots off the glass
    // These are plain panel pixels, since there is no button or knob to take a position from.
    // Double clicks are included because they have an action of their own on knobs.
    for (const juce::Point<float> at : { juce::Point<float> (0, 0), { 800, 70 }, { 1500, 140 } })
    {
        rig.mouse.click (at);
        rig.mouse.doubleClick (at);
    }
    EXPECT_TRUE (rig.sent.isEmpty());
    EXPECT_TRUE (rig.steps.empty());
}
