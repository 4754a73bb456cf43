#pragma once

#include "editor/widgets/EditorContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel::test
{

// A component that stands in for the editor around widgets and pages: the
// channels it hands down catch the help texts, the LCD flashes (as
// "title=text") and the warnings into three lists.
struct ContextHost : juce::Component, qx::fs::ui::EditorContext
{
    ContextHost()
    {
        channels.help = [this] (const juce::String& text) { help.add (text); };
        channels.lcd = [this] (const juce::String& title, const juce::String& text) { lcd.add (title + "=" + text); };
        channels.warning = [this] (const juce::String& text) { warnings.add (text); };
    }

    juce::StringArray help, lcd, warnings;
};

} // namespace vorel::test
