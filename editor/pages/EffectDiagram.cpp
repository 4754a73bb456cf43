#include "EffectDiagram.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "LcdGlass.h"

namespace qx::fs::ui
{

namespace
{
    // The type parameters of the three effects, in chain order.
    constexpr const char* typeIds[] { "ins_type", "var_type", "rev_type" };

    constexpr float blockW = 120.0f, blockH = 34.0f;
    constexpr float dotPitch = 2.0f; // 12 x 14 px a character
    constexpr std::uint8_t faintOutline = 0x59, faintLabel = 0x66;

    struct Block
    {
        const char* name;
        juce::Point<float> centre;
        int effect; // index into the on flags; -1 for a block that is always on
    };
}

std::array<bool, 3> effectsOn (juce::AudioProcessorValueTreeState& state)
{
    std::array<bool, 3> on {};
    for (size_t i = 0; i < on.size(); ++i)
        if (const auto* type = state.getRawParameterValue (typeIds[i]))
            on[i] = type->load() >= 0.5f;
    return on;
}

void drawEffectDiagram (juce::Graphics& g, juce::Rectangle<int> area, const std::array<bool, 3>& on)
{
    drawLcdGlass (g, area);

    const auto r = area.toFloat();
    const float x = r.getX(), w = r.getWidth(), m = r.getCentreY();
    const auto ink = juce::Colour (col::ink);

    // Arrows first, under the blocks; the dry path runs beneath the
    // variation and reverb blocks, and the right-hand blocks keep to the
    // right edge, so only the middle stretch grows with the width.
    const juce::Line<float> arrows[] {
        { x + 150, m, x + 210, m },
        { x + 330, m, x + 410, m - 40 },
        { x + 330, m, x + 410, m + 40 },
        { x + 470, m - 23, x + 470, m + 23 },
        { x + 330, m, x + w - 330, m },
        { x + 530, m - 40, x + w - 330, m - 6 },
        { x + 530, m + 40, x + w - 330, m + 6 },
        { x + w - 210, m, x + w - 150, m },
    };
    g.setColour (ink);
    for (const auto& line : arrows)
    {
        juce::Path arrow;
        arrow.addArrow (line, 1.6f, 9.0f, 8.0f);
        g.fillPath (arrow);
    }

    const Block blocks[] {
        { "PART", { x + 90, m }, -1 },          { "INSERTION", { x + 270, m }, 0 },
        { "VARIATION", { x + 470, m - 40 }, 1 }, { "REVERB", { x + 470, m + 40 }, 2 },
        { "EQ", { x + w - 270, m }, -1 },       { "OUT", { x + w - 90, m }, -1 },
    };
    for (const auto& block : blocks)
    {
        const bool off = block.effect >= 0 && ! on[(size_t) block.effect];
        const auto box = juce::Rectangle<float> (blockW, blockH).withCentre (block.centre);
        g.setColour (juce::Colour (col::lcdHi));
        g.fillRect (box);
        g.setColour (off ? ink.withAlpha (faintOutline) : ink);
        g.drawRect (box, 1.6f);
        const juce::String name (block.name);
        dotText (g, name, block.centre.x - 6.0f * (float) name.length(), block.centre.y - 7.0f, dotPitch,
                 off ? ink.withAlpha (faintLabel) : ink, false, 999);
    }
}

EffectTypeWatch::EffectTypeWatch (juce::AudioProcessorValueTreeState& state, std::function<void()> changed)
    : params (state), onChange (std::move (changed)), last (effectsOn (state))
{
    startTimerHz (10);
}

EffectTypeWatch::~EffectTypeWatch() = default;

void EffectTypeWatch::timerCallback()
{
    const auto now = effectsOn (params);
    if (now == last)
        return;
    last = now;
    if (onChange)
        onChange();
}

} // namespace qx::fs::ui
