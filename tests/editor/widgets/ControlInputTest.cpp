#include "editor/support/EditorRig.h"
#include "editor/support/FieldRows.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/support/WindowMouse.h"
#include "support/XDesktop.h"
#include "editor/widgets/NumField.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"

#include <gtest/gtest.h>

// How the value controls take the wheel and the menu press, the same on the
// field, the box and the knob.

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

constexpr float linuxNotch = 50.0f / 256.0f, windowsNotch = 60.0f / 256.0f, macLine = 10.0f / 256.0f;

struct WheelEvent
{
    float dy;
    bool smooth = false;
    bool reversed = false;
    float dx = 0.0f;
};

struct WheelCase
{
    const char* what;
    std::vector<WheelEvent> events;
    int steps;
};

const std::vector<WheelCase>& wheelCases()
{
    static const std::vector<WheelCase> cases {
        { "a Linux notch", { { linuxNotch } }, 1 },
        { "four Linux notches", { { linuxNotch }, { linuxNotch }, { linuxNotch }, { linuxNotch } }, 4 },
        { "a Linux notch down", { { -linuxNotch } }, -1 },
        { "a Windows notch", { { windowsNotch } }, 1 },
        { "a Mac wheel's line", { { macLine } }, 1 },
        { "two notches in one event", { { 2 * linuxNotch } }, 2 },
        { "a reversed notch", { { linuxNotch, false, true } }, -1 },
        { "a trackpad's small deltas below a step", { { 0.03f, true }, { 0.03f, true }, { 0.03f, true }, { 0.03f, true } }, 0 },
        { "a trackpad's small deltas past a step", { { 0.05f, true }, { 0.05f, true }, { 0.05f, true } }, 1 },
        { "a trackpad's swipe", { { 0.2f, true }, { 0.2f, true }, { 0.2f, true } }, 4 },
        { "a trackpad turning back", { { 0.1f, true }, { -0.13f, true } }, -1 },
        { "a reversed trackpad", { { 0.25f, true, true } }, -2 },
        { "sideways only", { { 0.0f, false, false, 0.3f } }, 0 },
        { "sideways on a trackpad", { { 0.0f, true, false, -0.5f } }, 0 },
    };
    return cases;
}

void send (Mouse& mouse, const std::vector<WheelEvent>& events)
{
    for (const auto& e : events)
        mouse.wheel (e.dy, e.reversed, e.dx, e.smooth);
}

struct ControlRig : EditorRig
{
    float raw (const char* id) { return p().apvts.getRawParameterValue (id)->load(); }

    // Holds the press for heldMs more on the editor's clock, then lets the
    // message loop run for at most patienceMs: whether a menu opened. Off
    // screen no window has the focus, so the framework soon closes a menu:
    // it is looked at as soon as it shows. A menu that must not open is
    // given a few of the long press's looks at the clock, a menu that must
    // open as long as a busy machine takes.
    bool menuAfter (juce::uint32 heldMs, bool expected)
    {
        p().clock.advance (heldMs);
        return waitUntil ([this] { return MenuProbe::openMenu (host) != nullptr; }, expected ? 30000 : 300);
    }
};

} // namespace

TEST (Wheel, OneNotchIsOneStepOnEveryKindOfControl)
{
    ControlRig rig;
    for (const auto& c : wheelCases())
    {
        SCOPED_TRACE (c.what);
        {
            NumField field (rig.p(), levelRow(), false);
            rig.place (field, { 20, 20, 90, 36 });
            rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
                v.ops[0].level = 50;
                return true;
            });
            Mouse mouse (field);
            send (mouse, c.events);
            EXPECT_EQ (rig.voice().ops[0].level, 50 + c.steps) << "field";
        }
        {
            rig.p().setValue ("fseq_start", 100.0f); // 512 values
            ParamBox box (rig.p(), "fseq_start", "Start", {});
            rig.place (box, { 20, 20, 140, 40 });
            Mouse mouse (box);
            send (mouse, c.events);
            EXPECT_EQ (rig.raw ("fseq_start"), 100.0f + (float) c.steps) << "box";
        }
        {
            rig.p().setValue ("attack", 0.0f); // -64..63
            ParamKnob knob (rig.p(), "attack", "Attack", {});
            rig.place (knob, { 20, 20, 80, 110 });
            Mouse mouse (knob);
            send (mouse, c.events);
            EXPECT_EQ (rig.raw ("attack"), (float) c.steps) << "knob";
        }
    }
}

