#include "editor/window/VORELEditor.h"

#include "processor/VORELProcessor.h"

// The processor declares its editor factory but knows nothing of the editor:
// the window layer defines it, so every include points from the editor down.
juce::AudioProcessorEditor* VORELProcessor::createEditor()
{
    return new VORELEditor (*this);
}
