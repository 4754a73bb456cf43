/*
 * Looks up the editor around a component on every call and passes the message straight to that
 * editor's sink. The sink is tested before use because calling an empty std::function throws.
 */
#include "Channels.h"

#include "EditorContext.h"

namespace qx::fs::ui
{

void showHelp (const juce::Component& from, const juce::String& text)
{
    if (auto* context = EditorContext::of (from); context != nullptr && context->channels.help)
        context->channels.help (text);
}

void showLcd (const juce::Component& from, const juce::String& title, const juce::String& text)
{
    if (auto* context = EditorContext::of (from); context != nullptr && context->channels.lcd)
        context->channels.lcd (title, text);
}

void showWarning (const juce::Component& from, const juce::String& text)
{
    if (auto* context = EditorContext::of (from); context != nullptr && context->channels.warning)
        context->channels.warning (text);
}

} // namespace qx::fs::ui
