#pragma once

#include "core/model/VoiceData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// The editor's one dark scheme: the look and feel of the stock widgets, the
// named colours every custom widget draws with, the one font function, and
// the drawing and text helpers that several widgets and pages share.

namespace qx::fs::ui
{

namespace col
{
    inline constexpr std::uint32_t border = 0xff2e3b49; // outlines of boxes and panels
    inline constexpr std::uint32_t dim = 0xff8d9cab;    // labels and secondary text
    inline constexpr std::uint32_t lcdHi = 0xffb3cd43;  // light end of the LCD-green glass
    inline constexpr std::uint32_t ink = 0xff1c290b;    // LCD ink: lit dots and legends
    inline constexpr std::uint32_t green = 0xffbcd94e;  // values, the cursor, lit keys and lamps

    // Further shades that more than one widget uses.
    inline constexpr std::uint32_t panel = 0xff19212a;  // titled panels, alert windows
    inline constexpr std::uint32_t button = 0xff212b36; // buttons, menus, combo boxes
    inline constexpr std::uint32_t accent = 0xff3a5fd0; // toggled buttons, highlighted items
    inline constexpr std::uint32_t well = 0xff0d1116;   // the inside of value boxes and text fields
    inline constexpr std::uint32_t text = 0xffdbe3ea;   // plain text on dark ground
    inline constexpr std::uint32_t faint = 0xff5b6977;  // text of inactive values, key labels
} // namespace col

// The look and feel the editor installs on itself, so every child inherits it:
// the framework's dark scheme with the colours above, lit toggle buttons and
// the editor's font in buttons, menus and combo boxes.
class LookAndFeelFs : public juce::LookAndFeel_V4
{
public:
    LookAndFeelFs();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool drawAsHighlighted, bool drawAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
};

// The font of every text the editor draws: the default sans typeface.
juce::Font font (float height, bool bold);

// A rounded panel with a title band behind a group of widgets.
void section (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title);

// Where a section's widgets go: 10 in from its sides, below its title band
// (34) and 6 above its bottom; never negative.
juce::Rectangle<int> sectionContent (juce::Rectangle<int> r);

// The five columns of a character in the LCD's 5 x 7 dot font, left to
// right; bit 0 is the top row. Control characters get the blank cell, codes
// above 0x7E the "?".
const std::array<std::uint8_t, 5>& glyph5x7 (juce::juce_wchar c);

// Text in the LCD's dot font, the first character's top-left dot at (x, y);
// pitch is the distance between dot centres. With ghost the unlit dots of
// every cell are drawn too, faintly, as on an unlit LCD. At most maxChars
// characters are drawn.
void dotText (juce::Graphics& g, const juce::String& text, float x, float y, float pitch,
              juce::Colour colour, bool ghost, int maxChars);

// The frequency of a voiced operator as tables and the LCD show it:
// "x1.00" in ratio mode, "440 Hz" or "1.76 kHz" in fixed mode.
juce::String ratioText (const qx::fs::VoicedOp& op);

// The names of the MIDI notes first to last, note 60 being "C3".
juce::StringArray noteNames (int first, int last);

// "sine", "all1", ... "frmt": the eight voiced spectral forms in form order.
const juce::StringArray& formNames();

// "--", "Pf", "Cp", ... "Sq": the 23 voice category codes, index = category.
const juce::StringArray& categories();

// "triangle", "saw down", ... "S&H": the six LFO waves in wave order.
const juce::StringArray& lfoWaves();

} // namespace qx::fs::ui
