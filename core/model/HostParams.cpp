/*
 * Keeps one compile-time table of the host parameters and derives from it the id lookup, the value
 * texts and the values the audio code reads. A row's position is the contract between them: raw
 * value i belongs to row i, whether its index is found at run time by hostParamIndex or during the
 * build by row. For display, textKindOf sorts a row into a kind, and formatHost and textScale both
 * switch on that kind so text and step size agree. For sound, fillBlockParams copies the raw
 * values into the part and effect records, rounding the discrete ones and passing most continuous
 * ones through.
 */
#include "core/model/HostParams.h"

#include "core/model/IntConvert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace qx::fs
{
namespace
{

// In these lists the position of an entry is the parameter's value, so reordering entries changes
// what a stored number means. The entry count is passed by hand to choice() and has to match the
// list. Only the bar separates entries: "Delay L,R" is a single one.
constexpr const char* switchList = "Off|On";
constexpr const char* playModeList = "Poly|Mono";
constexpr const char* portaModeList = "Fingered|Fulltime";
constexpr const char* interpolationList = "Off (original)|On";
constexpr const char* pitchModeList = "Fseq pitch|Key pitch";
constexpr const char* loopList = "From Fseq|One-way|Round";
constexpr const char* polyphonyList = "Off|On (filter halves voices)";
constexpr const char* destinationList = "Off|LFO1 Pitch Mod|LFO1 Amp Mod|LFO1 Freq Mod|LFO1 Filter Mod|Cutoff|Formant|FM"
                                        "|V/N Balance|Fseq Speed|Formant Scratch|Freq Bias|Amp EG Bias|Voiced Bandwidth";
constexpr const char* insertionList = "Thru|Distortion|Overdrive|Amp Sim|Auto Wah|Phaser|Rotary Sp|Lo-Fi|Compressor";
constexpr const char* variationList = "No Effect|Chorus|Celeste|Flanger|Symphonic|Ens Detune|Tremolo|Auto Pan"
                                      "|Delay L,R|Echo|Cross Delay";
constexpr const char* reverbList = "No Effect|Hall1|Hall2|Room1|Room2|Stage|Plate|Canyon";

// A signed whole number centred on 0: -64 to 63 is 64 + 1 + 63 = 128 steps.
constexpr HostParam offset (const char* id, const char* name)
{
    return { id, name, 128, -64.0f, 63.0f, 0.0f, nullptr, "", false };
}

// Zero steps marks the row as continuous. With no choices and no special id it ends up as
// TextKind::level, so the default 0.75 reads 0.75 * 127 = 95.25, shown as "95".
constexpr HostParam unitInterval (const char* id, const char* name, float def)
{
    return { id, name, 0, 0.0f, 1.0f, def, nullptr, "", false };
}

// Values are the indices 0 to count - 1: the 9 insertion entries give a range of 0 to 8.
constexpr HostParam choice (const char* id, const char* name, const char* list, int count, float def)
{
    return { id, name, count, 0.0f, (float) (count - 1), def, list, "", false };
}

// For a discrete row, steps is max - min + 1, for example 24 + 24 + 1 = 49 for the note shift.
// Moving or inserting a row shifts the index of those after it. The row() calls follow by
// themselves, but whoever supplies values by position has to use the new order too.
constexpr std::array<HostParam, numHostParams> rows {{
    unitInterval ("volume", "Volume", 0.75f),
    offset ("attack", "Attack"),
    offset ("release", "Release"),
    offset ("formant", "Formant"),
    offset ("fm", "FM"),
    offset ("vn_balance", "V/N Balance"),
    offset ("decay", "Decay"),
    offset ("cutoff", "Cutoff"),
    offset ("resonance", "Resonance"),
    offset ("feg_depth", "Filter EG Depth"),
    offset ("lfo1_rate", "LFO1 Rate"),
    offset ("lfo1_pmd", "LFO1 Pitch Depth"),
    offset ("lfo1_delay", "LFO1 Delay"),
    offset ("lfo2_rate", "LFO2 Rate"),
    offset ("lfo2_depth", "LFO2 Depth"),
    offset ("peg_init", "PEG Initial Level"),
    offset ("peg_attack", "PEG Attack Time"),
    offset ("peg_rel_level", "PEG Release Level"),
    offset ("peg_rel_time", "PEG Release Time"),
    { "pan", "Pan", 0, -1.0f, 1.0f, 0.0f, nullptr, "", false },
    { "note_shift", "Note Shift", 49, -24.0f, 24.0f, 0.0f, nullptr, " st", false },
    offset ("detune", "Detune"),
    choice ("filter", "Filter", switchList, 2, 1.0f),
    choice ("mono", "Mono/Poly", playModeList, 2, 0.0f),
    { "voices", "Voices", 32, 1.0f, 32.0f, 16.0f, nullptr, "", false },
    choice ("porta", "Portamento", switchList, 2, 0.0f),
    choice ("porta_mode", "Portamento Mode", portaModeList, 2, 0.0f),
    { "porta_time", "Portamento Time", 128, 0.0f, 127.0f, 40.0f, nullptr, "", false },
    { "bend_up", "Bend Up", 25, 0.0f, 24.0f, 2.0f, nullptr, " st", false },
    { "bend_down", "Bend Down", 25, 0.0f, 24.0f, 2.0f, nullptr, " st", false },
    { "vel_depth", "Velocity Depth", 128, 0.0f, 127.0f, 64.0f, nullptr, "", false },
    { "vel_offset", "Velocity Offset", 128, 0.0f, 127.0f, 64.0f, nullptr, "", false },
    choice ("mw_dest", "Mod Wheel Dest", destinationList, 14, 1.0f),
    { "mw_depth", "Mod Wheel Depth", 127, -63.0f, 63.0f, 40.0f, nullptr, "", false },
    choice ("at_dest", "Aftertouch Dest", destinationList, 14, 6.0f),
    { "at_depth", "Aftertouch Depth", 127, -63.0f, 63.0f, 0.0f, nullptr, "", false },
    choice ("fseq", "Fseq", switchList, 2, 0.0f),
    { "fseq_speed", "Fseq Speed", 0, 10.0f, 1000.0f, 100.0f, nullptr, " %", false },
    choice ("fseq_smooth", "Fseq Interpolation", interpolationList, 2, 0.0f),
    choice ("fseq_pitch", "Fseq Pitch Mode", pitchModeList, 2, 0.0f),
    choice ("fseq_loop", "Fseq Loop", loopList, 3, 0.0f),
    { "fseq_start", "Fseq Start", 512, 0.0f, 511.0f, 0.0f, nullptr, "", false },
    { "fseq_lp_start", "Fseq Loop Start", 512, 0.0f, 511.0f, 0.0f, nullptr, "", false },
    { "fseq_lp_end", "Fseq Loop End", 512, 0.0f, 511.0f, 0.0f, nullptr, "", false },
    { "fseq_vel_speed", "Fseq Speed Velocity", 8, 0.0f, 7.0f, 0.0f, nullptr, "", false },
    offset ("fseq_vel_level", "Fseq Level Velocity"),
    { "fseq_delay", "Fseq Delay", 100, 0.0f, 99.0f, 0.0f, nullptr, "", false },
    choice ("ins_type", "Insertion", insertionList, 9, 0.0f),
    unitInterval ("ins_amount", "Insertion Amount", 0.5f),
    unitInterval ("ins_mix", "Insertion Mix", 1.0f),
    choice ("var_type", "Variation", variationList, 11, 1.0f),
    unitInterval ("var_rate", "Variation Rate", 0.3f),
    unitInterval ("var_depth", "Variation Depth", 0.5f),
    unitInterval ("var_send", "Variation Send", 0.2f),
    unitInterval ("var_to_rev", "Variation to Reverb", 0.2f),
    choice ("rev_type", "Reverb", reverbList, 8, 1.0f),
    unitInterval ("rev_time", "Reverb Time", 0.5f),
    unitInterval ("rev_send", "Reverb Send", 0.25f),
    { "eq_low", "EQ Low", 0, -12.0f, 12.0f, 0.0f, nullptr, " dB", false },
    { "eq_high", "EQ High", 0, -12.0f, 12.0f, 0.0f, nullptr, " dB", false },
    { "authentic", "Authentic Polyphony", 2, 0.0f, 1.0f, 0.0f, polyphonyList, "", true },
    { "output", "Output", 0, -24.0f, 6.0f, 0.0f, nullptr, " dB", true },
}};

// Resolves an id to its row while compiling, so the block fill reads the raw
// values by fixed index and an id missing from the table fails the build.
consteval int row (std::string_view id)
{
    // The first match wins, here and in hostParamIndex, so a second row with the same id could
    // never be reached by name.
    for (int i = 0; i < numHostParams; ++i)
        if (std::string_view (rows[(size_t) i].id) == id)
            return i;
    // Reaching a throw is not allowed in a constant expression, so this becomes a build error and
    // never a run-time exception.
    throw "unknown host parameter id";
}

// The buffer is large enough for the formats used here: the largest float has 39 digits before the
// point, so "%.1f" needs at most 42 characters with sign and decimal.
juce::String printed (const char* format, double v)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, v);
    return text;
}

