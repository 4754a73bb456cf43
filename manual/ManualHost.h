#pragma once

#include "manual/ManualView.h"

#include <memory>

namespace qx::manual
{

// Shows the embedded manual over a parent component (the editor) and takes it
// away again: at once when the owner asks, on the next turn of the message
// loop when the viewer itself asks, so that it is never deleted from inside
// its own click or key handler; a viewer opened in the meantime stays.
class ManualHost
{
public:
    ManualHost();
    // Releases the liveness token first, so that a close still waiting in the
    // message queue does nothing, then deletes an open viewer without telling
    // onOpenChanged.
    ~ManualHost();

    // Does nothing while a viewer is open. A viewer opens in the language
    // the last one closed in, as long as the program runs.
    void open (juce::Component& parent, const Theme& theme);
    void close();

    std::function<void (bool open)> onOpenChanged;
    std::unique_ptr<ManualView> view;
    std::shared_ptr<bool> alive;

private:
    JUCE_DECLARE_NON_COPYABLE (ManualHost)
};

} // namespace qx::manual
