#include "NumField.h"

#include "Channels.h"
#include "LookAndFeelFs.h"
#include "PopupMenus.h"
#include "TypedValue.h"
#include "PlayedVoice.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qx::fs::ui
{

NumField::NumField (VORELProcessor& processor, VField f, bool isCompact)
    : proc (processor), field (std::move (f)), compact (isCompact)
{
    setWantsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
}

NumField::~NumField()
{
    discardEditor();
}

namespace
{
    constexpr int typeItem = 100000; // the names menu's "Type..." item
}

int NumField::value() const
{
    return readPlayedVoice (proc, [this] (const qx::fs::VoiceData& voice) {
        return std::clamp (field.get (voice), field.min, field.max);
    });
}

bool NumField::isActive() const
{
    return ! field.active || proc.readEditVoice ([this] (const qx::fs::VoiceData& voice) { return field.active (voice); });
}

juce::String NumField::valueText() const
{
    return readPlayedVoice (proc, [this] (const qx::fs::VoiceData& voice) {
        // The engine bounds choices where it reads them: a stored choice
        // beyond the names reads as the nearest one.
        const int v = std::clamp (field.get (voice), field.min, field.max);
        if (field.format)
            return field.format (v, voice);
        if (const int n = field.valueNames.size(); n > 0)
            return field.valueNames[std::clamp (v - field.min, 0, n - 1)];
        return (field.min < 0 && v > 0 ? "+" : "") + juce::String (v);
    });
}

void NumField::apply (int v)
{
    v = std::clamp (v, field.min, field.max);
    // The value shown is the one played: asking for it again changes nothing,
    // even where the voice stores something beyond the range.
    if (v == value())
        return;

    // The announcement refreshes the pages; should one of them let this field
    // go, there is nothing left to flash.
    const SafePointer<NumField> self (this);
    const bool changed = proc.editVoiceWith ([this, v] (qx::fs::VoiceData& voice) {
        if (field.get (voice) == v)
            return false;
        field.set (voice, v);
        return true;
    });
    if (! changed || self == nullptr)
        return;
    showLcd (*this, field.label, valueText());
    repaint();
}

void NumField::stepBy (int delta)
{
    apply ((int) std::clamp ((long long) value() + delta, (long long) INT_MIN, (long long) INT_MAX));
}

bool NumField::dragsOnPlainClick (const juce::ModifierKeys& mods) const
{
    // A short list of names is picked from its menu; Alt drags through it.
    const int n = field.valueNames.size();
    return n == 0 || n > 24 || mods.isAltDown();
}

void NumField::mouseEnter (const juce::MouseEvent&)
{
    auto text = field.label;
    if (field.help.isNotEmpty())
        text << ": " << field.help;
    if (! isActive())
        text << "  (not read by the current form or mode)";
    showHelp (*this, text);
}

void NumField::mouseExit (const juce::MouseEvent&)
{
    showHelp (*this, {});
}

void NumField::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    longPress.cancel();
    // A press on the field around its own open entry (its label) confirms
    // the typed value first: a drag it begins goes on from that value.
    const SafePointer<NumField> self (this);
    commitTyped();
    if (self == nullptr || ! isActive())
        return;
    if (! isMenuClick (e) && dragsOnPlainClick (e.mods))
    {
        dragStart = value();
        dragging = true;
        longPress.start (e);
        return;
    }
    openMenu();
}

void NumField::openMenu()
{
    if (field.valueNames.size() > 0)
    {
        namesMenu();
        return;
    }
    juce::PopupMenu menu;
    menu.addItem (1, "Reset (" + juce::String (field.def) + ")");
    showMenu (std::move (menu), *this, [this] (int) { apply (field.def); });
}

void NumField::mouseUp (const juce::MouseEvent&)
{
    longPress.cancel();
    dragging = false;
}

void NumField::mouseDrag (const juce::MouseEvent& e)
{
    longPress.moved (e);
    if (! dragging || ! isActive() || isMenuClick (e) || ! dragsOnPlainClick (e.mods))
        return;
    const float pixelsPerStep = e.mods.isShiftDown() ? 10.0f
                                                     : std::max (300.0f / (float) std::max (field.max - field.min, 1), 1.5f);
    // Always measured from the mouse-down, so the value follows the mouse
    // back and forth without drift.
    const float steps = std::round ((float) e.getDistanceFromDragStartY() / pixelsPerStep);
    apply (dragStart - (int) steps);
}

void NumField::namesMenu()
{
    juce::PopupMenu menu;
    // A stored value beyond the names ticks none of them.
    const long long current = readPlayedVoice (proc, [this] (const qx::fs::VoiceData& voice) { return field.get (voice); })
                              - (long long) field.min;
    for (int i = 0; i < field.valueNames.size(); ++i)
        menu.addItem (i + 1, field.valueNames[i], true, i == current);
    menu.addSeparator();
    menu.addItem (typeItem, "Type...");
    showMenu (std::move (menu), *this, [this] (int r) {
        if (r == typeItem)
            openEditor();
        else
            apply (field.min + r - 1);
    });
}

