#include "StandaloneWindowLimits.h"

#include "StandaloneSize.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

using Box = juce::Rectangle<int>;

// v moved into lo..hi; lo wins where the range is empty.
int within (int v, int lo, int hi)
{
    return std::max (lo, std::min (v, hi));
}

// Whether r reaches past no side of area further than was did: a window
// partly off the area may shrink, or grow inwards, but no further out.
bool noFurtherOff (const Box& r, const Box& was, const Box& area)
{
    return area.getX() - r.getX() <= std::max (0, area.getX() - was.getX())
           && area.getY() - r.getY() <= std::max (0, area.getY() - was.getY())
           && r.getRight() - area.getRight() <= std::max (0, was.getRight() - area.getRight())
           && r.getBottom() - area.getBottom() <= std::max (0, was.getBottom() - area.getBottom());
}

int between (int from, int to, double t)
{
    return from + juce::roundToInt ((to - from) * t);
}

// Owns the rule and lets it go with the window: the window holds it only by
// a pointer, and its border asks it until the window is deleted.
class Holder : private juce::ComponentListener
{
public:
    Holder (juce::DocumentWindow& w, juce::ComponentBoundsConstrainer& framework) : window (w), limits (w, framework)
    {
        window.addComponentListener (this);
        window.setConstrainer (&limits);
    }

private:
    void componentBeingDeleted (juce::Component&) override
    {
        window.removeComponentListener (this);
        delete this;
    }

    juce::DocumentWindow& window;
    StandaloneWindowLimits limits;
};

} // namespace

StandaloneWindowLimits::StandaloneWindowLimits (juce::DocumentWindow& w, juce::ComponentBoundsConstrainer& f)
    : window (w), framework (f)
{
}

void StandaloneWindowLimits::resizeStart()
{
    framework.resizeStart();
}

void StandaloneWindowLimits::resizeEnd()
{
    framework.resizeEnd();
}

void StandaloneWindowLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                          const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                          bool right)
{
    const auto asked = bounds;
    framework.checkBounds (bounds, previous, limits, top, left, bottom, right);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (previous);
    if (display == nullptr)
        return;
    const auto area = freeArea (*display);

    // The title bar's place in the bounds, which hold the frame a window
    // manager may draw around the window as well; the same while the
    // window is resized.
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto drawn = peer->getFrameSizeIfPresent())
            frame = *drawn;
    const auto bar = window.getTitleBarArea() + juce::Point<int> (frame.getLeft(), frame.getTop());
    const int barRight = window.getWidth() + frame.getLeftAndRight() - bar.getRight();
    const auto titleBar = [&] (const Box& r) {
        return Box (r.getX() + bar.getX(), r.getY() + bar.getY(), r.getWidth() - bar.getX() - barRight, bar.getHeight());
    };

    if (! (top || left || bottom || right))
    {
        // A move keeps the size: only the place is held.
        bounds.setPosition (within (bounds.getX(), area.getX() - bar.getX(), area.getRight() - bounds.getWidth() + barRight),
                            within (bounds.getY(), area.getY() - bar.getY(), area.getBottom() - bar.getBottom()));
        return;
    }

    const auto allowed = [&] (const Box& r) { return area.contains (titleBar (r)) && noFurtherOff (r, previous, area); };
    if (allowed (bounds))
        return;
    // Back along the drag to the farthest point allowed. Each try goes
    // through the framework's rule, which decides the editor's proportion
    // and limits and which edges stay put: the search needs none of it.
    auto best = previous;
    double reached = 0.0, refused = 1.0;
    for (int i = 0; i < 16; ++i)
    {
        const double t = 0.5 * (reached + refused);
        auto tried = Box::leftTopRightBottom (between (previous.getX(), asked.getX(), t),
                                              between (previous.getY(), asked.getY(), t),
                                              between (previous.getRight(), asked.getRight(), t),
                                              between (previous.getBottom(), asked.getBottom(), t));
        framework.checkBounds (tried, previous, limits, top, left, bottom, right);
        if (allowed (tried))
        {
            reached = t;
            best = tried;
        }
        else
        {
            refused = t;
        }
    }
    bounds = best;
}

void keepStandaloneTitleBarOnScreen()
{
    auto* window = standaloneWindow();
    auto* framework = window != nullptr ? window->getConstrainer() : nullptr;
    if (framework == nullptr || dynamic_cast<StandaloneWindowLimits*> (framework) != nullptr)
        return;
    new Holder (*window, *framework);
}

} // namespace qx::fs::ui
