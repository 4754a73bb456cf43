/*
 * Builds the panel's elements from the layout resource and keeps the picture in step with the
 * processor. The constructor fills the knobs, then a list of gesture objects at the same indexes,
 * and last starts the timer. Each tick compares the MIDI flag, power, LCD lines and knob values
 * with the copies seen before and repaints the areas that differ. Positions stay in millimetres
 * until half() projects them for drawing, and toMm() brings mouse points back. Flashed messages
 * run out on the processor's clock, so it is a tick that clears them from the glass.
 */
#include "RackView.h"

#include "Assets.h"
#include "LayoutValue.h"
#include "processor/VORELProcessor.h"

#include <cmath>

namespace qx::fs::ui
{
namespace
{

constexpr float glassDepth = 1.4f; // mm behind the face
constexpr juce::uint32 flashMs = 1600;

// A missing or unusable coordinate reads as 0, so an element without one still appears, at the
// layout's origin.
float mm (const juce::var& object, const char* key)
{
    return static_cast<float> (layoutNumber (object, key, 0.0));
}

// x0, y0, x1, y1 of a layout object as a rectangle (x0, y0, x1 - x0, y1 - y0).
juce::Rectangle<float> corners (const juce::var& object)
{
    const float x0 = mm (object, "x0"), y0 = mm (object, "y0");
    return { x0, y0, mm (object, "x1") - x0, mm (object, "y1") - y0 };
}

template <typename Each>
void forEachIn (const juce::var& list, Each&& each)
{
    // getArray() gives null for anything but an array, so a missing list just leaves its elements
    // empty.
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            each (item);
}

} // namespace

RackView::RackView (VORELProcessor& processor) : RackView (processor, Assets::get())
{
}

RackView::RackView (VORELProcessor& processor, const Assets& panelAssets) : proc (processor), assets (panelAssets)
{
    // The switch shows the instrument as it is, also when it was switched
    // off under an earlier editor.
    panelPower = instrumentPower = proc.powerOn.load();
    const auto& layout = assets.layout;
    forEachIn (layout.getProperty ("knobs", {}), [this] (const juce::var& k) {
        knobs.push_back ({ k.getProperty ("id", {}).toString(), k.getProperty ("param", {}).toString(), mm (k, "x"),
                           mm (k, "y"), k.getProperty ("kind", {}).toString() == "big" });
    });
    forEachIn (layout.getProperty ("buttons", {}), [this] (const juce::var& b) {
        buttons.push_back ({ b.getProperty ("id", {}).toString(), mm (b, "x"), mm (b, "y"), mm (b, "d"),
                             b.getProperty ("kind", {}).toString() });
    });
    forEachIn (layout.getProperty ("leds", {}), [this] (const juce::var& l) { leds.push_back ({ mm (l, "x"), mm (l, "y") }); });
    // Without an "lcd" entry the glass stays an empty rectangle, which paintLcd takes as a panel
    // with no LCD.
    const auto lcd = layout.getProperty ("lcd", {});
    glass = corners (lcd.getProperty ("glass", {}));
    forEachIn (layout.getProperty ("lcdLabels", {}), [this] (const juce::var& l) {
        lcdLabels.emplace_back (l.getProperty ("text", {}).toString(), mm (l, "x"));
    });
    powerArea = corners (layout.getProperty ("power", {}));

    // Built after the knobs are in place: the vector no longer moves.
    for (const auto& k : knobs)
    {
        auto* param = proc.apvts.getParameter (k.param);
        // A knob without a parameter still gets a null entry; skipping it would shift every later
        // knob onto the wrong attachment.
        attachments.push_back (param == nullptr ? nullptr : std::make_unique<ParamGesture> (*param));
    }

    startTimerHz (30);
}

RackView::~RackView()
{
    stopTimer();
    // The attachments still exist here, so a drag cut short by closing the editor still ends its
    // gesture.
    endGesture();
}

// ---- geometry -------------------------------------------------------------

float RackView::unitsPerHalfPixel() const
{
    return static_cast<float> (getWidth()) / (static_cast<float> (assets.width) * 0.5f);
}

// With x0 and y0 at 0, pxmm 8 and cosT 0.9925, the point (100, 10) on the face lands at (400,
// 39.7). A depth of 1.4 with sinT at -0.1219 moves it up by about 0.7.
juce::Point<float> RackView::half (float x, float y, float depth) const
{
    const auto& a = assets;
    return { (x - a.x0) * a.pxmm * 0.5f, ((y - a.y0) * a.cosT + depth * a.sinT) * a.pxmm * 0.5f };
}

juce::Rectangle<float> RackView::glassInHalfUnits() const
{
    return { half (glass.getX(), glass.getY(), glassDepth), half (glass.getRight(), glass.getBottom(), glassDepth) };
}

juce::Rectangle<float> RackView::lcdBounds() const
{
    return glassInHalfUnits().transformedBy (juce::AffineTransform::scale (unitsPerHalfPixel()));
}

// Inverts half() for points on the face, depth 0, and takes in the component's scale. Before the
// component has a width, k is 0 and the origin is returned instead of dividing by it.
juce::Point<float> RackView::toMm (juce::Point<float> p) const
{
    const auto& a = assets;
    const float k = static_cast<float> (getWidth()) * a.pxmm / static_cast<float> (a.width);
    if (k <= 0.0f)
        return { a.x0, a.y0 };
    return { a.x0 + p.x / k, a.y0 + p.y / (k * a.cosT) };
}

// ---- knobs and parameters ---------------------------------------------------

int RackView::dataIndex (const Knob& k)
{
    // The range check keeps the result inside the four entries of dataAngle: "k5" would give 4 and
    // so becomes -1.
    const int i = static_cast<int> (k.id.getLastCharacter()) - '1';
    return i >= 0 && i < 4 ? i : -1;
}

ParamGesture* RackView::attachmentOf (const Knob& k) const
{
    // The index comes from the address, so k must refer to an element of knobs itself, never to a
    // copy.
    const auto i = static_cast<size_t> (&k - knobs.data());
    return i < attachments.size() ? attachments[i].get() : nullptr;
}

juce::RangedAudioParameter* RackView::parameterOf (const Knob& k) const
{
    // A non-null result means the attachment exists too; the mouse handlers rely on this when they
    // use attachmentOf() unchecked.
    return attachmentOf (k) != nullptr ? proc.apvts.getParameter (k.param) : nullptr;
}

float RackView::rawValue (const char* paramId) const
{
    const auto* value = proc.apvts.getRawParameterValue (paramId);
    return value != nullptr ? value->load() : 0.0f;
}

void RackView::endGesture()
{
    // Does nothing when no gesture is open, so a press, a release and the destructor can all call
    // it.
    if (gestureOpen && activeKnob != nullptr)
        if (auto* attachment = attachmentOf (*activeKnob))
            attachment->endGesture();
    gestureOpen = false;
}

// ---- LCD ----------------------------------------------------------------------

void RackView::flash (const juce::String& title, const juce::String& text)
{
    flashLine (title.toUpperCase().substring (0, 14).paddedRight (' ', 14) + text.substring (0, 10).paddedLeft (' ', 10));
}

void RackView::flashLine (const juce::String& message)
{
    flashText = message.substring (0, 24).paddedRight (' ', 24);
    flashUntil = proc.clock.now() + flashMs;
    repaintLcd (4);
}

void RackView::repaintLcd (int margin)
{
    repaint (lcdBounds().toNearestInt().expanded (margin));
}

void RackView::timerCallback()
{
    // Reading and clearing in one step loses no activity set in between. The flag lights the
    // legend until a tick finds it unset.
    const bool midi = proc.midiActivity.exchange (false);
    bool changed = midi != midiLed;
    midiLed = midi;

    // Switched from elsewhere (another editor of the instrument): follow.
    if (const bool power = proc.powerOn.load(); power != instrumentPower)
    {
        instrumentPower = panelPower = power;
        changed = true;
    }

    // These copies serve only to notice a change; paintLcd asks the providers again for what it
    // draws.
    const auto l1 = lcdLine1 ? lcdLine1() : juce::String();
    const auto l2 = lcdLine2 ? lcdLine2() : juce::String();
    if (l1 != line1Cache || l2 != line2Cache)
    {
        line1Cache = l1;
        line2Cache = l2;
        changed = true;
    }
    if (flashUntil != 0 && flashUntil < proc.clock.now())
    {
        // Zero marks the flash as over, so its end causes one repaint and not one per tick.
        flashUntil = 0;
        changed = true;
    }
    if (changed)
        repaintLcd (6);

    // Only the square of a knob that moved is repainted.
    lastKnobValues.resize (knobs.size(), -1.0f);
    const auto& a = assets;
    const float s = unitsPerHalfPixel();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto* param = parameterOf (knobs[i]);
        const float v = param != nullptr ? param->getValue() : 0.0f;
        // New entries start at -1, outside the 0 to 1 range, so the first tick repaints every
        // knob.
        if (std::abs (v - lastKnobValues[i]) <= 0.0001f)
            continue;
        lastKnobValues[i] = v;
        // Half the edge of the square: a big knob at 8 pixels per millimetre gives 14 * 8 * 0.5 =
        // 56, a square 112 units wide before scaling.
        const float side = (knobs[i].big ? 14.0f : 8.0f) * a.pxmm * 0.5f;
        const auto centre = half (knobs[i].x, knobs[i].y);
        repaint (juce::Rectangle<float> (centre.x - side, centre.y - side, 2.0f * side, 2.0f * side)
                     .transformedBy (juce::AffineTransform::scale (s))
                     .toNearestInt()
                     .expanded (2));
    }
}

} // namespace qx::fs::ui
