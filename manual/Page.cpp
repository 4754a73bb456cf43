#include "manual/Page.h"

#include <algorithm>
#include <array>

namespace qx::manual
{
namespace
{
constexpr float margin = 36.0f;
constexpr float maxContentWidth = 760.0f;
constexpr float captionHeight = 13.0f;

// How each kind of block is measured and placed: the font height of its
// text, how far right of the margin the text starts, how much narrower than
// the column it is laid out, what its height adds to the text's, the text's
// offset from the block's top, and the gap after the block.
struct KindStyle
{
    float fontHeight, indent, narrower, extraHeight, textDown, gapAfter;
};

const KindStyle& styleOf (int kind)
{
    static const std::array<KindStyle, 9> styles { {
        { 34.0f, 0.0f, 0.0f, 0.0f, 0.0f, 18.0f },   // h1
        { 25.0f, 0.0f, 0.0f, 14.0f, 0.0f, 12.0f },  // h2
        { 18.0f, 0.0f, 0.0f, 0.0f, 0.0f, 6.0f },    // h3
        { 16.0f, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f },   // paragraph
        { 16.0f, 22.0f, 22.0f, 0.0f, 0.0f, 6.0f },  // bullet
        { 16.0f, 28.0f, 28.0f, 0.0f, 0.0f, 6.0f },  // numbered
        { captionHeight, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f }, // image (caption)
        { 14.0f, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f },   // table (cells)
        { 15.0f, 18.0f, 28.0f, 20.0f, 10.0f, 16.0f }, // note
    } };
    return styles[(size_t) juce::jlimit (0, (int) styles.size() - 1, kind)];
}

juce::Colour textColour (const Theme& theme, int kind)
{
    return kind == Block::Kind::h3 ? theme.accent : theme.text;
}

juce::Rectangle<float> shownImageArea (const juce::Image& image, float top, float contentWidth)
{
    const auto width = std::min ((float) image.getWidth(), contentWidth);
    return { margin, top, width, (float) image.getHeight() * width / (float) image.getWidth() };
}

Block cellBlock (const juce::String& cell, bool header)
{
    Block block;
    block.spans = parseInline (cell);
    if (header)
        for (auto& span : block.spans)
            span.bold = true;
    return block;
}

constexpr float cellPadding = 16.0f; // 8 on either side of a cell's text

juce::Font spanFont (const Span& span, float fontHeight)
{
    if (span.code)
        return { juce::Font::getDefaultMonospacedFontName(), "Regular", juce::jlimit (0.1f, 10000.0f, 0.92f * fontHeight) };
    return { fontHeight, span.bold ? juce::Font::bold : juce::Font::plain };
}

// The widest word of a cell in the font it is drawn in: a word does not
// wrap, so a column narrower than that lets it run into the next one.
float widestWord (const juce::String& cell, bool header, float fontHeight)
{
    float widest = 0.0f;
    for (const auto& span : cellBlock (cell, header).spans)
    {
        const auto font = spanFont (span, fontHeight);
        for (const auto& word : juce::StringArray::fromTokens (span.text, " ", ""))
            widest = std::max (widest, font.getStringWidthFloat (word));
    }
    return widest;
}
} // namespace

Page::Page (const Theme& t, ImageProvider provider)
    : theme (t), images (std::move (provider))
{
}

Page::~Page() = default;

float Page::contentWidth() const noexcept
{
    return std::min ((float) getWidth() - 2.0f * margin, maxContentWidth);
}

void Page::layoutFor (int width)
{
    if (width <= 0)
        return;

    tops.clear();
    const auto cw = std::min ((float) width - 2.0f * margin, maxContentWidth);
    auto y = margin;
    for (const auto& block : blocks)
    {
        tops.push_back (y);
        y += blockHeight (block, cw) + styleOf (block.kind).gapAfter;
    }
    setSize (width, (int) (y + margin));
}

juce::Image Page::imageOf (const Block& block) const
{
    return images != nullptr ? images (block.image) : juce::Image();
}

float Page::blockHeight (const Block& block, float cw) const
{
    const auto& style = styleOf (block.kind);

    if (block.kind == Block::Kind::image)
    {
        const auto image = imageOf (block);
        if (! image.isValid())
            return 0.0f;
        return shownImageArea (image, 0.0f, cw).getHeight() + 10.0f
             + layout (block.caption, cw, theme.dim, captionHeight).getHeight();
    }

    if (block.kind == Block::Kind::table)
    {
        const auto widths = columnWidths (block, cw);
        float height = 0.0f;
        for (size_t r = 0; r < block.rows.size(); ++r)
            height += rowHeight (block.rows[r], widths, r == 0);
        return height;
    }

    return rich (block, cw - style.narrower, textColour (theme, block.kind), style.fontHeight).getHeight()
         + style.extraHeight;
}

juce::TextLayout Page::rich (const Block& block, float width, juce::Colour colour, float fontHeight) const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);

    for (const auto& span : block.spans)
    {
        if (span.code)
        {
            text.append (span.text, spanFont (span, fontHeight), theme.accent);
        }
        else
        {
            auto styled = span;
            styled.bold = span.bold || block.isHeading();
            text.append (span.text, spanFont (styled, fontHeight), colour);
        }
    }

    text.setLineSpacing (block.isHeading() ? 2.0f : 0.45f * fontHeight);

    juce::TextLayout result;
    result.createLayout (text, std::max (width, 1.0f));
    return result;
}

