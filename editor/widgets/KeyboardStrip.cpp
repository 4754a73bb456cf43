/*
 * Draws the clickable keys and turns mouse presses into note events for the processor. Painting
 * and hit-testing both take their geometry from forEachKey, so a key is hit where it is seen. The
 * mouse holds at most one note, kept in heldNote: press sets it and release ends it, and each new
 * press is preceded by a release. A timer polls the processor's state and repaints when some key's
 * light has changed.
 */
#include "KeyboardStrip.h"

#include "Channels.h"
#include "LookAndFeelFs.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{
namespace
{

constexpr juce::uint32 background = 0xff11161c;
constexpr juce::uint32 whiteKey = 0xffd9dcd6;
constexpr juce::uint32 blackKey = 0xff1b1f24;
constexpr juce::uint32 blackKeyHeld = 0xff9cb441;

constexpr float margin = 12.0f; // left and right of the keys
constexpr float top = 4.0f;

bool isBlack (int note)
{
    // The second modulo keeps notes below 0 in range: -1 % 12 is -1 in C++, which becomes 11, a
    // white key.
    const int s = ((note % 12) + 12) % 12;
    return s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
}

} // namespace

KeyboardStrip::KeyboardStrip (VORELProcessor& processor)
    : proc (&processor)
{
    startTimerHz (30);
}

KeyboardStrip::~KeyboardStrip()
{
    stopTimer();
    // A key still held by the mouse when the editor closes would sound on.
    release();
}

// Black keys come in a second pass so that they paint over the white ones. With 5 octaves there
// are 36 white keys; at a width of 744 each takes (744 - 24) / 36 = 20 pixels. Note 36 starts at x
// = 12, and note 37 straddles the boundary at 32, from 25.6 to 38. The loop stops once the last
// white key is passed, so no black key hangs over the right end.
void KeyboardStrip::forEachKey (const std::function<void (const Key&)>& visit) const
{
    const int lastWhite = octaves * 7;
    const float kw = std::max ((float) getWidth() - 2.0f * margin, 0.0f) / (float) (lastWhite + 1);
    const float kh = std::max ((float) getHeight() - 8.0f, 0.0f);

    for (bool black : { false, true })
    {
        int whitesPassed = 0;
        for (int note = lowNote; note < 128 && whitesPassed <= lastWhite; ++note)
        {
            // Notes below 0 take their place but are never keys of their own.
            if (! isBlack (note))
            {
                if (! black && note >= 0)
                    visit ({ note, false, { margin + (float) whitesPassed * kw, top, kw - 1.0f, kh } });
                ++whitesPassed;
            }
            else if (black && note >= 0)
            {
                const float x = margin + (float) whitesPassed * kw;
                visit ({ note, true, { x - 0.32f * kw, top, 0.62f * kw, 0.6f * kh } });
            }
        }
    }
}

int KeyboardStrip::noteAt (juce::Point<float> p) const
{
    int found = -1;
    forEachKey ([&] (const Key& key) {
        if (key.black && found < 0 && key.bounds.contains (p))
            found = key.note;
    });
    if (found >= 0)
        return found;

    const int lastWhite = octaves * 7;
    const float kw = std::max ((float) getWidth() - 2.0f * margin, 0.0f) / (float) (lastWhite + 1);
    const float column = (p.x - margin) / kw;
    // White keys are found by column, not by rectangle, because the rectangles leave a one-pixel
    // gap between them. At 20 pixels a key, x = 75 gives column 3.15, so the fourth white key,
    // note 41 when lowNote is 36. A strip too narrow for keys makes the division by zero
    // non-finite, and column 0 is taken.
    const int wanted = std::isfinite (column) ? (int) std::clamp (column, 0.0f, (float) std::max (lastWhite, 0)) : 0;
    int white = 0;
    found = lowNote;
    forEachKey ([&] (const Key& key) {
        if (! key.black && white++ == wanted)
            found = key.note;
    });
    return found;
}

int KeyboardStrip::velocityAt (float y) const
{
    const float h = (float) getHeight();
    // A very low strip divides by 1 instead of by zero or a negative height. At height 88, y = 44
    // gives t = 0.5 and velocity 83.
    const float d = h >= 10.0f ? h - 8.0f : 1.0f;
    const float t = juce::jlimit (0.0f, 1.0f, (y - top) / d);
    return juce::jlimit (20, 127, (int) (t * 87.0f + 40.0f));
}

bool KeyboardStrip::isLit (int note) const
{
    return isLit (note, proc->isAudioRunning());
}

bool KeyboardStrip::isLit (int note, bool audioRunning) const
{
    // The key under the mouse lights at once, from the strip itself: with no
    // audio running (the standalone without a sound card) nothing would
    // publish it, and the editor would look dead. The keys the audio thread
    // last published count only while it runs: once it stopped, nothing
    // sounds. Switched off, the instrument plays nothing: no key lights.
    if (! proc->powerOn.load (std::memory_order_relaxed))
        return false;
    return note == heldNote || (audioRunning && proc->keysDown[(size_t) note].load());
}

void KeyboardStrip::press (int note, float y)
{
    heldNote = note;
    proc->pushUiEvent (VORELProcessor::UiEvent::noteOn, note, velocityAt (y));
}

void KeyboardStrip::release()
{
    if (heldNote >= 0)
        proc->pushUiEvent (VORELProcessor::UiEvent::noteOff, heldNote, 100);
    // With -1 here a second release sends nothing, so callers may release without checking.
    heldNote = -1;
}

void KeyboardStrip::mouseEnter (const juce::MouseEvent&)
{
    showHelp (*this, "Keyboard: click lower on a key for a louder note");
}

void KeyboardStrip::mouseExit (const juce::MouseEvent&)
{
    showHelp (*this, {});
}

void KeyboardStrip::mouseDown (const juce::MouseEvent& e)
{
    release(); // a second button pressed while one holds a key
    press (noteAt (e.position), e.position.y);
}

void KeyboardStrip::mouseDrag (const juce::MouseEvent& e)
{
    const int note = noteAt (e.position);
    // Moving within the held key must not strike it again.
    if (note == heldNote)
        return;
    release();
    press (note, e.position.y);
}

void KeyboardStrip::mouseUp (const juce::MouseEvent&)
{
    release();
}

void KeyboardStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (background));
    if (octaves < 0)
        return;

    g.setFont (font (9.5f, false));
    // Read once, so that all keys of this paint are judged by the same audio state.
    const bool running = proc->isAudioRunning();
    forEachKey ([&] (const Key& key) {
        const bool held = isLit (key.note, running);
        if (key.black)
            g.setColour (juce::Colour (held ? blackKeyHeld : blackKey));
        else
            g.setColour (juce::Colour (held ? col::green : whiteKey));
        g.fillRoundedRectangle (key.bounds, 2.0f);

        if (! key.black && key.note % 12 == 0)
        {
            const auto& b = key.bounds;
            g.setColour (juce::Colour (col::faint));
            g.drawText (noteNames (key.note, key.note)[0],
                        juce::Rectangle<float> (b.getX(), b.getHeight() - 10.0f, b.getWidth(), 14.0f).toNearestInt(),
                        juce::Justification::centred, false);
        }
    });
}

void KeyboardStrip::timerCallback()
{
    bool changed = false;
    const bool running = proc->isAudioRunning();
    // Goes through all the notes without stopping at the first change, so that lit is fully up to
    // date for the next comparison.
    for (size_t note = 0; note < lit.size(); ++note)
    {
        const bool down = isLit ((int) note, running);
        if (down != lit[note])
        {
            lit[note] = down;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

} // namespace qx::fs::ui
