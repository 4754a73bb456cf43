#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Off-screen renders of widgets, saved as PNG under the test output folder so
// a person can look at them, and colour probes of single pixels.

namespace vorel::test
{

inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Writes the picture to <test output>/<area>/<name>.png.
inline void savePicture (const juce::Image& image, const juce::String& name, const juce::String& area = "editor")
{
    const auto folder = juce::File (VOREL_TEST_OUTPUT_DIR).getChildFile (area);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// A pixel's colour as "ffrrggbb", so a failed comparison reads plainly.
inline std::string argb (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

inline std::string pixel (const juce::Image& image, int x, int y)
{
    return argb (image.getPixelAt (x, y));
}

// Whether two colours differ by at most tolerance in every channel
// (anti-aliased edges and gradients are never exact).
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

} // namespace vorel::test
