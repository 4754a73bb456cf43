#pragma once

#include "editor/widgets/Page.h"
#include "QuestionBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qx::fs::ui
{

class FseqView;
class ParamBox;
class ParamKnob;

// The Fseq page: the current Formant Sequence large across the top, and
// below it where sequences come from (the factory library, the analysis of a
// recording, FS1R sysex, the vowel generator), where they go (sysex export)
// and how they play (the playback parameters). The page keeps no sequence:
// it changes the current one only through the processor and shows it again
// when the processor announces it.
class FseqPage : public Page
{
public:
    explicit FseqPage (VORELProcessor& processor);
    ~FseqPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Redraws the display, refills the library selector with the current
    // sequence chosen (or named), and shows whether an analysis runs.
    void refresh() override;

    // "Analyze audio...": a dialog, then analyzeFile.
    void chooseAudio();
    // "Import .syx...": a dialog, then importFile.
    void chooseSyx();
    // "Export .syx...": a dialog, then exportTo; without frames only a message.
    void exportSyx();
    // "Create Fseq": the generator's sequence from the fields, made current.
    void createFseq();

    // What the dialogs do with the file they return.
    void analyzeFile (const juce::File& file);
    void importFile (const juce::File& file);
    void exportTo (const juce::File& chosen);

    FseqView* view = nullptr;
    juce::ComboBox* library = nullptr;
    juce::ComboBox* voiceBox = nullptr;
    juce::ComboBox* breathBox = nullptr;
    juce::TextButton* analyzeButton = nullptr;
    juce::TextButton* importButton = nullptr;
    juce::TextButton* exportButton = nullptr;
    juce::TextButton* createButton = nullptr;
    juce::TextEditor* vowelsEditor = nullptr;
    juce::TextEditor* pitchEditor = nullptr;
    juce::TextEditor* secondsEditor = nullptr;
    std::vector<ParamBox*> boxes;
    ParamKnob* speedKnob = nullptr;
    juce::Rectangle<int> sourceArea, generatorArea, playbackArea;
    juce::Rectangle<int> vowelsLabel, pitchLabel, secondsLabel;
    juce::Rectangle<int> hintArea;
    // Under "Create Fseq": how the typed vowels fit the 512 frames of a
    // sequence, and which letters would be left out.
    juce::Rectangle<int> fitArea;
    juce::String fitNote;
    bool allFit = true;
    std::unique_ptr<juce::FileChooser> chooser;
    // The question before an export overwrites a file it was not told of.
    std::unique_ptr<QuestionBox> question;

private:
    void chooseFromLibrary();
    void updateFitNote();
    // While the processor analyses a recording the Analyze button is off
    // and says so; a timer looks for the end, which may bring no new
    // sequence (an unreadable or too short recording) and so no refresh.
    void showAnalysisState();

    struct AnalysisWatch : juce::Timer
    {
        explicit AnalysisWatch (FseqPage& p) : page (p) {}
        void timerCallback() override { page.showAnalysisState(); }
        FseqPage& page;
    };
    AnalysisWatch analysisWatch { *this };
};

} // namespace qx::fs::ui
