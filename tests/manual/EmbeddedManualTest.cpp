/*
 * Checks the embedded manual: its texts, one for each language, and the pictures they show. Each
 * text is parsed into blocks, and the two are held against each other by outline and against one
 * shared list of pictures. The rules for tables and marks are checked on the raw lines instead.
 * The last test draws the manual in a view and counts how often each picture is decoded.
 */
#include "ManualTestSupport.h"

#include "manual/Embedded.h"

using qx::manual::Block;

namespace
{
// Keep these in case-sensitive alphabetical order and without duplicates: a test sorts the names
// it finds in a text that way and compares the two lists entry by entry.
const char* const pictures[] = {
    "algorithm.jpg",    "common-page.jpg", "effects-page.jpg",      "front-controls.jpg",    "front-knobs.jpg",
    "front-panel.jpg",  "fseq-page.jpg",   "fseq-tools.jpg",        "keyboard.jpg",          "knob-matrix.jpg",
    "operator-unvoiced.jpg", "operator-voiced.jpg", "overview.jpg", "perform-page.jpg",      "play-page.jpg",
    "utility-page.jpg", "voice-page.jpg",
};

int marks (const juce::String& line, const char* mark)
{
    // The search goes on after the whole mark, so matches never overlap: "****" holds two of "**",
    // and "***" holds one.
    int count = 0;
    for (int at = line.indexOf (mark); at >= 0; at = line.indexOf (at + (int) strlen (mark), mark))
        ++count;
    return count;
}

// What each section holds, in order: its pictures and tables. Both
// languages must give the same outline.
juce::StringArray outline (const std::vector<Block>& blocks)
{
    juce::StringArray items;
    // Sections are counted by h2, so what stands before the first one belongs to section 0. A
    // table of five rows after the third h2 gives "3 table of 5 rows"; captions and cell text stay
    // out, as they may differ between languages.
    int section = 0;
    for (const auto& b : blocks)
    {
        if (b.kind == Block::Kind::h2)
            ++section;
        else if (b.kind == Block::Kind::image)
            items.add (juce::String (section) + " " + b.image);
        else if (b.kind == Block::Kind::table)
            items.add (juce::String (section) + " table of " + juce::String ((int) b.rows.size()) + " rows");
    }
    return items;
}
} // namespace

TEST (EmbeddedManual, BothLanguagesHaveTheSameSectionsPicturesAndTables)
{
    const auto texts = qx::manual::embeddedTexts();
    ASSERT_EQ (texts.size(), 2u);

    std::map<juce::String, juce::StringArray> outlines;
    for (const auto& [language, text] : texts)
    {
        const auto blocks = qx::manual::parse (text);
        // The kind itself is the index, so this needs h1, h2 and h3 to have the values 0, 1 and 2.
        int counts[3] = {};
        for (const auto& b : blocks)
            if (b.kind <= Block::Kind::h3)
                ++counts[b.kind];

        ASSERT_FALSE (blocks.empty());
        EXPECT_EQ (blocks.front().kind, Block::Kind::h1) << language;
        EXPECT_EQ (counts[0], 1) << language;
        EXPECT_EQ (counts[1], 22) << language;
        EXPECT_GE (counts[2], 40) << language;
        outlines[language] = outline (blocks);

        // Every picture is there, once.
        for (const auto* picture : pictures)
            EXPECT_EQ (text.indexOf (juce::String ("](img/") + picture + ")"), text.lastIndexOf (juce::String ("](img/") + picture + ")"))
                << language << " " << picture;
    }
    EXPECT_EQ (outlines["en"], outlines["es"]);
}

TEST (EmbeddedManual, EveryPictureLineNamesAnEmbeddedJpegUnderImg)
{
    for (const auto& [language, text] : qx::manual::embeddedTexts())
    {
        juce::StringArray used;
        for (const auto& b : qx::manual::parse (text))
            if (b.kind == Block::Kind::image)
            {
                used.add (b.image);
                EXPECT_TRUE (b.caption.isNotEmpty()) << language << " " << b.image;
                EXPECT_TRUE (qx::manual::decodeEmbeddedImage (b.image).isValid()) << language << " " << b.image;
            }
        used.sort (false);
        EXPECT_EQ (used, juce::StringArray (pictures, (int) std::size (pictures))) << language;

        // The raw lines are read too, so a picture line pointing outside img/ fails whatever the
        // parser makes of it.
        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.startsWith ("!["))
            {
                EXPECT_TRUE (line.contains ("](img/")) << line;
            }
    }
}

TEST (EmbeddedManual, TablesHaveAHeaderAndASeparatorAndMarksAreClosed)
{
    for (const auto& [language, text] : qx::manual::embeddedTexts())
    {
        const auto lines = juce::StringArray::fromLines (text);
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto& line = lines[i];
            if (line.startsWithChar ('|') && (i == 0 || ! lines[i - 1].startsWithChar ('|')))
            {
                // Only a table's first line gets here. "|---|:--:|" has nothing left once its
                // characters are removed, while a row with words does. On the last line, lines[i +
                // 1] is an empty string, so the check fails without reading out of range.
                EXPECT_TRUE (lines[i + 1].startsWithChar ('|') && lines[i + 1].removeCharacters ("|-: ").isEmpty())
                    << language << ": no separator under " << line;
            }

            // A mark left open would run to the end of its block.
            EXPECT_EQ (marks (line, "**") % 2, 0) << language << ": " << line;
            EXPECT_EQ (marks (line, "`") % 2, 0) << language << ": " << line;
        }
    }
}

TEST (EmbeddedManual, FindsFilesByTheirExactName)
{
    int size = -1;
    EXPECT_NE (qx::manual::embeddedFile ("en.md", size), nullptr);
    EXPECT_GT (size, 40000);
    EXPECT_EQ (qx::manual::embeddedFile ("EN.md", size), nullptr);
    // A miss must also overwrite the size that the find before it left behind.
    EXPECT_EQ (size, 0);
    EXPECT_EQ (qx::manual::embeddedFile ("en_md", size), nullptr);
    EXPECT_FALSE (qx::manual::decodeEmbeddedImage ("missing.jpg").isValid());
}

TEST (EmbeddedManual, EachOpeningDecodesEachPictureOnce)
{
    manualtest::ScopedLocale locale ("en_US.UTF-8");

    for (int opening = 0; opening < 2; ++opening)
    {
        // The view's image loader holds a reference to this map, so it is declared first and
        // outlives the view. A new map for each opening starts the counts again.
        std::map<juce::String, int> loads;
        qx::manual::ManualView view (qx::manual::embeddedTexts(),
                                     qx::manual::cachedImages ([&loads] (const juce::String& name) {
                                         ++loads[name];
                                         return qx::manual::decodeEmbeddedImage (name);
                                     }),
                                     manualtest::editorTheme());
        view.setVisible (true);
        // Two sizes and two languages are drawn from one cache, so a picture decoded again for
        // either would count twice.
        for (auto [w, h] : { std::pair (1600, 990), std::pair (800, 495) })
        {
            view.setSize (w, h);
            manualtest::render (view);
            view.setLanguage ("es");
            view.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
            manualtest::render (view);
            view.setLanguage ("en");
        }
        // A failed decode has to be remembered as well: the second request must not reach the
        // loader, and the name adds the one extra entry expected below.
        view.page.images ("missing.jpg");
        view.page.images ("missing.jpg");

        EXPECT_EQ (loads.size(), std::size (pictures) + 1) << "opening " << opening;
        for (const auto& [name, count] : loads)
            EXPECT_EQ (count, 1) << name << " in opening " << opening;
    }
}
