#pragma once

#include "manual/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::manual
{

// One picture of the manual at its own size, laid over the whole viewer:
// the text column shows a screenshot of the full editor at about half size,
// too small to read its labels. It scrolls when the picture is larger than
// the view and centres it when smaller. A click anywhere asks its owner to
// close it through onClose.
class PictureView : public juce::Component
{
public:
    explicit PictureView (const Theme& theme);

    // Shows this picture from its top left corner.
    void show (const juce::Image& picture, const juce::String& caption);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClose;
    juce::Viewport viewport;

    // The picture at one image pixel per pixel.
    struct Canvas : juce::Component
    {
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;
        std::function<void()> onClick;
        juce::Image image;
        juce::Colour outline;
    };
    Canvas canvas;

private:
    Theme theme;
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureView)
};

} // namespace qx::manual
