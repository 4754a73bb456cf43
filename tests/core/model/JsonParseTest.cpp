/*
 * Pins json::parse, which reads well-formed documents as JUCE does but refuses bad ones with a
 * reason and a void result. One form returns the value, another fills a var and reports success or
 * failure, and parseUntilName stops at the top-level name. Numbers too long for an integer become
 * doubles, which voiceFromJson then saturates. Texts built to reach the limits on depth, strings
 * and early ends check that a refusal comes with the right reason.
 */
#include "core/model/JsonParse.h"
#include "core/model/VoiceJson.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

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
        // A bare number is refused as a document, so it is wrapped in an array and read back as
        // element 0.
        const auto v = json::parse ("[" + juce::String (c.text) + "]")[0];
        ASSERT_TRUE (v.isDouble()) << c.text;
        // Infinity minus infinity is NaN, so infinities need an exact comparison. The others get a
        // relative margin: for 1e20 it is 1e5, about six steps of a double there, while for 0.0 it
        // is zero and the match must be exact.
        if (std::isinf (c.value))
            EXPECT_EQ ((double) v, c.value) << c.text;
        else
            EXPECT_NEAR ((double) v, c.value, std::abs (c.value) * 1e-15) << c.text;
    }
}

TEST (JsonParse, EverythingElseParsesAsJuceDoes)
{
    // The long digit runs inside a string and a property name must survive as text, even after an
    // escaped quote. A text that is refused gives a void value, which is compared in printed form
    // like the rest.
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
    // This is the largest int64 divided by ten, 18 digits long, and must still be kept as an
    // integer.
    EXPECT_TRUE (json::parse ("[922337203685477580]")[0].isInt64());
}

TEST (JsonParse, AVoiceWithOverlongNumbersSaturates)
{
    const auto v = voiceFromJson (json::parse (R"({"cutoff": 99999999999999999999, "resonance": -1e99999999999,
                                                   "algorithm": 123456789012345678901234567890})"));
    // 1e20 and minus infinity stop at the limits of int, while algorithm is held to a range of its
    // own that ends at 87.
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
    // 64 levels is the last depth accepted and 65 the first refused.
    EXPECT_TRUE (json::parse (nested (64)).isArray());
    EXPECT_TRUE (json::parse (nested (65)).isVoid());
    EXPECT_TRUE (json::parse (juce::String::repeatedString ("{\"a\":", 1000000)).isVoid());
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ (json::parse ("{\"a\": \"" + juce::String::repeatedString ("[", 1000) + "\"}")["a"].toString().length(), 1000);
}

// Hostile texts as a damaged or forged preset file or state holds them: each
// is refused with its reason, and none reads past its end (the sanitizer
// build would stop on an over-read) or runs out of stack.
TEST (JsonParse, HostileTextsAreRefusedWithTheirReason)
{
    // 60000 brackets follow the single quote, yet the reason expected is the quote: reading has to
    // stop there, before the brackets could count as levels.
    const auto singleQuoted = "{\"a\": '" + juce::String::repeatedString ("[", 60000) + "'}";
    const auto quotedDeep = "[\"x\", '" + juce::String::repeatedString ("{", 60000) + "']";
    struct Case { juce::String text; const char* reason; };
    // An early end and a fault are told apart: "[-" ends inside a number, while "[- 1]" goes on
    // and is a syntax error. The 65 open brackets are refused for their depth, not for their
    // missing ends.
    const Case cases[] {
        { singleQuoted, "single-quoted strings are not JSON" },
        { quotedDeep, "single-quoted strings are not JSON" },
        { "{\"a\":[-", "the text ends inside a number" },
        { "[-", "the text ends inside a number" },
        { "[1e", "the text ends inside a number" },
        { "{\"a\": \"abc", "the text ends inside a string" },
        { "{\"a\": \"abc\\", "the text ends inside a string" },
        { "[\"\\u12", "bad \\u escape in a string" },
        { "{\"a\": 1", "the text ends inside an object" },
        { "[1, 2", "the text ends inside an array" },
        { "{\"a\"", "the text ends inside an object" },
        { "[tru", "syntax error" },
        { "[- 1]", "syntax error in number" },
        { "[\"\\u0000\"]", "a string holds a zero character" },
        { juce::String::repeatedString ("[", 65), "nested deeper than 64 levels" },
        { "42", "it does not start with an object or an array" },
    };
    for (const auto& c : cases)
    {
        // Starting from 1 shows that a failed parse clears the result; an untouched var would not
        // be void.
        juce::var result (1);
        const auto read = json::parse (c.text, result);
        EXPECT_TRUE (read.failed()) << c.text.substring (0, 40);
        EXPECT_TRUE (read.getErrorMessage().startsWith (c.reason)) << read.getErrorMessage();
        EXPECT_TRUE (result.isVoid());
    }

    // The same texts, copied into buffers that end exactly where they do.
    for (const auto& c : cases)
    {
        const auto bytes = c.text.toStdString();
        // The buffer has no room for a terminating zero, so its length must be passed along with
        // it.
        std::unique_ptr<char[]> exact (new char[bytes.size()]);
        std::memcpy (exact.get(), bytes.data(), bytes.size());
        EXPECT_TRUE (json::parse (juce::String::fromUTF8 (exact.get(), (int) bytes.size())).isVoid());
    }

    juce::var result;
    // The byte FF never occurs in UTF-8, so a string holding it is refused, not repaired.
    EXPECT_TRUE (json::parse (juce::String::fromUTF8 ("[\"a\xff\"]"), result).failed());
}