// A continuous value moves by one unit of the text it shows per notch, from
// the unit shown, whatever the value between units a drag left.
TEST (Wheel, ANotchMovesAContinuousValueByOneUnitOfItsText)
{
    struct Case
    {
        const char* id;
        float start; // in the parameter's own units
        std::vector<float> notches;
        std::vector<const char*> texts;
    };
    const Case cases[] {
        { "volume", 76.0f / 127.0f, { 1, 1, 1, 1, 1, 1 }, { "77", "78", "79", "80", "81", "82" } },
        { "volume", 0.6f, { 1, -1 }, { "77", "76" } }, // 76.2 reads 76
        { "volume", 126.0f / 127.0f, { 1, 1 }, { "127", "127" } },
        { "pan", 0.0f, { 1, 1, -3 }, { "R1", "R2", "L1" } },
        { "ins_amount", 0.5f, { -1, -1 }, { "63", "62" } },
        { "eq_low", 0.0f, { 1, 1, -3 }, { "+0.1 dB", "+0.2 dB", "-0.1 dB" } },
        { "output", -3.04f, { 1, 1 }, { "-2.9 dB", "-2.8 dB" } },
        { "fseq_speed", 123.4f, { 1, 1, -2 }, { "124 %", "125 %", "123 %" } },
    };
    ControlRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from " + juce::String (c.start));
        rig.p().setValue (c.id, c.start);
        ParamKnob knob (rig.p(), c.id, c.id, {});
        rig.place (knob, { 20, 20, 80, 110 });
        Mouse mouse (knob);
        std::vector<std::string> texts;
        for (const float n : c.notches)
        {
            mouse.wheel (n * linuxNotch);
            texts.push_back (knob.param->getCurrentValueAsText().toStdString());
        }
        EXPECT_EQ (texts, std::vector<std::string> (c.texts.begin(), c.texts.end()));
    }
}

TEST (Wheel, EachStepOnAParameterIsOneGesture)
{
    ControlRig rig;
    ParamKnob knob (rig.p(), "attack", "Attack", {});
    rig.place (knob, { 20, 20, 80, 110 });
    GestureLog host (rig.p(), "attack");
    Mouse mouse (knob);
    mouse.wheel (0.0f, false, 0.3f);
    mouse.wheel (0.03f, false, 0.0f, true);
    EXPECT_EQ (host.take(), "") << "no step, no gesture";
    mouse.wheel (2 * linuxNotch);
    EXPECT_EQ (host.take(), "BVE");
    EXPECT_EQ (rig.raw ("attack"), 2.0f);
}

TEST (MenuPress, CtrlClickOpensWhatTheRightButtonOpens)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    ControlRig rig;
    const juce::Point<float> inBox { 45.0f, 25.0f };

    auto coarse = std::make_unique<NumField> (rig.p(), coarseRow(), false);
    rig.place (*coarse, { 20, 20, 90, 36 });
    for (const int press : { Mouse::right, Mouse::left | Mouse::ctrl })
    {
        Mouse (*coarse).click (inBox, press);
        EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset (1)", false } })) << press;
        MenuProbe::dismiss();
    }

    auto knob = std::make_unique<ParamKnob> (rig.p(), "attack", "Attack", "");
    rig.place (*knob, { 150, 20, 80, 110 });
    GestureLog host (rig.p(), "attack");
    Mouse (*knob).click ({ 40.0f, 40.0f }, Mouse::left | Mouse::ctrl);
    EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset to default", false } }));
    MenuProbe::dismiss();
    EXPECT_EQ (host.take(), "") << "a menu press is no drag";
}

