/*
 * Checks how a voice is turned into JSON and back. One group of tests changes the fields through
 * the visit functions and sends the voice through writer and reader, first as a var and then as
 * text. Another fixes the key names, their order and the array sizes of the written object. The
 * rest feed small JSON texts, or a hand-built object, to the reader and check which values are
 * converted, clamped, saturated or ignored. Whatever a text leaves out is expected to keep its
 * default, so most cases name just one or two keys.
 */
#include "core/model/ParamsTestSupport.h"
#include "core/model/VoiceJson.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

using namespace qx::fs;
using qx::fs::test::keysOf;

namespace
{

// The literals hold characters outside ASCII, so they are decoded as UTF-8 first. Text that does
// not parse reaches the reader as a void var, which it has to accept like any other value that is
// no object.
VoiceData fromText (const char* text)
{
    return voiceFromJson (juce::JSON::parse (juce::String::fromUTF8 (text)));
}

// Moves a field away from its default by a small step that keeps the clamped
// fields (algorithm, feedback, form, skirt, track) inside their ranges.
struct Bump
{
    // Counts the ints changed so far, so the step runs 1, 2, 3, 4, 5 and then 1 again.
    // Neighbouring fields thus move by different amounts, and two that start equal but get swapped
    // on the way no longer compare equal.
    int k = 0;

    // The step is at least 1, so no int keeps its default, and at most 5. A larger step could push
    // a clamped field past its limit, and the reader would then return another value than was
    // written.
    void operator() (const char*, int& x) { x += 1 + (k++ % 5); }
    void operator() (const char*, bool& x) { x = ! x; }
    // Passes each element back through the int overload, so the elements of one array also differ
    // in their step.
    template <size_t N>
    void operator() (const char* key, std::array<int, N>& a)
    {
        for (auto& x : a)
            (*this) (key, x);
    }
    // Knob slots are structs, which the int array template cannot take, so their four numbers are
    // visited one by one.
    void operator() (const char* key, std::array<KnobSlot, 5>& slots)
    {
        for (auto& s : slots)
        {
            (*this) (key, s.dest);
            (*this) (key, s.vn);
            (*this) (key, s.op);
            (*this) (key, s.depth);
        }
    }
    // level and time go through the array template, hold and timeScale through the int overload. A
    // field added to the envelope must be added here too, or the round trip would test it at its
    // default only.
    void operator() (const char* key, AmpEgData& eg)
    {
        (*this) (key, eg.level);
        (*this) (key, eg.time);
        (*this) (key, eg.hold);
        (*this) (key, eg.timeScale);
    }
    void operator() (const char* key, FreqEgData& feg)
    {
        (*this) (key, feg.initialLevel);
        (*this) (key, feg.attackLevel);
        (*this) (key, feg.attackTime);
        (*this) (key, feg.decayTime);
    }
};

// The name is set by hand because Bump has no overload for strings. It has to stay within the 10
// characters that the reader keeps; its 12 bytes show that the limit does not count bytes.
VoiceData everyFieldChanged()
{
    VoiceData v;
    v.name = "Vóz ñandú"; // 9 characters, 12 bytes of UTF-8
    Bump bump;
    visitCommon (v, bump);
    for (size_t i = 0; i < 8; ++i)
    {
        visitOp (v.ops[i], bump);
        visitNop (v.nops[i], bump);
    }
    return v;
}

// A JSON text and what the voice read from it must hold.
struct ReadCase
{
    const char* json;
    // Takes the voice as const, so the generic lambdas in the tables below can look at it but not
    // change it.
    std::function<bool (const VoiceData&)> holds;
};

} // namespace

