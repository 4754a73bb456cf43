#pragma once

#include <juce_core/juce_core.h>

namespace qx::manual
{

// The language part of a locale name, lower-cased: "es_ES.UTF-8" gives "es",
// "pt-BR" gives "pt"; the C and POSIX locales and an empty name give "".
juce::String languageCode (const juce::String& localeName);

// The language code of the user's locale. On Linux and the BSDs this is the
// POSIX rule for messages (LC_ALL, else LC_MESSAGES, else LANG, the first one
// set and not empty); elsewhere it is the platform's locale service, which
// JUCE reads (CoreFoundation on macOS).
juce::String systemLanguage();

} // namespace qx::manual