// How a parameter's value is shown: the text and the wheel's unit of it
// both follow this.
enum class TextKind
{
    choice,  // the choice's name
    pan,     // L63 .. C .. R63
    tenths,  // decibels to a tenth
    speed,   // the speed as given
    steps,   // whole numbers with the unit
    level    // 0 to 127 over the range 0 to 1
};

// Chooses the kind from the row's data where it can and from the id where the data does not tell.
// A new continuous row with a range other than 0 to 1 needs its own test here. Otherwise it falls
// through to level and is multiplied by 127, so 12 would read "1524".
TextKind textKindOf (const HostParam& param)
{
    const std::string_view id (param.id);
    // This test has to come before the one on steps, because choice rows have steps as well and
    // would otherwise show their bare index.
    if (param.choices != nullptr)
        return TextKind::choice;
    if (id == "pan")
        return TextKind::pan;
    if (id == "output" || id.starts_with ("eq_"))
        return TextKind::tenths;
    if (id == "fseq_speed")
        return TextKind::speed;
    if (param.steps > 0)
        return TextKind::steps;
    return TextKind::level;
}

} // namespace

// The copy is made under the language's thread-safe initialisation of local statics. That first
// call allocates, which is why the functions here that need the table read rows directly. The text
// pointers refer to string literals and stay valid for the whole run.
const std::vector<HostParam>& hostParams()
{
    static const std::vector<HostParam> table (rows.begin(), rows.end());
    return table;
}

