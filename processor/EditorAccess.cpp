/*
 * Gives the editor access to the processor's shared state, which is read and changed under
 * messageDataLock and handed out as copies. A voice change follows one path: editVoice is altered,
 * publishVoice passes it on to the engine, and notifyUi is called once the lock is released. The
 * preset name has a spin lock of its own, taken inside messageDataLock where both are held.
 * Whether the preset counts as modified comes from two sources: the modified flag and a comparison
 * of the host parameters with savedParams.
 */
#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

#include <algorithm>
#include <cmath>

qx::fs::VoiceData VORELProcessor::copyEditVoice() const
{
    // The returned copy is made before the lock is released.
    const juce::ScopedLock lock (messageDataLock);
    return editVoice;
}

bool VORELProcessor::editVoiceWith (const std::function<bool (qx::fs::VoiceData&)>& edit)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        // The callback runs with the lock held, so it should be short. On false nothing is
        // published or marked, but whatever it already changed in editVoice stays.
        if (! edit (editVoice))
            return false;
        publishVoice();
        modified = true;
    }
    // Called outside the lock because on the message thread notifyUi runs the callback at once.
    notifyUi (onVoiceChanged);
    return true;
}

void VORELProcessor::loadVoice (const qx::fs::VoiceData& voice)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        editVoice = voice;
        publishVoice();
        programVoice = false;
        ++voiceLoads;
        setPresetName (juce::String::fromUTF8 (voice.name.c_str()));
    }
    notifyUi (onVoiceChanged);
}

qx::fs::FseqData VORELProcessor::copyCurrentFseq() const
{
    const juce::ScopedLock lock (messageDataLock);
    return currentFseq;
}

std::vector<VORELProcessor::PresetEntry> VORELProcessor::copyPrograms() const
{
    const juce::ScopedLock lock (messageDataLock);
    return programs;
}

std::vector<qx::fs::VoiceData> VORELProcessor::copyImportedVoices() const
{
    const juce::ScopedLock lock (messageDataLock);
    return importedVoices;
}

bool VORELProcessor::isModified() const
{
    const juce::ScopedLock lock (messageDataLock);
    // paramsMoved takes no lock itself and relies on this one to guard savedParams.
    return modified || paramsMoved();
}

bool VORELProcessor::isProgramVoice() const
{
    const juce::ScopedLock lock (messageDataLock);
    return programVoice;
}

void VORELProcessor::markParamsSaved()
{
    const juce::ScopedLock lock (messageDataLock);
    savedParams.resize (paramValues.size());
    for (size_t i = 0; i < paramValues.size(); ++i)
        savedParams[i] = paramValues[i]->load();
}

bool VORELProcessor::paramsMoved() const
{
    // The same tolerance a save uses to tell a value from its default.
    const auto& rows = qx::fs::hostParams();
    // Global parameters never count as a change. While savedParams is empty the loop does not run
    // and the result is false.
    for (size_t i = 0; i < savedParams.size() && i < rows.size(); ++i)
        if (! rows[i].global && std::abs (paramValues[i]->load() - savedParams[i]) > 0.0001f)
            return true;
    return false;
}

juce::String VORELProcessor::getPresetName() const
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    return presetName;
}

void VORELProcessor::setPresetName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    presetName = name;
}

juce::String VORELProcessor::getStatusMessage() const
{
    const juce::ScopedLock lock (messageDataLock);
    return statusMessage;
}

bool VORELProcessor::isStatusFailure() const
{
    const juce::ScopedLock lock (messageDataLock);
    return statusFailure;
}

void VORELProcessor::setStatus (const juce::String& message, bool failure)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        statusMessage = message;
        statusFailure = failure;
        // Every new message starts unseen, even one that repeats the last text.
        statusSeen = false;
    }
    notifyUi (onStatus);
}

bool VORELProcessor::isStatusUnseen() const
{
    const juce::ScopedLock lock (messageDataLock);
    return ! statusSeen;
}

void VORELProcessor::markStatusSeen()
{
    const juce::ScopedLock lock (messageDataLock);
    statusSeen = true;
}

juce::File VORELProcessor::getLastFolder (const juce::String& kind) const
{
    const juce::ScopedLock lock (messageDataLock);
    const auto path = lastFolders[kind];
    // A kind without an absolute path stored gives an empty File.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void VORELProcessor::setLastFolder (const juce::String& kind, const juce::File& folder)
{
    const juce::ScopedLock lock (messageDataLock);
    lastFolders.set (kind, folder.getFullPathName());
}

juce::StringPairArray VORELProcessor::copyLastFolders() const
{
    const juce::ScopedLock lock (messageDataLock);
    return lastFolders;
}

juce::StringArray VORELProcessor::copyUnreadablePresets() const
{
    const juce::ScopedLock lock (messageDataLock);
    return unreadablePresets;
}

void VORELProcessor::selectSavedUserPreset (const juce::File& written, const juce::String& name,
                                            const std::string& voiceName)
{
    // The written file is listed at once, and the rest of the folder, where
    // another instance may have saved meanwhile, is read on the preset
    // folder thread: the editor's next look puts that list in place.
    const int listed = listSavedUserPreset (written, name);
    {
        const juce::ScopedLock lock (messageDataLock);
        // A result of -1, for a file neither listed nor in the user folder, leaves the current
        // program as it was.
        if (listed >= 0)
            currentProgram = listed;
        modified = false;
        programVoice = true;
        setPresetName (name);
        // The voice is now the one in the file, name and all.
        if (editVoice.name != voiceName)
        {
            editVoice.name = voiceName;
            publishVoice();
            ++voiceLoads;
        }
    }
    // With modified cleared above, this new baseline makes isModified false until a voice edit or
    // a parameter move.
    markParamsSaved();
    // Started after listSavedUserPreset, so the scan carries the current userListEdits;
    // rescanUserPresetsIfChanged discards a read with an older count.
    startUserPresetScan (false);
    notifyUi (onVoiceChanged);
    notifyUi (onPresetLoaded);
}
