/*
 * Checks the editor's look: the colours and fonts that LookAndFeelFs answers, the button
 * backgrounds it paints, and the titled panel that section() draws. Painting is tested by drawing
 * into an off-screen image and reading single pixels back, or by counting the pixels of a region
 * that differ from the panel colour. Expected button colours are worked out channel by channel
 * with the framework's own brightening and darkening sums, then compared within a small tolerance.
 * The last test draws the panels and stock widgets together and saves them as a picture, without
 * checking any pixel.
 */
#include "editor/support/Pictures.h"
#include "editor/widgets/LookAndFeelFs.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// One channel made brighter by a and then darker by b, as the framework's
// Colour::brighter and Colour::darker do it.
int brighterThenDarker (int c, float a, float b)
{
    // Each step cuts its result to a whole number before the next one starts, so the order counts.
    // With a = 0.08 and b = 0.15 a channel of 58 goes to 255 - 197 / 1.08 = 72.59, kept as 72, and
    // then to 72 / 1.15 = 62.6, kept as 62. An amount of 0 skips its step.
    if (a > 0)
        c = (int) (255.0f - (255.0f - (float) c) / (1.0f + a));
    if (b > 0)
        c = (int) ((float) c / (1.0f + b));
    return c;
}

juce::Image drawButton (LookAndFeelFs& lf, juce::TextButton& button, juce::Colour background, bool highlighted, bool down)
{
    // The image starts out fully transparent, so a pixel the background leaves unpainted reads as
    // alpha 0 and cannot pass for a fill or an outline.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lf.drawButtonBackground (g, button, background, highlighted, down);
    return image;
}

} // namespace

TEST (LookAndFeel, ColoursOverTheFrameworksDarkScheme)
{
    LookAndFeelFs lf;
    juce::LookAndFeel_V4 plain;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    const Case cases[] {
        { juce::PopupMenu::backgroundColourId, 0xff212b36 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff3a5fd0 },
        { juce::TextButton::buttonOnColourId, 0xff3a5fd0 },
        { juce::ComboBox::arrowColourId, 0xff8d9cab },
        { juce::TextEditor::backgroundColourId, 0xff0d1116 },
        { juce::ListBox::backgroundColourId, 0x00000000 },
        { juce::AlertWindow::backgroundColourId, 0xff19212a },
        { juce::AlertWindow::outlineColourId, 0xff2e3b49 },
    };
    // Colours are compared as whole ARGB values, so alpha counts too: the list box must be fully
    // transparent, not merely black. A failure names the colour id in hex.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Ids the scheme does not name keep the framework's dark values.
    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::Label::textColourId, (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), plain.findColour (id)) << std::hex << id;
}

TEST (LookAndFeel, ButtonsAreLitWhenToggledAndReactToTheMouse)
{
    LookAndFeelFs lf;
    juce::TextButton button ("b");
    button.setSize (80, 30);
    const auto given = juce::Colour (0xff445566);
    struct Case
    {
        bool toggled, highlighted, down;
        juce::uint32 base;
    };
    const Case cases[] {
        { false, false, false, 0xff445566 },
        { false, true, false, 0xff445566 },
        { true, false, false, 0xff3a5fd0 }, // lit whatever the button's own colour
        { true, true, true, 0xff3a5fd0 },
    };
    for (const auto& c : cases)
    {
        // One button serves all cases, so its toggle state is set afresh each time. The mouse
        // states are passed to the draw call as plain flags and need no real mouse.
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = drawButton (lf, button, given, c.highlighted, c.down);
        const auto base = juce::Colour (c.base);
        const float a = c.highlighted ? 0.08f : 0.0f, b = c.down ? 0.15f : 0.0f;
        const auto fill = juce::Colour ((juce::uint8) brighterThenDarker (base.getRed(), a, b),
                                        (juce::uint8) brighterThenDarker (base.getGreen(), a, b),
                                        (juce::uint8) brighterThenDarker (base.getBlue(), a, b));
        // The outline of a lit button is derived from the fill after the mouse has changed it, so
        // it shifts with hover and press. An unlit button keeps the fixed border colour even when
        // highlighted.
        const auto outline = c.toggled ? fill.brighter (0.25f) : juce::Colour (col::border);
        SCOPED_TRACE (testing::Message() << "toggled " << c.toggled << " highlighted " << c.highlighted << " down " << c.down);
        // The middle of the 80 by 30 button shows pure fill, because only the background is drawn
        // and no caption can cover it. The point on the top edge gets a wider tolerance for the
        // smoothing of the outline.
        EXPECT_TRUE (near (image.getPixelAt (40, 15), fill, 1)) << pixel (image, 40, 15) << " want " << argb (fill);
        EXPECT_TRUE (near (image.getPixelAt (40, 0), outline, 2)) << pixel (image, 40, 0) << " want " << argb (outline);
    }
}

