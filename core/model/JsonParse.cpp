#include "core/model/JsonParse.h"

#include <algorithm>
#include <string>

namespace qx::fs::json
{
namespace
{

constexpr size_t maxSafeIntegerDigits = 18;  // 19 nines overflow an int64
constexpr size_t maxSafeExponentDigits = 9;  // 10 nines overflow an int
constexpr long long exponentLimit = 100000;  // far beyond any double
constexpr int maxNesting = 64;               // presets and voices nest about five deep

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// Copies one number token starting at a digit, rewriting it as
// "d.ddd...e<exponent>" when its digit runs are too long for JUCE's parser.
size_t copyNumber (const std::string& in, size_t i, std::string& out)
{
    const size_t n = in.size();
    size_t j = i;
    while (j < n && isDigit (in[j]))
        ++j;
    const size_t intEnd = j;

    size_t fracStart = j, fracEnd = j;
    if (j < n && in[j] == '.')
    {
        fracStart = fracEnd = j + 1;
        while (fracEnd < n && isDigit (in[fracEnd]))
            ++fracEnd;
        j = fracEnd;
    }

    bool negativeExponent = false;
    size_t expStart = j, expEnd = j;
    if (j < n && (in[j] == 'e' || in[j] == 'E'))
    {
        size_t k = j + 1;
        if (k < n && (in[k] == '+' || in[k] == '-'))
            negativeExponent = in[k++] == '-';
        const size_t digits = k;
        while (k < n && isDigit (in[k]))
            ++k;
        if (k > digits)
        {
            expStart = digits;
            expEnd = k;
            j = k;
        }
    }

    if (intEnd - i <= maxSafeIntegerDigits && expEnd - expStart <= maxSafeExponentDigits)
    {
        out.append (in, i, j - i);
        return j;
    }

    long long exponent = 0;
    for (size_t k = expStart; k < expEnd; ++k)
        exponent = std::min (exponent * 10 + (in[k] - '0'), exponentLimit);
    if (negativeExponent)
        exponent = -exponent;
    exponent += (long long) (intEnd - i) - 1; // the point moves behind the first digit

    out += in[i];
    out += '.';
    out.append (in, i + 1, intEnd - i - 1);
    out.append (in, fracStart, fracEnd - fracStart);
    out += 'e';
    out += std::to_string (std::clamp (exponent, -exponentLimit, exponentLimit));
    return j;
}

} // namespace

juce::var parse (const juce::String& text)
{
    const std::string in = text.toStdString();
    std::string out;
    out.reserve (in.size());

    bool inString = false;
    int depth = 0;
    for (size_t i = 0; i < in.size();)
    {
        const char c = in[i];
        if (inString)
        {
            const size_t len = (c == '\\' && i + 1 < in.size()) ? 2 : 1;
            out.append (in, i, len);
            inString = c != '"';
            i += len;
        }
        else if (c == '"')
        {
            out += c;
            inString = true;
            ++i;
        }
        else if (isDigit (c))
        {
            i = copyNumber (in, i, out);
        }
        else
        {
            // JUCE's parser recurses once per level: a text nested deeper
            // than any real document could exhaust the stack.
            if (c == '[' || c == '{')
                if (++depth > maxNesting)
                    return {};
            if (c == ']' || c == '}')
                --depth;
            out += c;
            ++i;
        }
    }
    return juce::JSON::parse (juce::String::fromUTF8 (out.data(), (int) out.size()));
}

} // namespace qx::fs::json
