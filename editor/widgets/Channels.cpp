#include "Channels.h"

namespace qx::fs::ui
{

Bus& Bus::get()
{
    static Bus bus;
    return bus;
}

void showHelp (const juce::String& text)
{
    if (auto& sink = Bus::get().help)
        sink (text);
}

void showLcd (const juce::String& title, const juce::String& text)
{
    if (auto& sink = Bus::get().lcd)
        sink (title, text);
}

} // namespace qx::fs::ui
