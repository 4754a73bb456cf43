/*
 * Shows the algorithm in two stacked layers, the graph with its texts below and the level bars
 * above. The timer compares the processor's published operator levels with those last drawn, keeps
 * the ones that visibly move a bar and invalidates their strips; paintLive then draws from the
 * kept levels. Bars and clicks take their coordinates from geometry(), rebuilt on demand so that
 * it follows the current size and algorithm. A click stores the selection, tells the owner and
 * repaints both layers.
 */
#include "AlgoView.h"

#include "editor/widgets/PlayedVoice.h"
#include "core/dsp/Algorithm.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "AlgoLayout.h"
#include "DrawAlgorithm.h"
#include "editor/pages/LcdGlass.h"
#include "MeterScale.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qx::fs::ui
{

namespace
{
    constexpr int timerHz = 15;
    constexpr float textPitch = 2.0f; // 12 px a character
    constexpr float barWidth = 4.0f;
    constexpr float faintest = 0.002f; // a level at or below it draws no bar

    // How much of its box's height a level's bar fills, on the meters' scale.
    float barFill (float level)
    {
        const float v = std::clamp (level, 0.0f, 1.0f);
        return v <= faintest ? 0.0f : meterFill (v);
    }

    // "FB --", "FB OP1 3" for self-feedback, "FB 3-5 2" for operator 5 fed
    // back into operator 3.
    juce::String feedbackText (int algorithm, int feedback)
    {
        const auto& row = qx::fs::algorithm (algorithm);
        if (row.feedbackSrc < 0 || row.feedbackDst < 0)
            return "FB --";
        if (row.feedbackSrc == row.feedbackDst)
            return "FB OP" + juce::String (row.feedbackSrc + 1) + " " + juce::String (feedback);
        return "FB " + juce::String (row.feedbackDst + 1) + "-" + juce::String (row.feedbackSrc + 1) + " "
               + juce::String (feedback);
    }
}

AlgoView::AlgoView (VORELProcessor& p, bool isLive) : proc (p), live (isLive)
{
    stackLayers (*this, staticLayer, [this] (juce::Graphics& g) { paintStatic (g); }, liveLayer,
                 [this] (juce::Graphics& g) { paintLive (g); });
    // A view that is not live starts no timer here, and paintLive returns at once for it.
    if (live)
        startTimerHz (timerHz);
}

juce::Rectangle<float> AlgoView::graphArea() const
{
    // Leaves 18 px at each side, 36 above for the texts and 30 below: a 300 x 200 view gives a 264
    // x 134 graph. The sizes stop at zero in a tiny view.
    return { 18.0f, 36.0f, std::max ((float) getWidth() - 36.0f, 0.0f), std::max ((float) getHeight() - 66.0f, 0.0f) };
}

AlgoGeometry AlgoView::geometry() const
{
    // Must use the same area and the same non-compact style as paintStatic, or bars and clicks
    // would miss the drawn boxes.
    return AlgoGeometry (graphArea(), editAlgorithm(), false);
}

int AlgoView::editAlgorithm() const
{
    return proc.readEditVoice ([] (const qx::fs::VoiceData& v) { return v.algorithm; });
}

void AlgoView::resized()
{
    // Both layers fill the view, so a rectangle in the view's coordinates can go to either layer
    // unchanged.
    staticLayer.setBounds (getLocalBounds());
    liveLayer.setBounds (getLocalBounds());
}

void AlgoView::paintStatic (juce::Graphics& g)
{
    // The lambda returns the whole voice by value, so the graph and both texts come from one
    // snapshot.
    const auto voice = readPlayedVoice (proc, [] (const qx::fs::VoiceData& v) { return v; });
    const float w = (float) getWidth();
    drawLcdGlass (g, getLocalBounds());
    drawAlgorithm (g, graphArea(), voice.algorithm, selectedOp, &voice, false);

    const auto ink = juce::Colour (col::ink);
    const int shown = std::clamp (voice.algorithm, 0, kNumAlgorithms - 1) + 1;
    dotText (g, "ALG " + juce::String (shown).paddedLeft ('0', 2), 12.0f, 10.0f, textPitch, ink, false, 999);
    const auto fb = feedbackText (voice.algorithm, voice.feedback);
    // Right-aligned by the text's length at 12 px a character: the 8 characters of "FB 3-5 2" take
    // 96 px and start at x = 192 in a 300 px wide view.
    dotText (g, fb, w - 12.0f - 6.0f * textPitch * (float) fb.length(), 10.0f, textPitch, ink, false, 999);
}

void AlgoView::paintLive (juce::Graphics& g)
{
    if (! live)
        return;
    const auto geo = geometry();
    for (int i = 0; i < 8; ++i)
    {
        const float fill = barFill (levels[(size_t) i]);
        if (fill <= 0.0f)
            continue;
        // The bar keeps 2 px clear at the top and bottom of the box: half fill in a 40 px box is
        // 18 px high.
        const float h = fill * std::max (geo.boxH - 4.0f, 0.0f);
        const auto box = geo.box (i);
        g.setColour (juce::Colour (i == selectedOp ? 0x66b3cd43u : 0x661c290bu));
        g.fillRect (juce::Rectangle<float> (box.getX() + 2.0f, box.getBottom() - 2.0f - h, barWidth, h));
    }
}

void AlgoView::timerCallback()
{
    // Once audio stopped nothing sounds, whatever was published last.
    const bool running = proc.isAudioRunning();
    std::optional<AlgoGeometry> geo; // only once a bar changes: a silent voice costs no more than the reads
    float pixels = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        const float now = running ? proc.opLevels[(size_t) i].load (std::memory_order_relaxed) : 0.0f;
        auto& shown = levels[(size_t) i];
        // Fills are compared, not raw levels, so changes below the faintest level count as no
        // change.
        const float drawnFill = barFill (shown), nowFill = barFill (now);
        if (nowFill == drawnFill)
            continue;
        if (! geo)
        {
            geo.emplace (geometry());
            pixels = std::max (geo->boxH - 4.0f, 0.0f) * juce::Component::getApproximateScaleFactorForComponent (this);
        }
        // A move too small to show leaves the kept level alone, so slow drifts add up against what
        // was last drawn until they do show.
        if (! meterMoves (drawnFill, nowFill, pixels))
            continue;
        shown = now;
        const auto box = geo->box (i);
        const int x0 = juce::roundToInt (box.getX() + 2.0f);
        const int y0 = juce::roundToInt (box.getY() + 2.0f);
        // One pixel more than the 4 px bar on each side, to cover what rounding the box's position
        // cuts off.
        const auto strip = juce::Rectangle<int>::leftTopRightBottom (x0 - 1, y0 - 1, x0 + 5,
                                                                     y0 + juce::roundToInt (geo->boxH - 4.0f) + 1)
                               .getIntersection (getLocalBounds());
        if (! strip.isEmpty())
            liveLayer.repaint (strip);
    }
}

void AlgoView::mouseDown (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    // With cells of 60 x 40 a click counts within 16 px of a centre. Staying below half a cell
    // keeps the circles of operators one cell apart from overlapping.
    const float reach = 0.4f * std::min (geo.cellW, geo.cellH);
    for (int i = 0; i < 8; ++i)
    {
        if (geo.centre (i).getDistanceFrom (e.position) < reach)
        {
            // Set before the callback, so that the owner already finds the new selection.
            selectedOp = i;
            if (onSelect)
                onSelect (i);
            staticLayer.repaint();
            liveLayer.repaint();
            return;
        }
    }
}

} // namespace qx::fs::ui
