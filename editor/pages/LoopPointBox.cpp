/*
 * Composes the text of a loop-point box from the loop parameters and the current sequence, and
 * redraws the box when that text changes. Each timer tick rebuilds the text from live state and
 * compares it with shownText, so a change of mode, of either point or of the sequence reaches the
 * screen the same way.
 */
#include "LoopPointBox.h"

#include "editor/widgets/Channels.h"
#include "processor/VORELProcessor.h"

#include <utility>

namespace qx::fs::ui
{

juce::String loopPointText (bool isEnd, int loopMode, int partStart, int partEnd, FseqLoop own, int frames)
{
    const int set = isEnd ? partEnd : partStart;
    // With no frames there is no sequence to fit the point to, so the raw setting is shown.
    if (frames <= 0)
        return juce::String (set);

    const auto played = playedLoop (loopMode, partStart, partEnd, own, frames);
    // If playedLoop gives 99 for a set end of 150, the text is "99 (set 150)"; if it gives back
    // the set value, the number stands alone.
    const int at = isEnd ? played.end : played.start;
    if (loopMode == 0)
        return played.loops() ? juce::String (at) + " (Fseq)" : juce::String ("no loop (Fseq)");
    if (! played.loops())
        return juce::String (set) + ": no loop";
    // A point past the last frame plays at the last frame.
    return at == set ? juce::String (at) : juce::String (at) + " (set " + juce::String (set) + ")";
}

LoopPointBox::LoopPointBox (VORELProcessor& processor, bool end, const juce::String& labelText)
    : ParamBox (processor, end ? "fseq_lp_end" : "fseq_lp_start", labelText, {}), proc (processor), isEnd (end)
{
}

juce::String LoopPointBox::valueText() const
{
    const auto value = [this] (const char* id) {
        const auto* raw = proc.apvts.getRawParameterValue (id);
        return raw != nullptr ? (int) raw->load() : 0;
    };
    // Loop and length come from one read, so both describe the same sequence.
    const auto [own, frames] = proc.readCurrentFseq ([] (const FseqData& seq, const juce::String&) {
        return std::pair (ownLoop (seq), (int) seq.frames.size());
    });
    return loopPointText (isEnd, value ("fseq_loop"), value ("fseq_lp_start"), value ("fseq_lp_end"), own, frames);
}

bool LoopPointBox::isReadOnly() const
{
    const auto* mode = proc.apvts.getRawParameterValue ("fseq_loop");
    return mode != nullptr && (int) mode->load() == 0;
}

void LoopPointBox::mouseEnter (const juce::MouseEvent& e)
{
    if (! isReadOnly())
    {
        ParamBox::mouseEnter (e);
        return;
    }
    showHelp (*this, label + ": the Fseq's own loop plays (Loop is From Fseq); set Loop to One-way or Round to set it "
                             "here, or drag the loop on the display");
}

void LoopPointBox::timerCallback()
{
    ParamBox::timerCallback();
    if (param == nullptr)
        return;
    const auto text = valueText();
    if (text != shownText)
    {
        shownText = text;
        repaint();
    }
}

} // namespace qx::fs::ui
