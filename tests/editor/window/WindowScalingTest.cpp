#include "editor/support/EditorUnderTest.h"
#include "editor/support/Pictures.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;

// The editor in a window of its own on the X display, driven through its
// window as the system would drive it: mouse and key events handed to the
// window's peer, which finds the component under the scaled canvas.

namespace
{
struct OnScreen
{
    OnScreen()
    {
        t.e().addToDesktop (0);
        t.e().setTopLeftPosition (0, 0);
        t.e().setVisible (true);
        pumpMessages (50);
    }
    ~OnScreen() { t.e().removeFromDesktop(); }

    juce::ComponentPeer& peer() { return *t.e().getPeer(); }

    // Presses at `at`, moves by `by` with the button held, lets go (window pixels).
    void drag (juce::Point<float> at, juce::Point<float> by)
    {
        const auto time = juce::Time::currentTimeMillis();
        const auto send = [this] (juce::Point<float> p, juce::ModifierKeys mods, juce::int64 when) {
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, when);
        };
        send (at, juce::ModifierKeys::leftButtonModifier, time);
        if (by != juce::Point<float>())
            send (at + by, juce::ModifierKeys::leftButtonModifier, time + 10);
        send (at + by, {}, time + 20);
        // Far away again, so the next click is not a double-click.
        send ({ -50.0f, -50.0f }, {}, time + 600);
        pumpMessages (20);
    }
    void click (juce::Point<float> at) { drag (at, {}); }

    // Where a point of the panel face (mm) shows in the window, found from
    // the panel's own mapping the other way, which is linear.
    juce::Point<float> panelPoint (float x, float y)
    {
        auto& e = t.e();
        const auto origin = e.rack.toMm ({ 0.0f, 0.0f });
        const auto step = e.rack.toMm ({ 100.0f, 100.0f }) - origin;
        const juce::Point<float> units ((x - origin.x) * 100.0f / step.x, (y - origin.y) * 100.0f / step.y);
        return e.getLocalPoint (&e.rack, units);
    }
    juce::Point<float> button (const juce::String& id)
    {
        for (const auto& b : t.e().rack.buttons)
            if (b.id == id)
                return panelPoint (b.x, b.y);
        ADD_FAILURE() << "no button " << id;
        return {};
    }
    juce::Point<float> knob (const juce::String& id)
    {
        for (const auto& k : t.e().rack.knobs)
            if (k.id == id)
                return panelPoint (k.x, k.y);
        ADD_FAILURE() << "no knob " << id;
        return {};
    }

    EditorUnderTest t;
};
} // namespace

TEST (WindowScaling, CanvasFillsTheWindowAndTabsAnswerAtTheirScaledPlace)
{
    SKIP_UNLESS_X_DESKTOP();
    OnScreen screen;
    auto& e = screen.t.e();
    ASSERT_NE (e.getPeer(), nullptr);

    for (const int width : { 800, 1600, 2240 })
    {
        SCOPED_TRACE (width);
        const float scale = (float) width / 1600.0f;
        e.setSize (width, (int) std::lround (width * 990.0 / 1600.0));
        pumpMessages (20);

        const auto canvas = e.getLocalArea (&e.backdrop, e.backdrop.getLocalBounds().toFloat());
        EXPECT_NEAR (canvas.getX(), 0.0f, 0.01f);
        EXPECT_NEAR (canvas.getY(), 0.0f, 0.01f);
        EXPECT_NEAR (canvas.getWidth(), (float) e.getWidth(), 0.01f);
        EXPECT_NEAR (canvas.getHeight(), (float) e.getHeight(), 1.0f);

        for (int page : { 5, 1, 7, 0 })
        {
            const auto tab = e.tabs[(size_t) page].getBounds().toFloat().getCentre();
            screen.click (tab * scale);
            EXPECT_EQ (e.currentPage, page) << "tab " << page;
        }
        vorel::test::savePicture (vorel::test::render (e), "window-" + juce::String (width));
    }
}

