#pragma once

#include "support/XDesktop.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The display's own pointer and keyboard, driven by xdotool: the events come
// from the X server as a user's do. They move the one pointer every window
// on the display shares, so ctest runs these tests alone (RealWindow.*, with
// VOREL_REAL_POINTER=1).

namespace vorel::test
{

// Runs xdotool with arguments split at the blanks (no quoting: a text to
// type goes through typeText).
inline bool xdotool (const juce::String& args)
{
    juce::ChildProcess process;
    if (! process.start ("xdotool " + args))
        return false;
    process.waitForProcessToFinish (5000);
    return process.getExitCode() == 0;
}

// Types text, blanks and all, into the window that has the focus.
inline bool typeText (const juce::String& text)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "xdotool", "type", "--delay", "30", text }))
        return false;
    process.waitForProcessToFinish (10000);
    return process.getExitCode() == 0;
}

inline bool xdotoolInstalled()
{
    return juce::File ("/usr/bin/xdotool").existsAsFile() || xdotool ("version");
}

} // namespace vorel::test

#define SKIP_UNLESS_REAL_POINTER()                                                                                     \
    SKIP_UNLESS_ALONE_ON_THE_DISPLAY();                                                                                \
    if (! vorel::test::xdotoolInstalled())                                                                             \
    GTEST_SKIP() << "xdotool is not installed"
