/*
 * Lays out and runs four panels: sysex import and export, the imported bank, system settings and
 * the About text. An import runs asynchronously and ends in refresh, which copies the processor's
 * voices into bank; the list then draws its rows from that copy, and a click loads from it. An
 * export goes through the save dialog and the overwrite question before the edit voice is copied
 * and written. The page is the list's model, so it has to detach itself before it is destroyed.
 */
#include "UtilityPage.h"

#include "core/fs1r/SyxExport.h"
#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "FileDialogs.h"
#include "ListRow.h"
#include "processor/VORELProcessor.h"

namespace qx::fs::ui
{

namespace
{
    constexpr int margin = 12;

    const char* const sysexText =
        "Reads voice bulks (608 bytes, from the FS1R or any editor that speaks its format) and Formant Sequence "
        "bulks (up to 512 frames). Export writes the current voice as a bulk the FS1R accepts. Performances are not "
        "imported: the part, effect and controller settings live in this plugin's parameters.";

    const char* const emptyBankHint = "Import a .syx with several voices to browse them here.";

    // The content of a titled panel: below its title band.
    juce::Rectangle<int> inner (juce::Rectangle<int> r)
    {
        // Takes 10 from each side, 34 from the top and 6 from the bottom. A panel only 30 high
        // gives height 0, not -10.
        return { r.getX() + 10, r.getY() + 34, juce::jmax (0, r.getWidth() - 20), juce::jmax (0, r.getHeight() - 40) };
    }
} // namespace

juce::String aboutText()
{
    // The chain starts with a juce::String because two plain literals cannot be joined with +.
    return juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString + " by " + JucePlugin_Manufacturer
           + ": a polyphonic formant and FM synthesiser with eight voiced and eight unvoiced operators per voice, "
             "88 algorithms and Formant Sequences that make it speak and sing. It reads and writes FS1R voice and "
             "Formant Sequence bulks byte for byte.\n\n"
             "Default MIDI controllers, as on the FS1R: CC 80 Formant, CC 81 FM, CC 73 Attack, CC 72 Release, CC 74 "
             "Cutoff, CC 71 Resonance, CC 1 mod wheel (destination in Perform), CC 64 sustain.\n\n"
             "Extensions: the full-screen editor, WAV to Fseq analysis, vowel Fseq generator, an Fseq per preset, "
             "interpolated Fseq playback, 10 to 1000 % Fseq speed, filter on all 32 voices, inline help.";
}

UtilityPage::UtilityPage (VORELProcessor& processor) : Page (processor)
{
    importButton = make<juce::TextButton> ("Import FS1R .syx...");
    importButton->onClick = [this] { chooseSyx(); };
    exportButton = make<juce::TextButton> ("Export voice .syx...");
    exportButton->onClick = [this] { exportVoice(); };

    bankList.setModel (this);
    bankList.setRowHeight (24);
    addAndMakeVisible (bankList);

    authenticBox = make<ParamBox> (proc, "authentic", "Authentic polyphony",
                                   "with the filter on, the FS1R plays 16 notes instead of 32");
    outputKnob = make<ParamKnob> (proc, "output", "Output", "global output level, not stored in presets");
    voicesBox = make<ParamBox> (proc, "voices", "Voices", "");
}

UtilityPage::~UtilityPage()
{
    // The list is a member and outlives this destructor body, while bank, declared after it, goes
    // first. Without a model the list cannot ask for rows that are gone.
    bankList.setModel (nullptr);
}

void UtilityPage::resized()
{
    auto content = getLocalBounds().reduced (margin);
    // The 6 is half the gap between the columns: a page 800 wide leaves 776 inside the margins, so
    // 382, a gap of 12 and 382. The lower limit covers content narrower than 12, where the half
    // would turn negative.
    const int columnWidth = juce::jlimit (0, content.getWidth(), content.getWidth() / 2 - 6);
    auto left = content.removeFromLeft (columnWidth);
    content.removeFromLeft (margin);
    auto right = content;

    // On a short page the upper panels take the height first, and the lower two get what remains,
    // possibly nothing.
    const int topHeight = juce::jmin (220, left.getHeight());
    sysexArea = left.removeFromTop (topHeight);
    systemArea = right.removeFromTop (topHeight);
    left.removeFromTop (margin);
    right.removeFromTop (margin);
    bankArea = left;
    aboutArea = right;

    auto sysex = inner (sysexArea);
    auto buttons = sysex.removeFromTop (juce::jmin (sysex.getHeight(), 32));
    // Half the row less half the gap of 10: 362 wide gives 176 for each button.
    importButton->setBounds (buttons.removeFromLeft (juce::jlimit (0, buttons.getWidth(), buttons.getWidth() / 2 - 5)));
    buttons.removeFromLeft (10);
    exportButton->setBounds (buttons);
    sysex.removeFromTop (10);
    sysexTextArea = sysex;

    bankList.setBounds (inner (bankArea));

    auto system = inner (systemArea);
    const int boxHeight = juce::jmin (system.getHeight(), 40);
    // withHeight shortens only the slice cut off, so system keeps its full height and the knob can
    // still be up to 100 high. Widths are served from the left: when room runs out, the later
    // controls shrink first.
    authenticBox->setBounds (system.removeFromLeft (260).withHeight (boxHeight));
    system.removeFromLeft (12);
    voicesBox->setBounds (system.removeFromLeft (120).withHeight (boxHeight));
    system.removeFromLeft (12);
    outputKnob->setBounds (system.removeFromLeft (90).withHeight (juce::jmin (system.getHeight(), 100)));

    aboutTextArea = inner (aboutArea);
}

void UtilityPage::paint (juce::Graphics& g)
{
    section (g, sysexArea, "FS1R sysex");
    section (g, bankArea, "Imported bank");
    section (g, systemArea, "System");
    section (g, aboutArea, "About");

    g.setFont (font (13.0f, false));
    g.setColour (juce::Colour (col::dim));
    g.drawFittedText (sysexText, sysexTextArea, juce::Justification::topLeft, 6);
    g.drawFittedText (aboutText(), aboutTextArea, juce::Justification::topLeft, 20);

    if (bank.empty())
    {
        g.setColour (juce::Colour (col::faint));
        g.drawFittedText (emptyBankHint, bankList.getBounds(), juce::Justification::centred, 2);
    }
}

void UtilityPage::refresh()
{
    Page::refresh();
    // The copy comes before updateContent, which asks getNumRows for the new count. The repaint is
    // for a new bank with as many rows as the old one, where the count alone shows no change.
    bank = proc.copyImportedVoices();
    bankList.updateContent();
    bankList.repaint();
}

int UtilityPage::getNumRows()
{
    return (int) bank.size();
}

void UtilityPage::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the last one to fill its height.
    if (row < 0 || row >= getNumRows())
        return;
    const auto& voice = bank[(size_t) row];
    const auto& codes = categories();
    // A category outside the name table takes the nearest end of it instead of reading past it.
    const auto code = codes[juce::jlimit (0, codes.size() - 1, voice.category)];
    drawListRow (g, row + 1, juce::String::fromUTF8 (voice.name.c_str()),
                 "alg " + juce::String (voice.algorithm + 1) + "  " + code, 104, width, height, selected);
}

