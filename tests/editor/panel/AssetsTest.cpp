#include "editor/panel/Assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using qx::fs::ui::Assets;
using qx::fs::ui::Sprite;

namespace
{

// The embedded resources, with "ui_json" replaced by a text of the test's own
// and, on request, the photo left out.
Assets::Lookup embeddedWith (const std::string* uiJson, bool withPhoto = true)
{
    return [uiJson, withPhoto] (const char* name) -> Assets::Resource {
        if (uiJson != nullptr && std::strcmp (name, "ui_json") == 0)
            return { uiJson->data(), static_cast<int> (uiJson->size()) };
        if (! withPhoto && std::strcmp (name, "bg_jpg") == 0)
            return {};
        return Assets::embedded (name);
    };
}

// A sheet of the big knob's shape whose every cell is one flat colour that
// names its frame: red = frame number.
Sprite numberedSheet()
{
    Sprite s;
    s.size = 208;
    s.frames = 128;
    s.cols = 16;
    s.anchorX = 104.0f;
    s.anchorY = 96.06f;
    s.image = juce::Image (juce::Image::ARGB, 16 * 208, 8 * 208, true);
    juce::Graphics g (s.image);
    for (int i = 0; i < 128; ++i)
    {
        g.setColour (juce::Colour (static_cast<juce::uint8> (i), 200, 77));
        g.fillRect ((i % 16) * 208, (i / 16) * 208, 208, 208);
    }
    return s;
}

// The frame a draw of `frame` shows at the point it is anchored on, or -1
// when nothing was drawn there.
int frameShownAt (const Sprite& sheet, int frame)
{
    juce::Image canvas (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (canvas);
        g.setOpacity (0.25f); // a caller's opacity does not fade the sprite
        Assets::draw (g, sheet, { 150.0f, 150.0f }, frame);
    }
    const auto c = canvas.getPixelAt (150, 150);
    return c.getAlpha() == 255 ? c.getRed() : -1;
}

} // namespace

TEST (Assets, ShippedSheetsCarryTheirMetricsAndImages)
{
    const auto& a = Assets::get();
    ASSERT_TRUE (a.background.isValid());
    EXPECT_EQ (a.background.getWidth(), a.width);
    EXPECT_EQ (a.background.getHeight(), a.height);
    EXPECT_EQ (a.width, 3861);
    EXPECT_EQ (a.height, 357);

    EXPECT_EQ (a.knobBig.size, 208);
    EXPECT_EQ (a.knobBig.frames, 128);
    EXPECT_EQ (a.knobBig.cols, 16);
    EXPECT_FLOAT_EQ (a.knobBig.anchorX, 104.0f);
    EXPECT_NEAR (a.knobBig.anchorY, 96.05963f, 1.0e-4f);

    struct Sheet
    {
        const char* name;
        const Sprite& sprite;
        int width, height;
    };
    const Sheet sheets[] = {
        { "knobBig", a.knobBig, 3328, 1664 },      { "knobSmall", a.knobSmall, 1920, 960 },
        { "btnGreyUp", a.btnGreyUp, 86, 86 },      { "btnGreyDown", a.btnGreyDown, 86, 86 },
        { "btnBlackUp", a.btnBlackUp, 99, 99 },    { "btnBlackDown", a.btnBlackDown, 99, 99 },
        { "ledOn", a.ledOn, 72, 72 },
    };
    for (const auto& s : sheets)
    {
        SCOPED_TRACE (s.name);
        ASSERT_TRUE (s.sprite.image.isValid());
        EXPECT_EQ (s.sprite.image.getWidth(), s.width);
        EXPECT_EQ (s.sprite.image.getHeight(), s.height);
        if (s.sprite.frames > 1)
        {
            // the sheet holds exactly its frames
            EXPECT_EQ (s.sprite.image.getWidth() / s.sprite.size * (s.sprite.image.getHeight() / s.sprite.size),
                       s.sprite.frames);
        }
    }

    const auto knobs = a.layout.getProperty ("knobs", {});
    ASSERT_TRUE (knobs.isArray());
    EXPECT_EQ (knobs.size(), 5);
}

TEST (Assets, SingleImageAnchorLandsOnTheImageAsItIs)
{
    const auto& a = Assets::get();
    // 86.5 in the layout, 86 pixels in the image: the size rounds half away
    // from zero and the anchor scales with the image.
    EXPECT_EQ (a.btnGreyDown.size, 87);
    EXPECT_EQ (a.btnGreyDown.frames, 1);
    EXPECT_NEAR (a.btnGreyDown.anchorX, 43.25f * 86.0f / 86.5f, 1.0e-4f);
    EXPECT_NEAR (a.btnGreyDown.anchorY, 51.190369f * 86.0f / 86.5f, 1.0e-4f);
    EXPECT_NEAR (a.btnGreyDown.anchorY, 50.894f, 1.0e-3f);
    // A sheet whose layout size is its pixel size keeps its anchor.
    EXPECT_FLOAT_EQ (a.btnBlackDown.anchorX, 49.5f);
    EXPECT_NEAR (a.btnBlackDown.anchorY, 57.44037f, 1.0e-4f);
}

