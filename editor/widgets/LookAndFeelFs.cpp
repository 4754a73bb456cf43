/*
 * Gives the stock widgets their colours, button shape and fonts, and draws the titled panels
 * behind groups of widgets. The constructor loads the colour table, and the framework then calls
 * the overrides as it draws. A page passes the same rectangle to section and sectionContent, so
 * that its widgets land below the title.
 */
#include "LookAndFeelFs.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

// Pairs a framework colour id with its value, alpha in the top byte: 0xff is opaque, and 0x00 lets
// whatever lies behind show through.
struct ColourEntry
{
    int id;
    std::uint32_t argb;
};

// Set in this order over the framework's dark scheme; every other colour id
// keeps the framework's value.
constexpr ColourEntry colourTable[] {
    { juce::PopupMenu::backgroundColourId, col::button },
    { juce::PopupMenu::textColourId, col::text },
    { juce::PopupMenu::highlightedBackgroundColourId, col::accent },
    { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
    { juce::PopupMenu::headerTextColourId, col::dim },
    { juce::TextButton::buttonColourId, col::button },
    { juce::TextButton::buttonOnColourId, col::accent },
    { juce::TextButton::textColourOffId, col::text },
    { juce::TextButton::textColourOnId, 0xffffffff },
    { juce::ComboBox::backgroundColourId, col::button },
    { juce::ComboBox::outlineColourId, col::border },
    { juce::ComboBox::textColourId, col::text },
    { juce::ComboBox::arrowColourId, col::dim },
    { juce::TextEditor::backgroundColourId, col::well },
    { juce::TextEditor::outlineColourId, col::border },
    { juce::TextEditor::focusedOutlineColourId, col::accent },
    { juce::TextEditor::textColourId, col::text },
    { juce::ListBox::backgroundColourId, 0x00000000 },
    { juce::ScrollBar::thumbColourId, col::border },
    { juce::TooltipWindow::backgroundColourId, col::button },
    { juce::TooltipWindow::textColourId, col::text },
    { juce::TooltipWindow::outlineColourId, col::border },
    { juce::AlertWindow::backgroundColourId, col::panel },
    { juce::AlertWindow::textColourId, col::text },
    { juce::AlertWindow::outlineColourId, col::border },
};

} // namespace

LookAndFeelFs::LookAndFeelFs()
{
    // The base class has already filled in its own scheme by now, so these entries replace its
    // values.
    for (const auto& entry : colourTable)
        setColour (entry.id, juce::Colour (entry.argb));
}

void LookAndFeelFs::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool drawAsHighlighted, bool drawAsDown)
{
    // A toggled button is lit in this scheme's accent whatever colour the
    // button itself was given, so every toggle of the editor reads alike.
    const bool on = button.getToggleState();
    // Looked up in this look and feel, not through the button, whose own colour would otherwise
    // win.
    auto colour = on ? findColour (juce::TextButton::buttonOnColourId) : backgroundColour;
    if (drawAsHighlighted)
        colour = colour.brighter (0.08f);
    // Hover and press add up: a button pressed under the mouse is first brightened, then darkened.
    if (drawAsDown)
        colour = colour.darker (0.15f);

    // Half a pixel in on each side, the one-pixel outline stays within the button: at a width of
    // 100 its centre line runs from 0.5 to 99.5.
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);
    const auto shape = area.withSize (std::max (area.getWidth(), 0.0f), std::max (area.getHeight(), 0.0f));
    g.setColour (colour);
    g.fillRoundedRectangle (shape, 5.0f);
    g.setColour (on ? colour.brighter (0.25f) : juce::Colour (col::border));
    g.drawRoundedRectangle (shape, 5.0f, 1.0f);
}

juce::Font LookAndFeelFs::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Half the button's height, up to 14: a button 24 high gets 12, one 40 high gets 14.
    return font (std::min ((float) buttonHeight * 0.5f, 14.0f), true);
}

juce::Font LookAndFeelFs::getPopupMenuFont()
{
    return font (14.0f, false);
}

juce::Font LookAndFeelFs::getComboBoxFont (juce::ComboBox&)
{
    return font (13.5f, false);
}

juce::Font font (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

void section (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title)
{
    g.setColour (juce::Colour (col::panel));
    g.fillRoundedRectangle (r.toFloat(), 6.0f);
    g.setColour (juce::Colour (col::border));
    g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f,
                            (float) std::max (r.getWidth() - 1, 0), (float) std::max (r.getHeight() - 1, 0), 6.0f, 1.0f);
    // An untitled panel still gets its fill and outline; sectionContent leaves room for the title
    // band either way.
    if (title.isEmpty())
        return;
    g.setColour (juce::Colour (col::dim));
    g.setFont (font (12.5f, true));
    g.drawText (title, r.getX() + 12, r.getY() + 6, r.getWidth() - 24, 18, juce::Justification::centredLeft, true);
}

juce::Rectangle<int> sectionContent (juce::Rectangle<int> r)
{
    // A 200 by 100 panel at the origin gives (10, 34, 180, 60), which ends at 94. The title text
    // ends at 24, so 10 pixels stay free above the widgets.
    return { r.getX() + 10, r.getY() + 34, std::max (r.getWidth() - 20, 0), std::max (r.getHeight() - 40, 0) };
}

} // namespace qx::fs::ui
