#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The two process-wide channels through which any widget reports to the
// user without knowing who shows it: a help text for the status row and a
// title with a value to flash on the front-panel LCD. The editor installs the
// help sink, the front panel the LCD sink; each empties its sink when it goes.
// With no sink installed a call does nothing and nothing is kept for later.
// Message thread only.

namespace qx::fs::ui
{

struct Bus
{
    std::function<void (const juce::String&)> help;
    std::function<void (const juce::String& title, const juce::String& text)> lcd;

    // The one Bus of the process, made empty on first use.
    static Bus& get();
};

// Shows text on the help line; "" clears it.
void showHelp (const juce::String& text);

// Flashes a title and a value on the LCD.
void showLcd (const juce::String& title, const juce::String& text);

} // namespace qx::fs::ui
