/*
 * Shows and edits one operator at a time, keeping its fields, spectrum and envelopes on the same
 * selection. The selection is the pair selectedOp and showUnvoiced; after either changes,
 * rebuildFields must run to replace the fields, point the views at the new operator and lay the
 * fields out again. A change of the voice alone goes through refresh, which keeps the fields and
 * redraws the views. Copy and paste move whole operator records between the edit voice and the
 * page's own clipboard.
 */
#include "OperatorPage.h"

#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "OperatorFields.h"
#include "processor/VORELProcessor.h"

#include <algorithm>

namespace qx::fs::ui
{

OperatorPage::OperatorPage (VORELProcessor& processor)
    : Page (processor),
      spectrum (processor),
      ampEg (processor, ampEgModel (0, false)),
      freqEg (processor, freqEgModel (0, false))
{
    addAndMakeVisible (spectrum);
    addAndMakeVisible (ampEg);
    addAndMakeVisible (freqEg);

    for (int i = 0; i < 8; ++i)
    {
        auto* button = make<juce::TextButton> (juce::String (i + 1));
        // The number is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        button->onClick = [this, i] { selectOp (i); };
        opButtons.push_back (button);
    }
    voicedButton = make<juce::TextButton> ("Voiced");
    unvoicedButton = make<juce::TextButton> ("Unvoiced");
    copyButton = make<juce::TextButton> ("Copy");
    pasteButton = make<juce::TextButton> ("Paste");
    voicedButton->onClick = [this] {
        showUnvoiced = false;
        rebuildFields();
    };
    unvoicedButton->onClick = [this] {
        showUnvoiced = true;
        rebuildFields();
    };
    copyButton->onClick = [this] { copy(); };
    pasteButton->onClick = [this] { paste(); };

    // This comes last because it uses the side buttons and the operator buttons made above. It
    // also replaces the envelope models given in the initialiser list.
    rebuildFields();
}

void OperatorPage::selectOp (int op)
{
    // The clamp matters because the selection is later used directly as an array index in copy and
    // paste.
    selectedOp = std::clamp (op, 0, 7);
    rebuildFields();
}

void OperatorPage::rebuildFields()
{
    clearFields();

    if (showUnvoiced)
    {
        for (auto& row : unvoicedFields (selectedOp))
            addField (std::move (row), false);
        // With a single group the count covers all the fields; on the voiced side it is taken
        // between the two lists and marks where the second begins, at 13 of 28.
        oscCount = (int) fields.size();
    }
    else
    {
        for (auto& row : voicedOscFields (selectedOp))
            addField (std::move (row), false);
        oscCount = (int) fields.size();
        for (auto& row : voicedLevelFields (selectedOp))
            addField (std::move (row), false);
    }

    // The buttons only show the selection here. A notification would run their onClick handlers
    // and lead back into this method.
    for (int i = 0; i < (int) opButtons.size(); ++i)
        opButtons[(size_t) i]->setToggleState (i == selectedOp, juce::dontSendNotification);
    voicedButton->setToggleState (! showUnvoiced, juce::dontSendNotification);
    unvoicedButton->setToggleState (showUnvoiced, juce::dontSendNotification);

    spectrum.op = selectedOp;
    spectrum.unvoiced = showUnvoiced;
    spectrum.dirty = true;
    spectrum.repaint();
    ampEg.model = ampEgModel (selectedOp, showUnvoiced);
    ampEg.repaint();
    freqEg.model = freqEgModel (selectedOp, showUnvoiced);
    freqEg.repaint();

    // The new fields have no position yet, and a change of selection does not resize the page, so
    // they are placed here.
    layoutFields();
    repaint();
}

void OperatorPage::refresh()
{
    Page::refresh();
    spectrum.dirty = true;
    spectrum.repaint();
    // The envelope models depend only on operator number and side, so a repaint is enough when
    // just the voice has changed.
    ampEg.repaint();
    freqEg.repaint();
}

void OperatorPage::resized()
{
    auto area = getLocalBounds().reduced (12);
    auto row = area.removeFromTop (34);
    for (auto* button : opButtons)
    {
        button->setBounds (row.removeFromLeft (40));
        row.removeFromLeft (4);
    }
    row.removeFromLeft (16);
    voicedButton->setBounds (row.removeFromLeft (90));
    row.removeFromLeft (4);
    unvoicedButton->setBounds (row.removeFromLeft (90));
    // Paste is cut from the right edge first, so it ends up to the right of Copy.
    pasteButton->setBounds (row.removeFromRight (70));
    row.removeFromRight (6);
    copyButton->setBounds (row.removeFromRight (70));

    area.removeFromTop (10);
    panel = area.removeFromLeft (560);
    area.removeFromLeft (12);
    // Each share is taken from what is left. At a height of 600 the spectrum gets 240, the
    // amplitude envelope 60 % of the remaining 350, which is 210, and the frequency envelope 130
    // after the second gap.
    spectrum.setBounds (area.removeFromTop (area.getHeight() * 40 / 100));
    area.removeFromTop (10);
    ampEg.setBounds (area.removeFromTop (area.getHeight() * 60 / 100));
    area.removeFromTop (10);
    freqEg.setBounds (area);

    layoutFields();
}

void OperatorPage::layoutFields()
{
    // The constructor gets here before the page has a size; resized() lays the fields out later.
    if (panel.getWidth() <= 0 || panel.getHeight() <= 0)
        return;

    const int w = std::max (panel.getWidth(), 20), h = std::max (panel.getHeight(), 40);
    const int x0 = panel.getX() + 10, y = panel.getY() + 34;
    const int cw = (w - 40) / 3;
    constexpr int rowPitch = 50, fieldH = 40;

    // Three columns 10 apart, rows 50 apart, from top on.
    const auto place = [&] (int first, int last, int top) {
        for (int j = 0; j < last - first; ++j)
            fields[(size_t) (first + j)]->setBounds (x0 + (j % 3) * (cw + 10), top + (j / 3) * rowPitch, cw, fieldH);
    };
    const int count = (int) fields.size();

    if (showUnvoiced)
    {
        place (0, count, y);
        return;
    }

    // From here rest is the height still free, and each part takes at most that, so no heading
    // gets a negative height. With h = 700 the first heading takes 18, its 13 fields fill 5 rows
    // or 250, and the gap takes 10, which puts the second heading at y + 278 and its fields at y +
    // 296.
    const int hh = std::min (h - 40, 18);
    oscHeading = { x0, y, w - 20, hh };
    int rest = h - 40 - hh;
    const int blockA = std::min (rest, (oscCount + 2) / 3 * rowPitch);
    rest -= blockA;
    const int gap = std::min (rest, 10);
    rest -= gap;
    const int y2 = y + hh + blockA + gap;
    const int hh2 = std::min (rest, 18);
    levelHeading = { x0, y2, w - 20, hh2 };

    place (0, oscCount, y + hh);
    place (oscCount, count, y2 + hh2);
}

void OperatorPage::paint (juce::Graphics& g)
{
    section (g, panel, (showUnvoiced ? "Unvoiced operator " : "Voiced operator ") + juce::String (selectedOp + 1));
    // The unvoiced layout never sets the two heading rectangles, which may still hold their voiced
    // positions.
    if (showUnvoiced)
        return;
    g.setColour (juce::Colour (col::dim));
    g.setFont (font (12.0f, true));
    g.drawText ("Oscillator and shape", oscHeading, juce::Justification::centredLeft, true);
    g.drawText ("Level, scaling and sensitivity", levelHeading, juce::Justification::centredLeft, true);
}

void OperatorPage::copy()
{
    // Both operators of the number, so the copy can land on either side.
    const auto at = (size_t) selectedOp;
    proc.readEditVoice ([this, at] (const qx::fs::VoiceData& v) {
        clipVoiced = v.ops[at];
        clipUnvoiced = v.nops[at];
    });
    hasClip = true;
    showLcd (*this, "Copied", "OP" + juce::String (selectedOp + 1));
}

void OperatorPage::paste()
{
    if (! hasClip)
        return;
    const auto at = (size_t) selectedOp;
    proc.editVoiceWith ([this, at] (qx::fs::VoiceData& v) {
        // The side is read at paste time, so one copy pasted once on each side moves the complete
        // pair.
        if (showUnvoiced)
            v.nops[at] = clipUnvoiced;
        else
            v.ops[at] = clipVoiced;
        return true;
    });
    showLcd (*this, "Pasted", "OP" + juce::String (selectedOp + 1));
}

} // namespace qx::fs::ui
