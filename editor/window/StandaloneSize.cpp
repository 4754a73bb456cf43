#include "StandaloneSize.h"

#include "VORELEditor.h"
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

juce::StandaloneFilterWindow* standaloneWindow()
{
    // The framework's standalone window is on the desktop while it builds
    // the editor.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window;
    return nullptr;
}

juce::PropertySet* settings()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? holder->settings.get() : nullptr;
}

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
    auto area = display->userArea.reduced (resizableFrame);
    if (auto* window = standaloneWindow())
        area.removeFromTop (window->getTitleBarHeight());
    return std::min (area.getWidth(), area.getHeight() * VORELEditor::canvasWidth / VORELEditor::canvasHeight);
}

} // namespace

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
