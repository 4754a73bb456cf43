#include "StandaloneSize.h"

#include "VORELEditor.h"
#include "WorkArea.h"
#include "processor/VORELProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>
// The framework's standalone window and plugin holder, header only.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

constexpr const char* widthKey = "editorWidth";
constexpr const char* folderKeyPrefix = "lastFolder_";

juce::PropertySet* settings()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? holder->settings.get() : nullptr;
}

} // namespace

juce::DocumentWindow* standaloneWindow()
{
    // The framework's standalone window is on the desktop while it builds
    // the editor.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window;
    return nullptr;
}

juce::Rectangle<int> freeArea (const juce::Displays::Display& display)
{
    // The framework's own free area is the whole screen on Linux.
    auto area = display.userArea;
    if (const auto work = desktopWorkArea())
    {
        const auto published = juce::Desktop::getInstance().getDisplays().physicalToLogical (
            juce::Rectangle<int> (work->x, work->y, work->width, work->height), &display);
        if (const auto both = area.getIntersection (published); ! both.isEmpty())
            area = both;
    }
    return area;
}

namespace
{

// The widest editor whose window fits the main display's free area. The
// window is not resizable yet while it builds the editor; once it holds a
// resizable editor the framework frames it with a 4-pixel border, which it
// has to leave room for already.
int widthThatFits()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return VORELEditor::canvasWidth;

    constexpr int resizableFrame = 4;
    auto area = freeArea (*display).reduced (resizableFrame);
    if (auto* window = standaloneWindow())
        area.removeFromTop (window->getTitleBarHeight());
    return std::min (area.getWidth(), area.getHeight() * VORELEditor::canvasWidth / VORELEditor::canvasHeight);
}

// The framework places its window while building it, before it gives it
// the frame a resizable editor needs: the window then grows by that frame
// and, as large as the screen allows, its bottom edge and the resize corner
// would lie off the screen. It is placed again as it first shows, and then
// lets go.
class FitWhenShown : private juce::ComponentListener
{
public:
    static void attach (juce::Component& window) { new FitWhenShown (window); }

private:
    explicit FitWhenShown (juce::Component& w) : window (w) { window.addComponentListener (this); }

    void componentVisibilityChanged (juce::Component& c) override
    {
        if (! c.isVisible())
            return;
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (c.getBounds()))
        {
            const auto area = freeArea (*display);
            const auto b = c.getBounds();
            c.setTopLeftPosition (std::clamp (b.getX(), area.getX(), std::max (area.getX(), area.getRight() - b.getWidth())),
                                  std::clamp (b.getY(), area.getY(), std::max (area.getY(), area.getBottom() - b.getHeight())));
        }
        letGo();
    }

    void componentBeingDeleted (juce::Component&) override { letGo(); }

    void letGo()
    {
        window.removeComponentListener (this);
        delete this;
    }

    juce::Component& window;
};

} // namespace

void fitStandaloneWindowWhenShown()
{
    // An editor made again in a window already shown (the framework's reset
    // to the default state) leaves the window where the user put it.
    if (auto* window = standaloneWindow(); window != nullptr && ! window->isVisible())
        FitWhenShown::attach (*window);
}

int standaloneOpeningWidth (int minWidth, int maxWidth)
{
    int width = VORELEditor::canvasWidth;
    if (auto* props = settings())
        width = props->getIntValue (widthKey, width);
    return std::clamp (std::min (width, widthThatFits()), minWidth, maxWidth);
}

int widestOnScreen (int minWidth, int maxWidth)
{
    // Without a display there is no screen to keep within.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return maxWidth;
    return std::clamp (widthThatFits(), minWidth, maxWidth);
}

std::optional<juce::Rectangle<int>> standaloneEditorRoom (const juce::Component& editor)
{
    auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (editor.getTopLevelComponent());
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return std::nullopt;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr)
        return std::nullopt;

    // What the window puts around the editor: the frame a window manager
    // draws, if it draws one, the title bar and borders, and above the
    // editor the framework's notice of a muted input when it shows. Taken
    // from the window's make-up, not from the sizes of the moment: while
    // the window's edge is dragged it is resized before the editor is.
    auto around = window->getContentComponentBorder();
    if (const auto frame = peer->getFrameSizeIfPresent())
        around = around.addedTo (*frame);
    around.setTop (around.getTop() + editor.getY());
    around.setLeft (around.getLeft() + editor.getX());
    return around.subtractedFrom (freeArea (*display));
}

void rememberStandaloneWidth (int width)
{
    if (auto* props = settings())
        props->setValue (widthKey, width);
}

void restoreStandaloneFolders (VORELProcessor& proc)
{
    auto* props = settings();
    if (props == nullptr)
        return;
    for (const auto& key : props->getAllProperties().getAllKeys())
        if (key.startsWith (folderKeyPrefix))
            proc.setLastFolder (key.fromFirstOccurrenceOf (folderKeyPrefix, false, false), juce::File (props->getValue (key)));
}

void keepStandaloneFolders (const VORELProcessor& proc)
{
    auto* props = settings();
    if (props == nullptr)
        return;
    const auto folders = proc.copyLastFolders();
    for (const auto& kind : folders.getAllKeys())
        props->setValue (folderKeyPrefix + kind, folders[kind]);
}

} // namespace qx::fs::ui