juce::TextLayout Page::layout (const juce::String& plain, float width, juce::Colour colour, float fontHeight) const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (plain, juce::Font (fontHeight), colour);
    text.setLineSpacing (3.0f);

    juce::TextLayout result;
    result.createLayout (text, std::max (width, 1.0f));
    return result;
}

std::vector<float> Page::columnWidths (const Block& table, float cw) const
{
    size_t columns = 0;
    for (const auto& row : table.rows)
        columns = std::max (columns, row.size());

    // Each column's share: its longest cell in characters, capped at 60.
    std::vector<float> shares (columns, 1.0f);
    for (const auto& row : table.rows)
        for (size_t c = 0; c < row.size(); ++c)
            shares[c] = std::max (shares[c], (float) std::min (row[c].length(), 60));

    // Each column's least width: its widest word and the padding, but no
    // more than an equal part of the table, so that one long word cannot
    // starve the other columns.
    const auto fontHeight = styleOf (Block::Kind::table).fontHeight;
    std::vector<float> least (columns, 0.0f);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c)
            least[c] = std::max (least[c], widestWord (table.rows[r][c], r == 0, fontHeight) + cellPadding + 1.0f);
    for (auto& w : least)
        w = std::min (w, cw / (float) std::max<size_t> (columns, 1));

    // The columns share the width by their shares; one that would come out
    // narrower than its least width takes that, and the others share the
    // rest, until every column has room for its words.
    std::vector<bool> held (columns, false);
    std::vector<float> widths (columns, 0.0f);
    for (bool settled = false; ! settled;)
    {
        float free = cw, shared = 0.0f;
        for (size_t c = 0; c < columns; ++c)
        {
            if (held[c])
                free -= least[c];
            else
                shared += shares[c];
        }
        settled = true;
        for (size_t c = 0; c < columns; ++c)
        {
            widths[c] = held[c] ? least[c] : shares[c] * free / shared;
            if (! held[c] && widths[c] < least[c])
            {
                held[c] = true;
                settled = false;
            }
        }
    }
    return widths;
}

float Page::rowHeight (const std::vector<juce::String>& row, const std::vector<float>& widths, bool header) const
{
    float tallest = 0.0f;
    for (size_t c = 0; c < std::min (row.size(), widths.size()); ++c)
        tallest = std::max (tallest,
                            rich (cellBlock (row[c], header), widths[c] - cellPadding, theme.text, styleOf (Block::Kind::table).fontHeight)
                                .getHeight());
    return tallest + 14.0f;
}

void Page::paint (juce::Graphics& g)
{
    g.fillAll (theme.background);

    const auto clip = g.getClipBounds().toFloat();
    const auto cw = contentWidth();
    const auto count = std::min (blocks.size(), tops.size());

    for (size_t i = 0; i < count; ++i)
    {
        const auto& block = blocks[i];
        const auto top = tops[i];
        // The layout already measured every block at this width: its height
        // is the distance to the next top less the gap. Measuring the whole
        // manual again would cost about 10 ms a paint, every scroll step.
        const auto next = i + 1 < count ? tops[i + 1] : (float) getHeight() - margin;
        const auto height = next - top - styleOf (block.kind).gapAfter;
        // A level-2 heading also owns the rule drawn in the gap above it.
        const auto reachUp = block.kind == Block::Kind::h2 ? 14.0f : 0.0f;
        if (top - reachUp > clip.getBottom() || top + height < clip.getY())
            continue;
        drawBlock (g, block, top, height, cw);
    }
}

