#pragma once

namespace qx::fs::ui
{

// Where a sequence of n frames lies in a sequence display of w x h: the
// formant plot on top (80 Hz to 12 kHz, logarithmic), the pitch strip in a
// band below it (60 to 600 Hz), frames spread across 14 px margins. Both
// layers and the mouse take their numbers from here.
struct FseqGeometry
{
    FseqGeometry (float w, float h, int frames);

    static constexpr float left = 14.0f, top = 30.0f;

    float x (float frame) const;
    float yFormant (float hz) const;
    float yPitch (float hz) const;
    // The frame nearest to x, 0..n-1; 0 when the plot has no width.
    int frameAt (float x) const;
    float pixelsPerFrame() const { return plotW / span; }

    float w, h;
    int n;
    float plotW;       // width of the plot
    float band;        // the pitch band at the bottom of the body
    float plotH;       // height of the formant plot
    float plotBottom;  // its floor
    float stripTop, stripH, stripBottom; // the pitch strip
    float span;        // frames between the first and the last x, at least 1
};

} // namespace qx::fs::ui
