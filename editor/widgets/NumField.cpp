#include "NumField.h"

#include "Channels.h"
#include "LookAndFeelFs.h"
#include "PopupMenus.h"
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

int NumField::value() const
{
    return proc.readEditVoice ([this] (const qx::fs::VoiceData& voice) { return field.get (voice); });
}

bool NumField::isActive() const
{
    return ! field.active || proc.readEditVoice ([this] (const qx::fs::VoiceData& voice) { return field.active (voice); });
}

juce::String NumField::valueText() const
{
    return proc.readEditVoice ([this] (const qx::fs::VoiceData& voice) {
        const int v = field.get (voice);
        if (field.format)
            return field.format (v, voice);
        if (const int n = field.valueNames.size(); n > 0)
            return field.valueNames[std::clamp (v - field.min, 0, n - 1)];
        return (field.min < 0 && v > 0 ? "+" : "") + juce::String (v);
    });
}

void NumField::apply (int v)
{
    if (v < field.min)
        v = field.min;
    else if (v > field.max)
        v = field.max;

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
    if (! isActive())
        return;
    if (! e.mods.isPopupMenu() && dragsOnPlainClick (e.mods))
    {
        dragStart = value();
        dragging = true;
        return;
    }
    if (field.valueNames.size() > 0)
    {
        namesMenu();
        return;
    }
    juce::PopupMenu menu;
    menu.addItem (1, "Reset (" + juce::String (field.def) + ")");
    showMenu (std::move (menu), *this, [this] (int) { apply (field.def); });
}

void NumField::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! isActive() || e.mods.isPopupMenu() || ! dragsOnPlainClick (e.mods))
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
    const int current = value() - field.min;
    for (int i = 0; i < field.valueNames.size(); ++i)
        menu.addItem (i + 1, field.valueNames[i], true, i == current);
    showMenu (std::move (menu), *this, [this] (int r) { apply (field.min + r - 1); });
}

void NumField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isActive() || ! std::isfinite (wheel.deltaY))
        return;
    wheelAccum += (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) * 8.0f;
    // Whole units are steps; the fraction waits for the next event.
    const SafePointer<NumField> self (this);
    while (self != nullptr && wheelAccum >= 1.0f)
    {
        wheelAccum -= 1.0f;
        apply (value() + 1);
    }
    while (self != nullptr && wheelAccum <= -1.0f)
    {
        wheelAccum += 1.0f;
        apply (value() - 1);
    }
}

void NumField::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isActive() || field.valueNames.size() > 0)
        return;

    discardEditor(); // one still open from before goes at once
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setText (juce::String (value()), false);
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

std::optional<int> NumField::parseTyped (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    long long magnitude = 0;
    bool anyDigit = false;
    while (*p >= '0' && *p <= '9')
    {
        anyDigit = true;
        magnitude = std::min (magnitude * 10 + (p.getAndAdvance() - '0'), (long long) INT_MAX + 1);
    }
    if (! anyDigit)
        return std::nullopt;
    return (int) std::clamp (negative ? -magnitude : magnitude, (long long) INT_MIN, (long long) INT_MAX);
}

void NumField::commitTyped()
{
    if (textEditor == nullptr || editorClosing)
        return;
    editorClosing = true;
    // Text that holds no number leaves the value as it was.
    if (const auto typed = parseTyped (textEditor->getText()))
        apply (*typed);
    removeEditor();
}

void NumField::removeEditor()
{
    editorClosing = true;
    if (textEditor == nullptr)
        return;
    // The editor is usually running the callback that got here: it goes once
    // that has returned, unless a newer editor has taken its place by then.
    juce::MessageManager::callAsync ([self = SafePointer<NumField> (this), editor = textEditor.get()] {
        if (self != nullptr && self->textEditor.get() == editor)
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
