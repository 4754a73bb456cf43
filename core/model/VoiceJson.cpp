/*
 * Converts a voice to a JSON tree and back. Both directions run the same field walks: writerInto
 * and readerFrom make the visitors, and the toVar and fromVar overloads choose the conversion by
 * field type, passing envelopes and knob slots on to the json functions. Reading begins with a
 * default voice and overwrites what the JSON supplies, so a missing key or a container of the
 * wrong type leaves the earlier value standing. The clamps come last, once the operators have been
 * read.
 */
#include "core/model/VoiceJson.h"

#include "core/model/IntConvert.h"
#include "core/model/NameText.h"

#include <algorithm>

namespace qx::fs
{
namespace
{

// A string's leading integer, as juce::String::getIntValue reads it (leading
// white space, an optional minus, digits), but saturating where that one
// wraps or overflows.
int leadingInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Capping at INT_MAX + 1 on every digit keeps the 64-bit product from overflowing however long
    // the text is, and still lets -2147483648 through exactly. "12ab" gives 12, and text without
    // leading digits gives 0.
    juce::int64 magnitude = 0;
    for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
        magnitude = std::min<juce::int64> (magnitude * 10 + (c - '0'), juce::int64 (INT_MAX) + 1);

    return truncToInt ((double) (negative ? -magnitude : magnitude), 0);
}

// A string is true when its leading integer is not 0 or when it reads "true" or "yes" in any case:
// "2" is true, "0.5" is false because its leading integer is 0.
bool toBool (const juce::var& value) noexcept
{
    if (value.isString())
    {
        const auto text = value.toString();
        return leadingInt (text) != 0 || text.trim().equalsIgnoreCase ("true") || text.trim().equalsIgnoreCase ("yes");
    }
    return (bool) value; // numbers, bools and null convert without hazard
}

template <size_t N>
juce::var intArray (const std::array<int, N>& values)
{
    juce::Array<juce::var> a;
    for (int x : values)
        a.add (x);
    return a;
}

// Elements are replaced one by one up to the shorter length: [10, 20] read over { 99, 99, 99, 0 }
// gives { 10, 20, 99, 0 }. Surplus elements are ignored, and a value that is no array changes
// nothing.
template <size_t N>
void readIntArray (const juce::var& value, std::array<int, N>& values)
{
    if (const auto* a = value.getArray())
        for (int k = 0; k < std::min ((int) N, a->size()); ++k)
            values[(size_t) k] = json::toInt (a->getReference (k), values[(size_t) k]);
}

// Field writers, chosen by the field's type.
juce::var toVar (int x) { return x; }
juce::var toVar (bool x) { return x; }
template <size_t N>
juce::var toVar (const std::array<int, N>& x) { return intArray (x); }
juce::var toVar (const std::array<KnobSlot, 5>& x) { return json::to (x); }
juce::var toVar (const AmpEgData& x) { return json::to (x); }
// Written as a bare array, so the order here must match the indices that json::from reads for
// FreqEgData.
juce::var toVar (const FreqEgData& x)
{
    return intArray (std::array<int, 4> { x.initialLevel, x.attackLevel, x.attackTime, x.decayTime });
}

// Field readers, chosen by the field's type.
void fromVar (const juce::var& v, int& x) { x = json::toInt (v, x); }
void fromVar (const juce::var& v, bool& x) { x = toBool (v); }
template <size_t N>
void fromVar (const juce::var& v, std::array<int, N>& x) { readIntArray (v, x); }
void fromVar (const juce::var& v, std::array<KnobSlot, 5>& x) { json::from (v, x); }
void fromVar (const juce::var& v, AmpEgData& x) { json::from (v, x); }
void fromVar (const juce::var& v, FreqEgData& x) { json::from (v, x); }

// The visitor holds the object by reference and must not outlive it.
auto writerInto (juce::DynamicObject& obj)
{
    return [&obj] (const char* key, auto& field) { obj.setProperty (key, toVar (field)); };
}

// A key counts as present whatever its value, null included.
auto readerFrom (const juce::DynamicObject& obj)
{
    return [&obj] (const char* key, auto& field)
    {
        // An absent key leaves the field alone, while a null one is still converted: it sets an
        // int to 0 and a bool to false, but leaves arrays and envelopes unchanged.
        const juce::Identifier id (key);
        if (obj.hasProperty (id))
            fromVar (obj.getProperty (id), field);
    };
}

// Reads "ops" or "nops": element i starts from the default operator i, so an
// element that is not an object gives that default.
template <typename Op, size_t N, typename Visit>
void readOperators (const juce::var& value, std::array<Op, N>& ops, const std::array<Op, N>& defaults, Visit visit)
{
    const auto* a = value.getArray();
    if (a == nullptr)
        return;
    for (int i = 0; i < std::min ((int) N, a->size()); ++i)
    {
        // Built in a local copy so that keys missing from the element fall back to the defaults of
        // the same index; operator 1 differs from the others by its level of 99.
        Op op = defaults[(size_t) i];
        if (const auto* obj = a->getReference (i).getDynamicObject())
            visit (op, readerFrom (*obj));
        ops[(size_t) i] = op;
    }
}

} // namespace

namespace json
{
    int toInt (const juce::var& value, int fallback) noexcept
    {
        if (value.isInt() || value.isBool())
            return (int) value;
        // A double holds every int exactly, and 64-bit values too large for it to hold exactly lie
        // far outside int's range, where they saturate anyway.
        if (value.isInt64() || value.isDouble())
            return truncToInt ((double) value, fallback);
        if (value.isString())
            return leadingInt (value.toString());
        return 0;
    }

