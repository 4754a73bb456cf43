#include "PlayPage.h"

#include "editor/widgets/PlayedVoice.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "ListRow.h"
#include "PresetBrowser.h"
#include "PresetSave.h"
#include "SaveDialog.h"
#include "SequenceMenu.h"
#include "UnlistedPresets.h"
#include "editor/pages/views/FseqView.h"
#include "editor/pages/views/MeterScale.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

namespace
{
    constexpr int timerHz = 10;
    constexpr std::uint32_t meterTrack = 0xff11161c;
    constexpr std::uint8_t dimmedCardAlpha = 0x80;

    struct Control
    {
        const char* id;
        const char* caption;
    };

    constexpr Control performKnobs[] {
        { "vn_balance", "V/N" },   { "formant", "Formant" }, { "fm", "FM" },
        { "cutoff", "Cutoff" },    { "resonance", "Resonance" }, { "attack", "Attack" },
        { "release", "Release" },  { "fseq_speed", "Fseq speed" },
    };

    juce::Rectangle<int> panelContent (juce::Rectangle<int> panel)
    {
        return panel.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (34).withTrimmedBottom (6);
    }
}

PlayPage::PlayPage (VORELProcessor& processor)
    : Page (processor), algoView (processor, true), scope (processor)
{
    algoView.onSelect = [] (int) {};
    addAndMakeVisible (algoView);
    addAndMakeVisible (scope);

    presetList.setModel (this);
    presetList.onKeySelect = [this] (int row, int direction) { loadRowOnward (row, direction); };
    presetList.setRowHeight (26);
    presetList.setOutlineThickness (0);
    presetList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (presetList);

    search.setTextToShowWhenEmpty ("Search presets", juce::Colour (col::faint));
    search.onTextChange = [this] { rebuild(); };
    search.onReturnKey = [this] { loadRow (0); };
    search.onDownKey = [this] { enterList(); };
    addAndMakeVisible (search);

    saveButton.onClick = [this] { save(); };
    prevButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    for (auto* button : { &saveButton, &prevButton, &nextButton })
        addAndMakeVisible (*button);

    for (const auto& caption : presetFilters())
    {
        // "User" also names the preset files its folder holds that the list
        // leaves out.
        juce::TextButton* button = caption == "User" ? make<UserFilterButton> (proc, caption)
                                                     : make<juce::TextButton> (caption);
        button->setToggleState (caption == category, juce::dontSendNotification);
        button->onClick = [this, caption] { setCategory (caption); };
        categoryButtons.push_back (button);
    }

    fseqView = make<FseqView> (processor);
    for (const auto& knob : performKnobs)
        knobs.push_back (make<ParamKnob> (processor, knob.id, knob.caption, ""));
    fseqBox = make<ParamBox> (processor, "fseq", "Formant Sequence", "");
    library = make<juce::ComboBox>();
    library->onChange = [this] { chooseSequence (proc, library->getSelectedId()); };

    rebuild();
    startTimerHz (timerHz);
}

PlayPage::~PlayPage()
{
    stopTimer();
    // The dialog belongs to the editor: it goes with it, unanswered.
    if (auto* dialog = saveDialog.getComponent())
        delete dialog;
    presetList.setModel (nullptr);
}

