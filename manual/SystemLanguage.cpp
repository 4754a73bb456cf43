#include "manual/SystemLanguage.h"

namespace qx::manual
{

juce::String languageCode (const juce::String& localeName)
{
    const auto code = localeName.trim().initialSectionNotContaining ("_.@-").toLowerCase();
    return code == "c" || code == "posix" ? juce::String() : code;
}

juce::String systemLanguage()
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's user language here is the locale's language name ("Spanish"),
    // not its code, so the environment is read the way the C library does.
    for (auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
        if (value.isNotEmpty())
            return languageCode (value);
    }
    return {};
   #else
    return languageCode (juce::SystemStats::getUserLanguage());
   #endif
}

} // namespace qx::manual
