/*
 * Lists the files compiled into the binary and looks up their text on demand, or gives an empty
 * list and empty texts when the build has no BinaryData.h.
 */
#include "processor/ResourceBundle.h"

#if __has_include("BinaryData.h")
  #include "BinaryData.h"
  #define VOREL_HAS_BINARY_DATA 1
#else
  #define VOREL_HAS_BINARY_DATA 0
#endif

ResourceBundle ResourceBundle::embedded()
{
    ResourceBundle bundle;
   #if VOREL_HAS_BINARY_DATA
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        bundle.names.add (BinaryData::namedResourceList[i]);

    // Captures nothing and reads only static data, so it stays valid after this function returns.
    bundle.text = [] (const juce::String& name) {
        int size = 0;
        const char* bytes = BinaryData::getNamedResource (name.toRawUTF8(), size);
        // An embedded file of size 0 gives the same empty text as an unknown name.
        if (bytes == nullptr || size <= 0)
            return juce::String();
        return juce::String::fromUTF8 (bytes, size);
    };
   #else
    // This build embeds no resources, so there is nothing to find.
    bundle.text = [] (const juce::String&) { return juce::String(); };
   #endif
    return bundle;
}
