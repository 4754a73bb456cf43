#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/FolderListing.h"
#include "core/model/FolderStamp.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetFile.h"
#include "processor/ResourceBundle.h"
#include "processor/UserPresetScan.h"

#include <algorithm>
#include <iterator>
#include <optional>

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

// The order of the user presets: by file name ignoring case, and names
// that differ only in case ("Lead", "lead") in one order whatever order the
// folder gives them in.
bool listedBefore (const juce::String& fileName, const juce::String& other)
{
    const auto order = fileName.compareIgnoreCase (other);
    return order != 0 ? order < 0 : fileName.compare (other) < 0;
}

juce::String fileNameOf (const VORELProcessor::PresetEntry& entry)
{
    return entry.file.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

using Programs = std::vector<VORELProcessor::PresetEntry>;

Programs::iterator firstUserProgram (Programs& programs)
{
    return std::find_if (programs.begin(), programs.end(), [] (const VORELProcessor::PresetEntry& e) { return ! e.factory; });
}

// Puts entries, as a read of the folder found them, in place of the user
// programs. The current program keeps its number, or with keepCurrentFile
// its file while that is still listed: a list read again because the
// folder changed must not move this instance to another preset. Entries
// that are what is listed change nothing but the stamp and the files named
// unreadable. Returns the list taken out of use, none when nothing changed.
// The new list is made with the lock released: a host thread asking for a
// program name waits for no copy of 20,000 names.
std::optional<Programs> replaceUserPrograms (VORELProcessor& p, const UserPresetListing& found, Programs entries,
                                             UserPresetRead::Sameness sameness, bool keepCurrentFile)
{
    Programs next;
    {
        const juce::ScopedLock lock (p.messageDataLock);
        p.userPresetFolderStamp = found.stamp;
        p.unreadablePresets = found.unreadable;
        if (sameness == UserPresetRead::Sameness::same
            || (sameness == UserPresetRead::Sameness::unknown && listsTheSame (p.programs, entries)))
            return std::nullopt;
        // Only the message thread changes the list, so it stays as copied.
        std::copy_if (p.programs.begin(), p.programs.end(), std::back_inserter (next),
                      [] (const VORELProcessor::PresetEntry& e) { return e.factory; });
    }
    next.reserve (next.size() + entries.size());
    std::move (entries.begin(), entries.end(), std::back_inserter (next));

    const juce::ScopedLock lock (p.messageDataLock);
    auto& programs = p.programs;
    auto& current = p.currentProgram;
    const auto currentFile = current >= 0 && current < (int) programs.size() ? programs[(size_t) current].file
                                                                              : juce::String();
    std::swap (programs, next);
    if (keepCurrentFile && currentFile.isNotEmpty())
    {
        const auto at = std::find_if (programs.begin(), programs.end(),
                                      [&] (const VORELProcessor::PresetEntry& e) { return sameText (e.file, currentFile); });
        if (at != programs.end())
            current = (int) std::distance (programs.begin(), at);
    }
    // The number stays when its entry moved, but never points past the list.
    if (current < 0 || current >= p.getNumPrograms())
        current = 0;
    return next;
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
                                                                          juce::StringArray* unreadable,
                                                                          const std::function<bool()>& stop)
{
    std::vector<PresetEntry> entries;
    // A missing folder only means nothing was saved yet; anything else in
    // its place, or a folder that cannot be read, keeps every user preset
    // out of the list.
    const auto folderUnread = [&] (const juce::String& problem) {
        if (problem.isNotEmpty() && unreadable != nullptr)
            unreadable->add (folder.getFullPathName() + ": " + problem);
    };
    if (const auto problem = qx::fs::folderProblem (folder); problem.isNotEmpty() || ! folder.isDirectory())
    {
        folderUnread (problem);
        return entries;
    }

    // Hidden files are left out: a save in progress, here or in another
    // instance, writes its hidden temporary file beside the presets.
    juce::String listingProblem;
    auto files = qx::fs::listFolder (folder, ".json", &listingProblem);
    folderUnread (listingProblem);
    std::sort (files.begin(), files.end(), [] (const qx::fs::ListedFile& a, const qx::fs::ListedFile& b) {
        return listedBefore (a.name, b.name);
    });

    // Only the names are read, and only as far as each file's "name": a
    // folder of thousands of presets lists quickly and takes no memory for
    // presets nobody loads.
    entries.reserve (files.size());
    const juce::String user ("User");
    for (const auto& listed : files)
    {
        if (stop && stop())
            break;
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
    auto found = listUserPresets (qx::fs::userPresetFolder());
    auto entries = std::move (found.entries);
    replaceUserPrograms (*this, found, std::move (entries), UserPresetRead::Sameness::unknown, false);
    // A read still under way began before this one.
    ++userListEdits;
}

bool VORELProcessor::rescanUserPresetsIfChanged()
{
    if (userPresetScans != nullptr && userPresetScans->pending())
    {
        const auto read = userPresetScans->takeDone();
        if (read == nullptr)
            return false;
        if (read->generation != userListEdits)
        {
            // A save changed the list while the folder was read: what was
            // read may lack the saved file.
            startUserPresetScan (false);
            return false;
        }
        auto old = replaceUserPrograms (*this, *read->listing, std::move (read->entries), read->sameness, true);
        if (! old)
            return false;
        userPresetScans->retire (std::move (*old));
        return true;
    }

    const auto stamp = qx::fs::stampOf (qx::fs::userPresetFolder());
    {
        const juce::ScopedLock lock (messageDataLock);
        if (stamp == userPresetFolderStamp)
            return false;
    }
    startUserPresetScan (true);
    return false;
}

void VORELProcessor::startUserPresetScan (bool reuse)
{
    if (userPresetScans == nullptr)
        userPresetScans = std::make_shared<UserPresetScans>();
    userPresetScans->start (qx::fs::userPresetFolder(), reuse, userListEdits);
}

int VORELProcessor::listSavedUserPreset (const juce::File& written, const juce::String& name)
{
    // The looks at the disk come before the lock, but for the files listed
    // under the saved name below.
    const auto path = written.getFullPathName();
    const auto identity = written.getFileIdentifier(); // 0: no such file
    const bool inFolder = identity != 0 && written.getParentDirectory() == qx::fs::userPresetFolder();

    const juce::ScopedLock lock (messageDataLock);
    const auto user = firstUserProgram (programs);
    // The exact path: "Lead" and "lead" are two presets where the file
    // system tells them apart. Where it does not, the written file may be
    // one listed under another spelling, and then its preset has the saved
    // name but for letter case: a save replaces no other file.
    auto at = std::find_if (user, programs.end(), [&] (const PresetEntry& e) { return sameText (e.file, path); });
    if (at == programs.end() && identity != 0)
        at = std::find_if (user, programs.end(), [&] (const PresetEntry& e) {
            return e.name.equalsIgnoreCase (name) && juce::File (e.file).getFileIdentifier() == identity;
        });
    if (at != programs.end())
    {
        if (at->name != name)
        {
            at->name = name;
            ++userListEdits;
        }
        return (int) std::distance (programs.begin(), at);
    }
    if (! inFolder)
        return -1;

    const auto fileName = written.getFileName();
    at = std::upper_bound (user, programs.end(), fileName, [] (const juce::String& n, const PresetEntry& e) {
        return listedBefore (n, fileNameOf (e));
    });
    at = programs.insert (at, { name, "User", {}, false, path });
    ++userListEdits;
    return (int) std::distance (programs.begin(), at);
}
