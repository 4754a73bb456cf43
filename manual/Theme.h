#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::manual
{

// The six colours the editor dresses the manual viewer in. The view and its
// page keep copies; a theme never changes while a view lives.
struct Theme
{
    juce::Colour background; // the page; the whole view nearly opaque
    juce::Colour panel;      // sidebar, table headers, notes, buttons
    juce::Colour text;       // body text, headings, top-level contents entries
    juce::Colour dim;        // section entries of the contents, captions
    juce::Colour accent;     // level-3 headings, code, bullets, the current entry
    juce::Colour line;       // rules and image outlines
};

} // namespace qx::manual
