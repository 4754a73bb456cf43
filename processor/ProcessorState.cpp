#include "processor/VORELProcessor.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"
#include "core/model/JsonParse.h"
#include "core/model/VoiceJson.h"
#include "processor/StateBlob.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{

const juce::Identifier presetNameKey { "presetName" };
const juce::Identifier programKey { "program" };
const juce::Identifier programVoiceKey { "programVoice" };
const juce::Identifier modifiedKey { "modified" };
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

// The part parameters a state holds, normalised in table order; NaN for a
// parameter the state does not name, which keeps its value.
std::array<float, qx::fs::numHostParams> parameterValuesOf (const juce::ValueTree& tree,
                                                            juce::AudioProcessorValueTreeState& apvts)
{
    std::array<float, qx::fs::numHostParams> values;
    values.fill (std::numeric_limits<float>::quiet_NaN());
    const auto& rows = qx::fs::hostParams();
    for (auto child : tree)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (paramValueKey))
            continue;
        const auto id = child.getProperty (paramIdKey).toString();
        const int row = qx::fs::hostParamIndex (id);
        if (row < 0 || row >= (int) rows.size())
            continue;
        if (auto* param = apvts.getParameter (id))
            values[(size_t) row] = param->convertTo0to1 ((float) (double) child.getProperty (paramValueKey));
    }
    return values;
}

} // namespace

void VORELProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    // A host that changes the program and reads the state at once saves the
    // program it chose, wherever the message thread is.
    completeProgramChange();
    tellHostIfItsViewIsStale();
    auto state = apvts.copyState();
    // A program the host chose set its values quietly, past the parameter
    // state's own record of them: the values stored are the ones in use.
    for (auto child : state)
        if (child.hasType (paramType))
            if (const int row = qx::fs::hostParamIndex (child.getProperty (paramIdKey).toString()); row >= 0)
                child.setProperty (paramValueKey, paramValues[(size_t) row]->load(), nullptr);

    // One consistent picture of the message-thread data, then the writing.
    juce::String name, ref;
    int program = 0;
    bool isProgram = true, isEdited = false;
    qx::fs::VoiceData voice;
    qx::fs::FseqData seq;
    {
        const juce::ScopedLock lock (messageDataLock);
        name = getPresetName();
        program = currentProgram;
        isProgram = programVoice;
        isEdited = modified || paramsMoved();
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
    // What the LCD and the program list show besides the number: whether the
    // voice is that program's (not one from an imported bank), and whether
    // the sound was edited since it was loaded or saved.
    state.setProperty (programVoiceKey, isProgram, nullptr);
    state.setProperty (modifiedKey, isEdited, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, dest);
}

void VORELProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const int ticket = drawLoadTicket();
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
    const bool wasProgramVoice = tree.getProperty (programVoiceKey, true);
    const auto wasModified = tree.getProperty (modifiedKey);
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
    for (const auto* key : { &presetNameKey, &programKey, &programVoiceKey, &modifiedKey, &voiceKey, &fseqRefKey, &fseqDataKey })
        tree.removeProperty (*key, nullptr);
    replaceNonFiniteValues (tree, apvts);
    const auto values = parameterValuesOf (tree, apvts);
    apvts.replaceState (tree);
    // The host reads the restored values back itself (a VST3 host from the
    // edit controller, which the wrapper fills from the parameters).
    applyParameterLoad (values, ticket, HostNews::now);
    hostViewStale.store (false);

    {
        const juce::ScopedLock lock (messageDataLock);
        if (takeDataTurn (ticket))
        {
            setPresetName (name);
            // Programs are not loaded here: the voice, sequence and parameters
            // come from the state itself. A number the list does not hold
            // selects program 0.
            currentProgram = 0;
            if (std::isfinite (program) && program >= 0.0 && program < (double) getNumPrograms())
                currentProgram = (int) program;
            noteShownProgram();
            if (voice)
            {
                editVoice = *voice;
                publishVoice();
                programVoice = wasProgramVoice;
                ++voiceLoads;
            }
            // A state from before the flag was kept leaves it as it was.
            if (! wasModified.isVoid())
                modified = (bool) wasModified;
            installFseq (seq, libraryIndex >= 0 ? ref : juce::String());
            noteLanded (ticket);
        }
    }
    markParamsSaved();

    if (voice)
        notifyUi (onVoiceChanged);
    notifyUi (onFseqChanged);
    notifyUi (onPresetLoaded);
}