TEST (VoiceJson, EveryFieldChangedSurvivesARoundTripThroughText)
{
    const VoiceData v = everyFieldChanged();
    const VoiceData defaults;
    // Samples of the nested types: if Bump left them at their defaults, the comparisons below
    // would pass even with a writer that dropped them.
    ASSERT_NE (v.ops[3].eg, defaults.ops[3].eg);
    ASSERT_NE (v.nops[7].feg, defaults.nops[7].feg);
    ASSERT_NE (v.fmKnob[4], defaults.fmKnob[4]);

    EXPECT_EQ (voiceFromJson (voiceToJson (v)), v);
    // The second trip goes through real text, which also covers number formatting, the escaping of
    // the name and parsing.
    const auto text = juce::JSON::toString (voiceToJson (v));
    EXPECT_EQ (voiceFromJson (juce::JSON::parse (text)), v);
    EXPECT_EQ (voiceFromJson (voiceToJson (defaults)), defaults);
}

// The counts and positions are fixed numbers on purpose: a key that is added, removed or moved
// fails here, even when the writer and reader still agree with each other.
TEST (VoiceJson, WriterWritesEveryKeyInFieldOrder)
{
    const auto json = voiceToJson (VoiceData());
    const auto keys = keysOf (json);
    ASSERT_EQ (keys.size(), 41); // name, 38 common keys, ops, nops
    EXPECT_EQ (keys[0], "name");
    EXPECT_EQ (keys[1], "category");
    EXPECT_EQ (keys[2], "algorithm");
    EXPECT_EQ (keys[37], "formantKnob");
    EXPECT_EQ (keys[38], "fmKnob");
    EXPECT_EQ (keys[39], "ops");
    EXPECT_EQ (keys[40], "nops");
    EXPECT_EQ (json["name"], juce::var ("Init Voice"));
    // The flag must be written as a JSON bool, not as 0 or 1. The reader takes both, so the round
    // trip alone would not notice the difference.
    EXPECT_TRUE (json["lfo1KeySync"].isBool());
    EXPECT_EQ (json["carrierAtt"].size(), 8);
    EXPECT_EQ (json["pegLevel"].size(), 5);
    EXPECT_EQ (json["fegTime"], juce::JSON::parse ("[0, 30, 30, 30]"));

    ASSERT_EQ (json["formantKnob"].size(), 5);
    ASSERT_EQ (json["fmKnob"].size(), 5);
    // A knob slot is written as a bare array of four numbers without keys, so their order is part
    // of the format. The same goes for feg below, whereas eg is an object with named keys.
    EXPECT_EQ (json["fmKnob"][4], juce::JSON::parse ("[0, 0, 0, 0]"));

    ASSERT_EQ (json["ops"].size(), 8);
    ASSERT_EQ (json["nops"].size(), 8);
    const auto op = json["ops"][0];
    const auto opKeys = keysOf (op);
    ASSERT_EQ (opKeys.size(), 28);
    EXPECT_EQ (opKeys[0], "form");
    EXPECT_EQ (opKeys[11], "eg");
    EXPECT_EQ (opKeys[12], "feg");
    EXPECT_EQ (opKeys[13], "level");
    EXPECT_EQ (opKeys[27], "fseqTrack");
    EXPECT_EQ (op["level"], juce::var (99));
    // Defaults depend on the position: the first operator is written with level 99, the second
    // with 0. The writer puts out both and leaves no default away.
    EXPECT_EQ (json["ops"][1]["level"], juce::var (0));
    EXPECT_EQ (keysOf (op["eg"]), juce::StringArray ("level", "time", "hold", "timeScale"));
    EXPECT_EQ (op["eg"]["time"], juce::JSON::parse ("[0, 20, 20, 30]"));
    EXPECT_EQ (op["feg"], juce::JSON::parse ("[0, 0, 0, 0]"));

    // Unvoiced operators have their own, shorter list of keys, and here eg comes after level
    // instead of before it. The last of the eight is looked at, so the list is known to hold full
    // objects to its end.
    const auto nopKeys = keysOf (json["nops"][7]);
    ASSERT_EQ (nopKeys.size(), 20);
    EXPECT_EQ (nopKeys[0], "transpose");
    EXPECT_EQ (nopKeys[9], "feg");
    EXPECT_EQ (nopKeys[10], "level");
    EXPECT_EQ (nopKeys[12], "eg");
    EXPECT_EQ (nopKeys[19], "fseq");
}

