#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qx::fs::ui
{

// One sprite sheet: a single image, or square cells filled row by row.
struct Sprite
{
    juce::Image image;
    int size = 0;        // side of one cell in image pixels (multi-frame sheets)
    int frames = 1;      // 1 = the whole image is the sprite
    int cols = 1;        // frames per row of the sheet
    float anchorX = 0.0f, anchorY = 0.0f; // pixel of a frame placed on the panel point
};

// The front panel's photo, its sprite sheets and its layout resource, loaded
// once per process. A panel point (x, y) in millimetres lying z millimetres
// behind the face shows on the photo pixel
//     ((x - x0) * pxmm, ((y - y0) * cosT + z * sinT) * pxmm).
// Read-only after construction; message thread only.
class Assets
{
public:
    // An embedded resource's bytes; null when there is none by that name.
    struct Resource
    {
        const void* data = nullptr;
        int size = 0;
    };
    using Lookup = std::function<Resource (const char* name)>;

    // The one instance, built from the embedded resources on first use.
    static const Assets& get();

    // The resource embedded in this build under a name (none when absent).
    static Resource embedded (const char* name);

    // Builds from any resources (tests hand in their own). Images are decoded
    // through the framework's image cache, which knows them by their address:
    // pass resources that live as long as the process, as embedded ones do.
    explicit Assets (const Lookup& resources);

    // Draws one frame of a sprite at half its pixel size with its anchor on p
    // (the front panel's half-size units). Any frame number is taken modulo
    // the sheet's frames; a sprite without an image draws nothing.
    static void draw (juce::Graphics& g, const Sprite& sprite, juce::Point<float> p, int frame);

    juce::Image background;
    // The photo at 1/2, 1/4 ... of its size, each averaged from the last,
    // down to the smallest the panel can be shown at.
    std::vector<juce::Image> backgroundSteps;
    // The version of the photo to draw at a scale (device pixels per photo
    // pixel): the smallest that is still at least that large.
    const juce::Image& backgroundFor (float scale) const;
    Sprite knobBig, knobSmall;
    Sprite btnGreyUp, btnGreyDown, btnBlackUp, btnBlackDown;
    Sprite ledOn;
    juce::var layout;
    float x0 = 0.0f, y0 = 0.0f;
    float cosT = 0.9925f, sinT = -0.1219f;
    float pxmm = 8.0f;
    int width = 3861, height = 357;
};

} // namespace qx::fs::ui
