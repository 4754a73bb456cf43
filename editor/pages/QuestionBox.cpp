/*
 * Lays a yes/no question over its parent and reports the choice through a callback. Both buttons
 * and the keyboard end in answer(), which hides the box before calling back. The box follows its
 * parent's size, and each resize recomputes the panel that painting and button placement share.
 */
#include "QuestionBox.h"

#include "editor/widgets/LookAndFeelFs.h"

namespace qx::fs::ui
{

namespace
{
    constexpr juce::uint32 veil = 0xa0000000;
    constexpr int panelWidth = 560, panelHeight = 190, pad = 20;
} // namespace

QuestionBox::QuestionBox (const juce::String& titleText, const juce::String& messageText, const juce::String& yes,
                          const juce::String& no, std::function<void (bool)> answered)
    : title (titleText), message (messageText), yesButton (yes), noButton (no), onAnswer (std::move (answered))
{
    setWantsKeyboardFocus (true);
    yesButton.onClick = [this] { answer (true); };
    noButton.onClick = [this] { answer (false); };
    addAndMakeVisible (yesButton);
    addAndMakeVisible (noButton);
}

QuestionBox& QuestionBox::ask (std::unique_ptr<QuestionBox>& slot, juce::Component& parent, const juce::String& title,
                               const juce::String& message, const juce::String& yes, const juce::String& no,
                               std::function<void (bool)> onAnswer)
{
    // Assigning to the slot deletes the question it held, whose callback then never runs. The slot
    // owns the new one, so the returned reference lasts only until the slot is reset or refilled.
    slot = std::make_unique<QuestionBox> (title, message, yes, no, std::move (onAnswer));
    parent.addAndMakeVisible (*slot);
    slot->setBounds (parent.getLocalBounds());
    // JUCE expects a component to be on screen when it grabs the focus, which a parent not yet
    // shown would prevent.
    if (slot->isShowing())
        slot->grabKeyboardFocus();
    return *slot;
}

void QuestionBox::answer (bool yes)
{
    setVisible (false);
    // Taken out first: the answer may ask the next question, replacing this one.
    if (auto answered = std::exchange (onAnswer, nullptr))
        answered (yes);
}

void QuestionBox::resized()
{
    panel = getLocalBounds().withSizeKeepingCentre (juce::jmin (panelWidth, getWidth()),
                                                    juce::jmin (panelHeight, getHeight()));
    auto buttons = panel.reduced (pad).removeFromBottom (30);
    noButton.setBounds (buttons.removeFromRight (120));
    buttons.removeFromRight (10);
    yesButton.setBounds (buttons.removeFromRight (120));
}

void QuestionBox::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void QuestionBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (veil));
    g.setColour (juce::Colour (col::panel));
    g.fillRoundedRectangle (panel.toFloat(), 6.0f);
    g.setColour (juce::Colour (col::border));
    g.drawRoundedRectangle (panel.toFloat().reduced (0.5f), 6.0f, 1.0f);

    auto text = panel.reduced (pad);
    g.setColour (juce::Colour (col::text));
    g.setFont (font (15.0f, true));
    g.drawText (title, text.removeFromTop (22), juce::Justification::centredLeft, true);
    text.removeFromTop (8);
    // Keeps the message clear of the button row, 30 high with a gap of 10: a full panel leaves 190
    // - 40 - 22 - 8 - 40 = 80 pixels for it.
    text.removeFromBottom (30 + 10);
    g.setColour (juce::Colour (col::dim));
    g.setFont (font (13.0f, false));
    g.drawFittedText (message, text, juce::Justification::topLeft, 5);
}

bool QuestionBox::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so JUCE offers them to the parent components.
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey)
        answer (false);
    else
        return false;
    return true;
}

} // namespace qx::fs::ui
