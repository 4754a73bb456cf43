#include "core/model/JsonParse.h"
#include "core/model/VoiceJson.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace qx::fs;

// Under the sanitizer build these texts would stop in JUCE's parser with a
// signed overflow if they reached it unchanged.
TEST (JsonParse, OverlongNumbersBecomeEqualDoubles)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; double value; };
    const Case cases[] = {
        { "99999999999999999999", 1e20 },
        { "-12345678901234567890123", -1.2345678901234567890123e22 },
        { "12345678901234567890.5e-10", 1234567890.12345678905 },
        { "9223372036854775808", 9223372036854775808.0 },
        { "1e99999999999", inf },
        { "-1e+12345678901", -inf },
        { "1e-99999999999", 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto v = json::parse ("[" + juce::String (c.text) + "]")[0];
        ASSERT_TRUE (v.isDouble()) << c.text;
        if (std::isinf (c.value))
            EXPECT_EQ ((double) v, c.value) << c.text;
        else
            EXPECT_NEAR ((double) v, c.value, std::abs (c.value) * 1e-15) << c.text;
    }
}

TEST (JsonParse, EverythingElseParsesAsJuceDoes)
{
    const char* texts[] = {
        "[123, -7, 1e5, 0.25, 922337203685477580]", "[1, -2.5, 3e2, true, null]", "42",
        R"({"name": "12345678901234567890123", "a\"99999999999999999999": "x\\", "b": 1})",
        "{\"name\": \"Gr\xc3\xb6\xc3\x9f" "e\"}", "not json", "",
    };
    for (const char* t : texts)
    {
        const auto text = juce::String::fromUTF8 (t);
        EXPECT_EQ (juce::JSON::toString (json::parse (text)), juce::JSON::toString (juce::JSON::parse (text))) << t;
    }
    EXPECT_TRUE (json::parse ("[922337203685477580]")[0].isInt64());
}

TEST (JsonParse, AVoiceWithOverlongNumbersSaturates)
{
    const auto v = voiceFromJson (json::parse (R"({"cutoff": 99999999999999999999, "resonance": -1e99999999999,
                                                   "algorithm": 123456789012345678901234567890})"));
    EXPECT_EQ (v.cutoff, INT_MAX);
    EXPECT_EQ (v.resonance, INT_MIN);
    EXPECT_EQ (v.algorithm, 87);
}

// JUCE's parser recurses per level; a hostile file must not reach it.
TEST (JsonParse, NestingBeyondAnyRealDocumentIsRefused)
{
    const auto nested = [] (int depth) {
        return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
    };
    EXPECT_TRUE (json::parse (nested (64)).isArray());
    EXPECT_TRUE (json::parse (nested (65)).isVoid());
    EXPECT_TRUE (json::parse (juce::String::repeatedString ("{\"a\":", 1000000)).isVoid());
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ (json::parse ("{\"a\": \"" + juce::String::repeatedString ("[", 1000) + "\"}")["a"].toString().length(), 1000);
}
