#pragma once

#include "core/model/FseqLoop.h"
#include "editor/widgets/ParamBox.h"

namespace qx::fs::ui
{

// What a loop-point box says: the frame where the held note loops, as the
// engine plays it (playedLoop), not the raw parameter, which may lie past
// the sequence's end or belong to no loop at all. isEnd picks the end point.
juce::String loopPointText (bool isEnd, int loopMode, int partStart, int partEnd, FseqLoop own, int frames);

// The "Loop start" or "Loop end" box of the Fseq page: edits its parameter as
// any box does and shows the loop that plays (loopPointText). While Loop is
// "From Fseq" the sequence's own loop plays, not the point set here: the box
// then only shows that loop, and its help says how to move it.
class LoopPointBox : public ParamBox
{
public:
    LoopPointBox (VORELProcessor& processor, bool isEnd, const juce::String& label);

    juce::String valueText() const override;
    bool isReadOnly() const override;
    void mouseEnter (const juce::MouseEvent&) override;
    // The text follows the loop mode and the sequence as well as the value.
    void timerCallback() override;

private:
    VORELProcessor& proc;
    bool isEnd;
    juce::String shownText;
};

} // namespace qx::fs::ui
