#include "ViewRig.h"
#include "editor/support/AudioRuns.h"
#include "editor/pages/views/ScopeView.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorel::test;

namespace
{

constexpr int viewW = 772, viewH = 272; // the Play page's view

// The ring as the audio thread would leave it after a steady sine.
void fillRing (VORELProcessor& p, double hz, float amplitude, double rate)
{
    for (int i = 0; i < VORELProcessor::scopeSize; ++i)
        p.scopeBuffer[(size_t) i].store (amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    p.scopeWritePos.store (1234);
}

// The x of the curve's highest point, the left-most column on a tie.
int peakColumn (const juce::Image& image, int left, int right, int top, int bottom)
{
    int bestX = -1, bestY = bottom;
    for (int x = left; x < right; ++x)
        for (int y = top; y < bestY; ++y)
            if (inked (image.getPixelAt (x, y), 0.3f))
            {
                bestX = x;
                bestY = y;
                break;
            }
    return bestX;
}

} // namespace

// A 1500 Hz sine at -12 dB sits on a bin of the 4096-point transform at
// 48 kHz; its peak is drawn at 1500 Hz on the 40 Hz to 16 kHz axis.
TEST (ScopeView, ASineInTheScopeRingPeaksAtItsFrequency)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorRig rig (512, rate);
        rig.p().setRateAndBufferSizeDetails (rate, 512); // as a host does before it prepares
        const double hz = rate * 128.0 / 4096.0;
        fillRing (rig.p(), hz, 0.25f, rate);

        qx::fs::ui::ScopeView view (rig.p());
        view.setSize (viewW, viewH);
        audioRuns (rig.p());
        for (int tick = 0; tick < 8; ++tick)
            view.timerCallback();
        const auto image = render (view);

        // The plot: x from 16 across width - 32, y from 30 to height - 26.
        const float plotW = viewW - 32.0f;
        const float expected = 16.0f + std::log2 ((float) hz / 40.0f) * plotW / std::log2 (16000.0f / 40.0f);
        const int found = peakColumn (image, 16, 16 + (int) plotW, 31, viewH - 26);
        EXPECT_NEAR ((float) found, expected, 1.0f);
    }
}

TEST (ScopeView, AChordsSpectrumThroughTheProcessor)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Formant Strings");
    rig.hold ({ 48, 55, 60, 64 }, 40);

    qx::fs::ui::ScopeView view (rig.p());
    view.setSize (viewW, viewH);
    for (int tick = 0; tick < 8; ++tick)
    {
        rig.process();
        view.timerCallback();
    }
    const auto image = render (view);
    saveViewPicture (image, "scope-chord-formant-strings");
    EXPECT_GT (peakColumn (image, 16, viewW - 16, 31, viewH - 26), 16);
}

// With no sound every level sinks to the floor; then the view stops asking
// for repaints. No tick allocates, sounding or silent.
TEST (ScopeView, SilenceSinksToTheFloorAndTicksAllocateNothing)
{
    ProcessorRig rig;
    fillRing (rig.p(), 1500.0, 0.5f, 48000.0);
    qx::fs::ui::ScopeView view (rig.p());
    view.setSize (viewW, viewH);
    audioRuns (rig.p());
    view.timerCallback();

    {
        ScopedAllocationCount count;
        view.timerCallback();
        EXPECT_EQ (count.allocations(), 0u);
    }

    for (auto& s : rig.p().scopeBuffer)
        s.store (0.0f);
    audioRuns (rig.p()); // the ring falls silent while audio runs on
    int ticks = 0;
    while (! view.wasSilent && ticks < 200)
    {
        view.timerCallback();
        ++ticks;
    }
    EXPECT_TRUE (view.wasSilent);
    // From about -2 dB, 18 % of the way to -140 dB a tick: six ticks to -89.
    EXPECT_NEAR (ticks, 6, 1);
    for (auto level : view.levels)
        ASSERT_GE (level, -90.0f);
    view.timerCallback();
    EXPECT_EQ (*std::max_element (view.levels.begin(), view.levels.end()), -90.0f);
}
