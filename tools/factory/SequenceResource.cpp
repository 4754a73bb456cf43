#include "SequenceResource.h"

#include "core/fs1r/Base64.h"
#include "core/fs1r/FseqCodec.h"

namespace qx::fs::factory
{

juce::String sequenceResourceText (const FseqData& seq)
{
    // Written by hand rather than by juce::JSON, which ends lines with CR LF.
    return "{\n"
           "  \"name\": " + juce::JSON::toString (juce::String (seq.name)) + ",\n"
           "  \"frames\": " + juce::String ((int) seq.frames.size()) + ",\n"
           "  \"data\": \"" + juce::String (toBase64 (syx::writeFseqData (seq))) + "\"\n"
           "}\n";
}

FseqData readSequenceResource (const juce::File& file)
{
    const auto json = juce::JSON::parse (file.loadFileAsString());
    auto seq = fseqFromBase64 (json.getProperty ("data", {}).toString());
    seq.name = json.getProperty ("name", file.getFileNameWithoutExtension()).toString().toStdString();
    return seq;
}

} // namespace qx::fs::factory
