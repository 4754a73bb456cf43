/*
 * Builds the Fseq page and connects its controls to the processor. Library choice, vowel
 * generator, audio analysis and sysex import each ask the processor for a new current sequence,
 * and refresh then reads that sequence back for display. Export goes the other way, from a check
 * for frames through the save dialog and the overwrite question to the write. The constructor must
 * create the controls before resized and refresh use them, as both dereference the pointers
 * unchecked. The fit note and its allFit flag are computed on edits and only drawn by paint.
 */
#include "FseqPage.h"

#include "core/fs1r/SyxExport.h"
#include "core/fs1r/VowelSequence.h"
#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "FileDialogs.h"
#include "LoopPointBox.h"
#include "editor/pages/views/FseqView.h"
#include "processor/VORELProcessor.h"
#include "processor/analysis/AudioFileInput.h"

#include <array>
#include <utility>

namespace qx::fs::ui
{

namespace
{
    constexpr int margin = 12;

    // One playback box: the caption shown and the id of the processor parameter it edits.
    struct BoxRow
    {
        const char* label;
        const char* id;
    };

    // The playback boxes in grid order, three to a row right of the knob.
    constexpr std::array<BoxRow, 10> playbackBoxes { {
        { "Fseq", "fseq" },
        { "Interpolation", "fseq_smooth" },
        { "Pitch", "fseq_pitch" },
        { "Loop", "fseq_loop" },
        { "Start frame", "fseq_start" },
        { "Loop start", "fseq_lp_start" },
        { "Loop end", "fseq_lp_end" },
        { "Speed velocity", "fseq_vel_speed" },
        { "Level velocity", "fseq_vel_level" },
        { "Delay", "fseq_delay" },
    } };

    const char* const dropHint =
        "Drop a recording (WAV, AIFF, FLAC, Ogg or MP3) anywhere on this page to turn it into an Fseq (pitch by "
        "autocorrelation, formants by LPC). The FS1R itself could only play Fseqs, not make them.";

    // A panel's content column: below its title band.
    juce::Rectangle<int> column (juce::Rectangle<int> panel)
    {
        // Ten pixels are kept free at each side, 34 above and 6 below, so a 300 by 200 panel at
        // the origin gives a column at (10, 34) of 280 by 160. A panel smaller than its borders
        // gives a size of zero, not a negative one.
        return { panel.getX() + 10, panel.getY() + 34, juce::jmax (0, panel.getWidth() - 20),
                 juce::jmax (0, panel.getHeight() - 40) };
    }

