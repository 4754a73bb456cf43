#include "EgView.h"

#include "editor/widgets/PlayedVoice.h"
#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "LcdGlass.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{
namespace
{

// The plot sits 16 px in from the sides, below a title row, 12 px above the
// bottom.
constexpr float sideMargin = 16.0f;
constexpr float plotTop = 30.0f;
// A press this close to a point takes it.
constexpr float grabRadius = 9.0f;
constexpr float dotPitch = 1.6f;

} // namespace

EgView::EgView (VORELProcessor& processor, EgModel m) : proc (processor), model (std::move (m))
{
    setRepaintsOnMouseActivity (true);
}

EgView::Plot EgView::plot() const
{
    Plot p;
    p.width = std::max ((float) getWidth() - 2.0f * sideMargin, 0.0f);
    p.height = std::max (std::max ((float) getHeight() - 24.0f, 0.0f) - 18.0f, 0.0f);
    p.sustain = model.sustainIndex >= 0 ? 0.14f * p.width : 0.0f;
    p.segment = (p.width - p.sustain) / (float) model.segments;
    return p;
}

std::vector<juce::Point<float>> EgView::pointsOf (const qx::fs::VoiceData& voice, const Plot& area) const
{
    std::vector<juce::Point<float>> pts;
    if (area.empty())
        return pts;

    const auto y = [this, &area] (int level) {
        const float f = model.bipolar ? ((float) level + 50.0f) / 100.0f : (float) level / 99.0f;
        return plotTop + area.height - f * area.height;
    };
    pts.reserve ((size_t) model.segments + 1);
    pts.emplace_back (sideMargin, y (model.getStart (voice)));
    float x = sideMargin;
    for (int i = 0; i < model.segments; ++i)
    {
        // Even a time of 0 keeps 8 % of a segment, so no two points coincide.
        x += ((float) model.getTime (voice, i) * 0.92f / 99.0f + 0.08f) * area.segment;
        if (model.sustainIndex >= 0 && i == model.sustainIndex + 1)
            x += area.sustain;
        pts.emplace_back (x, y (model.getLevel (voice, i)));
    }
    return pts;
}

std::vector<juce::Point<float>> EgView::points() const
{
    const auto area = plot();
    return readPlayedVoice (proc, [this, &area] (const qx::fs::VoiceData& voice) { return pointsOf (voice, area); });
}

int EgView::pointAt (juce::Point<float> position) const
{
    // From the last point down: where points overlap the later one wins.
    const auto pts = points();
    for (int i = (int) pts.size() - 1; i >= 0; --i)
        if (pts[(size_t) i].getDistanceFrom (position) < grabRadius)
            return i;
    return -1;
}

juce::String EgView::readout (const qx::fs::VoiceData& voice, int p) const
{
    if (p == 0)
    {
        // Only the pitch envelope has a start level of its own (L0); the
        // others start from L4 or from a fixed level.
        const bool ownStart = model.bipolar && model.segments == 4 && model.setStart != nullptr;
        return juce::String (ownStart ? "L0 " : "L4 ") + juce::String (model.getStart (voice));
    }
    return "T" + juce::String (p) + " " + juce::String (model.getTime (voice, p - 1)) + "  L" + juce::String (p) + " "
           + juce::String (model.getLevel (voice, p - 1));
}

void EgView::paint (juce::Graphics& g)
{
    drawLcdGlass (g, getLocalBounds());

    const auto area = plot();
    const int shown = dragPoint >= 0 ? dragPoint : hoverPoint;
    std::vector<juce::Point<float>> pts;
    juce::String text;
    readPlayedVoice (proc, [&] (const qx::fs::VoiceData& voice) {
        pts = pointsOf (voice, area);
        if (shown >= 0 && shown < (int) pts.size())
            text = readout (voice, shown);
    });
    // Too small for a plot: the glass alone.
    if (pts.empty())
        return;

    const juce::Colour ink (col::ink);
    if (model.bipolar)
    {
        g.setColour (juce::Colour (0x2e1c290bu));
        g.fillRect (juce::Rectangle<float> (sideMargin, std::trunc (plotTop + area.height / 2.0f), area.width, 1.0f));
    }
    const int sustainPoint = model.sustainIndex + 1;
    if (model.sustainIndex >= 0)
    {
        g.setColour (juce::Colour (0x141c290bu));
        g.fillRect (juce::Rectangle<float> (pts[(size_t) sustainPoint].x, plotTop, area.sustain, area.height));
    }

    juce::Path curve;
    curve.startNewSubPath (pts[0]);
    for (int k = 1; k < (int) pts.size(); ++k)
    {
        curve.lineTo (pts[(size_t) k]);
        if (model.sustainIndex >= 0 && k == sustainPoint)
            curve.lineTo (pts[(size_t) k].x + area.sustain, pts[(size_t) k].y);
    }
    g.setColour (ink);
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (int k = 0; k < (int) pts.size(); ++k)
    {
        const bool big = k == shown;
        const float side = big ? 9.0f : 6.0f;
        const auto handle = juce::Rectangle<float> (side, side).withCentre (pts[(size_t) k]);
        g.setColour (big ? ink : juce::Colour (col::lcdHi));
        g.fillRect (handle);
        g.setColour (ink);
        g.drawRect (handle, 1.5f);
    }

    dotText (g, model.title, 10.0f, 8.0f, dotPitch, ink, false, 999);
    if (text.isNotEmpty())
        dotText (g, text, ((float) getWidth() - 10.0f) - 6.0f * dotPitch * (float) text.length(), 8.0f, dotPitch, ink, false, 999);
}

