/*
 * Checks how the manual's page measures, stacks and paints its blocks. LaidOut fills a map of test
 * pictures, parses a text into page.blocks and then calls layoutFor, in that order because the
 * layout depends on both. The tests compare page.tops, block heights and column widths with
 * numbers worked out by hand, or render the page and read single pixels.
 */
#include "ManualTestSupport.h"

#include "manual/Embedded.h"
#include "manual/Page.h"

using qx::manual::Block;
using qx::manual::Page;

namespace
{
// Opaque, distinct colours so that pixels tell what was drawn.
qx::manual::Theme plainTheme()
{
    // Black is read below as the bare page and red as the rule over a section heading; blue is
    // left to pictureOf, so a picture cannot pass for either.
    return { juce::Colours::black, juce::Colours::darkgrey, juce::Colours::white,
             juce::Colours::grey, juce::Colours::yellow, juce::Colours::red };
}

juce::Image pictureOf (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::blue);
    return image;
}

// images is declared before page so that it is built first and destroyed last: the page's callback
// reads it through this. A name not in the map gets a null image from operator[], which stands for
// a missing picture.
struct LaidOut
{
    explicit LaidOut (const char* markdown, int width = 1000)
        : page (plainTheme(), [this] (const juce::String& name) { return images[name]; })
    {
        // Keys are bare file names, since the parser drops the folder: img/big.png asks for
        // big.png.
        images["big.png"] = pictureOf (2000, 1000);
        images["small.png"] = pictureOf (300, 100);
        page.blocks = qx::manual::parse (juce::String::fromUTF8 (markdown));
        page.layoutFor (width);
    }

    float height (size_t i) const { return page.blockHeight (page.blocks[i], page.contentWidth()); }

    std::map<juce::String, juce::Image> images;
    Page page;
};
} // namespace

TEST (ManualPage, KeepsItsTextInALeftColumnOfAtMost760)
{
    // Width 1000 less two margins of 36 is 928, capped at 760; width 500 leaves 428, under the
    // cap. An empty text has just the top and bottom margins, 36 + 36 = 72.
    LaidOut wide ("Text", 1000), narrow ("Text", 500);
    EXPECT_FLOAT_EQ (wide.page.contentWidth(), 760.0f);
    EXPECT_FLOAT_EQ (narrow.page.contentWidth(), 428.0f);
    EXPECT_EQ (wide.page.getWidth(), 1000);

    LaidOut empty ("");
    EXPECT_EQ (empty.page.getHeight(), 72);

    // Width 0 changes nothing: the page keeps its last layout.
    wide.page.layoutFor (0);
    EXPECT_EQ (wide.page.getWidth(), 1000);
}

TEST (ManualPage, StacksBlocksWithTheGapAfterEachKind)
{
    LaidOut doc ("# Title\n## Section\n### Topic\nA paragraph.\n- a bullet\n1. an item\n"
                 "![Caption](img/small.png)\n|a|b|\n|-|-|\n|c|d|\n> a note\nThe end.");
    // Indexed by Block::Kind, like the blocks of the text above: 18 after the title, 6 after a
    // bullet. The closing paragraph gives the note a successor to measure its gap against.
    const float gaps[] = { 18, 12, 6, 16, 6, 6, 16, 16, 16 };

    ASSERT_EQ (doc.page.blocks.size(), 10u);
    EXPECT_FLOAT_EQ (doc.page.tops[0], 36.0f);
    for (size_t i = 0; i + 1 < doc.page.blocks.size(); ++i)
        EXPECT_NEAR (doc.page.tops[i + 1] - doc.page.tops[i], doc.height (i) + gaps[doc.page.blocks[i].kind], 0.01f)
            << "after block " << i;

    // The last paragraph ends 16 + 36 above the bottom of the page.
    EXPECT_EQ (doc.page.getHeight(), (int) (doc.page.tops.back() + doc.height (9) + 16.0f + 36.0f));
}

TEST (ManualPage, ScalesImagesDownToTheColumnButNeverUp)
{
    LaidOut doc ("![Big](img/big.png)\n![Small](small.png)\n![Gone](img/missing.jpg)\nAfter.");
    // Measured, not written down, as it depends on the font. "Big" and "Small" each take one line,
    // so one height serves both.
    const auto caption = doc.page.layout ("Big", 760.0f, juce::Colours::grey, 13.0f).getHeight();

    // 2000 x 1000 shrinks by 760 / 2000 to 760 x 380, while 300 x 100 stays as it is.
    EXPECT_NEAR (doc.height (0), 380.0f + 10.0f + caption, 0.01f);
    EXPECT_NEAR (doc.height (1), 100.0f + 10.0f + caption, 0.01f);
    // A picture that is not there takes no room, only its gap.
    EXPECT_FLOAT_EQ (doc.height (2), 0.0f);
    EXPECT_FLOAT_EQ (doc.page.tops[3] - doc.page.tops[2], 16.0f);
}

