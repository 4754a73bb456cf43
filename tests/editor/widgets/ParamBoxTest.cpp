/*
 * Checks ParamBox, the control bound to one host parameter, which acts as a switch, a menu, a
 * whole number or a continuous value depending on that parameter. A BoxRig places the box, Mouse
 * plays the user, and GestureLog records what the host is told: B for the begin of a gesture, V
 * for a value, E for its end. Calling take() returns the log so far and starts it afresh, so tests
 * call it after their own set() to drop what that caused. Values are read from the parameter
 * itself, while colours are checked on a rendered image.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/widgets/ParamBox.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// Adds short ways to make a placed box and to read or set a parameter by its id. Both raw() and
// set() use the parameter's real units, such as 100 for a start position, and not the 0..1 scale
// of the host.
struct BoxRig : EditorRig
{
    std::unique_ptr<ParamBox> box (const char* id, const char* label, const char* helpText = "")
    {
        auto b = std::make_unique<ParamBox> (p(), id, label, helpText);
        place (*b, { 20, 20, 140, 40 });
        return b;
    }
    float raw (const char* id) { return p().apvts.getRawParameterValue (id)->load(); }
    void set (const char* id, float value) { p().setValue (id, value); }
};

const juce::Point<float> inBox { 60.0f, 30.0f };

// How many pixels of the value area are close to a colour.
int valuePixels (const juce::Image& image, juce::uint32 colour)
{
    // The region stops at x = 110 and so leaves out the menu triangle near x = 128, which is drawn
    // in the same dim colour as a value that is off.
    int n = 0;
    for (int y = 18; y < 38; ++y)
        for (int x = 8; x < 110; ++x)
            n += near (image.getPixelAt (x, y), juce::Colour (colour), 40) ? 1 : 0;
    return n;
}

} // namespace

TEST (ParamBox, ASwitchTogglesOnAClickAsOneGesture)
{
    BoxRig rig;
    auto box = rig.box ("porta", "Portamento");
    GestureLog host (rig.p(), "porta");
    Mouse mouse (*box);
    ASSERT_EQ (rig.raw ("porta"), 0.0f);
    EXPECT_GT (valuePixels (render (*box), col::dim), 20) << "Off reads dim";
    EXPECT_EQ (valuePixels (render (*box), col::green), 0);

    mouse.click (inBox);
    EXPECT_EQ (rig.raw ("porta"), 1.0f);
    EXPECT_EQ (host.take(), "BVE");
    EXPECT_EQ (rig.lcd, juce::StringArray ({ "Portamento=On" }));
    EXPECT_GT (valuePixels (render (*box), col::green), 20) << "On reads lit";

    // A double-click is two clicks: it toggles twice.
    mouse.doubleClick (inBox);
    EXPECT_EQ (rig.raw ("porta"), 1.0f);
    EXPECT_EQ (host.take(), "BVEBVE");

    // The wheel picks the upper or the lower choice.
    mouse.wheel (-0.1f);
    EXPECT_EQ (rig.raw ("porta"), 0.0f);
    // The log was not read after the first step, so a single "BVE" for both shows that the second,
    // already at the lower end, sent nothing at all.
    mouse.wheel (-0.1f);
    EXPECT_EQ (host.take(), "BVE") << "a step past the end reached the host";
    mouse.wheel (0.1f);
    EXPECT_EQ (rig.raw ("porta"), 1.0f);
}

TEST (ParamBox, AChoiceOfMoreOpensItsMenuAndTheWheelStepsThroughIt)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    BoxRig rig;
    auto box = rig.box ("ins_type", "Insertion");
    GestureLog host (rig.p(), "ins_type");
    // Gives the menu a tick to show on entry 2; the log is then emptied of this change.
    rig.set ("ins_type", 2.0f);
    host.take();

    Mouse mouse (*box);
    mouse.click (inBox);
    const auto items = rig.menus.items (rig.host);
    ASSERT_EQ (items.size(), 9u);
    EXPECT_EQ (items[0], (MenuItemSeen { "Thru", false }));
    EXPECT_EQ (items[2], (MenuItemSeen { "Overdrive", true }));
    EXPECT_EQ (items[8], (MenuItemSeen { "Compressor", false }));
    EXPECT_EQ (host.take(), "") << "opening the menu is no gesture";
    MenuProbe::choose (rig.host, 5);
    EXPECT_EQ (rig.raw ("ins_type"), 5.0f);
    // The gesture begins only once a choice is made. An open menu may stay up for long or be
    // dismissed, and the host then hears nothing.
    EXPECT_EQ (host.take(), "BVE");
    EXPECT_EQ (rig.lcd, juce::StringArray ({ "Insertion=Phaser" }));

    mouse.click (inBox);
    MenuProbe::dismiss();
    EXPECT_EQ (rig.raw ("ins_type"), 5.0f);
    EXPECT_EQ (host.take(), "");

    mouse.wheel (0.2f);
    EXPECT_EQ (rig.raw ("ins_type"), 6.0f);
    rig.set ("ins_type", 8.0f);
    // Removes the V of the wheel and of the set() above, so that an empty log after the next turn
    // speaks for that turn alone.
    host.take();
    mouse.wheel (0.2f);
    EXPECT_EQ (rig.raw ("ins_type"), 8.0f);
    EXPECT_EQ (host.take(), "") << "stepped past the last choice";
    rig.set ("ins_type", 0.0f);
    mouse.wheel (-0.2f);
    EXPECT_EQ (rig.raw ("ins_type"), 0.0f);

    // The small triangle of a menu box.
    const auto image = render (*box);
    // The point is 12 pixels in from the right edge of the 140 wide box, and halfway down the 22
    // pixel area that starts at y = 17.
    EXPECT_TRUE (near (image.getPixelAt (140 - 12, 16 + 1 + 22 / 2), juce::Colour (col::dim), 20))
        << pixel (image, 128, 28);
}

TEST (ParamBox, ANumberIsDraggedAsOneGestureAndResetByADoubleClick)
{
    struct Case
    {
        float dy;
        bool shift;
        float expected;
    };
    // A step takes 4 pixels, or 16 with Shift, and the result is rounded to the nearest whole
    // number. So 3 pixels make 0.75 of a step and already give 101, 7 make 1.75 and give 102,
    // while 7 with Shift make only 0.44 and stay at 100.
    const Case cases[] {
        { -1, false, 100 }, { -3, false, 101 }, { -4, false, 101 }, { -7, false, 102 }, { -40, false, 110 },
        { 40, false, 90 },  { -7, true, 100 },  { -16, true, 101 }, { -160, true, 110 },
    };
    BoxRig rig;
    auto box = rig.box ("fseq_start", "Start");
    GestureLog host (rig.p(), "fseq_start");
    Mouse mouse (*box);
    for (const auto& c : cases)
    {
        rig.set ("fseq_start", 100.0f);
        host.take();
        mouse.down (inBox);
        mouse.dragBy (0, c.dy, c.shift ? Mouse::shift : 0);
        mouse.up();
        EXPECT_EQ (rig.raw ("fseq_start"), c.expected) << c.dy << (c.shift ? " with Shift" : "");
        // The press opens the gesture before it is known whether the value will move, so a drag
        // too short for a step still sends a begin and its matching end, with no value between
        // them.
        EXPECT_EQ (host.take(), c.expected == 100 ? "BE" : "BVE");
    }

    // One begin and one end however long the drag.
    rig.set ("fseq_start", 100.0f);
    host.take();
    mouse.down (inBox);
    // Five moves of 4 pixels each cross one step, which gives five values and ends at 105.
    for (int dy = -4; dy >= -20; dy -= 4)
        mouse.dragBy (0, (float) dy);
    mouse.up();
    EXPECT_EQ (host.take(), "BVVVVVE");
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Start=105");

    // One value per wheel event.
    mouse.wheel (0.01f);
    EXPECT_EQ (rig.raw ("fseq_start"), 106.0f);
    EXPECT_EQ (host.take(), "BVE");

    // The double-click resets within the gesture its press opened.
    rig.lcd.clear();
    mouse.doubleClick (inBox);
    EXPECT_EQ (rig.raw ("fseq_start"), 0.0f);
    // The first click leaves "BE", a press and a release without movement. The second press begins
    // the gesture that carries the reset, and its release ends it.
    EXPECT_EQ (host.take(), "BEBVE");
    EXPECT_TRUE (rig.lcd.isEmpty()) << "a reset flashes nothing";
}

// A drag steps a continuous value by a hundredth of its range; the wheel by
// one unit of the text it shows (Volume 0.75 reads 95).
TEST (ParamBox, AContinuousParameterDragsAHundredthOfItsRangeAndWheelsAUnitOfItsText)
{
    BoxRig rig;
    auto box = rig.box ("volume", "Volume");
    GestureLog host (rig.p(), "volume");
    Mouse mouse (*box);
    ASSERT_FLOAT_EQ (rig.raw ("volume"), 0.75f);

    // The start of 0.75 is 95.25 on the 127 scale and reads 95. The wheel goes to the next whole
    // text value, 96 / 127, and not to 96.25 / 127; two turns back give 94 / 127.
    mouse.wheel (0.1f);
    EXPECT_NEAR (rig.raw ("volume"), 96.0f / 127.0f, 1e-5);
    mouse.wheel (-0.1f);
    mouse.wheel (-0.1f);
    EXPECT_NEAR (rig.raw ("volume"), 94.0f / 127.0f, 1e-5);
    EXPECT_EQ (host.take(), "BVEBVEBVE");
    rig.p().setValue ("volume", 0.74f);
    host.take();

    mouse.down (inBox);
    // 40 pixels are ten steps of 0.01, from 0.74 to 0.84.
    mouse.dragBy (0, -40);
    EXPECT_NEAR (rig.raw ("volume"), 0.84f, 1e-5);
    // Measured from the press again and with the finer step: 16 pixels make one step, so the value
    // goes back to 0.74 + 0.01 = 0.75.
    mouse.dragBy (0, -16, Mouse::shift);
    EXPECT_NEAR (rig.raw ("volume"), 0.75f, 1e-5);
    // A hundred steps would lead to 1.74; the value is held at the top of the range.
    mouse.dragBy (0, -400);
    EXPECT_FLOAT_EQ (rig.raw ("volume"), 1.0f);
    mouse.up();
    EXPECT_EQ (host.take(), "BVVVE");

    // In dB the text shows tenths.
    auto output = rig.box ("output", "Output");
    Mouse (*output).wheel (-0.1f);
    EXPECT_NEAR (rig.raw ("output"), -0.1f, 1e-4);
}

TEST (ParamBox, FollowsChangesMadeElsewhereWithoutAGesture)
{
    BoxRig rig;
    auto box = rig.box ("fseq_start", "Start");
    GestureLog host (rig.p(), "fseq_start");
    // Called by hand, so the test needs no running timer and decides when the box looks at its
    // parameter.
    box->timerCallback();
    EXPECT_EQ (box->lastPaintedValue, 0.0f);

    rig.set ("fseq_start", 300.0f); // automation, a preset, a controller
    host.take();
    box->timerCallback();
    // The box remembers the value on the host's 0..1 scale: 300 of 511 is about 0.587, unlike the
    // 300 that raw() would return.
    EXPECT_FLOAT_EQ (box->lastPaintedValue, 300.0f / 511.0f);
    // The log was emptied after the outside change, so anything in it now would be the box sending
    // the value back to the host.
    EXPECT_EQ (host.take(), "");
    EXPECT_TRUE (rig.lcd.isEmpty());
}

TEST (ParamBox, HelpAndAnUnknownId)
{
    BoxRig rig;
    auto withHelp = rig.box ("porta", "Portamento", "glide between notes");
    auto plain = rig.box ("porta", "Portamento");
    auto unknown = rig.box ("no_such_param", "Nothing", "never bound");
    Mouse (*withHelp).enter();
    Mouse (*withHelp).exit();
    Mouse (*plain).enter();
    Mouse (*unknown).enter();
    // The texts appear in the order of the calls above: label and help, the empty text on leaving,
    // the bare label without a colon where there is no help, and an unknown id that still explains
    // itself.
    EXPECT_EQ (rig.help, juce::StringArray ({ "Portamento: glide between notes", "", "Portamento", "Nothing: never bound" }));

    EXPECT_EQ (unknown->param, nullptr);
    Mouse mouse (*unknown);
    // Without a parameter each kind of input has to end quietly, as there is nothing to toggle,
    // drag, step or reset.
    mouse.click (inBox);
    mouse.down (inBox);
    mouse.dragBy (0, -50);
    mouse.up();
    mouse.wheel (1.0f);
    mouse.doubleClick (inBox);
    EXPECT_EQ (MenuProbe::openMenu (rig.host), nullptr);
    EXPECT_TRUE (rig.lcd.isEmpty());
    const auto image = render (*unknown);
    // Looks at every third pixel in both directions, which keeps the loop short; the assertion
    // ends the test at the first pixel found painted.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "drew at " << x << "," << y;
}

TEST (ParamBox, Picture)
{
    BoxRig rig;
    // Set before the boxes are made, so that the picture shows a lit switch, a named choice and a
    // number away from their starts.
    rig.set ("fseq", 1.0f);
    rig.set ("rev_type", 6.0f);
    rig.set ("fseq_start", 128.0f);
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { section (g, getLocalBounds(), "Part"); }
    } sheet;
    sheet.setSize (640, 110);
    // Declared after the sheet, so the boxes are destroyed first and take themselves off it; the
    // sheet only shows them.
    std::vector<std::unique_ptr<ParamBox>> boxes;
    const char* rows[][2] { { "porta", "Portamento" }, { "fseq", "Fseq" },         { "rev_type", "Reverb" },
                            { "fseq_start", "Start" },  { "volume", "Volume" },     { "output", "Output Level Long Caption" } };
    int x = 12;
    for (auto& row : rows)
    {
        boxes.push_back (std::make_unique<ParamBox> (rig.p(), row[0], row[1]));
        sheet.addAndMakeVisible (*boxes.back());
        // Six boxes 104 apart end at x = 628, inside the sheet's 640. The last caption is wider
        // than its box on purpose of the picture: it shows how long text is fitted.
        boxes.back()->setBounds (x, 40, 96, 40);
        x += 104;
    }
    savePicture (render (sheet), "param_boxes");
}
