#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/JsonParse.h"
#include "core/model/NameText.h"
#include "core/preset/PresetFile.h"
#include "processor/ResourceBundle.h"

#include <algorithm>

namespace
{

// "p01_..._json" and "f01_..._json": a letter, two digits, a JSON resource.
juce::StringArray resourcesOfKind (const ResourceBundle& resources, juce::juce_wchar letter)
{
    juce::StringArray names;
    for (const auto& name : resources.names)
        if (name.endsWith ("_json") && name.length() >= 3 && name[0] == letter
            && juce::CharacterFunctions::isDigit (name[1]) && juce::CharacterFunctions::isDigit (name[2]))
            names.add (name);
    names.sort (true);
    return names;
}

juce::var parseResource (const ResourceBundle& resources, const juce::String& name)
{
    return qx::fs::json::parse (resources.text ? resources.text (name) : juce::String());
}

// The value of a key of a JSON object as text, or the fallback when the
// value is no object or lacks the key.
juce::String textOf (const juce::var& json, const char* key, const juce::String& fallback)
{
    if (auto* object = json.getDynamicObject(); object != nullptr && object->hasProperty (key))
        return object->getProperty (key).toString();
    return fallback;
}

} // namespace

std::vector<qx::fs::FseqData> VORELProcessor::readFactorySequences (const ResourceBundle& resources)
{
    std::vector<qx::fs::FseqData> library;
    for (const auto& name : resourcesOfKind (resources, 'f'))
    {
        const auto json = parseResource (resources, name);
        auto seq = qx::fs::fseqFromBase64 (json.getProperty ("data", {}).toString());
        seq.name = textOf (json, "name", name).toStdString();
        if (! seq.frames.empty())
            library.push_back (std::move (seq));
    }
    return library;
}

std::vector<VORELProcessor::PresetEntry> VORELProcessor::readFactoryPresets (const ResourceBundle& resources)
{
    std::vector<PresetEntry> entries;
    for (const auto& name : resourcesOfKind (resources, 'p'))
    {
        const auto json = parseResource (resources, name);
        entries.push_back ({ textOf (json, "name", name), textOf (json, "category", {}), json, true, {} });
    }
    return entries;
}

std::vector<VORELProcessor::PresetEntry> VORELProcessor::readUserPresets (const juce::File& folder,
                                                                          juce::StringArray* unreadable)
{
    std::vector<PresetEntry> entries;
    if (! folder.isDirectory())
        return entries;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });

    // Only the names are read, and only as far as each file's "name": a
    // folder of thousands of presets lists quickly and takes no memory for
    // presets nobody loads.
    entries.reserve ((size_t) files.size());
    for (const auto& file : files)
    {
        const auto head = qx::fs::readPresetHead (file);
        if (head.problem.isNotEmpty())
        {
            if (unreadable != nullptr)
                unreadable->add (file.getFileName() + ": " + head.problem);
            continue;
        }
        auto name = qx::fs::cleanName (head.name);
        entries.push_back ({ name.isNotEmpty() ? name : file.getFileNameWithoutExtension(), "User", {}, false,
                             file.getFullPathName() });
    }
    return entries;
}

void VORELProcessor::rescanUserPresets()
{
    // The files are read before the lock is taken: a host thread asking for
    // a program name does not wait for the disk.
    juce::StringArray unreadable;
    auto user = readUserPresets (qx::fs::userPresetFolder(), &unreadable);

    const juce::ScopedLock lock (messageDataLock);
    unreadablePresets = unreadable;
    programs.erase (std::remove_if (programs.begin(), programs.end(), [] (const PresetEntry& e) { return ! e.factory; }),
                    programs.end());
    for (auto& entry : user)
        programs.push_back (std::move (entry));

    // The number stays when its entry moved, but never points past the list.
    if (currentProgram < 0 || currentProgram >= getNumPrograms())
        currentProgram = 0;
}