void PlayPage::resized()
{
    auto content = getLocalBounds().reduced (12);
    presetsArea = content.removeFromLeft (std::min (360, content.getWidth()));
    content.removeFromLeft (12);
    performArea = content.removeFromRight (std::min (420, content.getWidth()));
    content.removeFromRight (12);
    middleArea = content;

    // Presets: search, filter buttons, the list, then the buttons' row.
    auto presets = panelContent (presetsArea);
    search.setBounds (presets.removeFromTop (28));
    presets.removeFromTop (8);
    const auto filters = presets.removeFromTop (54);
    const int filterWidth = (filters.getWidth() - 16) / 5;
    for (size_t k = 0; k < categoryButtons.size(); ++k)
        categoryButtons[k]->setBounds (filters.getX() + (filterWidth + 4) * (int) (k % 5),
                                       filters.getY() + 27 * (int) (k / 5), filterWidth, 23);
    presets.removeFromTop (6);
    auto buttons = presets.removeFromBottom (32);
    prevButton.setBounds (buttons.removeFromLeft (44));
    buttons.removeFromLeft (6);
    nextButton.setBounds (buttons.removeFromLeft (44));
    buttons.removeFromLeft (6);
    saveButton.setBounds (buttons);
    presets.removeFromBottom (8);
    presetList.setBounds (presets);
    // The row was selected before the list had a size (the editor being
    // built): only now can it be scrolled into view.
    if (const int row = presetList.getSelectedRow(); row >= 0)
        presetList.scrollToEnsureRowIsOnscreen (row);

    // Middle: graph and spectrum over the operator cards.
    auto middle = middleArea;
    const auto cards = middle.removeFromBottom (74);
    middle.removeFromBottom (10);
    algoView.setBounds (middle.removeFromTop (middle.getHeight() * 54 / 100));
    middle.removeFromTop (10);
    scope.setBounds (middle);
    const int cardWidth = (cards.getWidth() - 56) / 8;
    for (int n = 0; n < 8; ++n)
        cardAreas[(size_t) n] = { cards.getX() + (cardWidth + 8) * n, cards.getY(), cardWidth, cards.getHeight() };

    // Perform: the sequence, its box and menu, then the knobs.
    auto perform = panelContent (performArea);
    fseqView->setBounds (perform.removeFromTop (240));
    perform.removeFromTop (8);
    auto boxRow = perform.removeFromTop (44);
    fseqBox->setBounds (boxRow.removeFromLeft (150));
    boxRow.removeFromLeft (8);
    library->setBounds (boxRow.withTrimmedTop (16));
    perform.removeFromTop (12);
    const int knobWidth = (perform.getWidth() - 18) / 4;
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setBounds (perform.getX() + (knobWidth + 6) * (int) (k % 4), perform.getY() + 98 * (int) (k / 4),
                             knobWidth, 92);
}

void PlayPage::paint (juce::Graphics& g)
{
    section (g, presetsArea, "Presets");
    section (g, middleArea, {});
    section (g, performArea, "Perform");

    const auto ops = readPlayedVoice (proc, [] (const qx::fs::VoiceData& v) { return v.ops; });
    for (int i = 0; i < 8; ++i)
        paintCard (g, i, ops[(size_t) i]);
}

void PlayPage::paintCard (juce::Graphics& g, int i, const qx::fs::VoicedOp& op) const
{
    const auto card = cardAreas[(size_t) i];
    const bool dimmed = op.level < 1 && ! op.fseq;
    const auto x = card.getX(), y = card.getY(), w = card.getWidth(), h = card.getHeight();

    auto fill = juce::Colour (col::button);
    g.setColour (dimmed ? fill.withAlpha (dimmedCardAlpha) : fill);
    g.fillRoundedRectangle (card.toFloat(), 5.0f);
    g.setColour (juce::Colour (col::border));
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) w - 1.0f, (float) h - 1.0f, 5.0f, 1.0f);

    g.setColour (juce::Colour (dimmed ? col::faint : col::text));
    g.setFont (font (13.0f, true));
    g.drawText (juce::String (i + 1) + "  " + formNames()[op.form & 7], x + 8, y + 4, w - 16, 18,
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (dimmed ? col::faint : col::green));
    g.setFont (font (12.0f, false));
    g.drawText (op.fseq ? "Fseq Tr" + juce::String (op.fseqTrack + 1) : ratioText (op), x + 8, y + 24, w - 16, 16,
                juce::Justification::centredLeft, true);

    const auto meter = [&] (int top, float level, std::uint32_t colour) {
        const juce::Rectangle<float> track ((float) x + 8.0f, (float) top, (float) w - 16.0f, 4.0f);
        g.setColour (juce::Colour (meterTrack));
        g.fillRect (track);
        g.setColour (juce::Colour (colour));
        g.fillRect (track.withWidth (track.getWidth() * meterFill (level)));
    };
    meter (y + h - 18, meters[(size_t) i], col::green);
    meter (y + h - 10, meters[(size_t) i + 8], col::dim);
}

void PlayPage::refresh()
{
    Page::refresh();
    algoView.staticLayer.repaint();
    algoView.liveLayer.repaint();
    fseqView->staticLayer.repaint();
    fseqView->liveLayer.repaint();
    showSequences (*library, proc);
    // Another instance may have saved since the list was last read.
    proc.rescanUserPresetsIfChanged();
    rebuild();
}

void PlayPage::rebuild()
{
    programs = proc.copyPrograms();
    rows = filterPrograms (programs, category, search.getText());
    presetList.updateContent();
    selectPlayingRow (true); // into view, wherever the change came from
    presetList.repaint();
}

void PlayPage::selectPlayingRow (bool intoView)
{
    const int row = rowOfProgram (rows, playingProgram());
    if (row >= 0)
        presetList.selectRow (row, ! intoView, true);
    else
        presetList.deselectAllRows();
}

