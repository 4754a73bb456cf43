#include "HostWindowOrder.h"

#include <algorithm>
#include <vector>

namespace
{

// The open editors of this process (every instance of the plug-in in a host
// shares the framework, and so its window list).
std::vector<juce::Component*>& openEditors()
{
    static std::vector<juce::Component*> editors;
    return editors;
}

bool isEditorWindow (const juce::Component* window)
{
    const auto& editors = openEditors();
    return std::any_of (editors.begin(), editors.end(),
                        [window] (const juce::Component* e) { return e->getTopLevelComponent() == window; });
}

} // namespace

HostWindowOrder::HostWindowOrder (juce::Component& editorToOrder) : editor (editorToOrder)
{
    openEditors().push_back (&editor);
    startTimerHz (30);
}

HostWindowOrder::~HostWindowOrder()
{
    auto& editors = openEditors();
    editors.erase (std::remove (editors.begin(), editors.end(), &editor), editors.end());
}

void HostWindowOrder::timerCallback()
{
    if (openEditors().size() < 2 || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    auto* window = editor.getTopLevelComponent();
    auto* peer = editor.getPeer();
    if (peer == nullptr || ! editor.isShowing())
        return;

    // Only other editors may lie above this one; a menu or a dialog stays on top.
    auto& desktop = juce::Desktop::getInstance();
    bool editorAbove = false;
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* other = desktop.getComponent (i);
        if (other == window)
            break;
        if (! other->isVisible())
            continue;
        if (! isEditorWindow (other))
            return;
        editorAbove = true;
    }

    if (editorAbove && pointerIsOverNativeWindow (peer->getNativeHandle()))
    {
        peer->handleBroughtToFront();
        // The other editor's control under the same spot lets go now.
        desktop.getMainMouseSource().triggerFakeMove();
    }
}