    // The left part of a two-part row, the gap after it, and the rest.
    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> splitRow (juce::Rectangle<int> row, int gap)
    {
        // A row 200 wide with a gap of 8 splits into 96, 8 and 96. The limit keeps the left part
        // within the row when the row is narrower than the gap.
        auto left = row.removeFromLeft (juce::jlimit (0, row.getWidth(), row.getWidth() / 2 - gap / 2));
        row.removeFromLeft (gap);
        return { left, row };
    }
} // namespace

FseqPage::FseqPage (VORELProcessor& processor) : Page (processor)
{
    view = make<FseqView> (proc);
    library = make<juce::ComboBox>();
    analyzeButton = make<juce::TextButton> ("Analyze audio...");
    importButton = make<juce::TextButton> ("Import .syx...");
    exportButton = make<juce::TextButton> ("Export .syx...");

    vowelsEditor = make<juce::TextEditor>();
    vowelsEditor->setInputRestrictions (24, "aeiouym-");
    vowelsEditor->setText ("aeiou", false);
    pitchEditor = make<juce::TextEditor>();
    pitchEditor->setInputRestrictions (4, "0123456789");
    pitchEditor->setText ("130", false);
    secondsEditor = make<juce::TextEditor>();
    secondsEditor->setInputRestrictions (4, "0123456789.");
    secondsEditor->setText ("0.4", false);

    // The item ids of this box and the next are passed on as they are by createFseq, so
    // renumbering them changes what vowelSequenceFromFields receives. They start at 1 because a
    // ComboBox uses 0 for no selection.
    voiceBox = make<juce::ComboBox>();
    voiceBox->addItem ("Low voice", 1);
    voiceBox->addItem ("High voice", 2);
    voiceBox->setSelectedId (1, juce::dontSendNotification);
    breathBox = make<juce::ComboBox>();
    breathBox->addItem ("No breath", 1);
    breathBox->addItem ("Breathy", 2);
    breathBox->addItem ("Whisper", 3);
    breathBox->setSelectedId (1, juce::dontSendNotification);

    createButton = make<juce::TextButton> ("Create Fseq");

    for (const auto& row : playbackBoxes)
    {
        // The two loop point parameters get their own kind of box, told by the flag whether it is
        // the end point. The order of boxes is also the grid order in resized.
        const juce::String id (row.id);
        if (id.startsWith ("fseq_lp_"))
            boxes.push_back (make<LoopPointBox> (proc, id == "fseq_lp_end", row.label));
        else
            boxes.push_back (make<ParamBox> (proc, row.id, row.label, ""));
    }
    speedKnob = make<ParamKnob> (proc, "fseq_speed", "Speed",
                                 "100 % = 126 frames per second, as on the FS1R; up to 1000 % here");

    library->onChange = [this] { chooseFromLibrary(); };
    analyzeButton->onClick = [this] { chooseAudio(); };
    importButton->onClick = [this] { chooseSyx(); };
    exportButton->onClick = [this] { exportSyx(); };
    createButton->onClick = [this] { createFseq(); };
    vowelsEditor->onTextChange = [this] { updateFitNote(); };
    secondsEditor->onTextChange = [this] { updateFitNote(); };
    // onTextChange reports later edits only, so the note for the default texts is made here.
    updateFitNote();
}

FseqPage::~FseqPage()
{
    // The timer's callback uses the page and its Analyze button, so it is stopped before any
    // member is destroyed.
    analysisWatch.stopTimer();
}

void FseqPage::resized()
{
    auto r = getLocalBounds().reduced (margin);
    view->setBounds (r.removeFromTop (r.getHeight() * 56 / 100));
    r.removeFromTop (margin);

    const int totalWidth = r.getWidth();
    sourceArea = r.removeFromLeft (totalWidth * 30 / 100);
    r.removeFromLeft (margin);
    // The share is taken of what is left after the source panel, not of the whole width. At 1000
    // pixels the source gets 300, the generator 42 % of the remaining 688, which is 288, and
    // playback the last 388.
    generatorArea = r.removeFromLeft (r.getWidth() * 42 / 100);
    r.removeFromLeft (margin);
    playbackArea = r;

    auto source = column (sourceArea);
    library->setBounds (source.removeFromTop (30));
    source.removeFromTop (10);
    analyzeButton->setBounds (source.removeFromTop (30));
    source.removeFromTop (8);
    const auto [importArea, exportArea] = splitRow (source.removeFromTop (30), 8);
    importButton->setBounds (importArea);
    exportButton->setBounds (exportArea);
    source.removeFromTop (10);
    hintArea = source;

    auto generator = column (generatorArea);
    vowelsLabel = generator.removeFromTop (16);
    vowelsEditor->setBounds (generator.removeFromTop (28));
    generator.removeFromTop (8);
    auto labels = generator.removeFromTop (16);
    pitchLabel = labels.removeFromLeft (labels.getWidth() / 2);
    secondsLabel = labels;
    const auto [pitchArea, secondsArea] = splitRow (generator.removeFromTop (28), 8);
    pitchEditor->setBounds (pitchArea);
    secondsEditor->setBounds (secondsArea);
    generator.removeFromTop (8);
    const auto [voiceArea, breathArea] = splitRow (generator.removeFromTop (28), 8);
    voiceBox->setBounds (voiceArea);
    breathBox->setBounds (breathArea);
    generator.removeFromTop (10);
    createButton->setBounds (generator.removeFromTop (32));
    generator.removeFromTop (6);
    fitArea = generator.removeFromTop (34);

    auto playback = column (playbackArea);
    speedKnob->setBounds (playback.getX(), playback.getY(), juce::jmin (90, playback.getWidth()),
                          juce::jmin (100, playback.getHeight()));
    playback.removeFromLeft (juce::jmin (90, playback.getWidth()));
    playback.removeFromLeft (10);
    // The 16 pixels are the two gaps of 8 between three columns. With 316 pixels a cell is 100
    // wide, and box 4 lands in column 1 of row 1, offset by 108 and 48.
    const int cell = juce::jmax (0, (playback.getWidth() - 16) / 3);
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setBounds (playback.getX() + (cell + 8) * (int) (i % 3), playback.getY() + 48 * (int) (i / 3),
                             cell, 40);
}

void FseqPage::paint (juce::Graphics& g)
{
    section (g, sourceArea, "Source");
    section (g, generatorArea, "Vowel generator");
    section (g, playbackArea, "Playback");

    g.setFont (font (11.5f, false));
    g.setColour (juce::Colour (col::dim));
    g.drawText ("Vowels (a e i o u y m, - for silence)", vowelsLabel, juce::Justification::centredLeft, true);
    g.drawText ("Pitch Hz", pitchLabel, juce::Justification::centredLeft, true);
    g.drawText ("Seconds each", secondsLabel, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (allFit ? col::dim : col::text));
    g.drawFittedText (fitNote, fitArea, juce::Justification::topLeft, 2);

    g.setColour (juce::Colour (col::faint));
    g.drawFittedText (dropHint, hintArea, juce::Justification::topLeft, 3);
}

void FseqPage::refresh()
{
    Page::refresh();
    view->staticLayer.repaint();
    view->liveLayer.repaint();

    // Clearing and selecting here send no notification. Otherwise each refresh would run
    // chooseFromLibrary and set the sequence again.
    library->clear (juce::dontSendNotification);
    // An item's id is its library index plus one, and slots without a name are skipped but keep
    // their number. If index 1 has no name, the ids run 1, 3 and so on, so an id must not be read
    // as a position in the list.
    for (size_t i = 0; i < proc.fseqLibrary.size(); ++i)
        if (! proc.fseqLibrary[i].name.empty())
            library->addItem (juce::String::fromUTF8 (proc.fseqLibrary[i].name.c_str()), (int) i + 1);

    // The callback copies out just the reference and the text to show, so nothing points into the
    // sequence once the read is over.
    const auto [ref, shown] = proc.readCurrentFseq ([] (const FseqData& seq, const juce::String& reference) {
        return std::pair (reference, seq.frames.empty() ? juce::String ("No Fseq")
                                                        : juce::String::fromUTF8 (seq.name.c_str()) + " (own)");
    });
    // A sequence with no reference, such as one from createFseq, or with one the library does not
    // know, is shown as plain text with no item selected.
    const int index = ref.isEmpty() ? -1 : proc.libraryIndexOf (ref);
    if (index >= 0)
        library->setSelectedId (index + 1, juce::dontSendNotification);
    else
        library->setText (shown, juce::dontSendNotification);

    showAnalysisState();
}

void FseqPage::chooseFromLibrary()
{
    // The id is 0 while the selector shows such a text, and the check keeps that from becoming
    // index -1.
    const int id = library->getSelectedId();
    if (id < 1 || id > (int) proc.fseqLibrary.size())
        return;
    proc.setFseqFromLibrary (id - 1);
    proc.setValue ("fseq", 1.0f); // picking a sequence means hearing it
}

void FseqPage::updateFitNote()
{
    // Trimmed the same way as in createFseq, so the note and the later status message count the
    // same letters.
    const auto letters = vowelsEditor->getText().trim();
    const auto fit = vowelFit ((size_t) letters.length(), secondsEditor->getText().getFloatValue());
    allFit = fit.lettersKept >= letters.length();
    const auto count = [] (int n, const char* what) { return juce::String (n) + " " + what + (n == 1 ? "" : "s"); };
    fitNote = count (letters.length(), "letter") + " of " + count (fit.framesEach, "frame") + ": "
              + juce::String (fit.framesNeeded) + " of " + juce::String (FseqData::maxFrames) + " frames";
    if (! allFit)
        fitNote << ". Only the first " << fit.lettersKept << " fit; \""
                << letters.substring (fit.lettersKept) << "\" will not sound";
    // paint reads fitNote and allFit, and only the note's own area needs drawing again.
    repaint (fitArea);
}

void FseqPage::createFseq()
{
    // The fields go over as typed, without any check here. When they yield no sequence, the
    // function leaves before it touches the current one.
    VowelFields typed;
    typed.vowels = vowelsEditor->getText();
    typed.pitchHz = pitchEditor->getText();
    typed.secondsEach = secondsEditor->getText();
    typed.voiceItem = voiceBox->getSelectedId();
    typed.breathItem = breathBox->getSelectedId();

    const auto seq = vowelSequenceFromFields (typed);
    if (! seq)
        return;
    // The empty reference marks the sequence as belonging to no library entry, which is why
    // refresh shows it as "(own)".
    proc.setFseq (*seq, {});
    // Playing from the sequence's own loop, which rounds on the last vowel
    // so a held note keeps singing.
    proc.setValue ("fseq", 1.0f);
    proc.setValue ("fseq_loop", 0.0f);
    showLcd (*this, "Fseq", juce::String::fromUTF8 (seq->name.c_str()));
    updateFitNote();
    // Uses the same vowelFit call as the note, so both name the same left-out letters. A status is
    // set only when some letters were dropped.
    const auto letters = typed.vowels.trim();
    const int kept = vowelFit ((size_t) letters.length(), typed.secondsEach.getFloatValue()).lettersKept;
    if (kept < letters.length())
        proc.setStatus ("Fseq made of the first " + juce::String (kept) + " letters: \""
                        + letters.substring (kept) + "\" did not fit in 512 frames",
                        true);
}

void FseqPage::chooseAudio()
{
    openFileDialog (chooser, *this, proc, "recording", "Recording to analyze", recordingPatterns(),
                    [this] (const juce::File& file) { analyzeFile (file); });
}

void FseqPage::analyzeFile (const juce::File& file)
{
    proc.analyzeAudioAsync (file);
    // Shows the state right after the request, and starts the watch if the analysis is already
    // running.
    showAnalysisState();
}

void FseqPage::showAnalysisState()
{
    // The flag is read once, so the button, its text and the timer agree even if the analysis ends
    // during this call.
    const bool busy = proc.analyzing.load();
    analyzeButton->setEnabled (! busy);
    analyzeButton->setButtonText (busy ? "Analyzing..." : "Analyze audio...");
    // The watch calls this function ten times a second, and the tick that finds the analysis over
    // stops it. A running timer is left alone, since starting it again would restart its interval.
    if (! busy)
        analysisWatch.stopTimer();
    else if (! analysisWatch.isTimerRunning())
        analysisWatch.startTimerHz (10);
}

void FseqPage::chooseSyx()
{
    openFileDialog (chooser, *this, proc, "sysex", "FS1R sysex (voice or Fseq)", "*.syx;*.mid",
                    [this] (const juce::File& file) { importFile (file); });
}

void FseqPage::importFile (const juce::File& file)
{
    proc.importSyxAsync (file);
}

void FseqPage::exportSyx()
{
    // Only the name and whether there are frames are read here. The sequence itself is copied in
    // exportTo, after the dialogs.
    const auto [hasFrames, name] = proc.readCurrentFseq ([] (const FseqData& seq, const juce::String&) {
        return std::pair (! seq.frames.empty(), juce::String::fromUTF8 (seq.name.c_str()));
    });
    if (! hasFrames)
    {
        proc.setStatus ("There is no Fseq to export", true);
        return;
    }
    saveSyxDialog (chooser, *this, proc, "Save the Fseq as FS1R sysex", name,
                   [this] (const juce::File& chosen) { exportTo (chosen); });
}

void FseqPage::exportTo (const juce::File& chosen)
{
    confirmSyxTarget (question, *this, chosen, [this] (const juce::File& file) {
        bool failed = false;
        // The copy is taken when the write happens, so the file holds the sequence that is current
        // then, even if it changed while a dialog was open.
        const auto message = syx::exportFseq (proc.copyCurrentFseq(), file, &failed);
        proc.setStatus (message, failed);
    });
}

} // namespace qx::fs::ui
