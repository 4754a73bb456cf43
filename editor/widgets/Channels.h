#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The channels through which any widget reports to the user without knowing
// who shows it: a help text for the status row, a title with a value to flash
// on the front-panel LCD, and a warning (why an edit was refused). Each
// editor owns its own set and fills every sink; a widget reaches the set of
// the editor it sits in through its parent chain (EditorContext), so two
// instances with open editors never show each other's messages, and closing
// one leaves the other working.
// A widget in no editor (or an empty sink) reports to nobody, and nothing is
// kept for later. Message thread only.

namespace qx::fs::ui
{

struct Bus
{
    std::function<void (const juce::String&)> help;
    std::function<void (const juce::String& title, const juce::String& text)> lcd;
    std::function<void (const juce::String&)> warning;
};

// Shows text on the help line of from's editor; "" clears it.
void showHelp (const juce::Component& from, const juce::String& text);

// Shows text on the status row of from's editor in the warning colour, over
// the help, until the user's next action there.
void showWarning (const juce::Component& from, const juce::String& text);

// Flashes a title and a value on the LCD of from's editor.
void showLcd (const juce::Component& from, const juce::String& title, const juce::String& text);

} // namespace qx::fs::ui
