#include "FileDrop.h"

#include "VORELEditor.h"
#include "processor/VORELProcessor.h"
#include "processor/analysis/AudioFileInput.h"

#include <vector>

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

struct DropKind
{
    const char* ending;
    bool sysex;
};

constexpr juce::uint8 dropWashAlpha = 0x1c;

// The sysex endings, then every recording the analysis reads.
const std::vector<DropKind>& dropKinds()
{
    static const auto kinds = [] {
        std::vector<DropKind> k { { ".syx", true }, { ".mid", true } };
        for (const auto& ending : qx::fs::recordingExtensions())
            k.push_back ({ ending.toRawUTF8(), false });
        return k;
    }();
    return kinds;
}

const DropKind* kindOf (const juce::String& name)
{
    for (const auto& kind : dropKinds())
        if (name.endsWithIgnoreCase (kind.ending))
            return &kind;
    return nullptr;
}

} // namespace

bool isDroppable (const juce::String& name)
{
    return kindOf (name) != nullptr;
}

bool isSysexDrop (const juce::String& name)
{
    const auto* kind = kindOf (name);
    return kind != nullptr && kind->sysex;
}

juce::String firstDroppable (const juce::StringArray& names)
{
    for (const auto& name : names)
        if (isDroppable (name))
            return name;
    return {};
}

juce::String nothingDroppableMessage()
{
    juce::StringArray endings;
    for (const auto& kind : dropKinds())
        endings.add (kind.ending);
    const auto last = endings[endings.size() - 1];
    endings.remove (endings.size() - 1);
    return "Nothing to open: drop a " + endings.joinIntoString (", ") + " or " + last + " file";
}

} // namespace qx::fs::ui

bool VORELEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Any file: one of a kind VOREL does not read is taken too, so that the
    // drop can say which kinds it reads rather than come to nothing.
    return ! files.isEmpty();
}

void VORELEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    // Only a file that will open shows the window as its target.
    dropTarget = qx::fs::ui::firstDroppable (files).isNotEmpty();
    repaint();
}

void VORELEditor::fileDragExit (const juce::StringArray&)
{
    dropTarget = false;
    repaint();
}

void VORELEditor::paintOverChildren (juce::Graphics& g)
{
    if (! dropTarget)
        return;
    // A green frame round the whole window over a faint wash: the window is
    // one target, wherever the file lands.
    const auto area = getLocalBounds().toFloat();
    const float line = std::max (3.0f, (float) getWidth() / (float) canvasWidth * 4.0f);
    const juce::Colour green (qx::fs::ui::col::green);
    g.setColour (green.withAlpha (qx::fs::ui::dropWashAlpha));
    g.fillRect (area);
    g.setColour (green);
    g.drawRect (area, line);
}

void VORELEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dropTarget = false;
    repaint();
    if (files.isEmpty())
        return;

    // Other files may come first in a drop (a text file dragged along).
    const auto name = qx::fs::ui::firstDroppable (files);
    if (name.isEmpty())
    {
        proc.setStatus (qx::fs::ui::nothingDroppableMessage(), true);
        return;
    }

    const juce::File file (name);
    if (qx::fs::ui::isSysexDrop (name))
    {
        // Read on the worker thread; the list of imported voices follows
        // when the result is in.
        proc.importSyxAsync (file, [editor = juce::Component::SafePointer<VORELEditor> (this)] {
            if (editor != nullptr)
                editor->utilityPage.refresh();
        });
        return;
    }

    proc.analyzeAudioAsync (file);
    showPage (4);
}