// A linear search with an exact, case-sensitive comparison. It compares characters in place and
// builds no string for each row.
int hostParamIndex (juce::StringRef id)
{
    for (int i = 0; i < numHostParams; ++i)
        if (id.text.compare (juce::CharPointer_UTF8 (rows[(size_t) i].id)) == 0)
            return i;
    return -1;
}

juce::StringArray choiceTexts (const HostParam& param)
{
    if (param.choices == nullptr)
        return {};
    // The empty last argument means that no character acts as a quote, so entries are split at
    // bars alone. Each call builds a new array.
    return juce::StringArray::fromTokens (param.choices, "|", "");
}

// Rounds first and looks at the sign afterwards, so the sign or letter always fits the number
// shown. The factors used here for pan, tenths and level have to match those in textScale.
juce::String formatHost (const HostParam& param, float value)
{
    switch (textKindOf (param))
    {
        case TextKind::choice:
        {
            // A value of 9.4 on a list of 9 gives index 8, and NaN gives 0. The inner max keeps
            // the upper bound from falling below the lower one when steps is 0, which std::clamp
            // does not allow.
            const int index = std::clamp (roundToIntAway (value), 0, std::max (0, param.steps - 1));
            return choiceTexts (param)[index]; // empty when the list is shorter
        }
        case TextKind::pan:
        {
            // Half right is 0.5 * 63 = 31.5, which rounds away from zero to "R32". Values within
            // about 0.008 of the middle round to 0 and read "C".
            const int n = roundToIntAway (value * 63.0f);
            if (n == 0)
                return "C";
            // The number is widened before it is negated because roundToIntAway can return
            // INT_MIN, whose negation does not fit an int.
            return n > 0 ? "R" + juce::String (n) : "L" + juce::String (-(juce::int64) n);
        }
        case TextKind::tenths:
            // Adding +0 turns a negative zero into zero, so it never reads "+-0.0".
            if (value >= 0.0f)
                return "+" + printed ("%.1f", (double) (value + 0.0f)) + param.unit;
            return printed ("%.1f", (double) value) + param.unit;
        case TextKind::speed:
            // "%g" keeps up to six significant digits and drops trailing zeros, so 100 reads "100
            // %" and 62.5 reads "62.5 %".
            return printed ("%g", (double) value) + param.unit;
        case TextKind::steps:
        {
            const int n = roundToIntAway (value);
            // A plus sign appears only where the range also has negative values: 12 reads "+12 st"
            // for the note shift, while 2 reads "2 st" for the bend range.
            return (param.min < 0.0f && n > 0 ? "+" : "") + juce::String (n) + param.unit;
        }
        case TextKind::level:
            break;
    }
    return juce::String (roundToIntAway (value * 127.0f));
}

// Gives the factor between the parameter's units and the number in its text. For pan, a move of
// 1/63 changes the text by one. Choices, speeds and whole numbers are shown in their own units and
// need no factor.
float textScale (const HostParam& param)
{
    switch (textKindOf (param))
    {
        case TextKind::pan:
            return 63.0f;
        case TextKind::tenths:
            return 10.0f;
        case TextKind::level:
            return 127.0f;
        case TextKind::choice:
        case TextKind::speed:
        case TextKind::steps:
            break;
    }
    return 1.0f;
}

