/*
 * Opens the file dialogs and the overwrite question for pages and hands the chosen file back
 * through callbacks. Opening and saving both run through launch, which starts the dialog and
 * returns at once, so the rest of the work sits in the callback. On the way back the wrappers drop
 * a cancelled result, store the file's folder with the processor for the next dialog, and only
 * then call the page. A save has a second step: the page passes the chosen file to
 * confirmSyxTarget, which calls write directly or after the user agrees.
 */
#include "FileDialogs.h"

#include "core/fs1r/SyxExport.h"
#include "processor/VORELProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx::fs::ui
{

namespace
{
    // Dialogs open inside the editor, as a plugin's should: the host owns
    // the window around it. Without an editor (a page on its own), inside
    // the page's top-level component.
    juce::Component* dialogParent (juce::Component& owner)
    {
        if (auto* editor = owner.findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
        return owner.getTopLevelComponent();
    }

    // The dialog replaces the page's previous one; its result is handed on
    // only while the page lives.
    void launch (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, const juce::String& title,
                 const juce::File& start, const juce::String& patterns, int flags,
                 std::function<void (const juce::File&)> onResult)
    {
        // The chooser must live in the caller's member, because the dialog is still open when this
        // function returns and destroying the chooser closes it.
        chooser = std::make_unique<juce::FileChooser> (title, start, patterns, true, false,
                                                       dialogParent (owner));
        chooser->launchAsync (flags, [safe = juce::Component::SafePointer<juce::Component> (&owner),
                                      onResult = std::move (onResult)] (const juce::FileChooser& fc) {
            // The safe pointer turns null when the page is deleted. The callbacks capture the page
            // and the processor unguarded, so this test has to come before the call.
            if (safe != nullptr)
                onResult (fc.getResult());
        });
    }
} // namespace

juce::File documentsFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File dialogFolder (const VORELProcessor& proc, const juce::String& kind)
{
    const auto last = proc.getLastFolder (kind);
    return last.isDirectory() ? last : documentsFolder();
}

juce::File suggestedSyxFile (const juce::String& name, const juce::File& folder)
{
    return folder.getChildFile (juce::File::createLegalFileName (name.trim()) + ".syx");
}

void openFileDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, VORELProcessor& proc,
                     const juce::String& kind, const juce::String& title, const juce::String& patterns,
                     std::function<void (const juce::File&)> onFile)
{
    // The kind selects the starting folder here and is captured by value, so the same key stores
    // the new folder after this call has returned.
    launch (chooser, owner, title, dialogFolder (proc, kind), patterns,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [&proc, kind, onFile = std::move (onFile)] (const juce::File& file) {
                // Cancelling yields an empty File, which fails this test just as a folder or a
                // missing file does.
                if (! file.existsAsFile())
                    return;
                proc.setLastFolder (kind, file.getParentDirectory());
                onFile (file);
            });
}

void saveSyxDialog (std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner, VORELProcessor& proc,
                    const juce::String& title, const juce::String& name,
                    std::function<void (const juce::File&)> onChosen)
{
    launch (chooser, owner, title, suggestedSyxFile (name, dialogFolder (proc, "sysex")), "*.syx",
            // Without the framework's own overwrite warning, whose Return
            // overwrites: confirmSyxTarget asks instead.
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            [&proc, onChosen = std::move (onChosen)] (const juce::File& file) {
                // A new export may name a file that does not exist yet, so only the empty File of
                // a cancelled dialog is turned away.
                if (file == juce::File())
                    return;
                proc.setLastFolder ("sysex", file.getParentDirectory());
                onChosen (file);
            });
}

void confirmSyxTarget (std::unique_ptr<QuestionBox>& question, juce::Component& owner, const juce::File& chosen,
                       std::function<void (const juce::File&)> write)
{
    // The check runs on the path the export will really write, while write still receives the file
    // as chosen.
    const auto target = syx::exportTarget (chosen);
    if (! target.exists())
    {
        write (chosen);
        return;
    }

    // Names the file that would really be overwritten, which is another
    // than the one typed when the export adds the extension.
    const auto why = target == chosen ? juce::String ("There's already a file called: ")
                                      : juce::String ("The export adds \".syx\" to the name, and there's already a file "
                                                      "called: ");
    QuestionBox::ask (question, *dialogParent (owner), "File already exists",
                      why + target.getFullPathName() + "\n\nAre you sure you want to overwrite it?", "Overwrite",
                      "Cancel", [chosen, write = std::move (write)] (bool overwrite) {
                          if (overwrite)
                              write (chosen);
                      });
}

} // namespace qx::fs::ui
