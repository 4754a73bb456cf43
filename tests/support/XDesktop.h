#pragma once

#include <cstdlib>
#include <string>

// Windows on a bare X server (Xvfb without a window manager) from a test
// program. JUCE installs its X error handler only inside a full application
// and looks up some atoms that only a window manager creates, so the first
// window shown would otherwise end the process with BadAtom.

namespace vorel::test
{

// Creates those atoms and a quiet error handler, once per process; false
// when there is no X display (the tests that need one then skip).
bool prepareXDesktop();

} // namespace vorel::test

#define SKIP_UNLESS_X_DESKTOP()                                                                                        \
    if (! vorel::test::prepareXDesktop())                                                                              \
    GTEST_SKIP() << "no X display: run under xvfb-run"

// For a test that needs the display's keyboard focus to stay with its window
// (a menu the framework closes when its process loses the focus, typing) or
// moves the display's one pointer: a window another test shows on the same
// display would take them, so ctest runs these alone, with the RealWindow
// tests (VOREL_REAL_POINTER=1).
#define SKIP_UNLESS_ALONE_ON_THE_DISPLAY()                                                                             \
    if (std::getenv ("VOREL_REAL_POINTER") == nullptr || std::string (std::getenv ("VOREL_REAL_POINTER")) != "1")     \
        GTEST_SKIP() << "needs the display to itself: ctest runs it alone (RealWindow.*)";                           \
    SKIP_UNLESS_X_DESKTOP()