// The slips of a hand-edited preset, each named with the line to mend.
TEST (JsonParse, HandEditingSlipsAreNamedWithTheirLine)
{
    struct Case { const char* text; const char* reason; };
    const Case cases[] {
        { "{\n  \"name\": \"Pad\",\n  \"category\": \"Pd\",\n}\n", "a trailing comma after the last item (line 3)" },
        { "{\n  \"params\": { \"volume\": 100, },\n  \"name\": \"Pad\"\n}", "a trailing comma after the last item (line 2)" },
        { "{\n  \"ops\": [\n    1,\n    2,\n  ]\n}", "a trailing comma after the last item (line 4)" },
        { "{\n  \"name\": \"Pad\",\n  category: \"Pd\"\n}", "a property name must be in double quotes (line 3)" },
        { "{\n  \"name\": \"Pad\"\n  \"category\": \"Pd\"\n}", "expected ',' or '}' (line 3)" },
        { "[1,, 2]", "syntax error (line 1)" },
    };
    for (const auto& c : cases)
    {
        juce::var result (1);
        const auto read = json::parse (c.text, result);
        EXPECT_EQ (read.getErrorMessage(), c.reason) << c.text;
        EXPECT_TRUE (result.isVoid()) << c.text;
    }
}

TEST (JsonParse, StringsAndNumbersReadAsTheWriterWroteThem)
{
    // The hex bytes stand in a literal of their own because \x takes in all hex digits that
    // follow: joined to the next "e", \x9f would be read as \x9fe.
    const auto v = json::parse (juce::String::fromUTF8 (
        R"({"s": "a\"b\\c\/\n\u00e9\ud83c\udfb9\ud800x", "i": -2147483648, "j": 2147483647, "d": -0.5, "e": 2E3, "u": "Gr)"
        "\xc3\xb6\xc3\x9f" R"(e", "t": true, "f": false, "n": null, "o": {}, "a": []})"));
    EXPECT_EQ (v["s"].toString(), juce::String::fromUTF8 ("a\"b\\c/\n\xc3\xa9\xf0\x9f\x8e\xb9\xef\xbf\xbdx"));
    // -2147483648 would fit an int but is kept as int64, while 2147483647 is an int, so code that
    // tests the type has to accept both.
    EXPECT_TRUE (v["i"].isInt64());
    EXPECT_EQ ((juce::int64) v["i"], -2147483648LL);
    EXPECT_TRUE (v["j"].isInt());
    EXPECT_EQ ((double) v["d"], -0.5);
    // An exponent makes the number a double even when its value is whole.
    EXPECT_TRUE (v["e"].isDouble());
    EXPECT_EQ ((double) v["e"], 2000.0);
    EXPECT_EQ (v["u"].toString(), juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f" "e"));
    EXPECT_TRUE (v["t"].isBool());
    EXPECT_TRUE (v["n"].isVoid());
    EXPECT_NE (v["o"].getDynamicObject(), nullptr);
    EXPECT_TRUE (v["a"].isArray());
}

TEST (JsonParse, ReadingUpToTheNameStopsThere)
{
    juce::var name;
    bool found = false;
    // What follows the name is not read: neither its size nor its faults matter.
    EXPECT_TRUE (json::parseUntilName ("{\"name\": \"Pad\", \"voice\": [[[[", name, found).wasOk());
    EXPECT_TRUE (found);
    EXPECT_EQ (name.toString(), "Pad");

    // The name inside voice is passed over because it is not at the top level. The name found may
    // also be a number, read here as the text 42.
    EXPECT_TRUE (json::parseUntilName ("{\"voice\": {\"name\": \"Inner\"}, \"name\": 42}", name, found).wasOk());
    EXPECT_TRUE (found);
    EXPECT_EQ (name.toString(), "42");

    EXPECT_TRUE (json::parseUntilName ("[1, 2]", name, found).wasOk());
    // found was true from the call before, so this shows it is reset. A document without a name is
    // still a success.
    EXPECT_FALSE (found);
    // A fault ahead of the name does count, unlike one behind it.
    EXPECT_TRUE (json::parseUntilName ("{\"voice\": '[[[', \"name\": \"X\"}", name, found).failed());
    EXPECT_FALSE (found);
}
