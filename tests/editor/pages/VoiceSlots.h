/*
 * Turns a voice into a map from value names to numbers and compares two such maps. slotsOf sends
 * the Flatten visitor through the common, voiced and unvoiced field lists, where the field's type
 * picks the overload and nested data recurses with a longer prefix. Text has no overload, so a
 * changed voice name is not reported.
 */
#pragma once

#include "core/model/VoiceFields.h"

#include <map>
#include <string>
#include <vector>

// Every number of a voice under a name of its own ("ops[3].eg.time[1]",
// "formantKnob[2].dest"), read through the voice's one field list, so a test
// can say which values an edit changed.

namespace vorel::test
{

using VoiceSlots = std::map<std::string, long long>;

namespace detail
{
    struct Flatten
    {
        // A reference, so nested visitors and the temporaries in slotsOf all fill the one map.
        VoiceSlots& out;
        std::string prefix;

        void operator() (const std::string& key, int& x) { out[prefix + key] = x; }
        // Needed beside the int overload because a bool cannot bind to int&.
        void operator() (const std::string& key, bool& x) { out[prefix + key] = x ? 1 : 0; }
        template <size_t N>
        void operator() (const std::string& key, std::array<int, N>& a)
        {
            for (size_t i = 0; i < N; ++i)
                out[prefix + key + "[" + std::to_string (i) + "]"] = a[i];
        }
        void operator() (const std::string& key, qx::fs::AmpEgData& eg)
        {
            // The prefix grows at each level: "ops[3]." plus "eg." plus "time[1]" gives
            // "ops[3].eg.time[1]".
            Flatten inner { out, prefix + key + "." };
            inner ("level", eg.level);
            inner ("time", eg.time);
            inner ("hold", eg.hold);
            inner ("timeScale", eg.timeScale);
        }
        void operator() (const std::string& key, qx::fs::FreqEgData& feg)
        {
            Flatten inner { out, prefix + key + "." };
            inner ("initialLevel", feg.initialLevel);
            inner ("attackLevel", feg.attackLevel);
            inner ("attackTime", feg.attackTime);
            inner ("decayTime", feg.decayTime);
        }
        void operator() (const std::string& key, std::array<qx::fs::KnobSlot, 5>& slots)
        {
            for (size_t i = 0; i < slots.size(); ++i)
            {
                // The index goes before the dot, as in "formantKnob[2].dest".
                Flatten inner { out, prefix + key + "[" + std::to_string (i) + "]." };
                inner ("dest", slots[i].dest);
                inner ("vn", slots[i].vn);
                inner ("op", slots[i].op);
                inner ("depth", slots[i].depth);
            }
        }
    };
} // namespace detail

// Takes a copy because the visitor's overloads bind to non-const references, though they only
// read.
inline VoiceSlots slotsOf (qx::fs::VoiceData v)
{
    VoiceSlots out;
    qx::fs::visitCommon (v, detail::Flatten { out, "" });
    for (size_t k = 0; k < 8; ++k)
    {
        qx::fs::visitOp (v.ops[k], detail::Flatten { out, "ops[" + std::to_string (k) + "]." });
        qx::fs::visitNop (v.nops[k], detail::Flatten { out, "nops[" + std::to_string (k) + "]." });
    }
    return out;
}

// The names of the values that differ between two voices.
inline std::vector<std::string> changedSlots (const qx::fs::VoiceData& before, const qx::fs::VoiceData& after)
{
    // Array sizes are fixed, so both maps have the same keys and at() finds each one. Names come
    // out in the map's sorted order, not field order.
    const auto a = slotsOf (before), b = slotsOf (after);
    std::vector<std::string> changed;
    for (const auto& [key, value] : a)
        if (b.at (key) != value)
            changed.push_back (key);
    return changed;
}

} // namespace vorel::test
