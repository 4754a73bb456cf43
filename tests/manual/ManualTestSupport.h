#pragma once

#include "manual/ManualView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// What the manual tests share: the editor's colours, synthetic mouse events
// delivered to whatever component lies under a point, and pictures saved
// below the test output folder.

namespace manualtest
{

// The colours the editor dresses the viewer in.
inline qx::manual::Theme editorTheme()
{
    return { juce::Colour (0xff15161a), juce::Colour (0xff1d1f24), juce::Colour (0xffe9e6df),
             juce::Colour (0xff9a968e), juce::Colour (0xffa9c83c), juce::Colour (0x22ffffff) };
}

inline juce::MouseEvent eventAt (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, local, now, 1, false);
}

// The deepest visible component that takes clicks at a point of root.
inline juce::Component& componentAt (juce::Component& root, juce::Point<int> p)
{
    auto* target = root.getComponentAt (p);
    return target != nullptr ? *target : root;
}

// A press and release without movement where a user would click.
inline void click (juce::Component& root, juce::Point<int> p)
{
    auto& target = componentAt (root, p);
    const auto e = eventAt (target, target.getLocalPoint (&root, p).toFloat());
    target.mouseDown (e);
    target.mouseUp (e);
}

// One wheel notch (deltaY as a mouse wheel on Linux gives it) at a point of root.
inline void wheel (juce::Component& root, juce::Point<int> p, float deltaY, float deltaX = 0.0f,
                   juce::ModifierKeys mods = {})
{
    auto& target = componentAt (root, p);
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    target.mouseWheelMove (eventAt (target, target.getLocalPoint (&root, p).toFloat(), mods), details);
}

inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::File pictureFile (const juce::String& name)
{
    return juce::File (VOREL_TEST_OUTPUT_DIR).getChildFile ("manual").getChildFile (name + ".png");
}

inline void savePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = pictureFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Pins the language the system reports while a test runs.
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* locale)
        : saved (juce::SystemStats::getEnvironmentVariable ("LC_ALL", {}))
    {
        setenv ("LC_ALL", locale, 1);
    }
    ~ScopedLocale()
    {
        if (saved.isEmpty())
            unsetenv ("LC_ALL");
        else
            setenv ("LC_ALL", saved.toRawUTF8(), 1);
    }

private:
    juce::String saved;
};

} // namespace manualtest
