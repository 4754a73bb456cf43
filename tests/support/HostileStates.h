#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

// Plugin states as a damaged or forged project hands them back: each is
// refused and leaves the instrument as it was. The tests restore them; the
// state benchmark times them.

namespace vorel::test
{

// A blob around any bytes of text, as the framework frames its XML.
inline juce::MemoryBlock rawBlob (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The text inside such a blob.
inline std::string stateText (const juce::MemoryBlock& blob)
{
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// Hostile states built around `good`, the state of a working instrument;
// empty when `good` holds no VOREL element.
inline std::vector<std::pair<const char*, juce::MemoryBlock>> hostileStates (const juce::MemoryBlock& goodBlob)
{
    const auto good = stateText (goodBlob);
    const auto root = good.find ("<VOREL ");
    if (root == std::string::npos)
        return {};

    const auto nested = [] (int levels) {
        std::string t = "<VOREL>";
        for (int i = 0; i < levels; ++i)
            t += "<a>";
        return t;
    };
    auto withAttribute = [&] (const std::string& attribute) {
        auto t = good;
        t.insert (root + 7, attribute + " ");
        return t;
    };

    return {
        // The parser runs past the end of invalid UTF-8 (23 bytes in all).
        { "invalid UTF-8", rawBlob ("<?\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "F?>") },
        { "overlong UTF-8 in a value", rawBlob (withAttribute ("presetName=\"\xC0\xAF\"")) },
        { "UTF-8 cut off at the end", rawBlob (good.substr (0, good.size() - 3) + "\xE2\x82") },
        { "a surrogate in UTF-8", rawBlob (withAttribute ("presetName=\"\xED\xA0\x80\"")) },
        // The parser recurses once per level.
        { "10,000 levels", rawBlob (nested (10000)) },
        { "30,000 levels", rawBlob (nested (30000)) },
        { "9 levels", rawBlob ("<VOREL><a><b><c><d><e><f><g><h/></g></f></e></d></c></b></a></VOREL>") },
        { "cut off inside a tag", rawBlob ("<VOREL><PARAM id=\"volume\" value=\"0.9\"") },
        { "above 4 MB", rawBlob (withAttribute ("pad=\"" + std::string (4 * 1024 * 1024, 'x') + "\"")) },
        // The first copy restored, the second kept in the tree and saved again.
        { "an attribute twice", rawBlob ("<VOREL fseqRef=\"\" fseqRef=\"Quenloft\"/>") },
        { "a parameter attribute twice",
          rawBlob ("<VOREL><PARAM id=\"volume\" value=\"0.5\" value=\"0.9\"/></VOREL>") },
        // The parser expands an entity each time it is named, itself included.
        { "a self-referencing entity",
          rawBlob ("<?xml version=\"1.0\"?><!DOCTYPE VOREL [<!ENTITY e \"&e;\">]><VOREL presetName=\"&e;\"/>") },
        { "an entity in a document type", rawBlob ("<!DOCTYPE VOREL [<!ENTITY a \"x\">]><VOREL presetName=\"&a;\"/>") },
        { "a CDATA section", rawBlob ("<VOREL><![CDATA[x]]></VOREL>") },
    };
}

} // namespace vorel::test
