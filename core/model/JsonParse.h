#pragma once

#include <juce_core/juce_core.h>

namespace qx::fs::json
{

// The one reader for every JSON text from outside: preset files, factory
// resources, the voice in a saved state. It reads the JSON we write (and any
// strict JSON) into the same juce::var values juce::JSON::parse gives, but it
// never runs past the end of its input, refuses single-quoted strings (the
// framework's parser takes them and recurses without bound inside them),
// nests at most maxNesting deep, reads numbers of any length without
// overflow (an integer of 19 or more digits becomes a double, an exponent
// too large for a double gives infinity or zero) and refuses text that is
// not valid UTF-8. The top level must be an object or an array; what follows
// it is ignored, as the framework's parser does. Empty or blank text reads
// as an undefined var without an error.
inline constexpr int maxNesting = 64; // presets and voices nest about five deep

// The value, or an undefined var when the text is refused.
juce::var parse (const juce::String& text);

// The same, with the reason for a refusal ("nested deeper than 64 levels at
// line 3") in the result; result is undefined then.
juce::Result parse (const juce::String& text, juce::var& result);

// Reads only as far as the top-level object's "name": found tells whether
// it was there, name holds its value. The text up to that point is checked
// as parse does; fails with the reason when it is refused before. A listing
// of 2,000 preset files reads their names this way without building them.
juce::Result parseUntilName (const juce::String& text, juce::var& name, bool& found);

} // namespace qx::fs::json
