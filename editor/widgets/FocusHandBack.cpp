#include "FocusHandBack.h"

namespace qx::fs::ui
{
namespace
{

// Watches the pop-up until it goes, then deletes itself.
class HandBack : private juce::ComponentListener
{
public:
    HandBack (juce::Component& p, juce::Component& o) : popup (p), owner (&o) { popup.addComponentListener (this); }

private:
    // Both come before the pop-up's window leaves the screen: while it still
    // holds the focus, the owner's window takes it, before the window system
    // hands it elsewhere. A call-out box is hidden first, a dialog deleted.
    void componentVisibilityChanged (juce::Component&) override
    {
        if (! popup.isVisible())
            handBack();
    }

    void componentBeingDeleted (juce::Component&) override
    {
        handBack();
        popup.removeComponentListener (this);
        delete this;
    }

    void handBack()
    {
        auto* from = popup.getPeer();
        auto* to = owner != nullptr && owner->isShowing() ? owner->getPeer() : nullptr;
        if (from != nullptr && to != nullptr && from != to && from->isFocused())
            to->grabFocus();
    }

    juce::Component& popup;
    juce::Component::SafePointer<juce::Component> owner;
};

} // namespace

void handFocusBackWhenGone (juce::Component& popup, juce::Component& owner)
{
    new HandBack (popup, owner);
}

} // namespace qx::fs::ui
