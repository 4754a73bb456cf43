#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/JsonParse.h"
#include "core/model/VoiceJson.h"
#include "processor/StateBlob.h"

#include <cmath>
#include <optional>
#include <vector>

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

    // One consistent picture of the message-thread data, then the writing.
    juce::String name, ref;
    int program = 0;
    qx::fs::VoiceData voice;
    qx::fs::FseqData seq;
    {
        const juce::ScopedLock lock (messageDataLock);
        name = getPresetName();
        program = currentProgram;
        voice = editVoice;
        ref = fseqRef;
        if (ref.isEmpty())
            seq = currentFseq;
    }

    state.setProperty (presetNameKey, name, nullptr);
    state.setProperty (programKey, program, nullptr);
    state.setProperty (voiceKey, juce::JSON::toString (qx::fs::voiceToJson (voice), true, 15), nullptr);
    if (ref.isNotEmpty())
        state.setProperty (fseqRefKey, ref, nullptr);
    else if (! seq.frames.empty())
        state.setProperty (fseqDataKey, qx::fs::fseqToBase64 (seq), nullptr);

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

    const auto name = tree.getProperty (presetNameKey, "Init").toString();
    const double program = tree.getProperty (programKey, 0);
    const auto voiceText = tree.getProperty (voiceKey).toString();
    const auto ref = tree.getProperty (fseqRefKey).toString();
    const auto encoded = tree.getProperty (fseqDataKey).toString();

    // Everything is read before anything changes.
    std::optional<qx::fs::VoiceData> voice;
    if (voiceText.isNotEmpty())
        voice = qx::fs::voiceFromJson (qx::fs::json::parse (voiceText));
    // Set directly rather than through setFseq, so the loop parameters keep
    // the values restored with the others.
    const int libraryIndex = ref.isNotEmpty() ? libraryIndexOf (ref) : -1;
    const auto seq = libraryIndex >= 0 ? fseqLibrary[(size_t) libraryIndex]
                                       : (encoded.isNotEmpty() ? qx::fs::fseqFromBase64 (encoded) : qx::fs::FseqData());

    // The host hears of the parameters with no lock of ours held.
    for (const auto* key : { &presetNameKey, &programKey, &voiceKey, &fseqRefKey, &fseqDataKey })
        tree.removeProperty (*key, nullptr);
    replaceNonFiniteValues (tree, apvts);
    apvts.replaceState (tree);

    {
        const juce::ScopedLock lock (messageDataLock);
        setPresetName (name);
        // Programs are not loaded here: the voice, sequence and parameters
        // come from the state itself. A number the list does not hold
        // selects program 0.
        currentProgram = 0;
        if (std::isfinite (program) && program >= 0.0 && program < (double) getNumPrograms())
            currentProgram = (int) program;
        if (voice)
        {
            editVoice = *voice;
            publishVoice();
            programVoice = true;
            ++voiceLoads;
        }
        installFseq (seq, libraryIndex >= 0 ? ref : juce::String());
    }
    markParamsSaved();

    if (voice)
        notifyUi (onVoiceChanged);
    notifyUi (onFseqChanged);
    notifyUi (onPresetLoaded);
    reassertRestoredValues();
}

void VORELProcessor::reassertRestoredValues()
{
    // A host hears nothing of the parameters while it restores a state (the
    // plugin wrapper holds such news back), but it may still hold the values
    // of a program chosen before the restore, which it would send back with
    // its next block, over the restored ones. Announcing the restored values
    // from the message thread, after the restore, replaces what it holds. A
    // program or another restore in between takes precedence.
    std::vector<float> values;
    values.reserve (tableParams.size());
    for (auto* param : tableParams)
        values.push_back (param->getValue());
    const int generation = ++loadGeneration;

    juce::MessageManager::callAsync ([self = weakSelf, values = std::move (values), generation] {
        auto* p = self.get();
        if (p == nullptr || p->loadGeneration.load() != generation)
            return;
        for (size_t i = 0; i < values.size() && i < p->tableParams.size(); ++i)
            p->tableParams[i]->setValueNotifyingHost (values[i]);
    });
}
