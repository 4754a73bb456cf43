#include "manual/ManualHost.h"

#include "manual/Embedded.h"

namespace qx::manual
{
namespace
{
// The language last read, for every viewer opened later while the program
// runs: a reader who switched to Spanish finds the manual in Spanish again.
// Empty until a viewer has closed. Message thread only.
juce::String& lastLanguage()
{
    static juce::String language;
    return language;
}
} // namespace

ManualHost::ManualHost() : alive (std::make_shared<bool> (true))
{
}

ManualHost::~ManualHost()
{
    alive.reset();
    if (view != nullptr)
        lastLanguage() = view->language;
    view.reset();
}

void ManualHost::open (juce::Component& parent, const Theme& theme)
{
    if (view != nullptr)
        return;

    auto opened = makeEmbedded (theme);
    if (lastLanguage().isNotEmpty())
        opened->setLanguage (lastLanguage());
    // The close waits for the viewer's own handler to return, and then closes
    // that viewer only: one opened meanwhile (the Manual button closes and
    // opens at once) stays open, even where it was made at the same address.
    opened->onClose = [this, token = std::weak_ptr<bool> (alive),
                       asking = juce::Component::SafePointer<ManualView> (opened.get())] {
        juce::MessageManager::callAsync ([this, token, asking] {
            if (token.lock() != nullptr && asking != nullptr && view.get() == asking.getComponent())
                close();
        });
    };

    parent.addAndMakeVisible (*opened);
    opened->setBounds (parent.getLocalBounds());
    // Off screen (a host that has not shown the editor yet) there is no focus to take.
    if (opened->isShowing())
        opened->grabKeyboardFocus();

    view = std::move (opened);
    if (onOpenChanged != nullptr)
        onOpenChanged (true);
}

void ManualHost::close()
{
    auto closing = std::move (view); // view is null before the viewer goes
    if (closing == nullptr)
        return; // a second posted close finds nothing left to close
    lastLanguage() = closing->language;
    closing.reset();
    if (onOpenChanged != nullptr)
        onOpenChanged (false);
}

} // namespace qx::manual
