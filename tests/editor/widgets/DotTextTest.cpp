#include "editor/support/Pictures.h"
#include "editor/widgets/LookAndFeelFs.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

constexpr float pitch = 4.0f;
constexpr float originX = 8.0f, originY = 6.0f;

// Draws text in the dot font on a transparent image, first cell at the origin.
juce::Image drawDots (const juce::String& text, bool ghost = false, int maxChars = 24, int width = 200)
{
    juce::Image image (juce::Image::ARGB, width, 40, true);
    juce::Graphics g (image);
    dotText (g, text, originX, originY, pitch, juce::Colour (col::ink), ghost, maxChars);
    return image;
}

// The seven rows of cell `cell` as "#" for a lit dot and "." for none, read
// at each dot's centre.
std::vector<std::string> readCell (const juce::Image& image, int cell)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 7; ++r)
    {
        std::string row;
        for (int c = 0; c < 5; ++c)
        {
            const auto x = (int) (originX + (float) (6 * cell + c) * pitch + 1.5f);
            const auto y = (int) (originY + (float) r * pitch + 1.5f);
            row += image.getPixelAt (x, y).getAlpha() > 0x80 ? '#' : '.';
        }
        rows.push_back (row);
    }
    return rows;
}

bool anyInkFrom (const juce::Image& image, int fromX)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

} // namespace

TEST (DotText, DrawsTheGlyphsOfTheLcdFont)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> rows;
    };
    const Case cases[] {
        { "A", { ".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#" } },
        { "0", { ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." } }, // slashed
        { "g", { ".....", ".####", "#...#", "#...#", ".####", "....#", ".###." } }, // descender inside the cell
        { "\\", { ".....", "#....", ".#...", "..#..", "...#.", "....#", "....." } },
        { "~", { ".#...", "#.#.#", "...#.", ".....", ".....", ".....", "....." } },
        { "3", { "#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###." } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readCell (drawDots (c.text), 0), c.rows) << c.text;
}

TEST (DotText, CellsFollowEachOtherSixPitchesApartAndUnknownCharactersStayReadable)
{
    const auto question = readCell (drawDots ("?"), 0);
    const auto blank = std::vector<std::string> (7, ".....");

    // Code points, not bytes: the A with diaeresis is one cell, shown as "?".
    const auto image = drawDots (juce::String::fromUTF8 ("\xc3\x84\tA"));
    EXPECT_EQ (readCell (image, 0), question);
    EXPECT_EQ (readCell (image, 1), blank) << "a tab is a blank cell";
    EXPECT_EQ (readCell (image, 2), readCell (drawDots ("A"), 0));
}

TEST (DotText, StopsAfterMaxChars)
{
    const auto thirty = juce::String::repeatedString ("8", 30);
    const auto image = drawDots (thirty, false, 24, 900);
    EXPECT_EQ (readCell (image, 23), readCell (drawDots ("8"), 0));
    EXPECT_FALSE (anyInkFrom (image, (int) (originX + 144.0f * pitch))) << "a 25th cell was drawn";
}

TEST (DotText, GhostDrawsTheUnlitDotsFaintly)
{
    const auto plain = drawDots ("!");
    const auto ghost = drawDots ("!", true);
    // Column 0 of "!" is dark: nothing without ghost, the faint ink with it.
    const int x = (int) (originX + 1.5f), y = (int) (originY + 1.5f);
    EXPECT_EQ (plain.getPixelAt (x, y).getAlpha(), 0);
    const auto faint = ghost.getPixelAt (x, y);
    EXPECT_EQ (faint.getAlpha(), 0x12);
    EXPECT_TRUE (near (faint.withAlpha ((juce::uint8) 0xff), juce::Colour (col::ink), 24)) << argb (faint);
    // The lit dot of column 2 is full ink either way.
    const int litX = (int) (originX + 2 * pitch + 1.5f);
    EXPECT_TRUE (near (ghost.getPixelAt (litX, y), juce::Colour (col::ink), 1)) << pixel (ghost, litX, y);
}

TEST (DotText, Picture)
{
    // One LCD line on glass, ghosted as the front panel draws it, and the
    // whole character set below it.
    juce::Image image (juce::Image::ARGB, 760, 150, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (col::lcdHi));
    dotText (g, "VOICE  Init Voice  *", 10, 10, 5.0f, juce::Colour (col::ink), true, 24);
    juce::String all;
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        all += juce::String::charToString (c);
    dotText (g, all.substring (0, 48), 10, 60, 2.5f, juce::Colour (col::ink), false, 48);
    dotText (g, all.substring (48), 10, 85, 2.5f, juce::Colour (col::ink), false, 48);
    dotText (g, juce::String::fromUTF8 ("\xc3\x84\tend"), 10, 110, 2.5f, juce::Colour (col::ink), true, 24);
    savePicture (image, "dot_text");
}
