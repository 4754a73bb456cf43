#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/JsonParse.h"
#include "core/model/VoiceJson.h"
#include "processor/StateBlob.h"

#include <cmath>

namespace
{

const juce::Identifier presetNameKey { "presetName" };
const juce::Identifier programKey { "program" };
const juce::Identifier voiceKey { "voice" };
const juce::Identifier fseqRefKey { "fseqRef" };
const juce::Identifier fseqDataKey { "fseqData" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier paramIdKey { "id" };
const juce::Identifier paramValueKey { "value" };

// A value the parameter could not hold ("nan", "inf", 1e999) would pass
// through its range conversion as NaN: such a value restores the default.
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto child : tree)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (paramValueKey))
            continue;
        const double value = child.getProperty (paramValueKey);
        if (std::isfinite (value))
            continue;
        if (auto* param = apvts.getParameter (child.getProperty (paramIdKey).toString()))
            child.setProperty (paramValueKey, param->convertFrom0to1 (param->getDefaultValue()), nullptr);
    }
}

} // namespace

void VORELProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    auto state = apvts.copyState();

    juce::String name;
    {
        const juce::SpinLock::ScopedLockType nameLock (presetNameLock);
        name = presetName;
    }

    const juce::ScopedLock lock (messageDataLock);
    state.setProperty (presetNameKey, name, nullptr);
    state.setProperty (programKey, currentProgram, nullptr);
    state.setProperty (voiceKey, juce::JSON::toString (qx::fs::voiceToJson (editVoice), true, 15), nullptr);
    if (fseqRef.isNotEmpty())
        state.setProperty (fseqRefKey, fseqRef, nullptr);
    else if (! currentFseq.frames.empty())
        state.setProperty (fseqDataKey, qx::fs::fseqToBase64 (currentFseq), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, dest);
}

void VORELProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = qx::fs::state::parseBlob (data, sizeInBytes);
    // Another plugin's state, or text of another shape, would leave the
    // instrument half set: take only a tree of our own type.
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    const juce::ScopedLock lock (messageDataLock);
    {
        const juce::SpinLock::ScopedLockType nameLock (presetNameLock);
        presetName = tree.getProperty (presetNameKey, "Init").toString();
    }

    // Programs are not loaded here: the voice, sequence and parameters come
    // from the state itself. A number the list does not hold selects program 0.
    const double program = tree.getProperty (programKey, 0);
    currentProgram = 0;
    if (std::isfinite (program) && program >= 0.0 && program < (double) getNumPrograms())
        currentProgram = (int) program;

    const auto voiceText = tree.getProperty (voiceKey).toString();
    const auto ref = tree.getProperty (fseqRefKey).toString();
    const auto encoded = tree.getProperty (fseqDataKey).toString();

    for (const auto* key : { &presetNameKey, &programKey, &voiceKey, &fseqRefKey, &fseqDataKey })
        tree.removeProperty (*key, nullptr);
    replaceNonFiniteValues (tree, apvts);
    apvts.replaceState (tree);

    if (voiceText.isNotEmpty())
    {
        editVoice = qx::fs::voiceFromJson (qx::fs::json::parse (voiceText));
        publishVoice();
        notifyUi (onVoiceChanged);
    }

    // Set directly rather than through setFseq, so the loop parameters keep
    // the values just restored.
    const int libraryIndex = ref.isNotEmpty() ? libraryIndexOf (ref) : -1;
    if (libraryIndex >= 0)
    {
        currentFseq = fseqLibrary[(size_t) libraryIndex];
        fseqRef = ref;
    }
    else
    {
        currentFseq = encoded.isNotEmpty() ? qx::fs::fseqFromBase64 (encoded) : qx::fs::FseqData();
        fseqRef = {};
    }
    fseqSlot.publish (currentFseq);
    notifyUi (onFseqChanged);
    notifyUi (onPresetLoaded);
}