void UtilityPage::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows())
        return;
    proc.loadVoice (bank[(size_t) row]);
    // Read after the load, which is what sets the name.
    showLcd (*this, "Voice", proc.getPresetName());
}

void UtilityPage::chooseSyx()
{
    // The chooser is a member because an asynchronous FileChooser must stay alive until its
    // callback has run.
    openFileDialog (chooser, *this, proc, "sysex", "FS1R sysex (voices or Fseq)", "*.syx;*.mid",
                    [this] (const juce::File& file) { importFile (file); });
}

void UtilityPage::importFile (const juce::File& file)
{
    // The import can finish after the page has closed, so the callback holds a SafePointer and
    // then does nothing.
    proc.importSyxAsync (file, [page = SafePointer<UtilityPage> (this)] {
        if (page != nullptr)
            page->refresh();
    });
}

void UtilityPage::exportVoice()
{
    const auto name = proc.readEditVoice ([] (const VoiceData& v) { return juce::String::fromUTF8 (v.name.c_str()); });
    saveSyxDialog (chooser, *this, proc, "Save the voice as FS1R sysex", name,
                   [this] (const juce::File& chosen) { exportVoiceTo (chosen); });
}

void UtilityPage::exportVoiceTo (const juce::File& chosen)
{
    confirmSyxTarget (question, *this, chosen, [this] (const juce::File& file) {
        bool failed = false;
        // The edit voice is copied here, once the target is settled, so edits made while the
        // dialog was open are in the file. The message reaches the status row on success as well
        // as on failure.
        const auto message = syx::exportVoice (proc.copyEditVoice(), file, &failed);
        proc.setStatus (message, failed);
    });
}

} // namespace qx::fs::ui
