/*
 * Shows one picture unscaled in a scrolling viewport above a caption strip. show stores the
 * picture and caption, then resized fits the canvas to them, and the canvas centres the picture
 * when it paints. Clicks on the canvas and on the view itself both end in onClose.
 */
#include "manual/PictureView.h"

namespace qx::manual
{
namespace
{
constexpr int hintHeight = 30;
}

PictureView::PictureView (const Theme& t) : theme (t)
{
    canvas.outline = theme.line;
    // The canvas is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent (&canvas, false);
    viewport.setScrollBarsShown (true, true);
    addAndMakeVisible (viewport);
    canvas.onClick = [this] {
        if (onClose != nullptr)
            onClose();
    };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PictureView::show (const juce::Image& picture, const juce::String& text)
{
    canvas.image = picture;
    caption = text;
    // Called directly because a new picture changes the canvas size even when the view's own
    // bounds stay the same.
    resized();
    viewport.setViewPosition (0, 0);
    repaint();
}

void PictureView::resized()
{
    auto area = getLocalBounds();
    area.removeFromBottom (hintHeight);
    viewport.setBounds (area);
    // A picture smaller than the view stands in its middle.
    const auto w = std::max (canvas.image.getWidth(), viewport.getMaximumVisibleWidth());
    // The canvas is never smaller than the visible area, which leaves room for centring and lets
    // clicks beside the picture reach it.
    const auto h = std::max (canvas.image.getHeight(), viewport.getMaximumVisibleHeight());
    canvas.setSize (w, h);
}

void PictureView::paint (juce::Graphics& g)
{
    g.fillAll (theme.background);
    g.setColour (theme.dim);
    g.setFont (juce::Font (13.0f));
    g.drawFittedText (caption, getLocalBounds().removeFromBottom (hintHeight).reduced (36, 0),
                      juce::Justification::centredLeft, 1);
}

void PictureView::Canvas::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;
    // A 400 pixel wide picture on a 1000 pixel canvas starts at x 300.
    const auto x = std::max (0, (getWidth() - image.getWidth()) / 2);
    const auto y = std::max (0, (getHeight() - image.getHeight()) / 2);
    g.setOpacity (1.0f);
    g.drawImageAt (image, x, y);
    g.setColour (outline);
    g.drawRect (x, y, image.getWidth(), image.getHeight(), 1);
}

void PictureView::Canvas::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onClick != nullptr)
        onClick();
}

// Handles clicks outside the canvas, such as on the caption strip.
void PictureView::mouseUp (const juce::MouseEvent& e)
{
    // A drag on a scrollbar is not a click on the picture.
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    if (onClose != nullptr)
        onClose();
}

} // namespace qx::manual
