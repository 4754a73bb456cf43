#pragma once

#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/VField.h"

// Value-field rows of the kinds the pages' tables hold, over operator 1 of
// the voice, for the field and page tests.

namespace vorel::test
{

inline qx::fs::ui::VField levelRow()
{
    qx::fs::ui::VField f;
    f.label = "Level";
    f.min = 0;
    f.max = 99;
    f.get = [] (const qx::fs::VoiceData& v) { return v.ops[0].level; };
    f.set = [] (qx::fs::VoiceData& v, int x) { v.ops[0].level = x; };
    f.help = "output level of the operator";
    return f;
}

// A row with the range lo..hi over operator 1's left curve, a value the
// engine bounds only where it reads it, so any range shows as stored.
inline qx::fs::ui::VField rangeRow (int lo, int hi, int def = 0)
{
    qx::fs::ui::VField f;
    f.label = "Detune";
    f.min = lo;
    f.max = hi;
    f.def = def;
    f.get = [] (const qx::fs::VoiceData& v) { return v.ops[0].leftCurve; };
    f.set = [] (qx::fs::VoiceData& v, int x) { v.ops[0].leftCurve = x; };
    return f;
}

inline qx::fs::ui::VField formRow()
{
    qx::fs::ui::VField f;
    f.label = "Form";
    f.min = 0;
    f.max = 7;
    f.get = [] (const qx::fs::VoiceData& v) { return v.ops[0].form; };
    f.set = [] (qx::fs::VoiceData& v, int x) { v.ops[0].form = x; };
    f.valueNames = qx::fs::ui::formNames();
    return f;
}

// Thirty names: too many for a menu on a plain click.
inline qx::fs::ui::VField manyNamesRow()
{
    auto f = rangeRow (0, 29);
    f.label = "Track";
    for (int i = 0; i < 30; ++i)
        f.valueNames.add ("T" + juce::String (i + 1));
    return f;
}

// Operator 1's skirt, read only when its form is not a sine.
inline qx::fs::ui::VField skirtRow()
{
    qx::fs::ui::VField f;
    f.label = "Skirt";
    f.min = 0;
    f.max = 7;
    f.get = [] (const qx::fs::VoiceData& v) { return v.ops[0].skirt; };
    f.set = [] (qx::fs::VoiceData& v, int x) { v.ops[0].skirt = x; };
    f.help = "width of the skirt";
    f.active = [] (const qx::fs::VoiceData& v) { return v.ops[0].form != 0; };
    return f;
}

inline qx::fs::ui::VField coarseRow()
{
    qx::fs::ui::VField f;
    f.label = "Coarse";
    f.min = 0;
    f.max = 31;
    f.def = 1;
    f.get = [] (const qx::fs::VoiceData& v) { return v.ops[0].coarse; };
    f.set = [] (qx::fs::VoiceData& v, int x) { v.ops[0].coarse = x; };
    f.format = [] (int, const qx::fs::VoiceData& v) { return qx::fs::ui::ratioText (v.ops[0]); };
    return f;
}

} // namespace vorel::test
