#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/FolderListing.h"
#include "core/model/FolderStamp.h"
#include "core/model/JsonParse.h"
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

// Lists the user preset folder in place of the user programs. The current
// program keeps its number, or with keepCurrentFile its file while that is
// still listed: a list read again because another instance saved must not
// move this one to another preset.
void scanUserPresets (VORELProcessor& p, bool keepCurrentFile)
{
    // The stamp is taken before the files are read: a change while they
    // are read makes the next look read them again.
    const auto folder = qx::fs::userPresetFolder();
    const auto stamp = qx::fs::stampOf (folder);
    // The files are read before the lock is taken: a host thread asking for
    // a program name does not wait for the disk.
    juce::StringArray unreadable;
    auto user = VORELProcessor::readUserPresets (folder, &unreadable);

    const juce::ScopedLock lock (p.messageDataLock);
    p.userPresetFolderStamp = stamp;
    p.unreadablePresets = unreadable;
    auto& programs = p.programs;
    auto& current = p.currentProgram;
    const auto currentFile = current >= 0 && current < (int) programs.size() ? programs[(size_t) current].file
                                                                              : juce::String();
    programs.erase (std::remove_if (programs.begin(), programs.end(),
                                    [] (const VORELProcessor::PresetEntry& e) { return ! e.factory; }),
                    programs.end());
    for (auto& entry : user)
        programs.push_back (std::move (entry));

    if (keepCurrentFile && currentFile.isNotEmpty())
    {
        const auto at = std::find_if (programs.begin(), programs.end(),
                                      [&] (const VORELProcessor::PresetEntry& e) { return e.file == currentFile; });
        if (at != programs.end())
            current = (int) std::distance (programs.begin(), at);
    }
    // The number stays when its entry moved, but never points past the list.
    if (current < 0 || current >= p.getNumPrograms())
        current = 0;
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
    {
        // A missing folder only means nothing was saved yet; anything else
        // in its place keeps every user preset out of the list.
        if (folder.exists() && unreadable != nullptr)
            unreadable->add (folder.getFullPathName() + ": a file, not a folder");
        return entries;
    }

    // Hidden files are left out: a save in progress, here or in another
    // instance, writes its hidden temporary file beside the presets.
    auto files = qx::fs::listFolder (folder, ".json");
    // Names that differ only in case ("Lead", "lead") keep one order
    // whatever order the folder gives them in.
    std::sort (files.begin(), files.end(), [] (const qx::fs::ListedFile& a, const qx::fs::ListedFile& b) {
        const auto order = a.name.compareIgnoreCase (b.name);
        return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
    });

    // Only the names are read, and only as far as each file's "name": a
    // folder of thousands of presets lists quickly and takes no memory for
    // presets nobody loads.
    entries.reserve (files.size());
    const juce::String user ("User");
    for (const auto& listed : files)
    {
        const auto head = qx::fs::readPresetHead (listed.file, listed.regular);
        if (head.problem.isNotEmpty())
        {
            if (unreadable != nullptr)
                unreadable->add (listed.name + ": " + head.problem);
            continue;
        }
        entries.push_back ({ head.name, user, {}, false, listed.file.getFullPathName() });
    }
    return entries;
}

void VORELProcessor::rescanUserPresets()
{
    scanUserPresets (*this, false);
}

bool VORELProcessor::rescanUserPresetsIfChanged()
{
    const auto stamp = qx::fs::stampOf (qx::fs::userPresetFolder());
    {
        const juce::ScopedLock lock (messageDataLock);
        if (stamp == userPresetFolderStamp)
            return false;
    }
    scanUserPresets (*this, true);
    return true;
}
