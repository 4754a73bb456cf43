#pragma once

#include "Channels.h"
#include "processor/MsClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qx::fs::ui
{

// What one editor hands down to every component inside it, found through
// the parent chain: its help and LCD channels, the clock its timed displays
// read and the list of the pop-ups it opened (menus and call-out boxes live
// in windows of their own, outside the chain). Two editors of two instances
// share nothing of it.
class EditorContext
{
public:
    virtual ~EditorContext() = default;

    // The context of the editor `from` sits in (itself included); null when
    // it sits in none.
    static EditorContext* of (const juce::Component& from);

    // A call-out box or dialog that must not outlive the editor.
    void adoptPopup (juce::Component& popup);

    // Closes, before the editor and its look and feel go, the pop-ups it
    // adopted and the open menus drawn in lookAndFeel: each leaves its modal
    // state (as a dismissal: nothing is chosen) and lets go of the look and
    // feel at once, although the framework deletes it later.
    void dismissPopups (juce::LookAndFeel& lookAndFeel);

    Bus channels;
    // The editor's is its processor's, which also times the audio's rests:
    // a test that holds that one clock holds everything the editor times.
    const MsClock* clock = &MsClock::system();

private:
    std::vector<juce::Component::SafePointer<juce::Component>> popups;
};

} // namespace qx::fs::ui
