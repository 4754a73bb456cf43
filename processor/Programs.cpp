#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"
#include "core/model/VoiceRanges.h"
#include "core/preset/PresetFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace
{

// A value in the parameter's own units as the parameter holds it. A value
// that is not finite would turn into NaN inside the range conversion, so it
// gives the default instead.
float normalisedValue (const juce::RangedAudioParameter& param, float value)
{
    return std::isfinite (value) ? param.convertTo0to1 (value) : param.getDefaultValue();
}

// Sets a parameter from a value in its own units and tells the host.
void applyValue (juce::RangedAudioParameter& param, float value)
{
    param.setValueNotifyingHost (normalisedValue (param, value));
}

// A preset's number as a float; NaN for what a float cannot hold.
float numberOf (const juce::var& value)
{
    const double number = static_cast<double> (value);
    if (! (std::abs (number) <= (double) std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::quiet_NaN();
    return (float) number;
}

// The loop a sequence brings to the part's loop parameters, clamped to its
// frames: a library sequence leaves the part's loop alone, any other brings
// its own.
std::optional<std::pair<int, int>> loopBroughtBy (const qx::fs::FseqData& seq, const juce::String& ref)
{
    if (seq.frames.empty() || ref.isNotEmpty())
        return std::nullopt;
    const int last = (int) seq.frames.size() - 1;
    return std::pair { std::clamp (seq.loopStart, 0, last), std::clamp (seq.loopEnd, 0, last) };
}

} // namespace

int VORELProcessor::getNumPrograms()
{
    const juce::ScopedLock lock (messageDataLock);
    // The list may have been read again since the last look.
    noteShownProgram();
    return std::max (1, (int) programs.size());
}

int VORELProcessor::getCurrentProgram()
{
    // A program asked for is the current one until the number shown is that
    // of its load (or of a later one): a VST3 host's program parameter
    // compares with it before it changes the program, and a second change
    // back must not be taken for no change. The request is looked at first:
    // it is forgotten only once its load has shown its number.
    const auto asked = programRequests.newest();
    const auto shown = shownProgram.load();
    if (asked && asked->ticket > (int) (shown >> 32) && asked->index < listedPrograms.load())
        return asked->index;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::ScopedLock lock (messageDataLock);
        return noteShownProgram();
    }
    // That comparison runs on the host's audio thread: there the answer
    // never waits for the lock, and while another thread holds it, it is
    // the one last found. The wrapper asks twice when it restores a state
    // and changes the program when the answers differ: a number older than
    // the request looked at would load that older program again.
    const juce::ScopedTryLock lock (messageDataLock);
    return lock.isLocked() ? noteShownProgram() : (int) (std::uint32_t) shown;
}

int VORELProcessor::noteShownProgram() noexcept
{
    // The editor may set the number itself; never report one outside the list.
    const int shown = currentProgram >= 0 && currentProgram < (int) programs.size() ? currentProgram : 0;
    shownProgram.store ((std::uint64_t) (std::uint32_t) dataTicket.load() << 32 | (std::uint32_t) shown);
    listedPrograms.store ((int) programs.size());
    return shown;
}

void VORELProcessor::setCurrentProgram (int index)
{
    if (index < 0)
        return;
    // The ticket is drawn now, so the last started of program changes and
    // restores wins however late this one is carried out.
    const ProgramRequests::Request request { drawLoadTicket(), index };
    // A host rendering offline waits for its blocks anyway, and its render
    // must come out the same every time: there the program is loaded before
    // the block that follows the change, whatever the thread.
    if (juce::MessageManager::existsAndIsCurrentThread() || isNonRealtime())
        loadProgram (request.index, request.ticket, HostNews::withNextBlock);
    else
        programRequests.ask (request);
}

void VORELProcessor::completeProgramChange()
{
    const juce::ScopedLock oneAtATime (programChangeLock);
    const auto request = programRequests.newest();
    if (! request)
        return;
    // A later load or restore in place already: this one would change nothing.
    if (request->ticket > dataTicket.load())
        loadProgram (request->index, request->ticket, HostNews::withNextBlock);
    programRequests.done (*request);
}

void VORELProcessor::selectProgram (int index)
{
    if (loadProgram (index, drawLoadTicket(), HostNews::asEdits))
        tellHostTheProgramChanged();
}

bool VORELProcessor::loadProgram (int index, int ticket, HostNews news)
{
    juce::var data;
    juce::String file;
    {
        const juce::ScopedLock lock (messageDataLock);
        if (index < 0 || index >= (int) programs.size())
            return false;
        data = programs[(size_t) index].data;
        file = programs[(size_t) index].file;
    }
    // A user preset is read now: its file may have changed, or turn out
    // broken past the name the list read.
    if (file.isNotEmpty())
    {
        const juce::File preset (file);
        if (const auto read = qx::fs::readPresetFile (preset, data); read.failed())
        {
            setStatus ("Could not load " + preset.getFileName() + ": " + read.getErrorMessage(), true);
            return false;
        }
    }
    // Loading asks no question; the status row says what went.
    const bool discarding = isModified();
    const auto discarded = getPresetName();
    applyPreset (qx::fs::presetFromJson (data), index, ticket, news, file);
    // Edits lost are worth a warning, not the green of a success.
    if (discarding)
        setStatus ("Unsaved changes to " + discarded + " discarded", true);
    return true;
}

int VORELProcessor::listedNumberOf (int program, const juce::String& file) const
{
    // The folder may have been read again while a program loaded off the
    // message thread: a user preset keeps the number its file has now.
    const auto listed = [&] (int i) { return programs[(size_t) i].file == file; };
    if (file.isEmpty() || (program < (int) programs.size() && listed (program)))
        return program;
    for (int i = 0; i < (int) programs.size(); ++i)
        if (listed (i))
            return i;
    return program;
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
    applyPreset (preset, -1, drawLoadTicket(), HostNews::asEdits);
}

VORELProcessor::PresetSound VORELProcessor::soundOf (const qx::fs::Preset& preset) const
{
    static const qx::fs::FseqData none;
    const int libraryIndex = preset.fseq.isNotEmpty() ? libraryIndexOf (preset.fseq) : -1;
    const auto& seq = libraryIndex >= 0 ? fseqLibrary[(size_t) libraryIndex]
                                        : (preset.fseqData.frames.empty() ? none : preset.fseqData);
    const auto ref = libraryIndex >= 0 ? juce::String::fromUTF8 (seq.name.c_str()) : juce::String();

    // Every non-global parameter the preset does not name returns to its
    // default; a sequence of its own brings its loop, and the preset's own
    // loop points win over that.
    ParameterLoad values;
    values.fill (std::numeric_limits<float>::quiet_NaN());
    const auto& rows = qx::fs::hostParams();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].global)
            continue;
        const auto* value = preset.params.getVarPointer (rows[i].id);
        values[i] = normalisedValue (*tableParams[i], value != nullptr ? numberOf (*value) : rows[i].def);
    }
    if (const auto loop = loopBroughtBy (seq, ref))
        for (const auto& [id, frame] : { std::pair { "fseq_lp_start", loop->first }, std::pair { "fseq_lp_end", loop->second } })
            if (preset.params.getVarPointer (id) == nullptr)
            {
                const auto row = (size_t) qx::fs::hostParamIndex (id);
                values[row] = normalisedValue (*tableParams[row], (float) frame);
            }
    return { seq, ref, values };
}

