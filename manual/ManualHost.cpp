#include "manual/ManualHost.h"

#include "manual/Embedded.h"

namespace qx::manual
{

ManualHost::ManualHost() : alive (std::make_shared<bool> (true))
{
}

ManualHost::~ManualHost()
{
    alive.reset();
    view.reset();
}

void ManualHost::open (juce::Component& parent, const Theme& theme)
{
    if (view != nullptr)
        return;

    auto opened = makeEmbedded (theme);
    opened->onClose = [this, token = std::weak_ptr<bool> (alive)] {
        juce::MessageManager::callAsync ([this, token] {
            if (token.lock() != nullptr)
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
    closing.reset();
    if (onOpenChanged != nullptr)
        onOpenChanged (false);
}

} // namespace qx::manual
