/*
 * Pins the host parameter table, its display text and the step that turns raw host values into
 * PartParams and FxParams. Values travel as one float array in table order, indexed through
 * hostParamIndex, so a row's position is part of the contract. fillBlockParams then rounds, scales
 * or limits what it reads. The fill tests start from the table's defaults, from zeros or from
 * marked values, set the rows under test and read the structs back.
 */
#include "core/model/HostParams.h"
#include "core/model/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>

using namespace qx::fs;
using qx::fs::test::tableDefaults;

namespace
{

// Returns a reference into the one shared table, not a copy; the id must be one the table holds.
const HostParam& param (const char* id)
{
    const int i = hostParamIndex (id);
    EXPECT_GE (i, 0) << id;
    return hostParams()[(size_t) i];
}

} // namespace

TEST (HostParams, TableIsConsistentAndLookupFindsEveryRow)
{
    const auto& rows = hostParams();
    ASSERT_EQ ((int) rows.size(), numHostParams);

    std::set<std::string> ids;
    for (int i = 0; i < numHostParams; ++i)
    {
        const auto& p = rows[(size_t) i];
        SCOPED_TRACE (p.id);
        EXPECT_TRUE (ids.insert (p.id).second) << "duplicate id";
        EXPECT_EQ (hostParamIndex (p.id), i);
        EXPECT_LT (p.min, p.max);
        EXPECT_GE (p.def, p.min);
        EXPECT_LE (p.def, p.max);
        ASSERT_NE (p.unit, nullptr);
        // A stepped row counts both ends: -64..63 gives 63 + 64 + 1 = 128. Its default must be a
        // whole number to be one of the steps; rows with steps of 0 are continuous and skip this.
        if (p.steps > 0)
        {
            EXPECT_EQ (p.steps, (int) (p.max - p.min) + 1) << "steps must cover min..max";
            EXPECT_EQ (p.def, std::round (p.def));
        }
        // A choice row's value is the index into its texts, hence the start at 0 and one text per
        // step.
        if (p.choices != nullptr)
        {
            EXPECT_EQ (choiceTexts (p).size(), p.steps);
            EXPECT_EQ (p.min, 0.0f);
        }
        // Just these two ids may be global; another global row fails here until it is named in
        // this line.
        EXPECT_EQ (p.global, std::string (p.id) == "authentic" || std::string (p.id) == "output");
    }

    // -1 stands for no such row, so a caller has to test for it before indexing the table or a
    // value array.
    EXPECT_EQ (hostParamIndex ("nope"), -1);
    EXPECT_EQ (hostParamIndex (""), -1);
    EXPECT_EQ (hostParamIndex ("Volume"), -1) << "ids are case-sensitive";
}

// The order is the host's parameter order and the state's: rows must not move.
TEST (HostParams, AnchorRowsStandWhereTheHostExpectsThem)
{
    struct Row { int index; const char* id; int steps; float min, max, def; };
    // The anchors are spread over the table, so a row inserted or removed ahead of one is noticed:
    // a new row before pan would move it from 19 to 20, where note_shift is expected.
    const Row expected[] = {
        { 0, "volume", 0, 0, 1, 0.75f },     { 1, "attack", 128, -64, 63, 0 },
        { 19, "pan", 0, -1, 1, 0 },          { 20, "note_shift", 49, -24, 24, 0 },
        { 24, "voices", 32, 1, 32, 16 },     { 32, "mw_dest", 14, 0, 13, 1 },
        { 33, "mw_depth", 127, -63, 63, 40 }, { 34, "at_dest", 14, 0, 13, 6 },
        { 37, "fseq_speed", 0, 10, 1000, 100 }, { 43, "fseq_lp_end", 512, 0, 511, 0 },
        { 47, "ins_type", 9, 0, 8, 0 },      { 57, "rev_send", 0, 0, 1, 0.25f },
        { 60, "authentic", 2, 0, 1, 0 },     { 61, "output", 0, -24, 6, 0 },
    };
    for (const auto& e : expected)
    {
        const auto& p = hostParams()[(size_t) e.index];
        SCOPED_TRACE (e.id);
        EXPECT_STREQ (p.id, e.id);
        EXPECT_EQ (p.steps, e.steps);
        EXPECT_EQ (p.min, e.min);
        EXPECT_EQ (p.max, e.max);
        EXPECT_EQ (p.def, e.def);
    }
    EXPECT_STREQ (param ("mono").name, "Mono/Poly");
    // The leading space belongs to the unit, so a number can be joined to it without a separator.
    EXPECT_STREQ (param ("eq_low").unit, " dB");
    EXPECT_EQ (choiceTexts (param ("fseq_smooth")), juce::StringArray ("Off (original)", "On"));
}