// A mouse held still is only a player pausing before the drag; a finger or
// a pen held still (a touch screen has no right button) opens the menu, and
// the rest of that press is no drag.
// The long press opens its menu from a timer: the framework closes a menu
// once its process has lost the keyboard focus, which a window another test
// shows on the display would take before the menu is seen.
TEST (RealWindow, ALongPressOpensTheMenuForAPenButNotForAMouse)
{
    SKIP_UNLESS_ALONE_ON_THE_DISPLAY();
    ControlRig rig;
    rig.host.addToDesktop (0);
    rig.host.setVisible (true);
    auto coarse = std::make_unique<NumField> (rig.p(), coarseRow(), false);
    rig.place (*coarse, { 20, 20, 90, 36 });
    auto knob = std::make_unique<ParamKnob> (rig.p(), "attack", "Attack", "");
    rig.place (*knob, { 150, 20, 80, 110 });
    GestureLog host (rig.p(), "attack");
    const auto setCoarse = [&] (int v) {
        rig.p().editVoiceWith ([v] (qx::fs::VoiceData& voice) {
            voice.ops[0].coarse = v;
            return true;
        });
    };

    using Source = juce::MouseInputSource::InputSourceType;
    {
        WindowMouse mouse (rig.host, Source::mouse);
        setCoarse (5);
        mouse.down (mouse.centreOf (*coarse));
        EXPECT_FALSE (rig.menuAfter (2 * LongPress::delayMs, false)) << "a mouse held still opened the menu";
        mouse.moveTo (mouse.last + juce::Point<float> (0.0f, -40.0f));
        mouse.up();
        EXPECT_EQ (rig.voice().ops[0].coarse, 9) << "the pause lost the drag";

        mouse.down (mouse.centreOf (*knob));
        EXPECT_FALSE (rig.menuAfter (2 * LongPress::delayMs, false));
        mouse.moveTo (mouse.last + juce::Point<float> (0.0f, -60.0f));
        mouse.up();
        EXPECT_EQ (rig.raw ("attack"), 32.0f);
        EXPECT_EQ (host.take(), "BVE");
        rig.p().setValue ("attack", 0.0f);
        host.take();
    }

    // The framework on Linux hands over no touch at all, and a pen's first
    // event only makes its source: the pen stands for both here.
    {
        WindowMouse finger (rig.host, Source::pen);
        finger.send ({ 1.0f, 1.0f }, 0);
        setCoarse (5);
        finger.down (finger.centreOf (*coarse));
        EXPECT_FALSE (rig.menuAfter (LongPress::delayMs - 1, false)) << "opened before its time";
        ASSERT_TRUE (rig.menuAfter (1, true));
        EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset (1)", false } }));
        finger.moveTo (finger.last + juce::Point<float> (0.0f, -40.0f));
        finger.up();
        EXPECT_EQ (rig.voice().ops[0].coarse, 5) << "the long press went on as a drag";
        MenuProbe::choose (rig.host, 0);
        EXPECT_EQ (rig.voice().ops[0].coarse, 1);

        // A press that moves is a drag, not a long press.
        finger.down (finger.centreOf (*coarse));
        finger.moveTo (finger.last + juce::Point<float> (0.0f, -12.0f));
        EXPECT_FALSE (rig.menuAfter (2 * LongPress::delayMs, false));
        finger.up();
        EXPECT_EQ (rig.voice().ops[0].coarse, 2);

        finger.down (finger.centreOf (*knob));
        ASSERT_TRUE (rig.menuAfter (LongPress::delayMs, true));
        EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset to default", false } }));
        finger.moveTo (finger.last + juce::Point<float> (0.0f, -60.0f));
        finger.up();
        EXPECT_EQ (rig.raw ("attack"), 0.0f);
        EXPECT_EQ (host.take(), "BE") << "the drag's gesture ends when the menu opens";
        MenuProbe::dismiss();
    }
    rig.host.removeFromDesktop();
}
