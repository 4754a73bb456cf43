#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// A dialog or call-out box in a window of its own that holds the keyboard
// focus when it goes gives it back to the window of owner, the component it
// was opened from. A window manager would do so; without one the window
// system hands the focus to the whole screen, the editor's window never
// hears it has it again, and the first click in it gives the keys to
// whatever had them before the dialog opened, not to the field clicked.
// When the focus went to another application meanwhile, it stays there.
void handFocusBackWhenGone (juce::Component& popup, juce::Component& owner);

} // namespace qx::fs::ui