// Some hosts force a size of their own, out of proportion, on the plugin's
// view. The canvas then fits inside it whole, centred, and the bands beside
// it are painted; the controls still answer at their places.
TEST (WindowScaling, AHostForcedSizeOutOfProportionIsLetterboxed)
{
    SKIP_UNLESS_X_DESKTOP();
    OnScreen screen;
    auto& e = screen.t.e();
    const juce::Colour band (VORELEditor::canvasColour);

    for (const auto& forced : { juce::Rectangle<int> (1700, 1000), juce::Rectangle<int> (1300, 900),
                                juce::Rectangle<int> (1111, 517) })
    {
        SCOPED_TRACE (forced.toString());
        e.setSize (forced.getWidth(), forced.getHeight());
        pumpMessages (20);
        ASSERT_EQ (e.getLocalBounds(), forced);

        const auto canvas = e.getLocalArea (&e.backdrop, e.backdrop.getLocalBounds().toFloat());
        const float scale = std::min ((float) forced.getWidth() / 1600.0f, (float) forced.getHeight() / 990.0f);
        EXPECT_NEAR (canvas.getWidth(), 1600.0f * scale, 0.01f);
        EXPECT_NEAR (canvas.getHeight(), 990.0f * scale, 0.01f);
        EXPECT_NEAR (canvas.getCentreX(), (float) forced.getWidth() * 0.5f, 0.51f);
        EXPECT_NEAR (canvas.getCentreY(), (float) forced.getHeight() * 0.5f, 0.51f);
        EXPECT_TRUE (forced.toFloat().expanded (0.01f).contains (canvas));

        // The keyboard strip is all there, and the bands are painted.
        const auto image = vorel::test::render (e);
        const auto keys = e.getLocalArea (&e.keyboard, e.keyboard.getLocalBounds().toFloat());
        EXPECT_LE (keys.getBottom(), (float) forced.getHeight() + 0.01f);
        // The lowest white key, near its foot.
        const auto key = image.getPixelAt ((int) (keys.getX() + 0.025f * keys.getWidth()),
                                           (int) (keys.getBottom() - 0.15f * keys.getHeight()));
        EXPECT_GT (key.getBrightness(), 0.7f) << "the keyboard is cut";
        const auto bandAt = canvas.getX() >= 1.0f ? juce::Point<int> (0, forced.getHeight() / 2)
                                                  : juce::Point<int> (forced.getWidth() / 2, 0);
        if (canvas.getX() >= 1.0f || canvas.getY() >= 1.0f)
        {
            EXPECT_EQ (image.getPixelAt (bandAt.x, bandAt.y), band);
        }
        vorel::test::savePicture (image, "window-forced-" + juce::String (forced.getWidth()) + "x"
                                             + juce::String (forced.getHeight()));

        for (int page : { 3, 0 })
        {
            screen.click (e.getLocalPoint (&e.backdrop, e.tabs[(size_t) page].getBounds().toFloat().getCentre()));
            EXPECT_EQ (e.currentPage, page) << "tab " << page;
        }
    }
}

TEST (WindowScaling, HostsSizeTheWindowOnlyWithinHalfToOnePointFourInProportion)
{
    EditorUnderTest t;
    auto& e = t.e();
    // The largest size: 140 %, or less where the screen is not that tall.
    const int widest = e.getConstrainer()->getMaximumWidth();
    const int tallest = e.getConstrainer()->getMaximumHeight();
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] {
        { { 0, 0, 3000, 3000 }, { 0, 0, widest, tallest } },
        { { 0, 0, 100, 60 }, { 0, 0, 800, 495 } },
        { { 0, 0, 1600, 400 }, { 0, 0, 1600, 990 } },
    };
    for (const auto& [asked, taken] : cases)
    {
        e.setBoundsConstrained (asked);
        EXPECT_EQ (e.getBounds(), taken) << asked.toString();
        EXPECT_FLOAT_EQ (e.backdrop.getTransform().mat00, (float) taken.getWidth() / 1600.0f);
    }

    // Dragged to the full width of a 1920-pixel screen, the window stays on
    // it: the keyboard strip at the bottom remains in reach.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        e.setBoundsConstrained ({ 0, 0, 1920, 1217 });
        EXPECT_LE (e.getHeight(), display->userArea.getHeight());
        EXPECT_LE (e.getWidth(), 1920);
    }
}

TEST (WindowScaling, ManualOpensFromItsButtonAndEscapeClosesIt)
{
    SKIP_UNLESS_X_DESKTOP();
    OnScreen screen;
    auto& e = screen.t.e();
    e.setSize (1600, 990);
    pumpMessages (20);

    screen.click (e.manualButton.getBounds().toFloat().getCentre());
    ASSERT_NE (e.manual.view, nullptr);
    EXPECT_EQ (e.manual.view->getBounds(), e.getLocalBounds());
    vorel::test::savePicture (vorel::test::render (e), "window-manual");

    e.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (20);
    EXPECT_EQ (e.manual.view, nullptr);
}

TEST (WindowScaling, PanelButtonsAndDataKnobsAnswerAtTheirScaledPlace)
{
    SKIP_UNLESS_X_DESKTOP();
    OnScreen screen;
    auto& e = screen.t.e();
    e.setSize (2240, 1386);
    pumpMessages (20);

    const std::pair<const char*, int> presses[] { { "util", 7 }, { "voice", 1 }, { "voice", 3 }, { "search", 4 }, { "exit", 0 } };
    for (const auto& [id, page] : presses)
    {
        screen.click (screen.button (id));
        EXPECT_EQ (e.currentPage, page) << id;
    }

    // In data-entry mode the second big knob steps the page: 35 units up is
    // three steps, at the window's scale.
    screen.click (screen.button ("knob_mode"));
    ASSERT_TRUE (e.rack.knobMode);
    screen.drag (screen.knob ("k2"), { 0.0f, -35.0f * 1.4f });
    EXPECT_EQ (e.currentPage, 3);
    EXPECT_TRUE (screen.t.shownLine2().startsWith ("PAGE")) << screen.t.shownLine2();
    vorel::test::savePicture (vorel::test::render (e), "window-2240-data-knob");
}
