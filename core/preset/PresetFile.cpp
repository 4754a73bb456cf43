#include "core/preset/PresetFile.h"

#include "core/model/JsonParse.h"
#include "core/model/NameText.h"
#include "core/model/WriteFailure.h"

#include <cerrno>
#include <cstring>

namespace qx::fs
{
namespace
{

constexpr int maxSuffix = 999;
constexpr int suffixRoom = 6; // " (999)"
// The write goes through a hidden temporary file beside the target, named
// "." + the stem + "_temp" + up to 8 hex digits + ".json" (and a digit or
// two should that name be taken): it must fit too.
constexpr int temporaryRoom = 16;

// The framework's legal-file-name characters, without its cut at 128
// characters, which counts characters where file systems count bytes.
juce::String fileStem (const juce::String& name)
{
    const auto legal = cleanName (name).removeCharacters ("\"#@,;:<>*^|?\\/").trimCharactersAtStart (". ");
    const int room = maxFileNameBytes - suffixRoom - temporaryRoom - (int) std::strlen (".json");
    juce::String stem;
    int bytes = 0;
    for (auto p = legal.getCharPointer(); ! p.isEmpty(); ++p)
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (bytes > room)
            break;
        stem += juce::String::charToString (*p);
    }
    return stem.trimEnd();
}

juce::String sizeText (juce::int64 bytes)
{
    return juce::String ((double) bytes / (1024.0 * 1024.0), 1) + " MB";
}

juce::String tooLarge (juce::int64 bytes)
{
    return "too large (" + sizeText (bytes) + "; at most " + juce::String (maxPresetFileBytes >> 20) + " MB)";
}

} // namespace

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
    const auto stem = fileStem (presetName);
    if (stem.isEmpty())
        return {};
    const auto name = cleanName (presetName);
    for (int k = 1; k <= maxSuffix; ++k)
    {
        const auto file = folder.getChildFile (stem + (k > 1 ? " (" + juce::String (k) + ")" : juce::String()) + ".json");
        // The characters that could lead out of the folder are gone; this
        // only keeps that promise should the rules above ever change.
        if (file.getParentDirectory() != folder)
            return {};
        if (! file.exists())
            return file;
        if (file.existsAsFile())
        {
            const auto head = readPresetHead (file);
            if (head.problem.isEmpty() && cleanName (head.name) == name)
                return file;
        }
    }
    return {};
}

PresetFileHead readPresetHead (const juce::File& file)
{
    PresetFileHead head;
    head.name = file.getFileNameWithoutExtension();
    const auto size = file.getSize();
    if (size > maxPresetFileBytes)
    {
        head.problem = tooLarge (size);
        return head;
    }
    const auto text = file.loadFileAsString();
    if (text.trim().isEmpty())
    {
        head.problem = "the file is empty";
        return head;
    }
    juce::var name;
    bool found = false;
    const auto read = json::parseUntilName (text, name, found);
    if (read.failed())
        head.problem = read.getErrorMessage();
    else if (found)
        head.name = name.toString();
    return head;
}

juce::Result readPresetFile (const juce::File& file, juce::var& data)
{
    data = juce::var();
    const auto size = file.getSize();
    if (size > maxPresetFileBytes)
        return juce::Result::fail (tooLarge (size));
    if (! file.existsAsFile())
        return juce::Result::fail ("the file is gone");
    const auto read = json::parse (file.loadFileAsString(), data);
    if (read.failed())
        return read;
    if (data.getDynamicObject() == nullptr && ! data.isArray())
        return juce::Result::fail ("it holds no preset");
    return read;
}

juce::String presetFileText (const Preset& preset)
{
    const auto text = juce::JSON::toString (presetToJson (preset), false, 15);
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

juce::Result writePresetFile (const juce::File& target, const Preset& preset)
{
    const auto text = presetFileText (preset);
    const auto numBytes = (juce::int64) text.getNumBytesAsUTF8();
    const auto fail = [&] (const juce::String& reported) {
        return juce::Result::fail (writeFailureCause (target, numBytes, reported));
    };

    if (const auto made = target.getParentDirectory().createDirectory(); made.failed())
        return fail (made.getErrorMessage());

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk())
            return fail (out.getStatus().getErrorMessage());
        if (! out.write (text.toRawUTF8(), (size_t) numBytes))
            return fail (out.getStatus().getErrorMessage());
        out.flush();
        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

    // The stream does not report a short write when it flushes its buffer, so
    // a full disk could otherwise pass for a saved file: check what arrived.
    if (temp.getFile().getSize() != numBytes)
        return fail ("only part of the file was written");

    errno = 0;
    if (! temp.overwriteTargetFileWithTemporary())
        return fail (errno != 0 ? juce::String (std::strerror (errno)) : juce::String());
    return juce::Result::ok();
}

} // namespace qx::fs
