/*
 * Turns the manual's text into a flat list of blocks in one pass over its lines. parse picks a
 * block kind from how a trimmed line starts; lines that match no marker gather in a pending
 * paragraph, which is flushed before another block is added so that blocks keep the order of the
 * text. Headings, paragraphs, list items and notes go through parseInline for their styled runs,
 * while table cells and captions stay raw strings.
 */
#include "manual/Markdown.h"

#include <limits>

namespace qx::manual
{
namespace
{
// Takes \n, \r and \r\n as one line end each. What follows the last line end is added even when
// empty, so "a\n" gives "a" and "", and an empty text gives one empty line.
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto start = p;

    while (! p.isEmpty())
    {
        const auto c = *p;
        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (start, p));
            ++p;
            if (c == '\r' && *p == '\n')
                ++p;
            start = p;
        }
        else
        {
            ++p;
        }
    }
    lines.add (juce::String (start, p));
    return lines;
}

// The item number as written; digits beyond an int's range stop at its limit.
int leadingNumber (const juce::String& digits)
{
    juce::int64 value = 0;
    for (auto c : digits)
    {
        // The limit is tested after each digit, so value is at most 2147483647 here and the
        // product fits in 64 bits.
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return (int) value;
}

// Needs digits, a dot and a space: "12. Open" passes with the dot at 2, while "1.5 mm" fails
// because a 5 follows the dot.
bool isNumberedItem (const juce::String& line)
{
    if (line.length() <= 2 || ! juce::CharacterFunctions::isDigit (line[0]))
        return false;

    const auto dot = line.indexOfChar ('.');
    return dot > 0
        && line.substring (0, dot).containsOnly ("0123456789")
        && line[dot + 1] == ' ';
}

// Expects a line that starts with a bar, as the first character is dropped unchecked. Empty cells
// are kept so that later ones stay in their columns: "| a | | b |" gives "a", "" and "b".
std::vector<juce::String> tableCells (const juce::String& line)
{
    auto inner = line.substring (1);
    if (inner.endsWithChar ('|'))
        inner = inner.dropLastCharacters (1);

    std::vector<juce::String> cells;
    int from = 0;
    for (;;)
    {
        const auto bar = inner.indexOfChar (from, '|');
        cells.push_back (inner.substring (from, bar < 0 ? inner.length() : bar).trim());
        if (bar < 0)
            return cells;
        from = bar + 1;
    }
}

Block imageBlock (const juce::String& line)
{
    Block block;
    block.kind = Block::Kind::image;

    const auto afterMark = line.fromFirstOccurrenceOf ("![", false, false);
    const auto close = afterMark.indexOf ("](");
    // Without "](" the rest of the line becomes the caption and the file name stays empty.
    block.caption = close < 0 ? afterMark : afterMark.substring (0, close);

    auto path = close < 0 ? juce::String() : afterMark.substring (close + 2);
    // Cutting at the last bracket keeps brackets inside a name: "img/a(1).png)" ends up as
    // "a(1).png".
    if (path.containsChar (')'))
        path = path.upToLastOccurrenceOf (")", false, false);
    block.image = path.fromLastOccurrenceOf ("/", false, false);
    return block;
}

Block textBlock (int kind, const juce::String& text)
{
    Block block;
    block.kind = kind;
    block.spans = parseInline (text);
    return block;
}
} // namespace

std::vector<Block> parse (const juce::String& text)
{
    std::vector<Block> blocks;
    const auto lines = splitLines (text);
    juce::String pending;

    const auto flush = [&] {
        const auto trimmed = pending.trim();
        if (trimmed.isNotEmpty())
            blocks.push_back (textBlock (Block::Kind::paragraph, trimmed));
        pending.clear();
    };

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();

        if (line.isEmpty())
        {
            flush();
        }
        else if (line.startsWith ("### ") || line.startsWith ("## ") || line.startsWith ("# "))
        {
            flush();
            const auto marks = line.indexOfChar (' ');
            // The index of the space equals the number of # signs, so "## Title" gives marks 2 and
            // kind h2.
            blocks.push_back (textBlock (Block::Kind::h1 + marks - 1, line.substring (marks + 1)));
        }
        else if (line.startsWith ("!["))
        {
            flush();
            blocks.push_back (imageBlock (line));
        }
        else if (line.startsWith ("> "))
        {
            flush();
            blocks.push_back (textBlock (Block::Kind::note, line.substring (2)));
        }
        else if (line.startsWith ("- "))
        {
            flush();
            blocks.push_back (textBlock (Block::Kind::bullet, line.substring (2)));
        }
        else if (isNumberedItem (line))
        {
            flush();
            auto block = textBlock (Block::Kind::numbered, line.fromFirstOccurrenceOf (". ", false, false));
            block.number = leadingNumber (line.upToFirstOccurrenceOf (".", false, false));
            blocks.push_back (std::move (block));
        }
        else if (line.startsWithChar ('|'))
        {
            flush();
            Block table;
            table.kind = Block::Kind::table;
            // Advances the outer loop's index, so that one table takes all its adjoining rows.
            for (; i < lines.size(); ++i)
            {
                const auto row = lines[i].trim();
                if (! row.startsWithChar ('|'))
                    break;
                // A row of nothing but bars, dashes, colons and spaces, such as "|---|:-:|", is
                // dropped.
                if (row.removeCharacters ("|-: ").isNotEmpty())
                    table.rows.push_back (tableCells (row));
            }
            --i; // the line that ended the table is looked at again
            blocks.push_back (std::move (table));
        }
        else
        {
            if (pending.isNotEmpty())
                pending << ' ';
            pending << line;
        }
    }

    // A paragraph that runs to the last line is still pending here.
    flush();
    return blocks;
}

std::vector<Span> parseInline (const juce::String& text)
{
    std::vector<Span> spans;
    bool bold = false, code = false;
    auto p = text.getCharPointer();
    auto runStart = p;

    // Must run before a flag is toggled, since the run takes the current bold and code values.
    const auto endRun = [&] (juce::String::CharPointerType runEnd) {
        if (runEnd != runStart)
            spans.push_back ({ juce::String (runStart, runEnd), bold, code });
    };

    while (! p.isEmpty())
    {
        const auto here = p;
        const auto c = *p;
        ++p;

        // Inside code, asterisks stay as text. Otherwise "a **b** c" gives "a ", bold "b" and "
        // c"; a marker left open styles the rest of the text.
        if (! code && c == '*' && *p == '*')
        {
            endRun (here);
            bold = ! bold;
            runStart = ++p;
        }
        else if (c == '`')
        {
            endRun (here);
            code = ! code;
            runStart = p;
        }
    }

    endRun (p);
    return spans;
}

} // namespace qx::manual
