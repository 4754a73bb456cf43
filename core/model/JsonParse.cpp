/*
 * Turns JSON text into juce::var values by recursive descent, either whole or only as far as the
 * top-level "name". The public functions check the encoding, then hand the bytes to a Reader,
 * whose value() picks a reading method by the first byte; object() and array() call value() again
 * for their contents. All methods share the position p and leave it just past what they have read.
 * A refusal sets the error text and moves p to the end, a found name sets done, and the loops
 * leave on either one.
 */
#include "core/model/JsonParse.h"

#include "core/model/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace qx::fs::json
{
namespace
{

// Leading zeros count as digits too, so a 1 written with 18 zeros in front becomes a double.
constexpr size_t maxIntegerDigits = 18; // 19 nines overflow an int64

// Plain comparisons work for bytes of 0x80 and above, which may be negative as a char and which
// the standard isdigit and isspace do not accept in that form. They also ignore the locale.
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A recursive reader over [p, end) that checks the end before every byte it
// reads. A refusal stops it by setting `error` and unwinding with undefined
// values; the caller looks at `error` only once, at the end.
class Reader
{
public:
    // Keeps pointers into the caller's text without copying it, so the text has to outlive the
    // reader.
    Reader (const char* text, size_t size) : start (text), p (text), end (text + size) {}

    // Stop as soon as the top-level object's "name" has been read, and hand
    // its value over.
    void stopAtName (juce::var& value, bool& found)
    {
        // A non-null nameValue is what switches this mode on in object(), so the call has to come
        // before read(). Both variables are written during read() and must still exist then.
        nameValue = &value;
        nameFound = &found;
    }

    juce::Result read (juce::var& result)
    {
        skipSpace();
        if (p == end)
            return juce::Result::ok();
        // Scalars are refused at the top level only; inside a container value() accepts them.
        if (*p != '{' && *p != '[')
            fail ("it does not start with an object or an array");
        else
            result = value (0);
        // An early stop at the name is not an error: the result is ok, and the value has already
        // gone out through nameValue.
        if (error.isNotEmpty())
        {
            result = juce::var();
            return juce::Result::fail (error);
        }
        return juce::Result::ok();
    }

private:
    const char* const start;
    const char* p;
    const char* const end;
    juce::String error;
    juce::var* nameValue = nullptr;
    bool* nameFound = nullptr;
    // Ends the reading without a failure, so that stopped() can unwind the loops while error stays
    // empty.
    bool done = false;

    bool failed() const noexcept { return error.isNotEmpty(); }
    bool stopped() const noexcept { return failed() || done; }

    // The reason, with the line of at (of the reading position by default).
    juce::var fail (const char* what, const char* at = nullptr)
    {
        // The first reason is kept. A later call during unwinding would otherwise replace it with
        // a consequence of it.
        if (! failed())
        {
            // Lines are counted only once something has failed, so normal reading carries no
            // counter. This has to happen before p moves to the end, or each error would name the
            // last line.
            int line = 1;
            for (auto* q = start; q < (at != nullptr ? at : p); ++q)
                line += *q == '\n' ? 1 : 0;
            error = juce::String (what) + " (line " + juce::String (line) + ")";
        }
        // With nothing left to read, no method can go further while the calls unwind. The
        // undefined value returned lets callers write "return fail (...)" in one step.
        p = end;
        return {};
    }

    // After a comma: a closing bracket there is the commonest slip in a
    // hand-edited file, named as such at the comma's line.
    bool trailingComma (char close)
    {
        // The caller has just taken the comma, so it lies one byte back. It has to be noted before
        // the spaces are skipped: in "[1," followed by "]" on the next line, the error names the
        // comma's line.
        const auto* comma = p - 1;
        skipSpace();
        if (p < end && *p == close)
        {
            fail ("a trailing comma after the last item", comma);
            return true;
        }
        return false;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // Moves on only when the byte matches. A mismatch is no error in itself, so this also serves
    // for optional parts such as a minus sign.
    bool take (char c) noexcept
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }

    // The depth is the number of containers already open around this value. It grows only here, on
    // entering an object or array, so those two pass their own depth on unchanged.
    juce::var value (int depth)
    {
        skipSpace();
        if (p == end)
            return fail ("the text ends early: a value is missing");

        switch (*p)
        {
            case '{': return object (depth + 1);
            case '[': return array (depth + 1);
            // string() expects to start after the opening quote, while object() and array() step
            // over their bracket themselves.
            case '"': ++p; return juce::var (string());
            case '\'': return fail ("single-quoted strings are not JSON");
            case 't': return literal ("true", juce::var (true));
            case 'f': return literal ("false", juce::var (false));
            case 'n': return literal ("null", juce::var());
            default: break;
        }
        // A number starts with a minus sign or a digit, so "+1" and ".5" are syntax errors.
        if (*p == '-' || isDigit (*p))
            return number();
        return fail ("syntax error");
    }

    juce::var literal (std::string_view word, juce::var result)
    {
        // The length is compared first so that the view never reaches past the end. What follows
        // the word is left to the container: in "[truex]" the x fails as a missing comma or
        // bracket.
        if ((size_t) (end - p) < word.size() || std::string_view (p, word.size()) != word)
            return fail ("syntax error");
        p += word.size();
        return result;
    }

    juce::var object (int depth)
    {
        // Limits the recursion and with it the stack use: level 64 is still read, level 65 is
        // refused.
        if (depth > maxNesting)
            return fail ("nested deeper than 64 levels");
        ++p;
        auto* object = new juce::DynamicObject();
        // The var takes a counted reference to the new object at once, so each early return below
        // releases it.
        juce::var result (object);
        skipSpace();
        // An empty object has to be handled before the loop, which insists on a property name.
        if (take ('}'))
            return result;
        while (! stopped())
        {
            skipSpace();
            if (p == end)
                return fail ("the text ends inside an object");
            if (! take ('"'))
                return fail ("a property name must be in double quotes");
            const auto name = string();
            if (failed())
                break;
            // juce::Identifier, used for the property below, must not be built from an empty
            // string.
            if (name.isEmpty())
                return fail ("a property name is empty");
            skipSpace();
            if (! take (':'))
                return fail (p == end ? "the text ends inside an object" : "expected ':'");
            auto v = value (depth);
            if (stopped())
                break;
            // Depth 1 is the outermost container, so in {"voice":{"name":"A"},"name":"B"} the
            // result is "B". Objects inside a top-level array are at depth 2 and never match. The
            // value is handed over whatever its type is.
            if (depth == 1 && nameValue != nullptr && name == "name")
            {
                *nameValue = v;
                *nameFound = done = true;
                break;
            }
            // A repeated property name replaces the earlier value, whereas the search for the name
            // above stops at the first one.
            object->setProperty (juce::Identifier (name), std::move (v));
            skipSpace();
            if (take (','))
            {
                if (trailingComma ('}'))
                    break;
                continue;
            }
            if (take ('}'))
                return result;
            return fail (p == end ? "the text ends inside an object" : "expected ',' or '}'");
        }
        return {};
    }

    juce::var array (int depth)
    {
        if (depth > maxNesting)
            return fail ("nested deeper than 64 levels");
        ++p;
        juce::Array<juce::var> items;
        skipSpace();
        if (take (']'))
            return items;
        while (! stopped())
        {
            // After a failure this adds an undefined item, which does no harm because the array is
            // dropped as a whole.
            items.add (value (depth));
            if (stopped())
                break;
            skipSpace();
            if (take (','))
            {
                if (trailingComma (']'))
                    break;
                continue;
            }
            if (take (']'))
                return items;
            return fail (p == end ? "the text ends inside an array" : "expected ',' or ']'");
        }
        return {};
    }

    static void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        // Four bytes are enough for the highest character a surrogate pair can give, 0x10ffff.
        char bytes[4];
        const auto n = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        juce::CharPointer_UTF8 (bytes).write (c);
        out.append (bytes, n);
    }

    // Four hex digits after "\u"; -1 when they are not there.
    int hex4()
    {
        // The position moves only after all four digits are good, so a failed attempt consumes
        // nothing.
        if (end - p < 4)
            return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The cast to unsigned char keeps a byte of 0x80 or above from turning into a huge
            // character code through sign extension.
            const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) p[i]);
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        p += 4;
        return v;
    }

    // The rest of a string after its opening quote. The input is valid
    // UTF-8, so copying its bytes keeps it valid.
    juce::String string()
    {
        std::string out;
        while (p < end)
        {
            const char c = *p++;
            // Comparing single bytes is enough: in UTF-8 the bytes of a multi-byte character are
            // all 0x80 or higher and never look like a quote or a backslash.
            if (c == '"')
                return juce::String::fromUTF8 (out.data(), (int) out.size());
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and ends in the same error as a missing
            // closing quote.
            if (p == end)
                break;
            const char e = *p++;
            switch (e)
            {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                {
                    int code = hex4();
                    // A zero character is refused because juce::String ends at the first zero,
                    // which would silently cut the text.
                    if (code <= 0)
                    {
                        fail (code < 0 ? "bad \\u escape in a string" : "a string holds a zero character");
                        return {};
                    }
                    if (code >= 0xd800 && code <= 0xdbff && end - p >= 6 && p[0] == '\\' && p[1] == 'u')
                    {
                        const auto* back = p;
                        p += 2;
                        const int low = hex4();
                        if (low >= 0xdc00 && low <= 0xdfff)
                            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                        else
                            p = back;
                    }
                    if (code >= 0xd800 && code <= 0xdfff)
                        code = 0xfffd; // half a surrogate pair is no character
                    appendUtf8 (out, (juce::juce_wchar) code);
                    break;
                }
                default: out += e; break; // \" \\ \/ and any other character stand for themselves
            }
        }
        fail ("the text ends inside a string");
        return {};
    }

    juce::var number()
    {
        // First finds where the number ends and whether it is whole, then converts it. The sign is
        // kept apart so that both conversions work on the magnitude.
        const auto* tokenStart = p;
        take ('-');
        const auto* digits = p;
        while (p < end && isDigit (*p))
            ++p;
        const auto* intEnd = p;
        if (intEnd == digits)
            return fail (p == end ? "the text ends inside a number" : "syntax error in number");

        bool isDouble = intEnd - digits > (std::ptrdiff_t) maxIntegerDigits;
        if (take ('.'))
        {
            isDouble = true;
            while (p < end && isDigit (*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            isDouble = true;
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || ! isDigit (*p))
                return fail (p == end ? "the text ends inside a number" : "syntax error in number");
            while (p < end && isDigit (*p))
                ++p;
        }
        // Only a space, a comma or a closing bracket may follow, so "12abc" and "1.2.3" fail here
        // and are not split into a number and a rest.
        if (p < end && ! isSpace (*p) && *p != ',' && *p != ']' && *p != '}')
            return fail ("syntax error in number");

        const bool negative = *tokenStart == '-';
        if (! isDouble)
        {
            juce::int64 magnitude = 0;
            for (auto* q = digits; q < intEnd; ++q)
                magnitude = magnitude * 10 + (*q - '0');
            const auto v = negative ? -magnitude : magnitude;
            // Whole numbers up to 2147483647 become an int and larger ones an int64. The test
            // looks at the magnitude, so -2147483648 becomes an int64 although it would fit an
            // int.
            return (magnitude >> 31) != 0 ? juce::var (v) : juce::var ((int) v);
        }

        double v = 0.0;
        // std::from_chars takes the exact byte range, needs no terminating zero and ignores the
        // locale, so the decimal sign is always a point.
        const auto [last, ec] = std::from_chars (digits, p, v);
        // In this case std::from_chars leaves v untouched and does not say which end of the range
        // was passed, so the digits have to be examined.
        if (ec == std::errc::result_out_of_range)
            v = tooLargeOrSmall (digits, p);
        else if (ec != std::errc() || last != p)
            return fail ("syntax error in number");
        return juce::var (negative ? -v : v);
    }

    // What a decimal beyond the range of a double stands for: infinity when
    // its magnitude is huge, zero when it is tiny.
    static double tooLargeOrSmall (const char* digits, const char* tokenEnd)
    {
        // Estimates the power of ten from where the first non-zero digit stands: 1e400 gives 1 +
        // 400 = 401 and so infinity, 0.001e-400 gives -2 - 400 = -402 and so zero. The sign of the
        // sum is enough, because only numbers already outside the range of a double get here.
        long long exponent = 0;
        const char* q = digits;
        while (q < tokenEnd && *q == '0')
            ++q;
        bool seenNonZero = false;
        for (; q < tokenEnd && isDigit (*q); ++q, seenNonZero = true)
            ++exponent;
        if (q < tokenEnd && *q == '.')
            for (++q; q < tokenEnd && isDigit (*q); ++q)
            {
                // Only zeros directly after the point lower the estimate; once another digit has
                // been seen, the rest of the fraction does not affect it.
                if (! seenNonZero && *q == '0')
                    --exponent;
                else
                    seenNonZero = true;
            }
        if (q < tokenEnd && (*q == 'e' || *q == 'E'))
        {
            ++q;
            const bool negativeExponent = q < tokenEnd && *q == '-';
            if (q < tokenEnd && (*q == '+' || *q == '-'))
                ++q;
            long long e = 0;
            // The cap keeps an exponent of any length from overflowing. number() has already
            // checked the token, so only digits are left at this point.
            for (; q < tokenEnd; ++q)
                e = std::min (e * 10 + (*q - '0'), 1000000000LL);
            exponent += negativeExponent ? -e : e;
        }
        return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
};

} // namespace

juce::Result parse (const juce::String& text, juce::var& result)
{
    // Cleared first, so a refusal by the encoding check also leaves the result undefined.
    result = juce::var();
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    // This has to come before the reader, because string() copies bytes without checking them.
    if (! isValidUtf8 (bytes, size))
        return juce::Result::fail ("it is not UTF-8 text");
    return Reader (bytes, size).read (result);
}

juce::Result parseUntilName (const juce::String& text, juce::var& name, bool& found)
{
    name = juce::var();
    // A success with found still false is a normal outcome: the text was blank, its top level was
    // an array, or the object had no such property. In the last two cases the whole container has
    // been read and dropped.
    found = false;
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    if (! isValidUtf8 (bytes, size))
        return juce::Result::fail ("it is not UTF-8 text");
    Reader reader (bytes, size);
    reader.stopAtName (name, found);
    juce::var ignored;
    // Once the name is found the rest is not looked at, so {"name":"A", followed by broken text
    // still succeeds.
    return reader.read (ignored);
}

// Drops the reason, so blank and refused text look the same here. Callers that have to tell them
// apart need the overload with a result.
juce::var parse (const juce::String& text)
{
    juce::var result;
    parse (text, result);
    return result;
}

} // namespace qx::fs::json
