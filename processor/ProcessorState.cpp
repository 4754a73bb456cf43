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

// What the status row says when a saved state, or its voice, could not be read.
juce::String unreadStateText (const juce::String& why)
{
    return "Could not read the saved sound: " + why + ", so the instrument plays as before";
}

const char* const damagedState = "its state is damaged";

juce::String unreadVoiceText (const qx::fs::VoiceData& fallback)
{
    return "Could not read the saved voice: it is damaged, so " + juce::String::fromUTF8 (fallback.name.c_str()) + " plays";
}

} // namespace

// The VST3 wrapper's word that it refused a saved state before handing it on
// (cmake/juce/vst3-state-trailer.patch): a project with a damaged length in
// the framework's own part of the state.
namespace juce
{
void vorelStateRefused (AudioProcessor& plugin);

void vorelStateRefused (AudioProcessor& plugin)
{
    if (auto* vorel = dynamic_cast<VORELProcessor*> (&plugin))
        vorel->reportUnreadState();
}
} // namespace juce

void VORELProcessor::reportUnreadState()
{
    setStatus (unreadStateText (damagedState), true);
}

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
    // A host that hands over nothing has nothing saved; anything else that
    // is refused was a saved sound the user should hear was not read.
    const auto refuse = [&] (const juce::String& why) {
        if (data != nullptr && sizeInBytes > 0)
            setStatus (unreadStateText (why), true);
    };
    const auto xml = qx::fs::state::parseBlob (data, sizeInBytes);
    // Another plugin's state, or text of another shape, would leave the
    // instrument half set: take only a tree of our own type.
    if (xml == nullptr)
    {
        refuse (damagedState);
        return;
    }
    if (! xml->hasTagName (apvts.state.getType().toString()))
    {
        refuse ("it is another instrument's state");
        return;
    }
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
    {
        refuse (damagedState);
        return;
    }

    const auto name = tree.getProperty (presetNameKey, "Init").toString();
    const double program = tree.getProperty (programKey, 0);
    const bool wasProgramVoice = tree.getProperty (programVoiceKey, true);
    const auto wasModified = tree.getProperty (modifiedKey);
    const auto voiceText = tree.getProperty (voiceKey).toString();
    const auto ref = tree.getProperty (fseqRefKey).toString();
    const auto encoded = tree.getProperty (fseqDataKey).toString();

    // Everything is read before anything changes. A voice text that does
    // not read gives the default voice, which then plays: it is no program's
    // voice and goes by its own name, and the user is told.
    std::optional<qx::fs::VoiceData> voice;
    bool voiceUnread = false;
    if (voiceText.isNotEmpty())
    {
        juce::var json;
        voiceUnread = qx::fs::json::parse (voiceText, json).failed() || json.getDynamicObject() == nullptr;
        voice = qx::fs::voiceFromJson (json);
    }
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

    bool tookTurn = false;
    {
        const juce::ScopedLock lock (messageDataLock);
        if (takeDataTurn (ticket))
        {
            tookTurn = true;
            setPresetName (voiceUnread ? juce::String::fromUTF8 (voice->name.c_str()) : name);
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
                programVoice = wasProgramVoice && ! voiceUnread;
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
    if (tookTurn && voiceUnread)
        setStatus (unreadVoiceText (*voice), true);
}
