/*
 * Passes a component's painting on to a callback, and puts two such components into a view from
 * back to front.
 */
#include "Layer.h"

namespace qx::fs::ui
{

Layer::Layer()
{
    setInterceptsMouseClicks (false, false);
}

void Layer::paint (juce::Graphics& g)
{
    // Calling an empty std::function throws, so a layer without a callback paints nothing.
    if (onPaint)
        onPaint (g);
}

void stackLayers (juce::Component& view, Layer& staticLayer, std::function<void (juce::Graphics&)> paintStatic,
                  Layer& liveLayer, std::function<void (juce::Graphics&)> paintLive)
{
    staticLayer.onPaint = std::move (paintStatic);
    liveLayer.onPaint = std::move (paintLive);
    staticLayer.setBufferedToImage (true);
    view.addAndMakeVisible (staticLayer);
    view.addAndMakeVisible (liveLayer);
}

} // namespace qx::fs::ui