void NumField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isActive())
        return;
    if (const int steps = wheelSteps.take (wheel); steps != 0)
        stepBy (steps);
}

void NumField::mouseDoubleClick (const juce::MouseEvent& e)
{
    longPress.cancel();
    dragging = false;
    // A short list of names opens its menu on the click before: it is typed
    // from the menu's "Type..." (or with Alt held, which drags it).
    if (! isActive() || ! dragsOnPlainClick (e.mods))
        return;
    openEditor();
}

void NumField::openEditor()
{
    if (! isActive())
        return;
    discardEditor(); // one still open from before goes at once
    auto editor = std::make_unique<juce::TextEditor>();
    const int v = value();
    const int n = field.valueNames.size();
    editor->setText (n > 0 ? field.valueNames[std::clamp (v - field.min, 0, n - 1)] : juce::String (v), false);
    editor->setJustification (juce::Justification::centred);
    editor->setBounds (compact ? getLocalBounds() : juce::Rectangle<int> (0, 15, getWidth(), std::max (getHeight() - 15, 0)));
    editor->onReturnKey = [this] { commitTyped(); };
    editor->onEscapeKey = [this] { removeEditor(); };
    editor->onFocusLost = [this] { commitTyped(); };
    editorClosing = false;
    textEditor = std::move (editor);
    addAndMakeVisible (*textEditor);
    textEditor->grabKeyboardFocus();
    textEditor->selectAll();
}

void NumField::commitTyped()
{
    if (textEditor == nullptr || editorClosing)
        return;
    editorClosing = true;
    const auto typed = readTyped (field, textEditor->getText());
    const SafePointer<NumField> self (this);
    // Text that stands for no value leaves the value as it was, and says why
    // where the hover help of the field still under the mouse cannot hide it.
    if (typed.value)
        apply (*typed.value);
    else
        showWarning (*this, field.label + ": " + typed.problem);
    if (self != nullptr)
        removeEditor();
}

void NumField::commitPendingText()
{
    commitTyped();
}

void NumField::removeEditor()
{
    editorClosing = true;
    if (textEditor == nullptr)
        return;
    // The editor is usually running the callback that got here: it goes once
    // that has returned, unless a newer editor has taken its place by then.
    // The call knows its editor by a weak reference, never by its address: a
    // newer editor may be made where the one replaced lay, and would go
    // with what was typed into it.
    juce::MessageManager::callAsync (
        [self = SafePointer<NumField> (this), editor = SafePointer<juce::TextEditor> (textEditor.get())] {
            if (self != nullptr && editor != nullptr && self->textEditor.get() == editor.getComponent())
                self->discardEditor();
        });
}

void NumField::discardEditor()
{
    if (textEditor == nullptr)
        return;
    // Deleting a focused editor may report a focus loss: it must not commit.
    textEditor->onReturnKey = nullptr;
    textEditor->onEscapeKey = nullptr;
    textEditor->onFocusLost = nullptr;
    textEditor.reset();
}

void NumField::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool active = isActive();
    const float labelH = compact ? 0.0f : std::min (h, 15.0f);

    if (! compact)
    {
        g.setFont (font (11.5f, false));
        g.setColour (juce::Colour (active ? col::dim : col::faint));
        g.drawText (field.label, juce::Rectangle<float> (0.0f, 0.0f, w, labelH), juce::Justification::centredLeft, true);
    }

    const juce::Rectangle<float> box (0.5f, labelH + 1.0f, std::max (w - 1.0f, 0.0f), std::max (h - labelH - 2.0f, 0.0f));
    g.setColour (juce::Colour (col::well).withAlpha ((juce::uint8) (active ? 0xff : 0x80)));
    g.fillRoundedRectangle (box, 3.5f);
    if (cursorMark)
        g.setColour (juce::Colour (col::green));
    else
        g.setColour (juce::Colour (active && isMouseOverOrDragging() ? col::dim : col::border));
    g.drawRoundedRectangle (box, 3.5f, cursorMark ? 1.5f : 1.0f);

    g.setFont (font (compact ? 13.0f : 14.0f, true));
    g.setColour (juce::Colour (active ? col::green : col::faint));
    g.drawText (active ? valueText() : juce::String ("--"),
                juce::Rectangle<float> (6.0f, labelH + 1.0f, std::max (w - 13.0f, 0.0f), std::max (h - labelH - 2.0f, 0.0f)),
                compact ? juce::Justification::centred : juce::Justification::centredLeft, true);
}

} // namespace qx::fs::ui
