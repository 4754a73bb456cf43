#pragma once

#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "manual/ManualView.h"

#include <cstdlib>

// What the manual tests share besides the editor tests' mouse and pictures:
// the colours the editor gives the viewer, clicks and wheel notches delivered
// to whatever component lies under a point, as a user's would be, and a
// pinned system language.

namespace manualtest
{

using vorel::test::render;

inline qx::manual::Theme editorTheme()
{
    return { juce::Colour (0xff15161a), juce::Colour (0xff1d1f24), juce::Colour (0xffe9e6df),
             juce::Colour (0xff9a968e), juce::Colour (0xffa9c83c), juce::Colour (0x22ffffff) };
}

// The deepest visible component that takes clicks at a point of root.
inline juce::Component& componentAt (juce::Component& root, juce::Point<int> p)
{
    auto* target = root.getComponentAt (p);
    return target != nullptr ? *target : root;
}

inline void click (juce::Component& root, juce::Point<int> p)
{
    auto& target = componentAt (root, p);
    vorel::test::Mouse (target).click (target.getLocalPoint (&root, p).toFloat());
}

// One wheel notch (deltaY as a mouse wheel on Linux gives it) at a point of root.
inline void wheel (juce::Component& root, juce::Point<int> p, float deltaY, float deltaX = 0.0f, int mods = 0)
{
    auto& target = componentAt (root, p);
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    target.mouseWheelMove (vorel::test::Mouse (target).event (target.getLocalPoint (&root, p).toFloat(), mods), details);
}

inline void savePicture (const juce::Image& image, const juce::String& name)
{
    vorel::test::savePicture (image, name, "manual");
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
