#pragma once

#include "core/model/VoiceData.h"
#include "GestureParam.h"
#include "Layer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

class VORELProcessor;

namespace qx::fs::ui
{

struct FseqGeometry;

// The current Formant Sequence as a small LCD: voiced formant tracks as
// lines weighted by their level, unvoiced tracks as dots, the pitch in a
// strip below, name and frame count on top; over it the playback loop, the
// playhead of the sounding voice and a read-out of the frame under the
// mouse. The loop drawn is the one that plays (playedLoop). A press alone
// changes nothing; a drag moves a loop edge or draws a new loop through the
// host parameters, each press one gesture. A drag in From Fseq carries the
// sequence's own loop over with its own direction (One-way or Round).
//
// The sequence is drawn from a copy taken when it changes (a new frame
// storage or count, or the owner repainting the static layer after the
// processor announced a new sequence); the timer repaints only what moved.
class FseqView : public juce::Component, public juce::Timer
{
public:
    // The loop as the view shows it: mode is "fseq_loop" (0 From Fseq,
    // 1 One-way, 2 Round), start and end are frames.
    struct Loop
    {
        int mode = -1, start = -1, end = -1;
        bool operator== (const Loop&) const = default;
    };

    explicit FseqView (VORELProcessor& proc);
    ~FseqView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void timerCallback() override;

    // The loop that plays now, within the frames: the sequence's own in
    // From Fseq, else the loop parameters. An end not after the start is no
    // loop, and none is drawn.
    Loop loopNow() const;

    VORELProcessor& proc;
    float playhead = -1.0f; // frames, as last drawn; -1 none
    int hoverFrame = -1;
    int dragMode = -1;      // 0 moving the start, 1 moving the end, 2 drawing a new loop
    int anchorFrame = 0;
    Loop pressLoop;         // the loop that played at the press
    bool dragWrote = false; // the press has moved the loop
    Loop shownLoop;
    const qx::fs::FseqFrame* shownFrames = nullptr;
    std::size_t shownCount = 0;
    Layer staticLayer;
    Layer liveLayer;

private:
    FseqGeometry geometry() const;
    void takeSequence();
    juce::Rectangle<int> playheadColumn (float frame) const;
    juce::Rectangle<int> headerStrip() const;
    void paintStatic (juce::Graphics& g);
    void paintLive (juce::Graphics& g);

    qx::fs::FseqData seq; // the sequence as drawn
    GestureParam loopMode, loopStart, loopEnd;
};

} // namespace qx::fs::ui
