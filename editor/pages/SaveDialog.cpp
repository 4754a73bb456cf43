#include "SaveDialog.h"

#include "editor/widgets/FocusHandBack.h"

namespace qx::fs::ui
{

juce::Component::SafePointer<juce::AlertWindow> askPresetName (juce::Component& owner, const juce::String& initialName,
                                                                std::function<void (const juce::String& name)> done)
{
    auto* window = new juce::AlertWindow ("Save preset", "Name of the new user preset:",
                                          juce::MessageBoxIconType::NoIcon, &owner);
    // A window of its own: it takes the editor's look only when given it.
    window->setLookAndFeel (&owner.getLookAndFeel());
    window->addTextEditor ("name", initialName, {});
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The framework puts its buttons first in the focus order, so typing
    // would go nowhere and Return save the old name: the name field comes
    // first (it stands above them), whenever the window gets the focus, and
    // takes it with its text selected, so what is typed replaces it.
    auto* nameField = window->getTextEditor ("name");
    nameField->setExplicitFocusOrder (1);

    handFocusBackWhenGone (*window, owner);

    juce::Component::SafePointer<juce::AlertWindow> dialog (window);
    juce::Component::SafePointer<juce::Component> page (&owner);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([dialog, page, done = std::move (done)] (int result) {
                                 // Cancel and Escape ask for nothing; Save hands on
                                 // whatever was typed, an empty name included.
                                 if (page == nullptr || result != 1 || dialog == nullptr)
                                     return;
                                 // The dialog is deleted only after this call returns.
                                 done (dialog->getTextEditorContents ("name"));
                             }),
                             true);
    nameField->grabKeyboardFocus();
    nameField->selectAll();
    return dialog;
}

} // namespace qx::fs::ui
