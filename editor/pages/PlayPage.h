#pragma once

#include "editor/widgets/Page.h"
#include "processor/VORELProcessor.h"
#include "editor/pages/views/AlgoView.h"
#include "editor/pages/views/ScopeView.h"
#include "KeyLoadingList.h"
#include "SearchBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace qx::fs::ui
{

class FseqView;
class ParamBox;
class ParamKnob;

// The Play page, where sounds are chosen and played. "Presets": a search
// box, nine category filters, the list of the host's programs, "<" and ">"
// stepping through the filtered list, and "Save as...". In the middle the
// live algorithm graph, the output spectrum and a card per operator with its
// form, frequency and two level meters. "Perform": the sequence display, its
// on/off box and menu, and eight performance knobs.
class PlayPage : public Page, public juce::ListBoxModel, public juce::Timer
{
public:
    explicit PlayPage (VORELProcessor& processor);
    ~PlayPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void refresh() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    // Return loads the highlighted row, as a click does.
    void returnKeyPressed (int row) override;
    void timerCallback() override;

    // Filters the program list anew, selects the current program's row and
    // scrolls it into view.
    void rebuild();
    // Asks for a name and saves the current sound as a user preset.
    void save();
    // When the filter hides the current program (a preset just saved under
    // a name the search does not hold), the search is cleared, and if need
    // be the category too, so its row shows selected.
    void showCurrentProgram();

    AlgoView algoView;
    ScopeView scope;
    KeyLoadingList presetList; // a key that moves the highlight loads that row
    SearchBox search; // Down goes into the list, Return loads the first match
    juce::TextButton saveButton { "Save as..." };
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    std::vector<juce::TextButton*> categoryButtons;
    std::vector<ParamKnob*> knobs;
    FseqView* fseqView = nullptr;
    ParamBox* fseqBox = nullptr;
    juce::ComboBox* library = nullptr;
    juce::Rectangle<int> presetsArea, middleArea, performArea;
    std::array<juce::Rectangle<int>, 8> cardAreas;
    std::array<float, 16> meters {}; // linear gain as last drawn: voiced 1-8, then unvoiced 1-8
    juce::String category { "All" };
    std::vector<int> rows; // program indices, in list order

private:
    // The program whose sound plays, or -1 for a voice of an imported bank.
    int playingProgram() const;
    void setCategory (const juce::String& caption);
    void step (int direction);
    // Whether the program loaded; when not, the highlight goes back to the
    // row of what plays.
    bool load (int program);
    void loadRow (int row);
    // From the row a key moved the highlight to, on in the direction it
    // moved (+1 down, -1 up) to the first preset that loads.
    void loadRowOnward (int row, int direction);
    void selectPlayingRow (bool intoView);
    void enterList();
    void paintCard (juce::Graphics& g, int op, const qx::fs::VoicedOp& voiced) const;

    // The program list as of the last rebuild: the rows paint from it.
    std::vector<VORELProcessor::PresetEntry> programs;
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;
};

} // namespace qx::fs::ui
