#pragma once

#include "QuestionBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The file dialogs of the Fseq and Utility pages. Each page keeps its last
// dialog in one chooser member and its last question in another, which the
// next one replaces (closing the old one); both open inside the editor,
// asynchronously, and their results reach the page only while it still
// exists. A cancelled dialog does nothing.

namespace qx::fs::ui
{

// The file an export suggests for a voice or sequence of this name: in the
// user's documents folder, the trimmed name made a legal file name (a "/",
// ":" or "\" is dropped, so no name can reach another folder), then ".syx".
juce::File suggestedSyxFile (const juce::String& name);

// A dialog to open one file matching patterns (e.g. "*.syx;*.mid"); onFile
// receives the file when the dialog returns one that exists and is not a
// folder.
void openFileDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, const juce::String& title,
                     const juce::String& patterns, std::function<void (const juce::File&)> onFile);

// A dialog to save a ".syx" file, starting at suggested, that warns before
// the file it returns is overwritten; onChosen receives that file as
// returned.
void saveSyxDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, const juce::String& title,
                    const juce::File& suggested, std::function<void (const juce::File&)> onChosen);

// The step between the save dialog and the write. The export adds ".syx" to
// a name typed without it, so the file written may be another than the one
// the dialog warned about: when that file exists, the user is asked (the
// question held in question, which dies with the page) before it is
// overwritten. write receives the chosen file when nothing is in the way
// or the user agreed, and is not called when they declined.
void confirmSyxTarget (std::unique_ptr<QuestionBox>& question, juce::Component& owner, const juce::File& chosen,
                       std::function<void (const juce::File&)> write);

} // namespace qx::fs::ui
