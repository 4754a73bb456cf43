#pragma once

#include "QuestionBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VORELProcessor;

// The file dialogs of the Fseq and Utility pages. Each page keeps its last
// dialog in one chooser member and its last question in another, which the
// next one replaces (closing the old one); both open inside the editor,
// asynchronously, and their results reach the page only while it still
// exists. A cancelled dialog does nothing.

namespace qx::fs::ui
{

// The user's documents folder where it exists; on a fresh account without
// one (many Linux desktops), the home folder. No folder is made.
juce::File documentsFolder();

// Where a dialog for files of this kind ("sysex", "recording") starts: the
// folder the user last opened or saved such a file in with this instance,
// while it exists, else documentsFolder().
juce::File dialogFolder (const VORELProcessor& proc, const juce::String& kind);

// The file an export suggests for a voice or sequence of this name: in
// folder (documentsFolder() by default), the trimmed name made a legal file
// name (a "/", ":" or "\" is dropped, so no name can reach another folder),
// then ".syx".
juce::File suggestedSyxFile (const juce::String& name, const juce::File& folder = documentsFolder());

// A dialog to open one file of a kind matching patterns (e.g.
// "*.syx;*.mid"), starting in that kind's folder; onFile receives the file
// when the dialog returns one that exists and is not a folder, whose folder
// the processor then remembers for the kind.
void openFileDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, VORELProcessor& proc,
                     const juce::String& kind, const juce::String& title, const juce::String& patterns,
                     std::function<void (const juce::File&)> onFile);

// A dialog to save a ".syx" file named after name in the sysex folder;
// onChosen receives the file as returned, whose folder is remembered. The
// dialog itself never warns about an existing file: confirmSyxTarget asks.
void saveSyxDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, VORELProcessor& proc,
                    const juce::String& title, const juce::String& name,
                    std::function<void (const juce::File&)> onChosen);

// The step between the save dialog and the write: when the file the export
// writes exists (the chosen one, or the chosen one with ".syx" added to a
// name typed without it), the user is asked, in the instrument's own
// question (held in question, which dies with the page; Return and Escape
// answer Cancel), before it is overwritten. write receives the chosen file
// when nothing is in the way or the user agreed, and is not called when
// they declined.
void confirmSyxTarget (std::unique_ptr<QuestionBox>& question, juce::Component& owner, const juce::File& chosen,
                       std::function<void (const juce::File&)> write);

} // namespace qx::fs::ui