std::vector<ReadyProgram> VORELProcessor::makeReadyPrograms()
{
    // The value the audio thread reads once a load has set a parameter, as
    // applyParameterLoad sets it, so the switch to the ready program and the
    // landing of its load sound the same. Nothing listens yet, and the
    // parameter is put back.
    const auto valueAsLoaded = [] (juce::RangedAudioParameter& param, float normalised) {
        const float before = param.getValue();
        param.setValue (normalised);
        const float loaded = param.convertFrom0to1 (param.getValue());
        param.setValue (before);
        return loaded;
    };

    std::vector<ReadyProgram> ready;
    for (const auto& entry : programs)
    {
        if (! entry.factory)
            break;
        const auto preset = qx::fs::presetFromJson (entry.data);
        const auto sound = soundOf (preset);
        auto& program = ready.emplace_back();
        program.voice = qx::fs::withOperandsInRange (preset.voice);
        if (sound.ref.isNotEmpty())
            program.librarySequence = &sound.seq;
        else
            program.ownSequence = sound.seq;
        for (size_t i = 0; i < sound.values.size(); ++i)
            program.values[i] = std::isnan (sound.values[i]) ? sound.values[i]
                                                             : valueAsLoaded (*tableParams[i], sound.values[i]);
    }
    return ready;
}

void VORELProcessor::applyPreset (const qx::fs::Preset& preset, int program, int ticket, HostNews news,
                                  const juce::String& programFile)
{
    const auto [seq, ref, values] = soundOf (preset);
    applyParameterLoad (values, ticket, news);

    // The program, the sequence, the name and the voice change together, so
    // a program change on a host thread and one on the message thread never
    // leave one program's voice under another's number.
    {
        const juce::ScopedLock lock (messageDataLock);
        if (takeDataTurn (ticket))
        {
            if (program >= 0)
                currentProgram = listedNumberOf (program, programFile);
            noteShownProgram();
            installFseq (seq, ref);
            setPresetName (preset.name);
            modified = false;
            programVoice = true;
            editVoice = preset.voice;
            publishVoice();
            ++voiceLoads;
            pushUiEvent (UiEvent::reset, 0, 100, ticket);
            noteLanded (ticket);
        }
    }
    markParamsSaved();

    notifyUi (onFseqChanged);
    notifyUi (onVoiceChanged);
    notifyUi (onPresetLoaded);
}

void VORELProcessor::setFseq (const qx::fs::FseqData& seq, const juce::String& ref)
{
    installFseq (seq, ref);
    {
        // A save would store the new sequence.
        const juce::ScopedLock lock (messageDataLock);
        modified = true;
    }
    takeSequenceLoop (seq, ref);
    notifyUi (onFseqChanged);
}

void VORELProcessor::installFseq (const qx::fs::FseqData& seq, const juce::String& ref)
{
    const juce::ScopedLock lock (messageDataLock);
    currentFseq = seq;
    fseqRef = ref;
    fseqSlot.publish (currentFseq);
}

void VORELProcessor::takeSequenceLoop (const qx::fs::FseqData& seq, const juce::String& ref)
{
    if (const auto loop = loopBroughtBy (seq, ref))
    {
        setValue ("fseq_lp_start", (float) loop->first);
        setValue ("fseq_lp_end", (float) loop->second);
    }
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
