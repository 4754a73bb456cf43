#include "VORELEditor.h"

#include "processor/VORELProcessor.h"

#include <algorithm>

// The editor's side of the front panel: what its buttons and data-entry
// knobs do. The panel reports ids and steps; the pages, the cursor and the
// program live here and in the processor.

void VORELEditor::panelButton (const juce::String& id)
{
    if (id == "exit")
        showPage (0);
    else if (id == "voice")
        showPage (currentPage == 1 ? 3 : currentPage == 3 ? 2 : 1); // Voice, Common, Operator, Voice...
    else if (const int page = modeButtons().indexOf (id); page >= 0)
        showPage (page);
    else if (id == "mute")
    {
        static const char* const modes[] { "ALL", "VOICED", "UNVOICED" };
        const int mode = (proc.soloMode.load() + 1) % 3;
        proc.soloMode.store (mode);
        rack.flash ("Mute/Solo", modes[mode]);
    }
    else if (id == "part_dn" || id == "part_up")
    {
        const int delta = id == "part_up" ? 1 : -1;
        if (currentPage == 2)
            onDataKnob (0, delta);
        else
            stepProgram (delta);
    }
    else if (id == "cur_dn" || id == "cur_up")
        moveCursor (id == "cur_up" ? 1 : -1);
    else if (id == "val_dn" || id == "val_up")
        onDataKnob (3, id == "val_up" ? 1 : -1);
    else if (id == "enter")
    {
        const auto fields = pages[(size_t) currentPage]->cursorFields();
        if (fields.empty())
            return showNoFields();
        const auto* field = fields[(size_t) std::clamp (cursorIndex, 0, (int) fields.size() - 1)];
        rack.flash (field->field.label, field->valueText());
    }
    else if (id == "power_off")
    {
        proc.powerOn.store (false);
        proc.pushUiEvent (VORELProcessor::UiEvent::reset, 0, 100); // stops every voice, clears the effects
    }
    else if (id == "power_on")
        proc.powerOn.store (true);
}

void VORELEditor::stepProgram (int delta)
{
    // Wraps around both ways and loads as the host's program change does,
    // which ignores the one program reported when there is none.
    const int count = proc.getNumPrograms();
    proc.selectProgram ((proc.getCurrentProgram() + delta + count) % count);
}

void VORELEditor::onDataKnob (int knob, int delta)
{
    if (knob == 0)
    {
        // A turn of more than a round lands on the first operator.
        const int op = std::max ((operatorPage.selectedOp + delta + 8) % 8, 0);
        operatorPage.selectedOp = op;
        operatorPage.rebuildFields();
        if (currentPage != 2)
            showPage (2);
        rack.flash ("Operator", juce::String (op + 1));
    }
    else if (knob == 1)
    {
        showPage ((currentPage + delta + numPages) % numPages);
        rack.flash ("Page", tabs[(size_t) currentPage].getButtonText());
    }
    else if (knob == 2)
        moveCursor (delta);
    else
    {
        const auto fields = pages[(size_t) currentPage]->cursorFields();
        if (fields.empty())
            return showNoFields();
        auto& field = *fields[(size_t) std::clamp (cursorIndex, 0, (int) fields.size() - 1)];
        markCursor (field);
        field.stepBy (delta);
    }
}

void VORELEditor::moveCursor (int delta)
{
    const auto fields = pages[(size_t) currentPage]->cursorFields();
    if (fields.empty())
        return showNoFields();
    const int n = (int) fields.size();
    cursorIndex = ((cursorIndex + delta) % n + n) % n;
    auto& field = *fields[(size_t) cursorIndex];
    markCursor (field);
    rack.flash (field.field.label, field.valueText());
}

void VORELEditor::showNoFields()
{
    // The page's own controls are for the mouse; the LCD says why the
    // cursor and value keys did nothing.
    rack.flashLine ("NO FIELDS ON " + tabs[(size_t) currentPage].getButtonText().toUpperCase());
}

void VORELEditor::markCursor (qx::fs::ui::NumField& field)
{
    // Hidden and inactive fields lose their mark too, so only one is ever marked.
    for (auto& each : pages[(size_t) currentPage]->fields)
    {
        each->cursorMark = false;
        each->repaint();
    }
    field.cursorMark = true;
    field.repaint();
}
