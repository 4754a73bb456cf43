#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The manual's small markdown dialect: a text becomes blocks (headings,
// paragraphs, list items, images, tables, notes), the text of a block becomes
// styled runs. Nothing is ever rejected: what the dialect does not know stays
// as typed text in a paragraph.

namespace qx::manual
{

// One inline run; its text is never empty.
struct Span
{
    juce::String text;
    bool bold = false;
    bool code = false; // may be bold and code at once
};

struct Block
{
    // Headings are the kinds below paragraph and the contents list takes the
    // kinds below h3: the page relies on this order.
    struct Kind
    {
        enum : int
        {
            h1 = 0,
            h2,
            h3,
            paragraph,
            bullet,
            numbered,
            image,
            table,
            note
        };
    };

    int kind = Kind::paragraph;
    std::vector<Span> spans;                    // empty for images and tables
    int number = 0;                             // numbered items: as written
    juce::String image;                         // image file name, without folders
    juce::String caption;                       // image alternative text
    std::vector<std::vector<juce::String>> rows; // table cells, markers kept

    bool isHeading() const noexcept { return kind <= Kind::h3; }
};

std::vector<Block> parse (const juce::String& text);
std::vector<Span> parseInline (const juce::String& text);

} // namespace qx::manual
