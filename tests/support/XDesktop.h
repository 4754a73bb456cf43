#pragma once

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
