/*
 * Paints one list row from left to right as number, name and tag, over a rounded highlight when it
 * is selected.
 */
#include "ListRow.h"

#include "editor/widgets/LookAndFeelFs.h"

namespace qx::fs::ui
{

void drawListRow (juce::Graphics& g, int number, const juce::String& name, const juce::String& tag, int tagWidth,
                  int width, int height, bool selected)
{
    constexpr int nameX = 40, edge = 6, gap = 8;

    if (selected)
    {
        g.setColour (juce::Colour (col::accent).withAlpha ((std::uint8_t) 0x8c));
        g.fillRoundedRectangle (0.0f, 1.0f, (float) width, (float) height - 2.0f, 4.0f);
    }
    g.setFont (font (11.5f, false));
    g.setColour (juce::Colour (col::dim));
    // Padded to three digits, so 7 is drawn as 007.
    g.drawText (juce::String (number).paddedLeft ('0', 3), edge, 0, 30, height, juce::Justification::centredLeft, true);

    g.setFont (font (14.0f, false));
    g.setColour (selected ? juce::Colours::white : juce::Colour (col::text));
    // The name gets what the other columns leave: at width 300 with a tag of 60 it has 186 pixels,
    // ending 8 before the tag.
    g.drawText (name, nameX, 0, width - nameX - tagWidth - gap - edge, height, juce::Justification::centredLeft, true);

    g.setFont (font (11.5f, false));
    g.setColour (juce::Colour (col::faint));
    g.drawText (tag, width - edge - tagWidth, 0, tagWidth, height, juce::Justification::centredRight, true);
}

} // namespace qx::fs::ui
