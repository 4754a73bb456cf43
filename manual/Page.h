#pragma once

#include "manual/Markdown.h"
#include "manual/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qx::manual
{

// The laid-out manual: measures and draws the blocks of a parsed text in one
// column on the left of its width. Nothing measured is kept between paints
// but the top of each block, from which a paint knows every block's height.
class Page : public juce::Component
{
public:
    // File name to picture; a null image means there is no such picture.
    using ImageProvider = std::function<juce::Image (const juce::String& fileName)>;

    Page (const Theme& theme, ImageProvider images);
    ~Page() override;

    // Lays the blocks out for this width and takes the height they need;
    // a width of 0 or less changes nothing.
    void layoutFor (int width);

    float blockHeight (const Block& block, float contentWidth) const;
    juce::TextLayout rich (const Block& block, float width, juce::Colour colour, float fontHeight) const;
    juce::TextLayout layout (const juce::String& text, float width, juce::Colour colour, float fontHeight) const;
    std::vector<float> columnWidths (const Block& table, float contentWidth) const;
    float rowHeight (const std::vector<juce::String>& row, const std::vector<float>& widths, bool header) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The index of the image block shown at this page point, or -1.
    int imageAt (juce::Point<float> point) const;

    // Told the image block clicked, to show its picture at full size.
    std::function<void (const Block& image)> onImageClicked;

    // The text column: 36 px in from the left, at most 760 px wide.
    float contentWidth() const noexcept;

    Theme theme;
    ImageProvider images;
    std::vector<Block> blocks;
    std::vector<float> tops; // page y of each block's top, parallel to blocks

private:
    juce::Image imageOf (const Block& block) const;
    void drawBlock (juce::Graphics& g, const Block& block, float top, float height, float contentWidth) const;
    void drawImage (juce::Graphics& g, const Block& block, float top, float contentWidth) const;
    void drawTable (juce::Graphics& g, const Block& block, float top, float contentWidth) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

} // namespace qx::manual
