#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

#include <algorithm>
#include <cmath>

qx::fs::VoiceData VORELProcessor::copyEditVoice() const
{
    const juce::ScopedLock lock (messageDataLock);
    return editVoice;
}

bool VORELProcessor::editVoiceWith (const std::function<bool (qx::fs::VoiceData&)>& edit)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        if (! edit (editVoice))
            return false;
        publishVoice();
        modified = true;
    }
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
    }
    notifyUi (onStatus);
}

juce::File VORELProcessor::getLastFolder (const juce::String& kind) const
{
    const juce::ScopedLock lock (messageDataLock);
    const auto path = lastFolders[kind];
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
    // The list follows the files: the save may have replaced a preset, and
    // another instance may have saved meanwhile.
    rescanUserPresets();
    const auto path = written.getFullPathName();
    {
        const juce::ScopedLock lock (messageDataLock);
        // The exact path: "Lead" and "lead" are two presets where the file
        // system tells them apart. Where it does not, the written file is
        // the one that was listed under the other spelling.
        auto at = std::find_if (programs.begin(), programs.end(), [&] (const PresetEntry& e) {
            return ! e.factory && e.file == path;
        });
        if (at == programs.end())
            if (const auto id = written.getFileIdentifier(); id != 0)
                at = std::find_if (programs.begin(), programs.end(), [&] (const PresetEntry& e) {
                    return ! e.factory && juce::File (e.file).getFileIdentifier() == id;
                });
        if (at != programs.end())
            currentProgram = (int) std::distance (programs.begin(), at);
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
    markParamsSaved();
    notifyUi (onVoiceChanged);
    notifyUi (onPresetLoaded);
}
