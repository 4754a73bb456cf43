#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::fs::ui
{

// One drawing layer of an animated view. A view stacks two over its whole
// bounds: a static one buffered to an image, redrawn only when the view asks
// (its data changed), and a live one above it whose small regions the view's
// timer repaints. Layers take no clicks, so the mouse reaches the view.
class Layer : public juce::Component
{
public:
    Layer();

    void paint (juce::Graphics& g) override;

    std::function<void (juce::Graphics&)> onPaint;
};

// Adds an animated view's two layers to it: the static one, buffered to an
// image, first; the live one on top. Each paints through its own callback.
void stackLayers (juce::Component& view, Layer& staticLayer, std::function<void (juce::Graphics&)> paintStatic,
                  Layer& liveLayer, std::function<void (juce::Graphics&)> paintLive);

} // namespace qx::fs::ui
