#pragma once

#include "core/model/VoiceData.h"
#include "editor/widgets/Page.h"
#include "QuestionBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qx::fs::ui
{

class ParamBox;
class ParamKnob;

// The Utility page: FS1R sysex in and out (import of a bank or a sequence,
// export of the edit voice), the voices of the last import that found any,
// a click on one of which loads it, the global settings and the About text.
class UtilityPage : public Page, public juce::ListBoxModel
{
public:
    explicit UtilityPage (VORELProcessor& processor);
    ~UtilityPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Also takes the processor's imported bank into the list.
    void refresh() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    // Loads that voice of the bank in place of the edit voice, named after
    // it; the modified mark, the notes and the parameters stay as they were.
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    // "Import FS1R .syx...": a dialog, then importFile.
    void chooseSyx();
    // "Export voice .syx...": a dialog, then exportVoiceTo.
    void exportVoice();

    // What the two dialogs do with the file they return.
    void importFile (const juce::File& file);
    void exportVoiceTo (const juce::File& chosen);

    juce::TextButton* importButton = nullptr;
    juce::TextButton* exportButton = nullptr;
    juce::ListBox bankList;
    ParamBox* authenticBox = nullptr;
    ParamBox* voicesBox = nullptr;
    ParamKnob* outputKnob = nullptr;
    juce::Rectangle<int> sysexArea, bankArea, systemArea, aboutArea;
    juce::Rectangle<int> sysexTextArea, aboutTextArea;
    std::unique_ptr<juce::FileChooser> chooser;
    // The question before an export overwrites a file it was not told of.
    std::unique_ptr<QuestionBox> question;

private:
    // The bank as the list shows it, taken from the processor at every
    // refresh (every import that finds voices refreshes the pages), so a
    // click loads the voice the row shows.
    std::vector<VoiceData> bank;
};

// The About text: who made which version, the default controllers and what
// goes beyond the FS1R, in paragraphs.
juce::String aboutText();

} // namespace qx::fs::ui