    juce::var to (const AmpEgData& eg)
    {
        auto* obj = new juce::DynamicObject();
        obj->setProperty ("level", to (eg.level));
        obj->setProperty ("time", to (eg.time));
        obj->setProperty ("hold", eg.hold);
        obj->setProperty ("timeScale", eg.timeScale);
        return obj;
    }

    juce::var to (const std::array<int, 4>& values) { return intArray (values); }

    juce::var to (const std::array<KnobSlot, 5>& slots)
    {
        juce::Array<juce::var> a;
        for (const auto& s : slots)
            a.add (intArray (std::array<int, 4> { s.dest, s.vn, s.op, s.depth }));
        return a;
    }

    // All or nothing: an array shorter than four changes no value, unlike the plain integer
    // arrays, which accept a part.
    void from (const juce::var& value, FreqEgData& feg)
    {
        const auto* a = value.getArray();
        if (a == nullptr || a->size() < 4)
            return;
        feg.initialLevel = toInt (a->getReference (0), feg.initialLevel);
        feg.attackLevel = toInt (a->getReference (1), feg.attackLevel);
        feg.attackTime = toInt (a->getReference (2), feg.attackTime);
        feg.decayTime = toInt (a->getReference (3), feg.decayTime);
    }

    void from (const juce::var& value, AmpEgData& eg)
    {
        const auto* obj = value.getDynamicObject();
        if (obj == nullptr)
            return;
        // Each key goes back through fromVar, so level and time may be given in part and missing
        // keys keep their values.
        readerFrom (*obj) ("level", eg.level);
        readerFrom (*obj) ("time", eg.time);
        readerFrom (*obj) ("hold", eg.hold);
        readerFrom (*obj) ("timeScale", eg.timeScale);
    }

    void from (const juce::var& value, std::array<int, 4>& values) { readIntArray (value, values); }

    void from (const juce::var& value, std::array<KnobSlot, 5>& slots)
    {
        const auto* a = value.getArray();
        if (a == nullptr)
            return;
        for (int k = 0; k < std::min (5, a->size()); ++k)
        {
            // A malformed slot is skipped but still uses up its index, so the slots after it stay
            // in place.
            const auto* slot = a->getReference (k).getArray();
            if (slot == nullptr || slot->size() < 4)
                continue;
            auto& s = slots[(size_t) k];
            s.dest = toInt (slot->getReference (0), s.dest);
            s.vn = toInt (slot->getReference (1), s.vn);
            s.op = toInt (slot->getReference (2), s.op);
            s.depth = toInt (slot->getReference (3), s.depth);
        }
    }
} // namespace json

// Taken by value because the field walks need a mutable voice, though the writer changes nothing
// in it.
juce::var voiceToJson (VoiceData v)
{
    auto* root = new juce::DynamicObject();
    // The var takes a counted reference to root, which keeps the object alive while it is filled
    // and returned.
    juce::var result (root);
    root->setProperty ("name", juce::String::fromUTF8 (v.name.data(), (int) v.name.size()));
    visitCommon (v, writerInto (*root));

    juce::Array<juce::var> ops, nops;
    for (size_t i = 0; i < 8; ++i)
    {
        auto* op = new juce::DynamicObject();
        // The array shares the object with op, so the properties set afterwards show up in the
        // array's element.
        ops.add (op);
        visitOp (v.ops[i], writerInto (*op));

        auto* nop = new juce::DynamicObject();
        nops.add (nop);
        visitNop (v.nops[i], writerInto (*nop));
    }
    root->setProperty ("ops", ops);
    root->setProperty ("nops", nops);
    return result;
}

VoiceData voiceFromJson (const juce::var& json)
{
    VoiceData v;
    const auto* obj = json.getDynamicObject(); // isObject() is also true for arrays
    if (obj == nullptr)
        return v;

    // Only an absent name gives "Init Voice"; one that is present but null becomes empty. The cut
    // to ten counts characters after the invisible ones are gone, so the UTF-8 result can be
    // longer than ten bytes.
    const juce::Identifier nameKey ("name");
    const auto name = obj->hasProperty (nameKey) ? obj->getProperty (nameKey).toString() : juce::String ("Init Voice");
    // Invisible and direction-changing characters would show a name blank or
    // reversed; they are no part of a name.
    v.name = withoutInvisibles (name).substring (0, 10).toStdString();

    visitCommon (v, readerFrom (*obj));

    const VoiceData defaults;
    // An absent "ops" or "nops" yields a value that is no array, and the operators keep their
    // defaults.
    readOperators (obj->getProperty ("ops"), v.ops, defaults.ops, [] (VoicedOp& o, auto&& read) { visitOp (o, read); });
    readOperators (obj->getProperty ("nops"), v.nops, defaults.nops, [] (UnvoicedOp& o, auto&& read) { visitNop (o, read); });

    v.algorithm = std::clamp (v.algorithm, 0, 87);
    v.feedback = std::clamp (v.feedback, 0, 7);
    for (auto& op : v.ops)
    {
        op.form = std::clamp (op.form, 0, 7);
        op.skirt = std::clamp (op.skirt, 0, 7);
        op.fseqTrack = std::clamp (op.fseqTrack, 0, 7);
    }
    return v;
}

} // namespace qx::fs
