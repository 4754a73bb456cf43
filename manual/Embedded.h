#pragma once

#include "manual/ManualView.h"

#include <memory>

namespace qx::manual
{

// The manual built into the program: the texts "en.md" and "es.md" and the
// seventeen screenshots, found by file name.

// The bytes of the embedded file with exactly this name and their count;
// null and 0 when there is none.
const char* embeddedFile (const juce::String& fileName, int& size);

// The markdown of every embedded language, keyed "en" and "es".
std::map<juce::String, juce::String> embeddedTexts();

// Decodes an embedded picture; a null image when there is none.
juce::Image decodeEmbeddedImage (const juce::String& fileName);

// An image provider that loads each name once and answers from then on from
// its own map (a missing picture too). Copies of it share the map.
Page::ImageProvider cachedImages (std::function<juce::Image (const juce::String&)> load);

// A new viewer over the embedded manual; the caller owns it.
std::unique_ptr<ManualView> makeEmbedded (Theme theme);

} // namespace qx::manual
