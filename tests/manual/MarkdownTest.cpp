/*
 * Checks the manual's Markdown parser against a table of short texts. Each text goes through
 * qx::manual::parse, and the two describe overloads turn the blocks and their spans into one line
 * of text, which must equal the line written beside the input. A new parsing rule needs just one
 * more row, as long as describe shows the field it sets.
 */
#include "manual/Markdown.h"

#include <gtest/gtest.h>

using qx::manual::Block;

namespace
{
// A compact picture of parsed blocks: "kind:runs" joined by " ; ", runs by
// "|", a bold run in *stars*, a code run in `backticks`.
juce::String describe (const std::vector<qx::manual::Span>& spans)
{
    juce::StringArray runs;
    for (const auto& s : spans)
    {
        // Backticks go on before the stars, so a run that is both reads *`y`*: "**x `y` z**" gives
        // the three runs "*x *", "*`y`*" and "* z*". Marks within the text are not escaped, so a
        // lone star prints as it stands.
        auto text = s.code ? "`" + s.text + "`" : s.text;
        runs.add (s.bold ? "*" + text + "*" : text);
    }
    return runs.joinIntoString ("|");
}

juce::String describe (const std::vector<Block>& blocks)
{
    // Indexed by b.kind, so the order must follow the values of Block::Kind. Images, tables and
    // numbered items have branches of their own below; their names stand here to keep "note" at
    // index 8.
    static const char* names[] = { "h1", "h2", "h3", "p", "bullet", "n", "img", "table", "note" };
    juce::StringArray out;
    for (const auto& b : blocks)
    {
        if (b.kind == Block::Kind::image)
            out.add ("img(" + b.caption + ")(" + b.image + ")");
        else if (b.kind == Block::Kind::table)
        {
            juce::StringArray rows;
            for (const auto& row : b.rows)
            {
                // Cells print as the block stores them, raw and not split into runs. Commas part
                // cells and slashes part rows, so two rows of two read "a,b/c,d".
                juce::StringArray cells;
                for (const auto& cell : row)
                    cells.add (cell);
                rows.add (cells.joinIntoString (","));
            }
            out.add ("table[" + rows.joinIntoString ("/") + "]");
        }
        else if (b.kind == Block::Kind::numbered)
            out.add ("n" + juce::String (b.number) + ":" + describe (b.spans));
        else
            out.add (juce::String (names[b.kind]) + ":" + describe (b.spans));
    }
    // No blocks join to an empty string, which the empty and blank texts expect.
    return out.joinIntoString (" ; ");
}

struct Case
{
    const char* what;
    const char* markdown;
    const char* blocks;
};

// Spaces in the expected strings count: in "p:*bold*| plain |`code`" the plain run keeps the space
// on both its sides.
const Case cases[] = {
    { "empty text", "", "" },
    { "blank lines only", "\n  \n\t\n", "" },
    { "headings", "# Title\n## Section\n### Topic", "h1:Title ; h2:Section ; h3:Topic" },
    { "lines join into one paragraph", "line one\n  line two  ", "p:line one line two" },
    { "a blank line ends a paragraph", "one\n\ntwo", "p:one ; p:two" },
    { "a bullet ends a paragraph", "text\n- item", "p:text ; bullet:item" },
    { "a heading ends a paragraph", "text\n## Next", "p:text ; h2:Next" },
    { "four hash marks are text", "#### deep", "p:#### deep" },
    { "a mark without its space is text", "#tag", "p:#tag" },
    { "lone markers are text", "-\n\n>\n\n#", "p:- ; p:> ; p:#" },
    { "indentation means nothing", "   - indented\n\t> noted", "bullet:indented ; note:noted" },
    { "numbered items keep their number", "12. word\n1. first", "n12:word ; n1:first" },
    { "leading zeros read as decimal", "007. bond", "n7:bond" },
    { "no space after the point", "3.5 more", "p:3.5 more" },
    { "a digit and a point alone", "7.", "p:7." },
    { "letters before the point", "1a. item", "p:1a. item" },
    { "a huge number stops at the int limit", "99999999999. x", "n2147483647:x" },
    { "notes never merge", "> one\n> two", "note:one ; note:two" },
    { "table with header and separator", "| a | b |\n|:--|--:|\n| c | d |", "table[a,b/c,d]" },
    { "separators anywhere are skipped", "|a|b|\n|-|-|\n|c|d|\n| --- | --- |\n|e|f|", "table[a,b/c,d/e,f]" },
    { "two bars give an empty cell", "|a||b|", "table[a,,b]" },
    { "rows may have more cells than the header", "|a|b|\n|-|-|\n|c|d|e|", "table[a,b/c,d,e]" },
    { "a row without a last bar", "|a|b", "table[a,b]" },
    { "the line after a table is read again", "|a|\n## After", "table[a] ; h2:After" },
    { "a table of separators only", "|---|", "table[]" },
    { "table cells keep their markers", "|**b**|`c`|", "table[**b**,`c`]" },
    { "image keeps the file name only", "![A caption](img/sub/pic.jpg)", "img(A caption)(pic.jpg)" },
    { "image without a path", "![Only a caption", "img(Only a caption)()" },
    { "image path without a closing bracket", "![Cap](img/a.jpg", "img(Cap)(a.jpg)" },
    { "CR LF and lone CR end lines", "# T\r\n\r\none\rtwo", "h1:T ; p:one two" },
    { "bold, plain and code runs", "**bold** plain `code`", "p:*bold*| plain |`code`" },
    { "bold marks inside code are text", "`a **b** c`", "p:`a **b** c`" },
    { "code inside bold is bold code", "**x `y` z**", "p:*x *|*`y`*|* z*" },
    { "an unclosed bold runs to the end", "plain **rest", "p:plain |*rest*" },
    { "an unclosed code runs to the end", "plain `rest", "p:plain |`rest`" },
    { "four stars make no run", "****", "p:" },
    { "a lone star is text", "a * b", "p:a * b" },
    { "characters are code points", "**Ñandú** × 2", "p:*Ñandú*| × 2" },
};
} // namespace

TEST (Markdown, ParsesEachBlockKindAndInlineStyle)
{
    // The strings hold UTF-8 such as Ñ and ×, hence fromUTF8 on both sides. EXPECT lets the loop
    // go on after a mismatch, and the what text tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ (describe (qx::manual::parse (juce::String::fromUTF8 (c.markdown))),
                   juce::String::fromUTF8 (c.blocks))
            << c.what;
}