// An array around an object is not unwrapped: the algorithm 5 in the third text must not get
// through. The name is compared on its own as well, so a failure there is easy to read.
TEST (VoiceJson, AnythingButAnObjectGivesTheDefaultVoice)
{
    for (const char* text : { "{}", "[]", "[{\"algorithm\": 5}]", "\"voice\"", "42", "null", "not json" })
    {
        const auto v = fromText (text);
        EXPECT_EQ (v, VoiceData()) << text;
        EXPECT_EQ (v.name, "Init Voice") << text;
    }
}

// A missing key keeps the default, but a present key with null or an unsuitable value is
// converted, mostly to 0: cutoff null gives 0, while the misspelled "Cutoff" leaves 127. Names are
// cut to 10 characters, not bytes, so twelve accented letters become ten. Fractions are cut
// towards zero, so -63.9 gives -63. Just a few fields are clamped, such as algorithm to 0..87;
// cutoff 300 stays 300.
TEST (VoiceJson, ReaderTakesPresentKeysConvertsAndClampsOnlyWhatItShould)
{
    // Int arrays are filled as far as the JSON goes: fegTime [9] gives 9, 30, 30, 30, and surplus
    // numbers are dropped. A feg or knob slot is taken whole or not at all: with fewer than four
    // numbers it keeps its default, with five the last is ignored. Operators merge by position, so
    // {} still counts as the first one, and a ninth is ignored.
    const ReadCase cases[] = {
        { R"({"name": "Seventeen letters"})", [] (auto& v) { return v.name == "Seventeen "; } },
        { R"({"name": "ÄÖÜäöüßéèêëï"})", [] (auto& v) { return v.name == "ÄÖÜäöüßéèê"; } },
        { R"({"name": 42})", [] (auto& v) { return v.name == "42"; } },
        { R"({"name": null})", [] (auto& v) { return v.name.empty(); } },
        { R"({"algorithm": 100})", [] (auto& v) { return v.algorithm == 87; } },
        { R"({"algorithm": -3})", [] (auto& v) { return v.algorithm == 0; } },
        { R"({"feedback": 9})", [] (auto& v) { return v.feedback == 7; } },
        { R"({"ops": [{"form": 12, "skirt": 8, "fseqTrack": -1}]})",
          [] (auto& v) { return v.ops[0].form == 7 && v.ops[0].skirt == 7 && v.ops[0].fseqTrack == 0; } },
        { R"({"cutoff": 300})", [] (auto& v) { return v.cutoff == 300; } },
        { R"({"cutoff": 63.9})", [] (auto& v) { return v.cutoff == 63; } },
        { R"({"cutoff": -63.9})", [] (auto& v) { return v.cutoff == -63; } },
        { R"({"cutoff": null})", [] (auto& v) { return v.cutoff == 0; } },
        { R"({"cutoff": "12abc"})", [] (auto& v) { return v.cutoff == 12; } },
        { R"({"cutoff": true})", [] (auto& v) { return v.cutoff == 1; } },
        { R"({"cutoff": [5]})", [] (auto& v) { return v.cutoff == 0; } },
        { R"({"Cutoff": 5})", [] (auto& v) { return v.cutoff == 127; } },
        { R"({"ops": [{"bwRes": 500, "level": -20}], "nops": [{"mode": 9}]})",
          [] (auto& v) { return v.ops[0].bwRes == 500 && v.ops[0].level == -20 && v.nops[0].mode == 9; } },
        { R"({"lfo1KeySync": 1, "lfo2KeySync": "yes"})", [] (auto& v) { return v.lfo1KeySync && v.lfo2KeySync; } },
        { R"({"lfo1KeySync": 0.0, "lfo2KeySync": null})", [] (auto& v) { return ! v.lfo1KeySync && ! v.lfo2KeySync; } },
        { R"({"carrierAtt": [1, 2, 3]})",
          [] (auto& v) { return v.carrierAtt == std::array<int, 8> { 1, 2, 3, 0, 0, 0, 0, 0 }; } },
        { R"({"carrierAtt": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]})",
          [] (auto& v) { return v.carrierAtt == std::array<int, 8> { 1, 2, 3, 4, 5, 6, 7, 8 }; } },
        { R"({"carrierAtt": 5})", [] (auto& v) { return v.carrierAtt == std::array<int, 8> {}; } },
        { R"({"fegTime": [9]})", [] (auto& v) { return v.fegTime == std::array<int, 4> { 9, 30, 30, 30 }; } },
        { R"({"ops": [{"feg": [5, -5, 20]}]})", [] (auto& v) { return v.ops[0].feg == FreqEgData(); } },
        { R"({"ops": [{"feg": [5, -5, 20, 40, 99]}]})",
          [] (auto& v) { return v.ops[0].feg == FreqEgData { 5, -5, 20, 40 }; } },
        { R"({"formantKnob": [[1, 0, 2, 40], [2, 1]]})",
          [] (auto& v) { return v.formantKnob[0] == KnobSlot { 1, 0, 2, 40 } && v.formantKnob[1] == KnobSlot(); } },
        { R"({"fmKnob": [[], [3, 1, 7, -64, 99]]})",
          [] (auto& v) { return v.fmKnob[0] == KnobSlot() && v.fmKnob[1] == KnobSlot { 3, 1, 7, -64 }; } },
        { R"({"ops": [{}]})", [] (auto& v) { return v.ops[0].level == 99; } },
        { R"({"ops": [{"level": 50}, {"form": 7}]})",
          [] (auto& v) { return v.ops[0].level == 50 && v.ops[1].form == 7 && v.ops[1].level == 0; } },
        { R"({"ops": [5]})", [] (auto& v) { return v.ops[0] == VoiceData().ops[0]; } },
        { R"({"ops": [[1, 2]]})", [] (auto& v) { return v.ops[0] == VoiceData().ops[0]; } },
        { R"({"ops": {"level": 3}})", [] (auto& v) { return v.ops == VoiceData().ops; } },
        { R"({"ops": [{}, {}, {}, {}, {}, {}, {}, {}, {"level": 9}]})", [] (auto& v) { return v.ops == VoiceData().ops; } },
        { R"({"ops": [{"eg": {"level": [50]}}]})",
          [] (auto& v) { return v.ops[0].eg.level == std::array<int, 4> { 50, 99, 99, 0 }; } },
        { R"({"ops": [{"eg": {"hold": 12, "timeScale": 3}}]})",
          [] (auto& v) { return v.ops[0].eg.hold == 12 && v.ops[0].eg.timeScale == 3 && v.ops[0].eg.time[3] == 30; } },
        { R"({"ops": [{"eg": [1, 2, 3, 4]}]})", [] (auto& v) { return v.ops[0].eg == AmpEgData(); } },
        { R"({"nops": [{"level": 20}]})",
          [] (auto& v) { return v.nops[0].level == 20 && v.nops[0].coarse == 19 && v.nops[0].bandwidth == 30; } },
        { R"({"nops": [{"form": 12}]})", [] (auto& v) { return v.nops[0] == UnvoicedOp(); } },
    };
    // The JSON text is printed on failure, as the lambda itself could not tell which case it
    // belongs to.
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (fromText (c.json))) << c.json;
}