TEST (Assets, CalibrationFallsBackToItsDefaults)
{
    struct Case
    {
        const char* name;
        std::string json;
        float cosT, sinT, pxmm, x0;
        int width, height;
        bool hasLayout;
    };
    const Case cases[] = {
        { "no background object", R"({"layout": {"knobs": []}})", 0.9925f, -0.1219f, 8.0f, 0.0f, 3861, 357, true },
        { "malformed", R"({"background": {"cosT": 0.5)", 0.9925f, -0.1219f, 8.0f, 0.0f, 3861, 357, false },
        { "empty", "", 0.9925f, -0.1219f, 8.0f, 0.0f, 3861, 357, false },
        { "values no panel can mean",
          R"({"background": {"pxmm": 1e30, "width": 1e30, "height": -5, "cosT": 0, "sinT": 1e300, "x0": "12"}})",
          0.9925f, -0.1219f, 8.0f, 12.0f, 3861, 357, false },
        { "own values", R"({"background": {"pxmm": 4, "width": 100, "height": 20, "cosT": 1, "sinT": 0}})",
          1.0f, 0.0f, 4.0f, 0.0f, 100, 20, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Assets a (embeddedWith (&c.json));
        EXPECT_EQ (a.cosT, c.cosT);
        EXPECT_EQ (a.sinT, c.sinT);
        EXPECT_EQ (a.pxmm, c.pxmm);
        EXPECT_EQ (a.x0, c.x0);
        EXPECT_EQ (a.width, c.width);
        EXPECT_EQ (a.height, c.height);
        EXPECT_EQ (a.layout.getDynamicObject() != nullptr, c.hasLayout);
        // without sprite metrics a sheet is its whole image, anchored in its middle
        ASSERT_TRUE (a.knobBig.image.isValid());
        EXPECT_EQ (a.knobBig.size, a.knobBig.image.getWidth());
        EXPECT_EQ (a.knobBig.frames, 1);
        EXPECT_FLOAT_EQ (a.knobBig.anchorX, a.knobBig.image.getWidth() / 2.0f);
    }
    // The shipped resource holds the precise tilt.
    EXPECT_EQ (Assets::get().cosT, 0.992546151641322f);
}

TEST (Assets, SpriteMetricsThatCannotBeDrawnFallBack)
{
    const std::string json = R"({"sprites": {"knobs": {"big": {"size": 1e30, "frames": 1e12, "cols": 0,
                                  "anchorX": "nan", "anchorY": 1e9}}}})";
    const Assets a (embeddedWith (&json));
    EXPECT_EQ (a.knobBig.size, a.knobBig.image.getWidth());
    EXPECT_EQ (a.knobBig.frames, 1);
    EXPECT_EQ (a.knobBig.cols, 1);
    // A text reads as its number, and "nan" is no number a panel can mean.
    EXPECT_FLOAT_EQ (a.knobBig.anchorX, a.knobBig.image.getWidth() / 2.0f);
    EXPECT_FLOAT_EQ (a.knobBig.anchorY, a.knobBig.image.getHeight() / 2.0f);
}

TEST (Assets, WithoutThePhotoTheSpritesStillLoad)
{
    const Assets a (embeddedWith (nullptr, false));
    EXPECT_FALSE (a.background.isValid());
    EXPECT_TRUE (a.knobBig.image.isValid());
    EXPECT_TRUE (a.ledOn.image.isValid());
    EXPECT_EQ (a.width, 3861); // the layout still sizes the panel
}

TEST (Assets, DrawPicksTheFrameModuloTheSheet)
{
    const auto sheet = numberedSheet();
    const struct
    {
        int frame, shown;
    } cases[] = { { 0, 0 }, { 17, 17 }, { 127, 127 }, { 128, 0 }, { -1, 127 }, { -129, 127 }, { 300, 44 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        EXPECT_EQ (frameShownAt (sheet, c.frame), c.shown);
    }

    // Frame 17 is the cell at column 1 of row 1, (208, 208) to (416, 416).
    EXPECT_EQ (sheet.image.getPixelAt (208, 208).getRed(), 17);
    EXPECT_EQ (sheet.image.getPixelAt (415, 415).getRed(), 17);
}

TEST (Assets, DrawPutsTheAnchorOnThePointAtHalfSize)
{
    const auto sheet = numberedSheet();
    juce::Image canvas (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (canvas);
        Assets::draw (g, sheet, { 150.0f, 150.0f }, 5);
    }
    // The 208-pixel cell covers 104 units: 52 left of the point and 48.03
    // above it (resampling may soften the outermost pixel).
    EXPECT_EQ (canvas.getPixelAt (96, 150).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (99, 150).getRed(), 5);
    EXPECT_EQ (canvas.getPixelAt (200, 150).getRed(), 5);
    EXPECT_EQ (canvas.getPixelAt (203, 150).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (150, 100).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (150, 103).getRed(), 5);
    EXPECT_EQ (canvas.getPixelAt (150, 204).getRed(), 5);
    EXPECT_EQ (canvas.getPixelAt (150, 207).getAlpha(), 0);

    Sprite none;
    juce::Graphics g (canvas);
    Assets::draw (g, none, { 10.0f, 10.0f }, 0); // no image, nothing drawn, no crash
    EXPECT_EQ (canvas.getPixelAt (10, 10).getAlpha(), 0);
}