int Page::imageAt (juce::Point<float> point) const
{
    const auto cw = contentWidth();
    for (size_t i = 0; i < std::min (blocks.size(), tops.size()); ++i)
    {
        if (blocks[i].kind != Block::Kind::image)
            continue;
        const auto image = imageOf (blocks[i]);
        if (image.isValid() && shownImageArea (image, tops[i], cw).contains (point))
            return (int) i;
    }
    return -1;
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (imageAt (e.position) >= 0 ? juce::MouseCursor::PointingHandCursor
                                              : juce::MouseCursor::NormalCursor);
}

void Page::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown() || onImageClicked == nullptr)
        return;
    const auto index = imageAt (e.position);
    if (index >= 0)
        onImageClicked (blocks[(size_t) index]);
}

void Page::drawBlock (juce::Graphics& g, const Block& block, float top, float height, float cw) const
{
    const auto& style = styleOf (block.kind);

    switch (block.kind)
    {
        case Block::Kind::image:
            drawImage (g, block, top, cw);
            return;
        case Block::Kind::table:
            drawTable (g, block, top, cw);
            return;
        case Block::Kind::h2:
            g.setColour (theme.line);
            g.fillRect (margin, top - 14.0f, cw, 1.0f);
            break;
        case Block::Kind::bullet:
            g.setColour (theme.accent);
            g.fillEllipse (margin + 4.0f, top + 9.0f, 5.0f, 5.0f);
            break;
        case Block::Kind::numbered:
            g.setColour (theme.accent);
            g.setFont (juce::Font (15.0f, juce::Font::bold));
            g.drawText (juce::String (block.number) + ".", juce::Rectangle<float> (margin, top, 24.0f, 22.0f),
                        juce::Justification::topLeft, true);
            break;
        case Block::Kind::note:
            g.setColour (theme.panel);
            g.fillRoundedRectangle (margin, top, cw, height, 6.0f);
            g.setColour (theme.accent);
            g.fillRect (margin, top, 3.0f, height);
            break;
        default:
            break;
    }

    const auto text = rich (block, cw - style.narrower, textColour (theme, block.kind), style.fontHeight);
    text.draw (g, { margin + style.indent, top + style.textDown, cw - style.narrower, text.getHeight() });
}

void Page::drawImage (juce::Graphics& g, const Block& block, float top, float cw) const
{
    const auto image = imageOf (block);
    if (! image.isValid())
        return;

    const auto area = shownImageArea (image, top, cw);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Images take the opacity of the colour last set, which may be a faint rule's.
    g.setOpacity (1.0f);
    g.drawImage (image, area);
    g.setColour (theme.line);
    g.drawRect (area, 1.0f);

    const auto caption = layout (block.caption, cw, theme.dim, captionHeight);
    caption.draw (g, { margin, area.getBottom() + 6.0f, cw, caption.getHeight() });
}

void Page::drawTable (juce::Graphics& g, const Block& block, float top, float cw) const
{
    const auto widths = columnWidths (block, cw);
    const auto fontHeight = styleOf (Block::Kind::table).fontHeight;
    auto y = top;

    for (size_t r = 0; r < block.rows.size(); ++r)
    {
        const auto& row = block.rows[r];
        const auto header = r == 0;
        const auto rh = rowHeight (row, widths, header);

        if (header)
        {
            g.setColour (theme.panel);
            g.fillRect (margin, y, cw, rh);
        }

        const auto colour = header ? theme.text : theme.text.withAlpha ((juce::uint8) 0xeb);
        auto x = margin;
        for (size_t c = 0; c < std::min (row.size(), widths.size()); ++c)
        {
            const auto cell = rich (cellBlock (row[c], header), widths[c] - cellPadding, colour, fontHeight);
            cell.draw (g, { x + cellPadding / 2.0f, y + 7.0f, std::max (widths[c] - cellPadding, 1.0f), cell.getHeight() });
            x += widths[c];
        }

        g.setColour (theme.line);
        g.fillRect (margin, y + rh - 1.0f, cw, 1.0f);
        y += rh;
    }
}

} // namespace qx::manual