void PlayPage::showCurrentProgram()
{
    const int program = proc.getCurrentProgram();
    if (rowOfProgram (rows, program) >= 0)
        return;
    search.setText ({}, false);
    rebuild();
    if (rowOfProgram (rows, program) < 0)
        setCategory ("All");
}

void PlayPage::enterList()
{
    // The highlight goes into the list with the focus: onto the current
    // program's row, or, where the filter hides it, the first row is loaded.
    presetList.grabKeyboardFocus();
    if (presetList.getSelectedRow() < 0)
        loadRow (0);
}

void PlayPage::setCategory (const juce::String& caption)
{
    category = caption;
    for (auto* button : categoryButtons)
        button->setToggleState (button->getButtonText() == category, juce::dontSendNotification);
    rebuild();
}

int PlayPage::playingProgram() const
{
    // A voice from an imported bank is no program's (the LCD reads P---):
    // no row stands for what plays, and the arrows start from the top.
    return proc.isProgramVoice() ? proc.getCurrentProgram() : -1;
}

void PlayPage::step (int direction)
{
    // A preset that will not load is passed over, up to the program that
    // plays: the next one plays, and the status line names the one passed.
    const auto listed = rows;
    const int playing = playingProgram();
    int from = playing;
    for (size_t tries = 0; tries < listed.size(); ++tries)
    {
        const int row = steppedRow (listed, from, direction);
        if (row < 0 || (tries > 0 && listed[(size_t) row] == playing) || load (listed[(size_t) row]))
            return;
        from = listed[(size_t) row];
    }
}

bool PlayPage::load (int program)
{
    // The processor's own program change: it ignores a number outside its
    // list, and a preset file it cannot read leaves the program before
    // playing, with a status message that says why. The row clicked or
    // keyed to then gives the highlight back to the row of what plays,
    // without scrolling away from where the user is.
    const auto loadsBefore = proc.voiceLoads.load();
    proc.selectProgram (program);
    if (proc.voiceLoads.load() != loadsBefore)
        return true;
    selectPlayingRow (false);
    return false;
}

int PlayPage::getNumRows()
{
    return (int) rows.size();
}

void PlayPage::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const int program = rows[(size_t) row];
    if (program < 0 || program >= (int) programs.size())
        return;
    const auto& entry = programs[(size_t) program];
    drawListRow (g, program + 1, entry.name, entry.category, 42, width, height, selected);
}

void PlayPage::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    loadRow (row);
}

void PlayPage::returnKeyPressed (int row)
{
    loadRow (row);
}

void PlayPage::loadRow (int row)
{
    if (row >= 0 && row < (int) rows.size())
        load (rows[(size_t) row]);
}

void PlayPage::loadRowOnward (int row, int direction)
{
    // A key that lands on a preset that will not load goes on past it the
    // way it moved, as far as the list's end.
    const auto listed = rows;
    for (; row >= 0 && row < (int) listed.size(); row += direction)
        if (load (listed[(size_t) row]))
            return;
}

void PlayPage::timerCallback()
{
    // While the list is on screen it follows the folder: a preset saved by
    // another instance, or copied in by hand, shows up at once.
    if (isVisible() && proc.rescanUserPresetsIfChanged())
        rebuild();

    const float trackWidth = std::max ((float) cardAreas[0].getWidth() - 16.0f, 1.0f);
    const float pixels = trackWidth * juce::Component::getApproximateScaleFactorForComponent (this);
    // Once audio stopped nothing sounds, whatever was published last.
    const bool running = proc.isAudioRunning();
    bool moved = false;
    for (size_t j = 0; j < meters.size(); ++j)
    {
        const float level = running ? proc.opLevels[j].load (std::memory_order_relaxed) : 0.0f;
        if (meterMoves (meterFill (meters[j]), meterFill (level), pixels))
        {
            meters[j] = level;
            moved = true;
        }
    }
    if (moved)
        for (const auto& card : cardAreas)
            repaint (card);
}

void PlayPage::save()
{
    if (auto* open = saveDialog.getComponent())
    {
        open->toFront (true);
        return;
    }
    juce::Component::SafePointer<PlayPage> page (this);
    saveDialog = askPresetName (*this, proc.getPresetName(), [page] (const juce::String& name) {
        if (page == nullptr)
            return;
        const bool saved = saveUserPreset (page->proc, name);
        // The processor's announcement has rebuilt the list when the editor
        // listens; the list follows the save in any case, and shows the new
        // preset even where the search or the category would hide it.
        if (page == nullptr)
            return;
        page->rebuild();
        if (saved)
            page->showCurrentProgram();
    });
}

} // namespace qx::fs::ui
