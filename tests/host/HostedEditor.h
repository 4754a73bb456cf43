#pragma once

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in's editor as a DAW shows it: the host's window around the
// plug-in's view on the X display (run under Xvfb; SKIP_UNLESS_X_DESKTOP).

namespace vorel::test
{

// At least `milliseconds`, and until everything posted so far has landed.
inline void pump (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    deliverPosted();
}

// The host's side of the plug-in's editor, shown in a window of its own.
inline std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        pump();
    }
    return editor;
}

// Closes the host's window as a DAW does. JUCE 7.0.5's X embedding answers a
// resize of the plug-in's window with a call posted back to itself, which
// must not arrive after the window is gone: hide it and let the posts land.
inline void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    editor->setVisible (false);
    pump (100);
    editor = nullptr;
    pump (10);
}

} // namespace vorel::test
