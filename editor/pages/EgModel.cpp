/*
 * Builds the four envelope models as sets of small functions that read and write a voice handed to
 * them, so a model holds no voice and no values. shaped sets the fixed traits, and each builder
 * then adds the accessors, through bindSegments where levels and times lie in arrays and by hand
 * where they are separate members. Indices go unchecked here, so callers must stay within 0 to
 * segments - 1.
 */
#include "EgModel.h"

namespace qx::fs::ui
{
namespace
{

// The accessors of an envelope whose levels and times are arrays picked by
// a generic reference lambda: segment i has level levels(v)[i + offset] and
// time times(v)[i].
template <typename Levels, typename Times>
void bindSegments (EgModel& m, Levels levels, int offset, Times times)
{
    // levels deduces a const or a plain voice from its argument, so one lambda serves both getter
    // and setter. With the pitch envelope's offset of 1, segment 0 uses element 1 and segment 3
    // element 4.
    m.getLevel = [levels, offset] (const qx::fs::VoiceData& v, int i) { return levels (v)[(size_t) (i + offset)]; };
    m.setLevel = [levels, offset] (qx::fs::VoiceData& v, int i, int x) { levels (v)[(size_t) (i + offset)] = x; };
    m.getTime = [times] (const qx::fs::VoiceData& v, int i) { return times (v)[(size_t) i]; };
    m.setTime = [times] (qx::fs::VoiceData& v, int i, int x) { times (v)[(size_t) i] = x; };
}

EgModel shaped (const juce::String& title, int segments, bool bipolar, int sustainIndex)
{
    EgModel m;
    m.title = title;
    m.segments = segments;
    m.bipolar = bipolar;
    m.sustainIndex = sustainIndex;
    return m;
}

} // namespace

EgModel ampEgModel (int op, bool unvoiced)
{
    const auto at = (size_t) op;
    // The auto& return type is needed: plain auto would return a copy, and the setters would
    // change that instead of the voice.
    const auto eg = [at, unvoiced] (auto& v) -> auto& { return unvoiced ? v.nops[at].eg : v.ops[at].eg; };

    auto m = shaped (unvoiced ? "UNVOICED EG" : "VOICED EG", 4, false, 2);
    // The start is L4 too: dragging either end moves both.
    m.getStart = [eg] (const qx::fs::VoiceData& v) { return eg (v).level[3]; };
    m.setStart = [eg] (qx::fs::VoiceData& v, int x) { eg (v).level[3] = x; };
    bindSegments (m, [eg] (auto& v) -> auto& { return eg (v).level; }, 0, [eg] (auto& v) -> auto& { return eg (v).time; });
    return m;
}

EgModel freqEgModel (int op, bool unvoiced)
{
    const auto at = (size_t) op;
    const auto feg = [at, unvoiced] (auto& v) -> auto& { return unvoiced ? v.nops[at].feg : v.ops[at].feg; };

    auto m = shaped ("FREQ EG", 2, true, -1);
    m.getStart = [feg] (const qx::fs::VoiceData& v) { return feg (v).initialLevel; };
    m.setStart = [feg] (qx::fs::VoiceData& v, int x) { feg (v).initialLevel = x; };
    // The decay always returns to 0.
    m.getLevel = [feg] (const qx::fs::VoiceData& v, int i) { return i == 0 ? feg (v).attackLevel : 0; };
    // Segment 1 ignores the level it is handed, so dragging the last point changes just the decay
    // time.
    m.setLevel = [feg] (qx::fs::VoiceData& v, int i, int x) {
        if (i == 0)
            feg (v).attackLevel = x;
    };
    m.getTime = [feg] (const qx::fs::VoiceData& v, int i) { return i == 0 ? feg (v).attackTime : feg (v).decayTime; };
    m.setTime = [feg] (qx::fs::VoiceData& v, int i, int x) { (i == 0 ? feg (v).attackTime : feg (v).decayTime) = x; };
    return m;
}

EgModel pitchEgModel()
{
    auto m = shaped ("PITCH EG", 4, true, 2);
    m.getStart = [] (const qx::fs::VoiceData& v) { return v.pegLevel[0]; };
    m.setStart = [] (qx::fs::VoiceData& v, int x) { v.pegLevel[0] = x; };
    bindSegments (m, [] (auto& v) -> auto& { return v.pegLevel; }, 1, [] (auto& v) -> auto& { return v.pegTime; });
    return m;
}

EgModel filterEgModel()
{
    auto m = shaped ("FILTER EG", 4, true, 2);
    // The filter envelope always starts from 0.
    m.getStart = [] (const qx::fs::VoiceData&) { return 0; };
    // setStart stays empty, which EgView takes as a start that cannot be dragged. With offset 0,
    // the hold after segment 2 lies at fegLevel[2].
    bindSegments (m, [] (auto& v) -> auto& { return v.fegLevel; }, 0, [] (auto& v) -> auto& { return v.fegTime; });
    return m;
}

} // namespace qx::fs::ui