void EgView::mouseMove (const juce::MouseEvent& e)
{
    const int p = pointAt (e.position);
    if (p != hoverPoint)
    {
        hoverPoint = p;
        repaint();
    }
}

void EgView::mouseEnter (const juce::MouseEvent&)
{
    showHelp (*this, model.title + ": drag a point (left/right = time, up/down = level)");
}

void EgView::mouseExit (const juce::MouseEvent&)
{
    hoverPoint = -1;
    repaint();
    showHelp (*this, {});
}

void EgView::mouseDown (const juce::MouseEvent& e)
{
    dragPoint = pointAt (e.position);
    if (dragPoint < 0)
        return;
    readPlayedVoice (proc, [this] (const qx::fs::VoiceData& voice) {
        dragStartTime = dragPoint == 0 ? 0 : model.getTime (voice, dragPoint - 1);
        dragStartLevel = dragPoint == 0 ? model.getStart (voice) : model.getLevel (voice, dragPoint - 1);
    });
}

void EgView::mouseDrag (const juce::MouseEvent& e)
{
    const auto area = plot();
    // No plot to measure the drag against (the view shrank below its margins
    // since the press), or a point the current model does not have.
    if (dragPoint < 0 || dragPoint > model.segments || area.empty())
        return;

    const int lo = model.levelMin(), hi = model.levelMax();
    const float range = model.bipolar ? 100.0f : 99.0f;
    // A drag over the full plot height covers the whole level range; one
    // segment's width changes a time by 59.4 steps. Always measured from the
    // press, so the values never drift and return with the mouse.
    const int dl = (int) std::round (-(float) e.getDistanceFromDragStartY() / area.height * range);
    const int dt = (int) std::round ((float) e.getDistanceFromDragStartX() / (area.width / (float) model.segments) * 99.0f * 0.6f);
    const int p = dragPoint;
    const int level = std::clamp (dragStartLevel + dl, lo, hi);
    const int time = std::clamp (dragStartTime + dt, 0, 99);

    const SafePointer<EgView> self (this);
    const bool changed = proc.editVoiceWith ([this, p, level, time] (qx::fs::VoiceData& voice) {
        if (p == 0)
        {
            if (model.setStart == nullptr)
                return false;
            const int before = model.getStart (voice);
            model.setStart (voice, level);
            return model.getStart (voice) != before;
        }
        const int i = p - 1;
        const int timeBefore = model.getTime (voice, i), levelBefore = model.getLevel (voice, i);
        model.setTime (voice, i, time);
        if (model.setLevel != nullptr)
            model.setLevel (voice, i, level);
        return model.getTime (voice, i) != timeBefore || model.getLevel (voice, i) != levelBefore;
    });
    if (self == nullptr)
        return;
    if (changed)
    {
        // The LCD's value cells are few: the point goes with the title.
        const auto flash = readPlayedVoice (proc, [this, p] (const qx::fs::VoiceData& voice) {
            if (p == 0)
                return std::pair<juce::String, juce::String> (model.title, readout (voice, 0));
            return std::pair<juce::String, juce::String> (model.title + " " + juce::String (p),
                                                         "T" + juce::String (model.getTime (voice, p - 1)) + " L"
                                                             + juce::String (model.getLevel (voice, p - 1)));
        });
        showLcd (*this, flash.first, flash.second);
    }
    repaint();
}

void EgView::mouseUp (const juce::MouseEvent&)
{
    dragPoint = -1;
    repaint();
}

} // namespace qx::fs::ui
