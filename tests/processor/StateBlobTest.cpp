/*
 * Checks, from tables of literal bytes, two tests made on raw text: how deep its elements nest and
 * whether it is valid UTF-8. Both functions get a pointer and a length, so a text may end at any
 * byte.
 */
#include "processor/StateBlob.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx::fs::state;

TEST (StateBlob, NestingIsCountedAsTheParserWouldSeeIt)
{
    const std::pair<std::string, int> cases[] = {
        { "<VOREL/>", 1 },
        { "<?xml version=\"1.0\"?><VOREL a=\"1\"><PARAM id=\"x\"/><PARAM id=\"y\"></PARAM></VOREL>", 2 },
        // Markup inside quoted values, comments and character data is no element.
        { "<VOREL name=\"<a><b>/\" other='>'><PARAM/></VOREL>", 2 },
        { "<VOREL><!-- <a><b><c> --><![CDATA[<a><b><c>]]></VOREL>", 1 },
        { "<!DOCTYPE VOREL [<!ENTITY e \"<a>\">]><VOREL/>", 1 },
        { "<a><b><c><d/></c></b></a>", 4 },
        { "<a><b><c><d><e>", 5 },
        // Cut off inside markup.
        { "<VOREL name=\"", -1 },
        { "<VOREL><!-- ", -1 },
        { "<?xml ", -1 },
    };
    // The limit of 8 lies above each depth in the table, so these come back exact. Elements left
    // open still count, while -1 marks a text that ends inside markup.
    for (const auto& [text, depth] : cases)
        EXPECT_EQ (nestingDepth (text.data(), text.size(), 8), depth) << text;

    std::string deep;
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    // Past the limit the answer is 9, one more than allowed, however deep the text goes: it says
    // too deep, not how deep.
    EXPECT_EQ (nestingDepth (deep.data(), deep.size(), 8), 9);
}

TEST (StateBlob, Utf8IsCheckedStrictly)
{
    const std::pair<std::string, bool> cases[] = {
        { "plain", true },
        { "Canci\xc3\xb3n \xe2\x98\x83 \xf0\x9d\x84\x9e", true },
        { "\xff", false },
        { "\xc0\xaf", false },         // an overlong '/'
        { "\xe0\x80\xaf", false },     // the same in three bytes
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "ok\xe2\x82", false },       // cut off
        { "\xe2\x28\xa1", false },     // a broken continuation
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ (isValidUtf8 (text.data(), text.size()), valid) << testing::PrintToString (text);
}
