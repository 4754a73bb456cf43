#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qx::fs::ui
{

// A question laid over the whole editor rather than in a window of its own
// (a plugin's editor lives inside the host's window): a veil that takes every
// click, and in its middle a panel with a title, a message and two answers.
// The first answer is the one that acts (Overwrite), the second the one that
// keeps things as they are (Cancel): Return and Escape both give the second,
// so a key pressed out of habit never destroys anything; acting takes a
// click on its button. The answer is given once,
// after which the question hides; whoever holds it deletes it, and a question
// deleted unanswered gives no answer.
class QuestionBox : public juce::Component
{
public:
    QuestionBox (const juce::String& title, const juce::String& message, const juce::String& yes,
                 const juce::String& no, std::function<void (bool yes)> onAnswer);

    // Shows a new question over parent, in place of the one slot holds.
    static QuestionBox& ask (std::unique_ptr<QuestionBox>& slot, juce::Component& parent, const juce::String& title,
                             const juce::String& message, const juce::String& yes, const juce::String& no,
                             std::function<void (bool yes)> onAnswer);

    void answer (bool yes);

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Keeps covering the editor when the window is resized.
    void parentSizeChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    const juce::String title, message;
    juce::TextButton yesButton, noButton;
    juce::Rectangle<int> panel;

private:
    std::function<void (bool)> onAnswer;
};

} // namespace qx::fs::ui
