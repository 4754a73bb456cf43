#pragma once

#include "core/model/FolderStamp.h"
#include "processor/VORELProcessor.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// The user preset folder as one read found it.
struct UserPresetListing
{
    juce::String folder;       // full path
    qx::fs::FolderStamp stamp; // taken before the files were read: a change
                               // while they were read shows as a newer stamp
    std::vector<VORELProcessor::PresetEntry> entries;
    juce::StringArray unreadable;
};

// Reads the folder: its stamp, then every preset's name (readUserPresets).
// stop, when given, is asked before each file; once it says true the read
// ends early and its listing is not to be used.
UserPresetListing listUserPresets (const juce::File& folder, const std::function<bool()>& stop = {});

// Whether two names or paths are the same text, their bytes compared at
// once: the framework's comparison decodes character by character, and
// every path of a folder of 20,000 presets begins with the folder's.
bool sameText (const juce::String& a, const juce::String& b);

// Whether the user entries of a list (its factory entries passed over) are
// the entries of user, name for name and file for file.
bool listsTheSame (const std::vector<VORELProcessor::PresetEntry>& list,
                   const std::vector<VORELProcessor::PresetEntry>& user);

// What a read of the folder brings one instance.
struct UserPresetRead
{
    std::shared_ptr<const UserPresetListing> listing;
    int generation = 0; // the tag the read was started with
    // Whether the listing lists what the instance lists. Known when the
    // instance's list is still the one the read it took before gave (no
    // change of its own since): the thread compared them.
    enum class Sameness
    {
        same,
        differs,
        unknown
    };
    Sameness sameness = Sameness::unknown;
    // The listing's entries, copied on the thread unless they are the same:
    // the message thread only moves them into place.
    std::vector<VORELProcessor::PresetEntry> entries;
};

// One instance's reads of its user preset folder, made on a thread that
// every instance in the process shares. A folder of 20,000 presets takes
// about 200 ms to read, and every open instance reads it when one of them
// saves: on the message thread that stalled every editor as long. The
// processor's own worker thread is no place for it either: an analysis
// runs there for seconds. Sharing one thread also lets instances that look
// at the same folder as it stands take one read: a listing the thread just
// made serves while the folder's stamp has not moved. What a read costs the
// message thread besides is done on the thread too: comparing the listing
// with the list, copying its 20,000 entries, and freeing the list it
// replaced.
//
// Message thread only (one instance's object is used by one thread).
class UserPresetScans
{
public:
    using Programs = std::vector<VORELProcessor::PresetEntry>;

    UserPresetScans();
    // Drops the read in progress, never waiting for it: the thread leaves it
    // at its next file. When this was the last instance, the thread ends,
    // after at most the file it is reading.
    ~UserPresetScans();

    // Starts a read of folder in place of any read not taken yet, tagged
    // with generation: the count of the instance's own changes to its list.
    // reuse: the thread may hand over a listing it made for another
    // instance, as long as the folder's stamp is the one that listing was
    // made at; a save of this instance, whose change a coarse stamp might
    // not show, asks for a read of its own.
    void start (const juce::File& folder, bool reuse, int generation);
    // A read was started and not taken yet.
    bool pending() const noexcept { return request != nullptr; }
    // The read started last, once it is done, and then only once; null
    // while it runs, or when none was started. The instance either puts
    // what it read in place or, when its generation moved meanwhile,
    // starts another read.
    std::unique_ptr<UserPresetRead> takeDone();
    // A list the instance took out of use, freed on the thread with the
    // next read: its thousands of names would cost the message thread
    // milliseconds to free, and the editor lets go of its own copy of them
    // first.
    void retire (Programs list);

    // The thread every instance shares, made when the first instance asks
    // for a read and ended with the last instance that holds it.
    class Thread;
    struct Request;

private:
    std::shared_ptr<Thread> thread;
    std::shared_ptr<Request> request;
    int requestGeneration = 0;
    // The listing of the read taken last and the generation it was taken at.
    std::shared_ptr<const UserPresetListing> taken;
    int takenGeneration = 0;
    Programs retired;

    JUCE_DECLARE_NON_COPYABLE (UserPresetScans)
};
