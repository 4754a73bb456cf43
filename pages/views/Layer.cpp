/*
 * Delegates its painting to onPaint and lets mouse clicks pass through.
 */
#include "pages/views/Layer.h"

namespace qx::fs::ui
{

Layer::Layer()
{
    setInterceptsMouseClicks (false, false);
}

void Layer::paint (juce::Graphics& g)
{
    if (onPaint)
        onPaint (g);
}

} // namespace qx::fs::ui