TEST (ManualPage, SharesTableColumnsByTheirLongestCellsCappedAt60)
{
    LaidOut doc ("| a b | x |\n|---|---|\n| a | " "012345678 012345678 012345678 012345678 012345678 012345678 012345678 "
                 "012345678 012345678 012345678 |");
    // The longest cells have 3 characters ("a b") and 99, the latter counted as 60. The shares are
    // 3 / 63 and 60 / 63 of 760, about 36 and 724 pixels.
    const auto widths = doc.page.columnWidths (doc.page.blocks[0], 760.0f);

    ASSERT_EQ (widths.size(), 2u);
    EXPECT_NEAR (widths[0], 760.0f * 3.0f / 63.0f, 0.01f);
    EXPECT_NEAR (widths[1], 760.0f * 60.0f / 63.0f, 0.01f);
}

// A word never wraps: a column that its share would make narrower than its
// widest word keeps room for it, and the others share the rest.
TEST (ManualPage, NoTableCellRunsIntoTheNextColumn)
{
    const auto fits = [] (const Page& page, const Block& table, float cw, const juce::String& what) {
        const auto widths = page.columnWidths (table, cw);
        float sum = 0.0f;
        for (auto w : widths)
            sum += w;
        EXPECT_NEAR (sum, cw, 0.01f) << what;
        for (size_t r = 0; r < table.rows.size(); ++r)
            for (size_t c = 0; c < std::min (table.rows[r].size(), widths.size()); ++c)
            {
                // Table cells are kept as raw text, so each is parsed inline here. Row 0 is
                // measured bold, which makes its words wider, and the text gets the column less 16
                // pixels.
                Block cell;
                cell.spans = qx::manual::parseInline (table.rows[r][c]);
                for (auto& span : cell.spans)
                    span.bold = span.bold || r == 0;
                const auto laid = page.rich (cell, widths[c] - 16.0f, juce::Colours::white, 14.0f);
                for (int l = 0; l < laid.getNumLines(); ++l)
                    EXPECT_LE (laid.getLine (l).getLineBoundsX().getEnd(), widths[c] - 16.0f + 0.5f)
                        << what << ": \"" << table.rows[r][c] << "\" in a column of " << widths[c];
            }
    };

    // By length alone the 7 characters of "Default" would get under 40 of 760 pixels beside the
    // long last column, and under 24 once the 16 are off: too narrow for the bold word.
    LaidOut doc ("| Control | Range | Default | What it does |\n|---|---|---|---|\n"
                 "| **Left depth**, **Right depth** | 0 to 99 % (ratio), 0 to 127 (fixed), shown in Hz | 0 | "
                 "how much the level changes below and above the break point, and more words to fill it up |");
    fits (doc.page, doc.page.blocks[0], 760.0f, "Default");
    fits (doc.page, doc.page.blocks[0], 428.0f, "Default, narrow");

    // Every table of both manuals, at the widest and the narrowest column.
    for (const auto& [language, text] : qx::manual::embeddedTexts())
        for (const auto& block : qx::manual::parse (text))
            if (block.kind == Block::Kind::table)
                for (const float cw : { 760.0f, 480.0f })
                    fits (doc.page, block, cw, language + " " + block.rows.front().front());
}

TEST (ManualPage, DrawsTheRuleOfALeadingSectionHeading14PixelsAboveIt)
{
    // The first block starts at 36, so its rule lies at 36 - 14 = 22, and row 21 must still be
    // bare.
    LaidOut doc ("## Section");
    const auto image = manualtest::render (doc.page);

    EXPECT_EQ (image.getPixelAt (100, 22), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (100, 21), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (20, 22), juce::Colours::black); // left of the margin
}

TEST (ManualPage, LaysOutAndDrawsMalformedTexts)
{
    // Among these are unclosed marks, rows longer and shorter than their header, a picture that is
    // not there and a number past the int limit.
    const char* texts[] = {
        "",
        "**never closed bold and `never closed code",
        "| one | two |\n|---|---|\n| a | b | c | d |\n| e |",
        "![A caption](img/no-such-picture.jpg)\n![](\n![",
        "|---|\n||\n|",
        "123456789012. an item whose number does not fit its box",
    };

    for (const auto* text : texts)
    {
        LaidOut doc (text, 640);
        ASSERT_EQ (doc.page.tops.size(), doc.page.blocks.size()) << text;
        EXPECT_GE (doc.page.getHeight(), 72) << text;
        const auto image = manualtest::render (doc.page);
        EXPECT_EQ (image.getWidth(), 640) << text;
    }
}

TEST (ManualPage, DrawsPicturesAtFullStrengthWhateverWasDrawnBefore)
{
    // The editor's rules are faint white; the framework draws an image with
    // the opacity of the colour last set, and a heading's text leaves the
    // rule's colour behind.
    auto theme = plainTheme();
    // Alpha 0x22 is 34 of 255, so a picture drawn at this opacity would show at about 13 percent
    // and miss the pure blue expected below. The section heading comes first to put the rule's
    // colour in place.
    theme.line = juce::Colour (0x22ffffff);
    const auto picture = pictureOf (300, 100);
    Page page (theme, [&picture] (const juce::String&) { return picture; });
    page.blocks = qx::manual::parse ("## Section\n![Small](img/small.png)");
    page.layoutFor (1000);
    const auto image = manualtest::render (page);

    // The middle of the 300 x 100 picture: the margin of 36 plus 150 across, and 50 down from its
    // top.
    EXPECT_EQ (image.getPixelAt (36 + 150, (int) page.tops[1] + 50), juce::Colours::blue);
}