// Values far outside int's range must saturate (or, for NaN, leave the field
// alone) rather than reach an undefined conversion.
TEST (VoiceJson, HugeAndNonNumericValuesSaturateWithoutUndefinedBehaviour)
{
    // 2147483648 is one above INT_MAX, the smallest value that must saturate. The string
    // "4294967296" is 2 to the power of 32, whose low 32 bits are all zero: a conversion that just
    // cut off the high bits would give 0 instead of INT_MAX. Strings are read like numbers, with
    // leading blanks skipped and the rest ignored after the last digit, so "  -77x" gives -77.
    // Clamped fields still end inside their range: algorithm 1e20 gives 87.
    const ReadCase cases[] = {
        { R"({"cutoff": 1e20})", [] (auto& v) { return v.cutoff == INT_MAX; } },
        { R"({"cutoff": -1e300})", [] (auto& v) { return v.cutoff == INT_MIN; } },
        { R"({"cutoff": 99999999999})", [] (auto& v) { return v.cutoff == INT_MAX; } },
        { R"({"cutoff": -99999999999})", [] (auto& v) { return v.cutoff == INT_MIN; } },
        { R"({"cutoff": 2147483648})", [] (auto& v) { return v.cutoff == INT_MAX; } },
        { R"({"cutoff": -2147483648})", [] (auto& v) { return v.cutoff == INT_MIN; } },
        { R"({"cutoff": "99999999999999999999999"})", [] (auto& v) { return v.cutoff == INT_MAX; } },
        { R"({"cutoff": "-2147483648"})", [] (auto& v) { return v.cutoff == INT_MIN; } },
        { R"({"cutoff": "  -77x"})", [] (auto& v) { return v.cutoff == -77; } },
        { R"({"cutoff": "abc"})", [] (auto& v) { return v.cutoff == 0; } },
        { R"({"cutoff": {"a": 1}})", [] (auto& v) { return v.cutoff == 0; } },
        { R"({"algorithm": 1e20, "feedback": -1e300})", [] (auto& v) { return v.algorithm == 87 && v.feedback == 0; } },
        { R"({"ops": [{"form": 1e300, "fseqTrack": "-99999999999"}]})",
          [] (auto& v) { return v.ops[0].form == 7 && v.ops[0].fseqTrack == 0; } },
        { R"({"carrierAtt": [1e20, -1e20, "4294967296"]})",
          [] (auto& v) { return v.carrierAtt[0] == INT_MAX && v.carrierAtt[1] == INT_MIN && v.carrierAtt[2] == INT_MAX; } },
        { R"({"fmKnob": [[1e30, -1e30, 2, 3]]})",
          [] (auto& v) { return v.fmKnob[0] == KnobSlot { INT_MAX, INT_MIN, 2, 3 }; } },
        { R"({"nops": [{"feg": [1e99, 2, 3, 4], "eg": {"hold": -1e99}}]})",
          [] (auto& v) { return v.nops[0].feg.initialLevel == INT_MAX && v.nops[0].eg.hold == INT_MIN; } },
        { R"({"lfo1KeySync": "-2147483648", "lfo2KeySync": "99999999999999999999"})",
          [] (auto& v) { return v.lfo1KeySync && v.lfo2KeySync; } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (fromText (c.json))) << c.json;
}

// JSON text has no way to write NaN or infinity, so these values are put into an object directly.
// A caller that builds its var in code could pass them.
TEST (VoiceJson, NonFiniteNumbersInAValueSaturateOrKeepTheField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    auto* obj = new juce::DynamicObject();
    // The var takes a counted reference to the new object and frees it at the end. obj stays
    // usable for the calls below because json outlives them.
    juce::var json (obj);
    obj->setProperty ("cutoff", nan);
    obj->setProperty ("keyScaleBreak", inf);
    obj->setProperty ("resonance", -inf);
    obj->setProperty ("algorithm", nan);
    obj->setProperty ("pegTime", juce::Array<juce::var> { nan, inf, 3 });
    obj->setProperty ("lfo1KeySync", nan);

    const auto v = voiceFromJson (json);
    // 127 is the default: NaN leaves the field as it was, unlike null, which would give 0.
    EXPECT_EQ (v.cutoff, 127);
    EXPECT_EQ (v.keyScaleBreak, INT_MAX);
    EXPECT_EQ (v.resonance, INT_MIN);
    EXPECT_EQ (v.algorithm, 0);
    // The NaN keeps the first element at its default 0 and the infinity saturates. The fourth
    // element is missing from the array and so keeps its default as well.
    EXPECT_EQ (v.pegTime, (std::array<int, 4> { 0, INT_MAX, 3, 0 }));
    // NaN compares unequal to zero, so as a flag it counts as true.
    EXPECT_TRUE (v.lfo1KeySync);
}
