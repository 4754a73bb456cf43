#include "Assets.h"

#include "LayoutValue.h"

#include <cmath>

#if __has_include("BinaryData.h")
  #include "BinaryData.h"
  #define VOREL_HAS_BINARY_DATA 1
#else
  #define VOREL_HAS_BINARY_DATA 0
#endif

namespace qx::fs::ui
{
namespace
{

constexpr int minBackgroundStep = 400; // pixels wide: below the smallest panel

juce::Image decodeImage (const Assets::Lookup& resources, const char* name)
{
    const auto r = resources (name);
    if (r.data == nullptr || r.size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (r.data, r.size);
}

// A whole count of the layout (frames, columns): the fallback outside 1 and
// the largest value a layout can mean.
int layoutCount (const juce::var& object, const juce::Identifier& key, int fallback)
{
    const double v = layoutNumber (object, key, fallback);
    return v >= 1.0 ? static_cast<int> (v) : fallback;
}

Sprite readSprite (const juce::var& json, juce::Image image)
{
    Sprite s;
    s.image = std::move (image);
    const int imageWidth = s.image.isValid() ? s.image.getWidth() : 0;
    // 86.5 reads as 87: halves away from zero.
    s.size = static_cast<int> (std::lround (layoutNumber (json, "size", imageWidth)));
    s.frames = layoutCount (json, "frames", 1);
    s.cols = layoutCount (json, "cols", 1);
    const double w = layoutNumber (json, "w", s.size);
    const double h = layoutNumber (json, "h", s.size);
    double ax = layoutNumber (json, "anchorX", w / 2.0);
    double ay = layoutNumber (json, "anchorY", h / 2.0);
    // A single image's anchor is stated in the layout's w x h and lands on
    // the image as it really is; a sheet's anchor is in cell pixels already.
    if (s.frames <= 1 && s.image.isValid())
    {
        ax *= s.image.getWidth() / std::max (w, 1.0);
        ay *= s.image.getHeight() / std::max (h, 1.0);
    }
    s.anchorX = static_cast<float> (ax);
    s.anchorY = static_cast<float> (ay);
    return s;
}

// A calibration value that the projection divides by: missing unless positive.
float positive (const juce::var& object, const juce::Identifier& key, float fallback)
{
    const double v = layoutNumber (object, key, fallback);
    return v > 0.0 ? static_cast<float> (v) : fallback;
}

// The image at half its size, every pixel the mean of the four it covers
// (a last odd row or column is dropped). Every channel is a byte in the
// framework's formats, alpha premultiplied, so the mean is taken byte by byte.
juce::Image halved (const juce::Image& source)
{
    const int w = source.getWidth() / 2, h = source.getHeight() / 2;
    if (w < 1 || h < 1)
        return {};
    juce::Image out (source.getFormat(), w, h, false);
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    const int channels = from.pixelStride;
    for (int y = 0; y < h; ++y)
    {
        const auto* top = from.getLinePointer (2 * y);
        const auto* below = from.getLinePointer (2 * y + 1);
        auto* line = to.getLinePointer (y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
            {
                const int a = 2 * x * channels + c, b = a + channels;
                line[x * to.pixelStride + c] = static_cast<juce::uint8> ((top[a] + top[b] + below[a] + below[b] + 2) / 4);
            }
    }
    return out;
}

} // namespace

Assets::Resource Assets::embedded (const char* name)
{
   #if VOREL_HAS_BINARY_DATA
    int size = 0;
    const char* data = BinaryData::getNamedResource (name, size);
    return { data, data != nullptr ? size : 0 };
   #else
    juce::ignoreUnused (name);
    return {};
   #endif
}

const juce::Image& Assets::backgroundFor (float scale) const
{
    const juce::Image* best = &background;
    float stepScale = 0.5f;
    for (const auto& step : backgroundSteps)
    {
        if (stepScale < scale)
            break;
        best = &step;
        stepScale *= 0.5f;
    }
    return *best;
}

const Assets& Assets::get()
{
    static const Assets assets (embedded);
    return assets;
}

Assets::Assets (const Lookup& resources)
{
    background = decodeImage (resources, "bg_jpg");
    // The panel shows the photo at a half to a sixth of its size; taken down
    // in one go, its fine print breaks into stray pixels. Halved in steps by
    // averaging, the smallest step still at least the size shown keeps it
    // legible.
    for (auto step = halved (background); step.isValid() && step.getWidth() >= minBackgroundStep; step = halved (step))
        backgroundSteps.push_back (step);

    const auto jsonBytes = resources ("ui_json");
    juce::String text;
    if (jsonBytes.data != nullptr && jsonBytes.size > 0)
        text = juce::String::fromUTF8 (static_cast<const char*> (jsonBytes.data), jsonBytes.size);
    juce::var json;
    if (juce::JSON::parse (text, json).failed())
        json = juce::var();

    const auto bg = json.getProperty ("background", {});
    x0 = static_cast<float> (layoutNumber (bg, "x0", x0));
    y0 = static_cast<float> (layoutNumber (bg, "y0", y0));
    cosT = positive (bg, "cosT", cosT);
    sinT = static_cast<float> (layoutNumber (bg, "sinT", sinT));
    pxmm = positive (bg, "pxmm", pxmm);
    width = juce::roundToInt (positive (bg, "width", static_cast<float> (width)));
    height = juce::roundToInt (positive (bg, "height", static_cast<float> (height)));

    layout = json.getProperty ("layout", {});

    const auto sprites = json.getProperty ("sprites", {});
    const auto knobs = sprites.getProperty ("knobs", {});
    const auto buttons = sprites.getProperty ("buttons", {});
    knobBig = readSprite (knobs.getProperty ("big", {}), decodeImage (resources, "knob_big_png"));
    knobSmall = readSprite (knobs.getProperty ("small", {}), decodeImage (resources, "knob_small_png"));
    btnGreyUp = readSprite (buttons.getProperty ("btn_grey_up", {}), decodeImage (resources, "btn_grey_up_png"));
    btnGreyDown = readSprite (buttons.getProperty ("btn_grey_down", {}), decodeImage (resources, "btn_grey_down_png"));
    btnBlackUp = readSprite (buttons.getProperty ("btn_black_up", {}), decodeImage (resources, "btn_black_up_png"));
    btnBlackDown = readSprite (buttons.getProperty ("btn_black_down", {}), decodeImage (resources, "btn_black_down_png"));
    ledOn = readSprite (sprites.getProperty ("led_on", {}), decodeImage (resources, "led_on_png"));
}

void Assets::draw (juce::Graphics& g, const Sprite& sprite, juce::Point<float> p, int frame)
{
    if (! sprite.image.isValid())
        return;

    g.setOpacity (1.0f);
    auto source = sprite.image;
    if (sprite.frames >= 2)
    {
        const int i = ((frame % sprite.frames) + sprite.frames) % sprite.frames;
        // Shares the sheet's pixels: no copy per frame.
        source = sprite.image.getClippedImage ({ sprite.size * (i % sprite.cols), sprite.size * (i / sprite.cols),
                                                 sprite.size, sprite.size });
    }
    g.drawImageTransformed (source, juce::AffineTransform::scale (0.5f).translated (p.x - sprite.anchorX * 0.5f,
                                                                                    p.y - sprite.anchorY * 0.5f));
    g.setOpacity (1.0f);
}

} // namespace qx::fs::ui