// The array must hold numHostParams values in the parameters' own units, not scaled to 0 to 1.
// Since row() runs during the build, each access below is a read at a fixed index. The output row
// is the one value that goes into neither record.
void fillBlockParams (const float* v, int soloMode, PartParams& part, FxParams& fx) noexcept
{
    // Rounding matters because a discrete value may arrive slightly off: 2.9999 has to become 3,
    // where a plain cast would give 2. NaN becomes 0.
    const auto asInt = [v] (int i) noexcept { return roundToIntAway (v[i]); };
    // Switches turn on from 0.5 upwards, since the value is rounded before it is compared with 0.
    const auto asBool = [v] (int i) noexcept { return roundToIntAway (v[i]) != 0; };

    part.volume = v[row ("volume")];
    part.pan = v[row ("pan")];
    part.vn_balance = asInt (row ("vn_balance"));
    part.attack = asInt (row ("attack"));
    part.decay = asInt (row ("decay"));
    part.release = asInt (row ("release"));
    part.formant = asInt (row ("formant"));
    part.fm = asInt (row ("fm"));
    part.cutoff = asInt (row ("cutoff"));
    part.resonance = asInt (row ("resonance"));
    part.feg_depth = asInt (row ("feg_depth"));
    part.lfo1_rate = asInt (row ("lfo1_rate"));
    part.lfo1_pmd = asInt (row ("lfo1_pmd"));
    part.lfo1_delay = asInt (row ("lfo1_delay"));
    part.lfo2_rate = asInt (row ("lfo2_rate"));
    part.lfo2_depth = asInt (row ("lfo2_depth"));
    part.peg_init = asInt (row ("peg_init"));
    part.peg_attack = asInt (row ("peg_attack"));
    part.peg_rel_level = asInt (row ("peg_rel_level"));
    part.peg_rel_time = asInt (row ("peg_rel_time"));
    part.filter = asBool (row ("filter"));
    part.authentic = asBool (row ("authentic"));
    part.mono = asBool (row ("mono"));
    part.porta = asBool (row ("porta"));
    part.porta_mode = asBool (row ("porta_mode"));
    part.porta_time = asInt (row ("porta_time"));
    part.bend_up = asInt (row ("bend_up"));
    part.bend_down = asInt (row ("bend_down"));
    // The one value limited to its range here: 40 becomes 32, and 0 or NaN becomes 1, so the part
    // never gets a voice count below one.
    part.voices = std::clamp (asInt (row ("voices")), 1, 32);
    part.vel_depth = asInt (row ("vel_depth"));
    part.vel_offset = asInt (row ("vel_offset"));
    part.note_shift = asInt (row ("note_shift"));
    part.detune = asInt (row ("detune"));
    part.mw_dest = asInt (row ("mw_dest"));
    part.mw_depth = asInt (row ("mw_depth"));
    part.at_dest = asInt (row ("at_dest"));
    part.at_depth = asInt (row ("at_depth"));
    part.fseq = asBool (row ("fseq"));
    part.fseq_smooth = asBool (row ("fseq_smooth"));
    // Turns percent into a factor: 100 becomes 1.0, and the range of 10 to 1000 becomes 0.1 to 10.
    part.fseqSpeed = v[row ("fseq_speed")] / 100.0f;

    // The loop points as set: a loop end of 0 is no loop, never a hidden
    // loop over the first two frames (see playedLoop).
    part.loopMode = asInt (row ("fseq_loop"));
    part.fseq_start = asInt (row ("fseq_start"));
    part.loopStart = asInt (row ("fseq_lp_start"));
    part.loopEnd = asInt (row ("fseq_lp_end"));
    part.fseq_pitch = asInt (row ("fseq_pitch"));
    part.fseq_vel_speed = asInt (row ("fseq_vel_speed"));
    part.fseq_vel_level = asInt (row ("fseq_vel_level"));
    part.fseq_delay = asInt (row ("fseq_delay"));
    // Comes from the caller and not from the table, so it has no row and no id.
    part.soloMode = soloMode;

    // The three effect types are indices into their lists and are rounded. The amounts, times,
    // sends and equaliser gains stay fractional.
    fx.ins_type = asInt (row ("ins_type"));
    fx.ins_amount = v[row ("ins_amount")];
    fx.ins_mix = v[row ("ins_mix")];
    fx.var_type = asInt (row ("var_type"));
    fx.var_rate = v[row ("var_rate")];
    fx.var_depth = v[row ("var_depth")];
    fx.var_send = v[row ("var_send")];
    fx.var_to_rev = v[row ("var_to_rev")];
    fx.rev_type = asInt (row ("rev_type"));
    fx.rev_time = v[row ("rev_time")];
    fx.rev_send = v[row ("rev_send")];
    fx.eq_low = v[row ("eq_low")];
    fx.eq_high = v[row ("eq_high")];
}

} // namespace qx::fs
