#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Named files built into the program (BinaryData), seen as a list of names in
// stored order and a lookup of one file's text. The processor reads the
// embedded bundle; tests build their own from fixtures.
struct ResourceBundle
{
    juce::StringArray names;
    // The file's bytes as UTF-8 text; empty for an unknown name.
    std::function<juce::String (const juce::String& name)> text;

    // The resources embedded in this build (possibly none).
    static ResourceBundle embedded();
};
