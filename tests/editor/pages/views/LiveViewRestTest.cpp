#include "ViewRig.h"
#include "editor/pages/views/AlgoView.h"
#include "editor/pages/views/ScopeView.h"

#include <gtest/gtest.h>

using namespace vorel::test;

// The algorithm graph's level bars and the output spectrum come to rest when
// what they show is silent or stopped: after a note's release has ended,
// and when the audio stops. Each view paints into a buffer that keeps what
// it painted and redraws only the areas the view repaints, as a window on
// screen does, so a bar or a curve the view forgot to take away stays in
// the picture.

namespace
{

// A view as a window shows it: its picture kept between frames, redrawn
// only where it asked for a repaint.
struct Screen : juce::Component
{
    explicit Screen (juce::Component& v) : view (v)
    {
        addAndMakeVisible (view);
        view.setBufferedToImage (true);
    }
    ~Screen() override { view.setBufferedToImage (false); }

    juce::Image frame()
    {
        setSize (view.getWidth(), view.getHeight());
        return render (*this);
    }

    juce::Component& view;
};

// Pixels of the picture that differ from its glass, grid and texts alone.
int residue (const juce::Image& shown, juce::Component& staticLayer)
{
    const auto still = render (staticLayer);
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != still.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

struct LiveViews
{
    LiveViews()
    {
        rig.loadFactoryPreset ("Res Brass"); // bars in several boxes
        // No reverb or chorus tail: the sound ends with its last voice.
        rig.set ("rev_send", 0.0f);
        rig.set ("var_send", 0.0f);
        algo.setSize (772, 330);             // as on the Play page
        scope.setSize (772, 272);
    }

    // About 30 ms of audio and a tick of each view's timer.
    void frame()
    {
        if (audio)
            for (int b = 0; b < 3; ++b)
                rig.process();
        algo.timerCallback();
        scope.timerCallback();
    }

    void frames (int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // What the windows show now: the areas repainted since they last
    // showed are drawn anew, the rest is kept.
    int algoResidue()
    {
        algoShown = algoScreen.frame();
        return residue (algoShown, algo.staticLayer);
    }
    int scopeResidue()
    {
        scopeShown = scopeScreen.frame();
        return residue (scopeShown, scope.staticLayer);
    }

    ViewRig rig;
    qx::fs::ui::AlgoView algo { rig.p(), true };
    qx::fs::ui::ScopeView scope { rig.p() };
    Screen algoScreen { algo }, scopeScreen { scope };
    juce::Image algoShown, scopeShown;
    bool audio = true;
};

} // namespace

TEST (LiveViews, BarsAndSpectrumLeaveNothingWhenTheSoundEndsOrTheAudioStops)
{
    LiveViews v;
    v.rig.noteOn (60);
    v.frames (30);
    ASSERT_GT (v.rig.p().activeVoices.load(), 0);
    EXPECT_GT (v.algoResidue(), 50) << "no level bars while the note sounds";
    EXPECT_GT (v.scopeResidue(), 500) << "no spectrum while the note sounds";
    saveViewPicture (v.algoShown, "rest-algo-playing");

    // The release runs out: no voice, so no bar and no curve.
    v.rig.noteOff (60);
    int frames = 0;
    for (; v.rig.p().activeVoices.load() > 0 && frames < 1000; ++frames)
        v.frame();
    ASSERT_EQ (v.rig.p().activeVoices.load(), 0) << "the release never ended";
    v.frames (20); // the last 4096 samples the spectrum reads have passed
    EXPECT_EQ (v.algoResidue(), 0) << "level bars left after the release";
    EXPECT_EQ (v.scopeResidue(), 0) << "spectrum left after the release";
    saveViewPicture (v.algoShown, "rest-algo-released");
    saveViewPicture (v.scopeShown, "rest-scope-released");

    // Playing again, then the audio device stops mid-note.
    v.rig.noteOn (64);
    v.frames (30);
    ASSERT_GT (v.algoResidue(), 50);
    ASSERT_GT (v.scopeResidue(), 500);
    v.rig.p().releaseResources();
    v.audio = false;
    v.frames (2);
    EXPECT_EQ (v.algoResidue(), 0) << "level bars left after the audio stopped";
    EXPECT_EQ (v.scopeResidue(), 0) << "spectrum left after the audio stopped";
    saveViewPicture (v.algoShown, "rest-algo-stopped");
    saveViewPicture (v.scopeShown, "rest-scope-stopped");
}
