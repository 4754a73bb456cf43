/*
 * Finds the manual's texts and pictures among the resources compiled into the program and builds a
 * viewer from them. makeEmbedded hands the viewer all texts at once but only a caching loader for
 * pictures, so a picture is decoded when first asked for.
 */
#include "manual/Embedded.h"

#include "ManualData.h"

namespace qx::manual
{

const char* embeddedFile (const juce::String& fileName, int& size)
{
    // The two name tables run in parallel: the index found by file name picks the resource
    // identifier.
    for (int i = 0; i < ManualData::namedResourceListSize; ++i)
        if (fileName == juce::String::fromUTF8 (ManualData::originalFilenames[i]))
            return ManualData::getNamedResource (ManualData::namedResourceList[i], size);

    size = 0;
    return nullptr;
}

std::map<juce::String, juce::String> embeddedTexts()
{
    std::map<juce::String, juce::String> texts;
    for (const auto* key : { "en", "es" })
    {
        int size = 0;
        // A language without a file gets no key, which the viewer checks before switching to it.
        if (const auto* bytes = embeddedFile (juce::String (key) + ".md", size))
            texts[key] = juce::String::fromUTF8 (bytes, size);
    }
    return texts;
}

juce::Image decodeEmbeddedImage (const juce::String& fileName)
{
    int size = 0;
    const auto* bytes = embeddedFile (fileName, size);
    return bytes != nullptr ? juce::ImageCache::getFromMemory (bytes, size) : juce::Image();
}

Page::ImageProvider cachedImages (std::function<juce::Image (const juce::String&)> load)
{
    // Every paint asks for every picture: decoding must happen once.
    auto known = std::make_shared<std::map<juce::String, juce::Image>>();
    return [known, load = std::move (load)] (const juce::String& name) {
        const auto found = known->find (name);
        if (found != known->end())
            return found->second;
        return known->emplace (name, load (name)).first->second;
    };
}

std::unique_ptr<ManualView> makeEmbedded (Theme theme)
{
    return std::make_unique<ManualView> (embeddedTexts(), cachedImages (decodeEmbeddedImage), theme);
}

} // namespace qx::manual
