#include "core/preset/PresetFile.h"

namespace qx::fs
{

juce::File userPresetFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The XDG rule: $XDG_CONFIG_HOME when it holds an absolute path, else
    // ~/.config. JUCE's application-data folder never reads the variable.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const juce::File base (juce::File::isAbsolutePath (config) ? config : juce::String ("~/.config"));
    return base.getChildFile ("Quenloft/VOREL/Presets");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support/Quenloft/VOREL/Presets");
   #endif
}

juce::File userPresetFile (const juce::File& folder, const juce::String& presetName)
{
    return folder.getChildFile (juce::File::createLegalFileName (presetName) + ".json");
}

juce::String presetFileText (const Preset& preset)
{
    const auto text = juce::JSON::toString (presetToJson (preset), false, 15);
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

bool writePresetFile (const juce::File& target, const Preset& preset)
{
    const auto text = presetFileText (preset);
    const auto numBytes = text.getNumBytesAsUTF8();

    if (target.getParentDirectory().createDirectory().failed())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk() || ! out.write (text.toRawUTF8(), numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // The stream does not report a short write when it flushes its buffer, so
    // a full disk could otherwise pass for a saved file: check what arrived.
    if (temp.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

} // namespace qx::fs
