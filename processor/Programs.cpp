#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Sets a parameter from a value in its own units and tells the host. A value
// that is not finite would turn into NaN inside the range conversion, so it
// gives the default instead.
void applyValue (juce::RangedAudioParameter& param, float value)
{
    param.setValueNotifyingHost (std::isfinite (value) ? param.convertTo0to1 (value) : param.getDefaultValue());
}

// A preset's number as a float; NaN for what a float cannot hold.
float numberOf (const juce::var& value)
{
    const double number = static_cast<double> (value);
    if (! (std::abs (number) <= (double) std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::quiet_NaN();
    return (float) number;
}

} // namespace

int VORELProcessor::getNumPrograms()
{
    const juce::ScopedLock lock (messageDataLock);
    return std::max (1, (int) programs.size());
}

int VORELProcessor::getCurrentProgram()
{
    const juce::ScopedLock lock (messageDataLock);
    // The editor may set the number itself; never report one outside the list.
    return currentProgram >= 0 && currentProgram < getNumPrograms() ? currentProgram : 0;
}

void VORELProcessor::setCurrentProgram (int index)
{
    const juce::ScopedLock lock (messageDataLock);
    if (index < 0 || index >= (int) programs.size())
        return;
    currentProgram = index;
    loadPresetData (qx::fs::presetFromJson (programs[(size_t) index].data));
}

const juce::String VORELProcessor::getProgramName (int index)
{
    const juce::ScopedLock lock (messageDataLock);
    if (index < 0 || index >= (int) programs.size())
        return "Init";
    return programs[(size_t) index].name;
}

void VORELProcessor::loadPresetData (const qx::fs::Preset& preset)
{
    const juce::ScopedLock lock (messageDataLock);

    // Every non-global parameter the preset does not name returns to its default.
    const auto& rows = qx::fs::hostParams();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].global)
            continue;
        const auto* value = preset.params.getVarPointer (rows[i].id);
        applyValue (*tableParams[i], value != nullptr ? numberOf (*value) : rows[i].def);
    }

    const int libraryIndex = preset.fseq.isNotEmpty() ? libraryIndexOf (preset.fseq) : -1;
    if (libraryIndex >= 0)
        setFseqFromLibrary (libraryIndex);
    else if (! preset.fseqData.frames.empty())
        setFseq (preset.fseqData, {});
    else
        setFseq (qx::fs::FseqData(), {});

    // setFseq copied the sequence's own loop; the preset's loop points win.
    for (const char* id : { "fseq_lp_start", "fseq_lp_end" })
        if (const auto* value = preset.params.getVarPointer (id))
            setValue (id, numberOf (*value));

    {
        const juce::SpinLock::ScopedLockType nameLock (presetNameLock);
        presetName = preset.name;
    }
    modified = false;

    editVoice = preset.voice;
    publishVoice();
    notifyUi (onVoiceChanged);

    pushUiEvent (UiEvent::reset, 0, 100);
    notifyUi (onPresetLoaded);
}

void VORELProcessor::setFseq (const qx::fs::FseqData& seq, const juce::String& ref)
{
    {
        const juce::ScopedLock lock (messageDataLock);
        currentFseq = seq;
        fseqRef = ref;
        fseqSlot.publish (currentFseq);

        if (! currentFseq.frames.empty() && fseqRef.isEmpty())
        {
            const int last = (int) currentFseq.frames.size() - 1;
            setValue ("fseq_lp_start", (float) std::clamp (currentFseq.loopStart, 0, last));
            setValue ("fseq_lp_end", (float) std::clamp (currentFseq.loopEnd, 0, last));
        }
    }
    notifyUi (onFseqChanged);
}

void VORELProcessor::setFseqFromLibrary (int index)
{
    if (index < 0 || index >= (int) fseqLibrary.size())
        return;
    const auto& seq = fseqLibrary[(size_t) index];
    setFseq (seq, juce::String::fromUTF8 (seq.name.c_str()));
}

int VORELProcessor::libraryIndexOf (const juce::String& name) const
{
    const auto wanted = name.toStdString();
    for (size_t i = 0; i < fseqLibrary.size(); ++i)
        if (fseqLibrary[i].name == wanted)
            return (int) i;
    return -1;
}

void VORELProcessor::setValue (const juce::String& id, float value)
{
    if (auto* param = apvts.getParameter (id))
        applyValue (*param, value);
}