TEST (LookAndFeel, FontsOfButtonsMenusAndComboBoxes)
{
    LookAndFeelFs lf;
    juce::TextButton button;
    juce::ComboBox combo;
    struct Case
    {
        juce::Font font;
        float height;
        bool bold;
    };
    // The caption size follows the button height only up to a limit: a height of 20 gives 10,
    // while 40 gives 14 rather than 20.
    const Case cases[] {
        { lf.getTextButtonFont (button, 20), 10.0f, true },
        { lf.getTextButtonFont (button, 40), 14.0f, true },
        { lf.getPopupMenuFont(), 14.0f, false },
        { lf.getComboBoxFont (combo), 13.5f, false },
        { font (11.5f, false), 11.5f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_EQ (c.font.isBold(), c.bold);
        EXPECT_EQ (c.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
    // A real typeface is installed: text has width.
    EXPECT_GT (font (14.0f, false).getStringWidthFloat ("Voice"), 20.0f);
    EXPECT_GT (font (14.0f, true).getStringWidthFloat ("Voice"), font (14.0f, false).getStringWidthFloat ("Voice"));
}

TEST (Section, APanelWithItsTitleInTheBand)
{
    const juce::Rectangle<int> r (10, 10, 200, 80);
    auto draw = [&] (const juce::String& title) {
        // Leaves 10 transparent pixels around the 200 by 80 panel on every side, so its edges lie
        // inside the image.
        juce::Image image (juce::Image::ARGB, 220, 100, true);
        juce::Graphics g (image);
        section (g, r, title);
        return image;
    };
    // Counts pixels of the title band (x + 12 ... x + w - 12) that are not panel.
    auto titlePixels = [&] (const juce::Image& image, int fromX, int toX) {
        // The rows run from 16 to 33, below the top outline, so that the border is not counted as
        // title.
        int n = 0;
        for (int y = r.getY() + 6; y < r.getY() + 24; ++y)
            for (int x = fromX; x < toX; ++x)
                n += image.getPixelAt (x, y) != juce::Colour (col::panel) ? 1 : 0;
        return n;
    };

    const auto empty = draw ({});
    EXPECT_EQ (empty.getPixelAt (110, 50), juce::Colour (col::panel));
    EXPECT_TRUE (near (empty.getPixelAt (110, 10), juce::Colour (col::border), 2)) << pixel (empty, 110, 10);
    // Scans wider than the title's own span, x from 17 to 202, to show that an empty title leaves
    // no mark anywhere along the band.
    EXPECT_EQ (titlePixels (empty, r.getX() + 7, r.getRight() - 7), 0);

    const auto titled = draw ("Pitch EG");
    EXPECT_GT (titlePixels (titled, r.getX() + 12, r.getX() + 80), 20);

    // A title too long for the band is cut with an ellipsis inside it.
    const auto longTitle = draw ("A title much too long for the band of this panel");
    // The panel ends at x = 210. The cut title must still reach columns 170 to 197, yet leave 199
    // to 202 clean; column 198 is left out of both counts.
    EXPECT_GT (titlePixels (longTitle, r.getRight() - 40, r.getRight() - 12), 0);
    EXPECT_EQ (titlePixels (longTitle, r.getRight() - 11, r.getRight() - 7), 0); // one column of edge smoothing; the corners lie right of it
}

TEST (LookAndFeel, Picture)
{
    // Panels with and without a title and the stock buttons under the scheme.
    LookAndFeelFs lf;
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff11161c));
            section (g, { 10, 10, 300, 110 }, "Pitch EG");
            section (g, { 320, 10, 150, 110 }, {});
            section (g, { 480, 10, 110, 110 }, "A title much too long for it");
        }
    } panel;
    // Child components without a look of their own take their parent's, so setting it here covers
    // the buttons and the combo box added below.
    panel.setLookAndFeel (&lf);
    panel.setSize (600, 170);
    juce::TextButton off ("Voiced"), on ("Unvoiced");
    on.setToggleState (true, juce::dontSendNotification);
    for (auto* b : { &off, &on })
        panel.addAndMakeVisible (b);
    off.setBounds (20, 130, 110, 28);
    on.setBounds (140, 130, 110, 28);
    juce::ComboBox combo;
    combo.addItem ("Hall1", 1);
    combo.setSelectedId (1);
    panel.addAndMakeVisible (combo);
    combo.setBounds (260, 130, 140, 28);
    savePicture (render (panel), "look_and_feel");
    // Detaches the look before the locals are destroyed. The buttons and the combo box were
    // declared after the panel, so they go first and take themselves off it.
    panel.setLookAndFeel (nullptr);
}