TEST (HostParams, TableIsBuiltOnceWhenFirstAskedFromTwoThreads)
{
    // Each thread writes its own slot, and the slots are read after both joins, so the test adds
    // no data race of its own. Equal addresses show that both callers got the same table.
    const std::vector<HostParam>* seen[2] {};
    std::thread a ([&] { seen[0] = &hostParams(); });
    std::thread b ([&] { seen[1] = &hostParams(); });
    a.join();
    b.join();
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (seen[0], &hostParams());
}

TEST (HostParams, FormatHostShowsEachKindOfValue)
{
    struct Case { const char* id; float value; const char* text; };
    // Pan 0.5 * 63 = 31.5 rounds to R32 and 0.004 * 63 = 0.25 to C; volume 0.75 * 127 = 95.25
    // shows 95. An integer's sign is decided after rounding, so attack 0.4 shows "0" and 0.5 shows
    // "+1". Decibels take the sign from the value itself, so -0.04 shows "-0.0 dB", while negative
    // zero counts as zero and gets "+".
    const Case cases[] = {
        // choices: rounded index, clamped into the list
        { "filter", 0.0f, "Off" }, { "filter", 0.6f, "On" }, { "filter", 7.0f, "On" }, { "filter", -3.0f, "Off" },
        { "mw_dest", 13.0f, "Voiced Bandwidth" }, { "at_dest", 6.0f, "Formant" },
        { "var_type", 8.0f, "Delay L,R" }, { "rev_type", 7.0f, "Canyon" },
        { "fseq_loop", 2.0f, "Round" }, { "authentic", 1.0f, "On (filter halves voices)" },
        // pan: L/C/R in 63 steps, halves away from zero
        { "pan", 0.0f, "C" }, { "pan", 0.004f, "C" }, { "pan", -1.0f, "L63" }, { "pan", 0.5f, "R32" },
        { "pan", -0.5f, "L32" }, { "pan", 1.0f, "R63" },
        // decibels: one decimal, "+" from zero up
        { "eq_low", -0.04f, "-0.0 dB" }, { "eq_low", -12.0f, "-12.0 dB" }, { "eq_high", 5.06f, "+5.1 dB" },
        { "eq_high", -0.0f, "+0.0 dB" }, { "output", 0.0f, "+0.0 dB" }, { "output", -24.0f, "-24.0 dB" },
        { "output", 6.0f, "+6.0 dB" },
        // sequence speed: six significant digits, no trailing zeros
        { "fseq_speed", 100.0f, "100 %" }, { "fseq_speed", 137.25f, "137.25 %" },
        { "fseq_speed", 33.333333f, "33.3333 %" }, { "fseq_speed", 1000.0f, "1000 %" }, { "fseq_speed", 10.0f, "10 %" },
        // integers: "+" only where the range goes negative
        { "note_shift", 12.0f, "+12 st" }, { "note_shift", -24.0f, "-24 st" }, { "note_shift", 0.0f, "0 st" },
        { "bend_up", 12.0f, "12 st" }, { "attack", -3.4f, "-3" }, { "attack", 0.4f, "0" },
        { "attack", 0.5f, "+1" }, { "attack", -0.5f, "-1" }, { "attack", 63.0f, "+63" },
        { "voices", 16.0f, "16" }, { "mw_depth", -63.0f, "-63" }, { "porta_time", 40.0f, "40" },
        // the rest: 0..1 shown as 0..127
        { "volume", 0.75f, "95" }, { "ins_amount", 0.5f, "64" }, { "rev_send", 1.0f, "127" }, { "var_rate", 0.0f, "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatHost (param (c.id), c.value), juce::String (c.text)) << c.id << " " << c.value;
}

TEST (HostParams, FormatHostStaysDefinedForNonFiniteAndHugeValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Integers saturate at the limits of int, not at the row's own range, which for attack is
    // -64..63.
    EXPECT_EQ (formatHost (param ("attack"), 1e30f), "+2147483647");
    EXPECT_EQ (formatHost (param ("attack"), -inf), "-2147483648");
    // NaN counts as 0 even though voices starts at 1; for pan that is the centre and for a choice
    // the first text.
    EXPECT_EQ (formatHost (param ("voices"), nan), "0");
    EXPECT_EQ (formatHost (param ("pan"), nan), "C");
    // The magnitude 2147483648 is one more than an int can hold, so dropping the sign must not be
    // done in int.
    EXPECT_EQ (formatHost (param ("pan"), -inf), "L2147483648");
    EXPECT_EQ (formatHost (param ("mono"), nan), "Poly");
    // A choice is clamped into its list, so infinity ends at the last text.
    EXPECT_EQ (formatHost (param ("var_type"), inf), "Cross Delay");
    EXPECT_EQ (formatHost (param ("volume"), 1e30f), "2147483647");
}

// Every field must come from its own row: give each row a distinct value and
// see that each field carries the value of the id it is named after.
TEST (FillBlockParams, EachFieldReadsItsOwnRow)
{
    // The added 0.25 tells rounded fields from unrounded ones: row 19 must arrive as 19.25 in the
    // float field pan, and row 1 as 1 in the int field attack.
    std::vector<float> values;
    for (int i = 0; i < numHostParams; ++i)
        values.push_back ((float) i + 0.25f);
    // voices is limited to 1..32 when filled and the loop mode is a choice, so both get values
    // that suit them and are checked on their own below.
    values[(size_t) hostParamIndex ("voices")] = 20.0f;
    values[(size_t) hostParamIndex ("fseq_loop")] = 1.0f;

    PartParams part;
    FxParams fx;
    // The second argument is not a table row; it must come out as soloMode, 2 here.
    fillBlockParams (values.data(), 2, part, fx);

    const auto rowOf = [] (const char* id) { return hostParamIndex (id); };
    // Pointers to members pair each field with its row id, so a failure names the row. loopStart
    // and loopEnd read fseq_lp_start and fseq_lp_end, the two pairs here whose names differ.
    const std::pair<int PartParams::*, const char*> ints[] = {
        { &PartParams::vn_balance, "vn_balance" }, { &PartParams::attack, "attack" }, { &PartParams::decay, "decay" },
        { &PartParams::release, "release" }, { &PartParams::formant, "formant" }, { &PartParams::fm, "fm" },
        { &PartParams::cutoff, "cutoff" }, { &PartParams::resonance, "resonance" }, { &PartParams::feg_depth, "feg_depth" },
        { &PartParams::lfo1_rate, "lfo1_rate" }, { &PartParams::lfo1_pmd, "lfo1_pmd" }, { &PartParams::lfo1_delay, "lfo1_delay" },
        { &PartParams::lfo2_rate, "lfo2_rate" }, { &PartParams::lfo2_depth, "lfo2_depth" }, { &PartParams::peg_init, "peg_init" },
        { &PartParams::peg_attack, "peg_attack" }, { &PartParams::peg_rel_level, "peg_rel_level" },
        { &PartParams::peg_rel_time, "peg_rel_time" }, { &PartParams::porta_time, "porta_time" },
        { &PartParams::bend_up, "bend_up" }, { &PartParams::bend_down, "bend_down" }, { &PartParams::vel_depth, "vel_depth" },
        { &PartParams::vel_offset, "vel_offset" }, { &PartParams::note_shift, "note_shift" }, { &PartParams::detune, "detune" },
        { &PartParams::mw_dest, "mw_dest" }, { &PartParams::mw_depth, "mw_depth" }, { &PartParams::at_dest, "at_dest" },
        { &PartParams::at_depth, "at_depth" }, { &PartParams::fseq_start, "fseq_start" },
        { &PartParams::loopStart, "fseq_lp_start" }, { &PartParams::loopEnd, "fseq_lp_end" },
        { &PartParams::fseq_pitch, "fseq_pitch" }, { &PartParams::fseq_vel_speed, "fseq_vel_speed" },
        { &PartParams::fseq_vel_level, "fseq_vel_level" }, { &PartParams::fseq_delay, "fseq_delay" },
    };
    for (const auto& [field, id] : ints)
        EXPECT_EQ (part.*field, rowOf (id)) << id;

    EXPECT_EQ (part.volume, values[(size_t) rowOf ("volume")]);
    EXPECT_EQ (part.pan, values[(size_t) rowOf ("pan")]);
    // The row holds percent and the field a factor: row 37 carries 37.25, so the field must be
    // 0.3725.
    EXPECT_FLOAT_EQ (part.fseqSpeed, values[(size_t) rowOf ("fseq_speed")] / 100.0f);
    EXPECT_EQ (part.voices, 20);
    EXPECT_EQ (part.loopMode, 1);
    EXPECT_EQ (part.soloMode, 2);

    // The effect types are rounded but not held to their range: ins_type runs 0..8 in the table,
    // yet its row 47 must arrive as 47.
    const std::pair<int FxParams::*, const char*> fxInts[] = {
        { &FxParams::ins_type, "ins_type" }, { &FxParams::var_type, "var_type" }, { &FxParams::rev_type, "rev_type" },
    };
    for (const auto& [field, id] : fxInts)
        EXPECT_EQ (fx.*field, rowOf (id)) << id;

    // Compared unrounded, so a field that went through an int on the way would lose its 0.25 and
    // fail.
    const std::pair<float FxParams::*, const char*> fxFloats[] = {
        { &FxParams::ins_amount, "ins_amount" }, { &FxParams::ins_mix, "ins_mix" }, { &FxParams::var_rate, "var_rate" },
        { &FxParams::var_depth, "var_depth" }, { &FxParams::var_send, "var_send" }, { &FxParams::var_to_rev, "var_to_rev" },
        { &FxParams::rev_time, "rev_time" }, { &FxParams::rev_send, "rev_send" }, { &FxParams::eq_low, "eq_low" },
        { &FxParams::eq_high, "eq_high" },
    };
    for (const auto& [field, id] : fxFloats)
        EXPECT_EQ (fx.*field, values[(size_t) rowOf (id)]) << id;
}

TEST (FillBlockParams, EachSwitchReadsItsOwnRow)
{
    // A switch has two states and can't carry its row number, so one at a time is raised over an
    // array of zeros and all seven are read back. A field wired to another switch's row fails
    // twice: once for staying off, once for coming on with the wrong row.
    const std::pair<bool PartParams::*, const char*> switches[] = {
        { &PartParams::filter, "filter" }, { &PartParams::authentic, "authentic" }, { &PartParams::mono, "mono" },
        { &PartParams::porta, "porta" }, { &PartParams::porta_mode, "porta_mode" }, { &PartParams::fseq, "fseq" },
        { &PartParams::fseq_smooth, "fseq_smooth" },
    };
    for (const auto& [on, onId] : switches)
    {
        std::vector<float> values (numHostParams, 0.0f);
        values[(size_t) hostParamIndex (onId)] = 1.0f;
        PartParams part;
        FxParams fx;
        fillBlockParams (values.data(), 0, part, fx);
        // field == on compares the member pointers, so just the raised switch is expected to be
        // true.
        for (const auto& [field, id] : switches)
            EXPECT_EQ (part.*field, field == on) << id << " while only " << onId << " is on";
    }
}

TEST (FillBlockParams, TableDefaultsGiveTheDefaultPart)
{
    // Going through the table's own defaults catches both a changed default and a changed
    // conversion: fseq_speed 100 must become a factor of 1.0.
    const auto values = tableDefaults();
    PartParams part;
    FxParams fx;
    fillBlockParams (values.data(), 0, part, fx);

    EXPECT_EQ (part.volume, 0.75f);
    EXPECT_TRUE (part.filter);
    EXPECT_FALSE (part.mono);
    EXPECT_EQ (part.voices, 16);
    EXPECT_EQ (part.porta_time, 40);
    EXPECT_EQ (part.mw_dest, 1);
    EXPECT_EQ (part.mw_depth, 40);
    EXPECT_EQ (part.at_dest, 6);
    EXPECT_EQ (part.fseqSpeed, 1.0f);
    EXPECT_EQ (part.loopEnd, 0);
    EXPECT_EQ (fx.var_type, 1);
    EXPECT_EQ (fx.rev_send, 0.25f);
}

TEST (FillBlockParams, DerivedFieldsAndRounding)
{
    struct Case { const char* id; float value; int PartParams::*field; int expected; };
    // voices is rounded and held to 1..32, so 16.5 gives 17 and 33 gives 32. attack is rounded
    // with halves away from zero but not held to its range: 1e30 stops at the largest int, and NaN
    // gives 0.
    const Case cases[] = {
        { "voices", 0.0f, &PartParams::voices, 1 },     { "voices", -5.0f, &PartParams::voices, 1 },
        { "voices", 33.0f, &PartParams::voices, 32 },   { "voices", 16.5f, &PartParams::voices, 17 },
        { "attack", 2.5f, &PartParams::attack, 3 },     { "attack", -2.5f, &PartParams::attack, -3 },
        { "attack", 0.49f, &PartParams::attack, 0 },    { "attack", -0.49f, &PartParams::attack, 0 },
        { "attack", std::numeric_limits<float>::quiet_NaN(), &PartParams::attack, 0 },
        { "attack", 1e30f, &PartParams::attack, std::numeric_limits<int>::max() },
        { "attack", -1e30f, &PartParams::attack, std::numeric_limits<int>::min() },
    };
    for (const auto& c : cases)
    {
        // Each case starts from fresh defaults, so an extreme value from one case can't reach the
        // next.
        auto values = tableDefaults();
        values[(size_t) hostParamIndex (c.id)] = c.value;
        PartParams part;
        FxParams fx;
        fillBlockParams (values.data(), 0, part, fx);
        EXPECT_EQ (part.*c.field, c.expected) << c.id << " " << c.value;
    }
}

TEST (FillBlockParams, LoopFieldsAreTheParametersAsSet)
{
    // No end is raised: a loop end of 0 stays 0, so 0..0 plays as no loop.
    struct Case { float loop; float lpEnd; int loopMode; int loopEnd; };
    // The end is carried over even when the mode is 0, as { 0, 300 } shows. Both values are
    // rounded: mode 1.6 becomes 2 and end 0.4 becomes 0.
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 0 }, { 0.0f, 300.0f, 0, 300 },
        { 1.0f, 0.0f, 1, 0 }, { 1.0f, 0.4f, 1, 0 }, { 1.0f, 300.0f, 1, 300 },
        { 2.0f, 0.0f, 2, 0 }, { 2.0f, 45.0f, 2, 45 }, { 1.6f, 45.0f, 2, 45 },
    };
    for (const auto& c : cases)
    {
        auto values = tableDefaults();
        values[(size_t) hostParamIndex ("fseq_loop")] = c.loop;
        values[(size_t) hostParamIndex ("fseq_lp_end")] = c.lpEnd;
        // A start of 7 lies above the ends of 0, so the check below also shows that start and end
        // are neither swapped nor put in order.
        values[(size_t) hostParamIndex ("fseq_lp_start")] = 7.0f;
        PartParams part;
        FxParams fx;
        fillBlockParams (values.data(), 0, part, fx);
        EXPECT_EQ (part.loopMode, c.loopMode) << c.loop << " " << c.lpEnd;
        EXPECT_EQ (part.loopEnd, c.loopEnd) << c.loop << " " << c.lpEnd;
        EXPECT_EQ (part.loopStart, 7);
    }
}
