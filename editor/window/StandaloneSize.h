#pragma once

// The editor's size in the standalone application: it opens at the size it
// had when it last closed, else at 100 %, either way no larger than the
// screen leaves room for; the width it takes is kept in the application's
// settings file, next to where the framework keeps the window's position.
// Outside the standalone application both do nothing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class VORELProcessor;

namespace qx::fs::ui
{

// The framework's standalone window while it is on the desktop; none in a
// plugin.
juce::DocumentWindow* standaloneWindow();

// A display's free area: less the panels and docks of the work area a window
// manager publishes, where there is one.
juce::Rectangle<int> freeArea (const juce::Displays::Display& display);

// The width to open at, within minWidth and maxWidth.
int standaloneOpeningWidth (int minWidth, int maxWidth);

// The widest editor, within minWidth and maxWidth, whose window still fits
// the main display's free area (in the standalone application with its title
// bar): the largest size the editor may be resized to. Also for plugins.
int widestOnScreen (int minWidth, int maxWidth);

// Where the editor may lie on the screen for its standalone window to stay
// inside the display's free area, where the window stands now: the area
// less the window's title bar, borders and frame around the editor, in
// screen coordinates. None outside the standalone application.
std::optional<juce::Rectangle<int>> standaloneEditorRoom (const juce::Component& editor);

// Keeps width for the next start.
void rememberStandaloneWidth (int width);

// When the standalone's window first shows, it is moved where all of it lies
// in its display's free area, with or without a window manager.
void fitStandaloneWindowWhenShown();

// The folders the file dialogs last used, kept in the same settings file:
// the standalone's dialogs open where they were left at the last start.
void restoreStandaloneFolders (VORELProcessor& proc);
void keepStandaloneFolders (const VORELProcessor& proc);

} // namespace qx::fs::ui
