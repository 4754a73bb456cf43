#include "RackView.h"

#include "Assets.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "processor/VORELProcessor.h"

#include <cmath>

// The panel drawn in half-size units (a photo pixel times 0.5) under one
// scale to the component: the photo, the knobs at their frames, the pressed
// buttons and the lit lamp, the lit LED and the LCD.

namespace qx::fs::ui
{
namespace
{

constexpr juce::uint32 photoMissing = 0xff8796a6;
constexpr juce::uint32 lcdDark = 0xd91a2208;
constexpr int lcdChars = 24;
constexpr juce::uint8 powerOffAlpha = 0x40;

// The frame of a knob at normalised value v: 0 shows the pointer at -150
// degrees, 0.5 at twelve o'clock, 1 at +150 (128 frames to the turn).
int knobFrame (float v)
{
    return static_cast<int> (std::lround ((v * 300.0f - 150.0f) / 360.0f * 128.0f)) & 127;
}

// The legends that light from a part setting: lit while the parameter's
// raw value (its magnitude for the pan) lies above the threshold.
struct LegendRule
{
    const char* text;
    const char* param;
    float above;
    bool magnitude;
};

constexpr LegendRule legendRules[] = {
    { "VOL", "volume", 0.01f, false },  { "FLT", "filter", 0.5f, false },   { "PAN", "pan", 0.01f, true },
    { "REV", "rev_type", 0.5f, false }, { "VAR", "var_type", 0.5f, false }, { "INS", "ins_type", 0.5f, false },
    { "KEY", "mono", 0.5f, false },
};

} // namespace

bool RackView::legendLit (const juce::String& text) const
{
    if (text == "PART" || text == "BANK/PGM#")
        return true;
    if (text == "MIDI")
        return midiLed;
    for (const auto& rule : legendRules)
        if (text == rule.text)
        {
            const float v = rawValue (rule.param);
            return (rule.magnitude ? std::abs (v) : v) > rule.above;
        }
    return false;
}

void RackView::paint (juce::Graphics& g)
{
    const auto& a = assets;
    g.addTransform (juce::AffineTransform::scale (unitsPerHalfPixel()));

    const juce::Rectangle<float> photo (0.0f, 0.0f, a.width * 0.5f, a.height * 0.5f);
    if (a.background.isValid())
    {
        // The photo's pixels are half-size units times two.
        const float scale = 0.5f * g.getInternalContext().getPhysicalPixelScaleFactor();
        g.drawImage (a.backgroundFor (scale), photo);
    }
    else
    {
        g.setColour (juce::Colour (photoMissing));
        g.fillRect (photo);
    }

    paintKnobs (g);
    paintButtonsAndLeds (g);
    paintLcd (g);
}

void RackView::paintKnobs (juce::Graphics& g) const
{
    const auto& a = assets;
    for (const auto& k : knobs)
    {
        const auto* param = parameterOf (k);
        float v = param != nullptr ? param->getValue() : 0.5f;
        if (isDataKnob (k))
        {
            // An endless knob: its accumulated steps turn it back and forth.
            const int i = dataIndex (k);
            v = std::sin ((i >= 0 ? dataAngle[i] : 0) * 0.05f) * 0.5f + 0.5f;
        }
        Assets::draw (g, k.big ? a.knobBig : a.knobSmall, half (k.x, k.y), knobFrame (v));
    }
}

void RackView::paintButtonsAndLeds (juce::Graphics& g) const
{
    const auto& a = assets;
    for (const auto& b : buttons)
    {
        if (b.kind == "hidden")
            continue;
        if (b.id == pressedButton)
            Assets::draw (g, b.kind == "grey" ? a.btnGreyDown : a.btnBlackDown, half (b.x, b.y), 0);
        if (b.id == litButton)
        {
            // the lamp left of the button
            g.setColour (juce::Colour (col::green).withAlpha (static_cast<juce::uint8> (0xe6)));
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (half (b.x - b.d / 2.0f - 1.6f, b.y)));
        }
    }

    // The first LED shows perform mode, the second data entry.
    const size_t lit = knobMode ? 1 : 0;
    if (lit < leds.size())
        Assets::draw (g, a.ledOn, half (leds[lit].x, leds[lit].y), 0);
}

void RackView::paintLcd (juce::Graphics& g) const
{
    const auto glassArea = glassInHalfUnits();
    if (glassArea.isEmpty()) // a layout without an LCD
        return;
    // 24 cells of 6 dots span the glass less 10 units; the lines are three
    // dot rows apart.
    const float p = (glassArea.getWidth() - 10.0f) / 144.0f;
    const float x = glassArea.getX() + 6.0f;
    const float y1 = glassArea.getY() + 0.16f * glassArea.getHeight();

    if (! panelPower)
    {
        // Dark, with a faint word of why nothing plays.
        g.setColour (juce::Colour (lcdDark));
        g.fillRect (glassArea);
        dotText (g, "POWER OFF", x, y1, p, juce::Colour (col::lcdHi).withAlpha (powerOffAlpha), false, lcdChars);
        return;
    }

    const auto line1 = (lcdLine1 ? lcdLine1() : juce::String()).paddedRight (' ', lcdChars);
    const auto line2 = proc.clock.now() < flashUntil
                           ? flashText
                           : (lcdLine2 ? lcdLine2() : juce::String()).paddedRight (' ', lcdChars);

    const juce::Colour ink (col::ink);
    dotText (g, line1, x, y1, p, ink, true, lcdChars);
    dotText (g, line2, x, y1 + 10.0f * p, p, ink, true, lcdChars);

    const auto& a = assets;
    const float bottom = glassArea.getBottom();
    for (const auto& [text, legendX] : lcdLabels)
    {
        const bool lit = legendLit (text);
        const float lx = (legendX - a.x0) * a.pxmm * 0.5f;
        juce::Path arrow;
        arrow.addTriangle (lx - 2.0f * p, bottom - 3.2f * p, lx + 2.0f * p, bottom - 3.2f * p, lx, bottom - p);
        g.setColour (lit ? ink : ink.withAlpha (static_cast<juce::uint8> (0x12)));
        g.fillPath (arrow);
    }
}

} // namespace qx::fs::ui
