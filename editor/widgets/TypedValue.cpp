/*
 * Turns typed text into a value or into a sentence saying why it stands for none. A field with
 * names tries a whole name, then a whole number, then the beginning of a name; a field without
 * takes the leading number. Numbers come back without a check against the field's range.
 */
#include "TypedValue.h"

#include <algorithm>
#include <climits>

namespace qx::fs::ui
{
namespace
{

// Stricter than leadingNumber: with names, "12abc" must not pass for 12. A sign alone is no
// number.
bool isWholeNumber (const juce::String& text)
{
    const auto digits = text.startsWithChar ('+') || text.startsWithChar ('-') ? text.substring (1) : text;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

juce::String rangeHint (const VField& field)
{
    const auto& names = field.valueNames;
    return "type a name (" + names[0] + " ... " + names[names.size() - 1] + ") or a number "
           + juce::String (field.min) + " to " + juce::String (field.max);
}

TypedValue readName (const VField& field, const juce::String& typed)
{
    // Whole names go first, so a name that also begins longer ones can be typed, and a name made
    // of digits beats the number: with min 0 and names "1", "2", typing "1" gives 0.
    const auto& names = field.valueNames;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (typed))
            return { field.min + i, {} };
    if (isWholeNumber (typed))
        return { leadingNumber (typed), {} };

    juce::StringArray fits;
    int first = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWithIgnoreCase (typed))
        {
            if (first < 0)
                first = i;
            fits.add (names[i]);
        }
    if (fits.size() == 1)
        return { field.min + first, {} };

    const auto quoted = "\"" + typed + "\"";
    if (fits.isEmpty())
        return { {}, quoted + " is none of the names: " + rangeHint (field) };
    // At most four names are listed: six fits show four and "...".
    auto shown = fits;
    shown.removeRange (4, shown.size());
    return { {}, quoted + " begins " + juce::String (fits.size()) + " names (" + shown.joinIntoString (", ")
                     + (fits.size() > 4 ? ", ..." : "") + "): type more of one" };
}

} // namespace

std::optional<int> leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    long long magnitude = 0;
    bool anyDigit = false;
    while (*p >= '0' && *p <= '9')
    {
        anyDigit = true;
        // Held at each digit, so a long text can't overflow. The cap is INT_MAX + 1, the magnitude
        // of INT_MIN, so "-2147483648" reads exactly; the final clamp takes a positive one down to
        // INT_MAX.
        magnitude = std::min (magnitude * 10 + (p.getAndAdvance() - '0'), (long long) INT_MAX + 1);
    }
    if (! anyDigit)
        return std::nullopt;
    return (int) std::clamp (negative ? -magnitude : magnitude, (long long) INT_MIN, (long long) INT_MAX);
}

TypedValue readTyped (const VField& field, const juce::String& text)
{
    const auto typed = text.trim();
    if (! field.valueNames.isEmpty())
    {
        if (typed.isEmpty())
            return { {}, "nothing typed: " + rangeHint (field) };
        return readName (field, typed);
    }
    if (const auto number = leadingNumber (text))
        return { number, {} };
    return { {}, "\"" + typed + "\" is not a number: type one from " + juce::String (field.min) + " to "
                     + juce::String (field.max) };
}

} // namespace qx::fs::ui
