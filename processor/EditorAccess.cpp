#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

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

void VORELProcessor::setStatus (const juce::String& message)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        statusMessage = message;
    }
    notifyUi (onStatus);
}

void VORELProcessor::selectSavedUserPreset (const juce::File& written, const juce::String& name,
                                            const std::string& voiceName)
{
    rescanUserPresets();
    {
        const juce::ScopedLock lock (messageDataLock);
        for (int i = 0; i < (int) programs.size(); ++i)
            if (programs[(size_t) i].file.equalsIgnoreCase (written.getFullPathName()))
                currentProgram = i;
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
