/*
 * Checks that locale names reduce to a lower-case language code, or to an empty one for C and
 * POSIX, and that the system language follows LC_ALL, then LC_MESSAGES, then LANG. The environment
 * cases change the real process environment, and a scoped guard restores it after each row.
 */
#include "manual/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Sets (or, for nullptr, removes) one environment variable while alive.
class ScopedEnv
{
public:
    ScopedEnv (const char* name, const char* value) : key (name)
    {
        // Copied before the change, because setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (const auto* old = std::getenv (name))
            saved = juce::String (old);
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~ScopedEnv()
    {
        if (saved.has_value())
            setenv (key, saved->toRawUTF8(), 1);
        else
            unsetenv (key);
    }

private:
    // Not copied, so the name must outlive this object, as a string literal does.
    const char* key;
    std::optional<juce::String> saved;
};
} // namespace

TEST (SystemLanguage, TakesTheLanguagePartOfALocaleName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "es_ES.UTF-8", "es" }, { "es_AR", "es" }, { "ES", "es" },   { "pt-BR", "pt" },
        { "ca_ES@valencia", "ca" }, { "en_GB.ISO-8859-1", "en" }, { " de ", "de" },
        { "C", "" }, { "C.UTF-8", "" }, { "POSIX", "" }, { "", "" },
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ (qx::manual::languageCode (locale), code) << locale;
}

#if JUCE_LINUX || JUCE_BSD
TEST (SystemLanguage, ReadsTheEnvironmentAsTheCLibraryDoesForMessages)
{
    struct Case
    {
        const char *all, *messages, *lang, *expected;
    };
    // An empty value counts as unset, so the third row falls through to LANG; C counts as set, so
    // the last row ignores LANG.
    const Case cases[] = {
        { "es_ES.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "es" },
        { nullptr, "es_MX.UTF-8", "en_US.UTF-8", "es" },
        { "", "", "es_ES.UTF-8", "es" },
        { nullptr, nullptr, "en_US.UTF-8", "en" },
        { nullptr, nullptr, nullptr, "" },
        { "C", nullptr, "es_ES.UTF-8", "" },
    };
    for (const auto& c : cases)
    {
        ScopedEnv all ("LC_ALL", c.all), messages ("LC_MESSAGES", c.messages), lang ("LANG", c.lang);
        EXPECT_EQ (qx::manual::systemLanguage(), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}
#endif
