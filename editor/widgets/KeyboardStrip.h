#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VORELProcessor;

namespace qx::fs::ui
{

// The clickable keyboard along the bottom of the editor, C1 to C6 by
// default. A click plays the key under it, louder the lower it lands;
// dragging plays each key entered. Notes reach the audio thread only through
// the processor's UI event ring, and the keys light from the key flags the
// audio thread publishes, so keys held from MIDI light up too.
class KeyboardStrip : public juce::Component, public juce::Timer
{
public:
    explicit KeyboardStrip (VORELProcessor& processor);
    ~KeyboardStrip() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    // The key under p: a black key where one is in the black keys' band,
    // else the white key below, the outermost ones beyond the ends.
    int noteAt (juce::Point<float> p) const;
    // 40 at the keys' top edge to 127 at their bottom.
    int velocityAt (float y) const;
    // Held by the mouse here, or sounding as the audio thread says while
    // audio runs; never while the power is off.
    bool isLit (int note) const;

    int lowNote = 36;
    int octaves = 5;
    VORELProcessor* proc;

    int heldNote = -1;
    std::array<bool, 128> lit {};

private:
    struct Key
    {
        int note;
        bool black;
        juce::Rectangle<float> bounds;
    };
    // Every key with its rectangle, white keys first, each kind left to
    // right: the one geometry painting and hit-testing share.
    void forEachKey (const std::function<void (const Key&)>& visit) const;
    bool isLit (int note, bool audioRunning) const;
    void press (int note, float y);
    void release();
};

} // namespace qx::fs::ui
