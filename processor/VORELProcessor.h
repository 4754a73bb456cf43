#pragma once

#include "core/preset/PresetJson.h"
#include "core/engine/Synth.h"
#include "core/model/FolderStamp.h"
#include "core/model/HostParams.h"
#include "core/model/VoiceData.h"
#include "processor/MsClock.h"
#include "processor/ProgramRequests.h"
#include "processor/ProgramSwitch.h"
#include "processor/TripleSlot.h"
#include "processor/UiEventRing.h"
#include "processor/WorkerThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct ResourceBundle;
class UserPresetScans;

namespace qx::fs::syx
{
struct ImportScan;
}

// The instrument as the host sees it: its buses and parameters, the audio
// path, the state, the preset library, and the hand-over of voices, sequences,
// notes and meters between the editor and the audio thread. The editor and
// the pages hold it by reference and use its members directly.
//
// Threads: the message thread owns editVoice, currentFseq, fseqRef,
// programs, currentProgram, modified, statusMessage and importedVoices. A
// plugin host may also call state save and restore and the program functions
// on a thread of its own, so those calls and every message-thread read or
// write of these members hold messageDataLock (the editor through the access
// functions below). Each operation changes the members that belong together
// (a program's number, name, voice and sequence) in one hold of the lock,
// releases it, and only then sets parameters and raises notifications: the
// host's parameter listener and the editor never run while the lock is held,
// so a host thread holding a lock of its own cannot deadlock with us. The
// audio thread never takes a lock: it sees parameters through their atomics,
// the voice and the sequence through the triple slots and notes through the
// UI event ring. A host may change the program on its audio thread too: a
// program change off the message thread is only noted there and carried out
// on a thread of its own (ProgramRequests), while the audio thread plays the
// new program from the change on (ProgramSwitch). Offline, where a render
// must come out the same every time, the change is carried out at once.
class VORELProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions
{
public:
    // One program: a factory preset or a user preset file.
    struct PresetEntry
    {
        juce::String name;
        juce::String category; // "User" for user presets
        juce::var data;        // the whole parsed factory preset; undefined for a user
                               // preset, whose file is read at every load
        bool factory = false;
        juce::String file;     // full path of a user preset; empty for factory ones
    };

    // A note or reset from the editor to the audio thread.
    struct UiEvent
    {
        enum Type
        {
            noteOn = 1,
            noteOff = 2,
            reset = 3
        };

        int type = 0;      // any other value is drained and ignored
        int note = 0;      // only the low seven bits count
        int velocity = 100;
        int ticket = 0;    // a load's reset: the load's ticket; 0 for any other
    };

    static constexpr int uiEventCapacity = 256;
    static constexpr int scopeSize = 4096;

    VORELProcessor();
    ~VORELProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void reset() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& dest) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // The VST3 host's handler of parameter edits (HostEdits.cpp).
    void setIComponentHandler (Steinberg::FUnknown* handler) override;

    // The 62 host parameters, one per row of the part parameter table.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // Hand-over to the audio thread and notifications.
    void publishVoice();
    void commitVoiceEdit();
    // A note-on goes in only while its note-off will still find room, so a
    // full ring never keeps a note sounding; a note-off whose note-on never
    // went in is dropped with it.
    void pushUiEvent (int type, int note, int velocity, int ticket = 0);
    void notifyUi (std::function<void()>& callback);
    // Whether audio runs: a block came within audioRestMs and the device has
    // not stopped since. Otherwise nothing plays, whatever the values the
    // audio thread last published say. Any thread.
    bool isAudioRunning() const;
    static constexpr juce::uint32 audioRestMs = 400;

    // Presets, programs and the current sequence.
    // The editor's choice of a program (its list, the panel's buttons): as
    // setCurrentProgram, and the host hears each value at once, one complete
    // gesture per parameter as a control makes it, and then that the program
    // changed, so its program parameter and preset display follow.
    void selectProgram (int index);
    // Carries out a program change a host asked for off the message thread,
    // should it still wait (one under way is waited for); any thread but the
    // audio thread. A state read does it first, so it saves the program the
    // host chose.
    void completeProgramChange();
    void loadPresetData (const qx::fs::Preset& preset);
    void setFseq (const qx::fs::FseqData& seq, const juce::String& ref);
    void setFseqFromLibrary (int index);
    int libraryIndexOf (const juce::String& name) const;
    void setValue (const juce::String& id, float value);
    void rescanUserPresets();

    // Follows the user preset folder without reading it on the calling
    // thread: when the folder changed since the list was read (a preset
    // saved, renamed or removed, here or in another instance), the folder
    // is read on the preset folder thread (UserPresetScan.h); a later call
    // that finds that read done puts its list in place, keeping the current
    // program on its file while that is listed. The editor calls it when it
    // shows the preset list and while the list is shown (message thread);
    // returns whether the list changed.
    bool rescanUserPresetsIfChanged();
    // The folder as the list in place found it (under messageDataLock).
    qx::fs::FolderStamp userPresetFolderStamp;

    // The editor's way to the message-thread data. A read looks at or copies
    // the data under messageDataLock; an edit changes it under the lock and
    // then, with the lock released, publishes it and announces it. No host or
    // editor code ever runs while the lock is held, and no page touches the
    // members below directly.
    template <typename Read>
    auto readEditVoice (Read&& read) const
    {
        const juce::ScopedLock lock (messageDataLock);
        return read (static_cast<const qx::fs::VoiceData&> (editVoice));
    }
    template <typename Read>
    auto readCurrentFseq (Read&& read) const
    {
        const juce::ScopedLock lock (messageDataLock);
        return read (static_cast<const qx::fs::FseqData&> (currentFseq), static_cast<const juce::String&> (fseqRef));
    }
    qx::fs::VoiceData copyEditVoice() const;
    // Runs edit on the edit voice; when it returns true (it changed the voice)
    // the voice is committed as commitVoiceEdit does. Returns what edit said.
    bool editVoiceWith (const std::function<bool (qx::fs::VoiceData&)>& edit);
    // Puts a whole voice in place of the edit voice (an imported bank row):
    // published, announced and named; the modified flag stays as it was.
    void loadVoice (const qx::fs::VoiceData& voice);
    qx::fs::FseqData copyCurrentFseq() const;
    std::vector<PresetEntry> copyPrograms() const;
    std::vector<qx::fs::VoiceData> copyImportedVoices() const;
    // The sound differs from what was last loaded or saved in anything a
    // save would store: the voice, the sequence or a part parameter.
    bool isModified() const;
    // The edit voice is the current program's (a program, a preset, a save,
    // a state), not a voice put in place from an imported bank.
    bool isProgramVoice() const;
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);
    juce::String getStatusMessage() const;
    // Whether the status message tells of a failure (shown in a warning
    // colour) rather than of something done.
    bool isStatusFailure() const;
    // Sets the status message and announces it (onStatus).
    void setStatus (const juce::String& message, bool failure = false);
    // Whether the status message is one no editor has shown: given while
    // none was open (a saved state that could not be read as the project
    // opened, a result that came after the window closed). The editor that
    // opens next shows it when it tells of a failure; an editor marks each
    // message it shows as seen.
    bool isStatusUnseen() const;
    void markStatusSeen();
    // A saved state that could not be read at all: the status row says so,
    // the instrument stays as it was. Also called by the VST3 wrapper when it
    // refuses a state before handing it on.
    void reportUnreadState();
    // After a user preset was written to file: lists the file (a file of
    // the folder not listed yet goes in at its place in the order; the rest
    // of the folder is read again in the background), names the preset,
    // clears the modified flag, selects the program of exactly that file and
    // announces the loaded preset. The edit voice takes the saved voice's name.
    void selectSavedUserPreset (const juce::File& written, const juce::String& name, const std::string& voiceName);
    // The user preset files the last scan could not list, each as
    // "<file name>: <reason>".
    juce::StringArray copyUnreadablePresets() const;
    // The folder the file dialogs of one kind ("sysex", "recording") last
    // opened or saved a file in, for this instance; an empty File before.
    juce::File getLastFolder (const juce::String& kind) const;
    void setLastFolder (const juce::String& kind, const juce::File& folder);
    // All of them by kind, to keep across starts of the standalone.
    juce::StringPairArray copyLastFolders() const;

    // Sysex import and the analysis of recordings; message thread only.
    // failed, when given, tells whether the file gave nothing to import.
    juce::String importSyx (const juce::File& file, bool* failed = nullptr);
    // The import as the editor starts it: the file is read and decoded on
    // the worker thread, so a large or slow file never stalls the editor;
    // the result is installed and its status text set on the message thread,
    // then finished is called (not when the processor went first). A file
    // over the size limit is refused at once with its status text.
    void importSyxAsync (const juce::File& file, std::function<void()> finished = {});
    void analyzeAudioAsync (const juce::File& file);

    // The lists the constructor builds, from a resource bundle and a folder.
    static std::vector<qx::fs::FseqData> readFactorySequences (const ResourceBundle& resources);
    static std::vector<PresetEntry> readFactoryPresets (const ResourceBundle& resources);
    // User entries carry only their name and file: the preset itself is read
    // when the program is loaded. Files that cannot be presets are left out
    // and, when unreadable is given, named there with the reason.
    // stop, when given, is asked before each file: the read ends early once
    // it says true.
    static std::vector<PresetEntry> readUserPresets (const juce::File& folder, juce::StringArray* unreadable = nullptr,
                                                     const std::function<bool()>& stop = {});

    bool wasBypassed = false;
    juce::AudioProcessorValueTreeState apvts;
    std::vector<qx::fs::VoiceData> importedVoices;
    std::atomic<bool> analyzing { false };
    std::array<std::atomic<float>, 16> opLevels {};
    std::atomic<int> activeVoices { 0 };
    std::atomic<float> fseqPosition { -1.0f };
    std::array<std::atomic<bool>, 128> keysDown {};
    std::array<std::atomic<float>, scopeSize> scopeBuffer {};
    std::atomic<int> scopeWritePos { 0 };
    std::atomic<float> cpuLoad { 0.0f };
    // The millisecond counter when the audio thread last processed a block;
    // 0 before the first and once the device stopped (releaseResources).
    std::atomic<juce::uint32> lastBlockAt { 0 };
    // What lastBlockAt and the editor's timed displays are measured by.
    MsClock clock;
    std::atomic<int> soloMode { 0 };
    std::atomic<bool> powerOn { true };
    std::atomic<bool> midiActivity { false };
    // Counts every time the edit voice is replaced whole (a preset, a
    // program, a state, an import, a bank row, a save), so the editor can
    // tell a replaced voice from its own edits.
    std::atomic<unsigned> voiceLoads { 0 };
    std::function<void()> onPresetLoaded;
    std::function<void()> onVoiceChanged;
    std::function<void()> onFseqChanged;
    std::function<void()> onStatus;
    juce::String statusMessage;
    bool statusFailure = false;
    bool statusSeen = true;
    juce::StringArray unreadablePresets;
    juce::StringPairArray lastFolders;
    juce::String presetName { "Init" };
    mutable juce::SpinLock presetNameLock;
    bool modified = false;
    qx::fs::Synth synth;
    std::vector<std::atomic<float>*> paramValues;
    TripleSlot<qx::fs::VoiceData> voiceSlot;
    TripleSlot<qx::fs::FseqData> fseqSlot;
    qx::fs::VoiceData editVoice;
    qx::fs::FseqData currentFseq;
    juce::String fseqRef;
    std::vector<qx::fs::FseqData> fseqLibrary;
    double hostSampleRate = 48000.0;
    std::vector<float> blockOutL, blockOutR;
    std::array<bool, 128> uiKeyDown {};
    std::array<bool, 128> midiKeyDown {};
    UiEventRing<UiEvent, uiEventCapacity> uiEvents;
    // Per key, a note-on in the ring whose note-off has not followed yet; a
    // slot stays free for each. Producers only, under uiPairLock.
    std::array<bool, 128> uiNoteOwed {};
    int uiNotesOwed = 0;
    std::mutex uiPairLock;
    std::vector<PresetEntry> programs;
    int currentProgram = 0;
    bool programVoice = true;
    // The part parameters as the last load or save left them, in table
    // order; a parameter moved from them marks the sound modified. Empty
    // before the first load.
    std::vector<float> savedParams;
    mutable juce::CriticalSection messageDataLock;
    WorkerThread worker { "VOREL worker" };

private:
    // How the host hears of the parameters a load sets. A program the host
    // chose itself (through its program parameter, from any thread: on
    // reopening a project Ardour chooses the saved program just before it
    // restores the state) sets them quietly: edits announced to a host then
    // would reach the parameters again after the state, over its values.
    // The host hears them with the next block instead (or, should it read
    // the state before any block, just before that). A restore tells the
    // parameters' listeners now; a choice made in the editor tells them as
    // edits, each inside a gesture of its own, as a control does.
    enum class HostNews
    {
        now,
        asEdits,
        withNextBlock
    };
    // Loads a program under the ticket drawn when it was asked for; false
    // when the index lists none or its file cannot be read.
    bool loadProgram (int index, int ticket, HostNews news);
    // A preset applied as loadPresetData says, under the given load ticket,
    // and when program is not -1 that number made current together with the
    // preset's voice.
    void applyPreset (const qx::fs::Preset& preset, int program, int ticket, HostNews news,
                      const juce::String& programFile = {});
    // The number of the program loaded from that place of the list, that
    // file; called with messageDataLock held.
    int listedNumberOf (int program, const juce::String& file) const;
    // Under messageDataLock: the number getCurrentProgram gives, kept for
    // when it cannot look (shownProgram, listedPrograms).
    int noteShownProgram() noexcept;
    // After the editor chose a program: tells the host its number (HostEdits.cpp).
    void tellHostTheProgramChanged();
    // Makes seq the current sequence and hands it over; takes messageDataLock.
    void installFseq (const qx::fs::FseqData& seq, const juce::String& ref);
    // A sequence not from the library brings its loop to the part's loop
    // parameters. Sets parameters: never with messageDataLock held.
    void takeSequenceLoop (const qx::fs::FseqData& seq, const juce::String& ref);
    // Installs what an import found and gives its status text.
    juce::String installImport (qx::fs::syx::ImportScan scan);

    // The user programs as the message thread changes them. A read of the
    // folder started before a change is older than the list and is not put
    // in place; userListEdits counts the changes (message thread).
    // listSavedUserPreset lists a file just written into the folder and
    // returns its program, or -1 when it is none of the folder's (takes
    // messageDataLock); startUserPresetScan reads the folder on the preset
    // folder thread.
    int listSavedUserPreset (const juce::File& written, const juce::String& name);
    void startUserPresetScan (bool reuse);
    std::shared_ptr<UserPresetScans> userPresetScans; // made at the first read
    int userListEdits = 0;

    // Program loads and state restores may come from the message thread and
    // from host threads, close together or at once. Each draws a ticket when
    // it starts; its voice, sequence and name, and its parameter values, are
    // taken only while no later ticket has put its own in place, so any mix
    // of loads ends as the one that started last, whole (ParameterLoad.cpp).
    using ParameterLoad = std::array<float, qx::fs::numHostParams>; // normalised; NaN leaves a parameter alone
    int drawLoadTicket() noexcept { return ++loadTickets; }
    // Under messageDataLock: whether the load of this ticket may set the
    // message-thread data (no later load has set it yet); then it counts as set.
    bool takeDataTurn (int ticket) noexcept;
    // Sets the parameters of a load in one step; a later ticket's values
    // stay in place. With news now or as edits, their listeners hear the
    // values they now hold; quietly, only what the audio thread reads
    // changes. Either way the next block tells the host every value.
    void applyParameterLoad (const ParameterLoad& values, int ticket, HostNews news);
    // Audio thread: after a load, hands the host every part parameter's
    // current value once. A VST3 host hears values set off its UI thread
    // only through the block's outgoing parameter changes, where a load's
    // values may still wait when a later restore (which tells the host
    // nothing itself) has replaced them: overwriting them here with what the
    // parameters hold after this block's host changes means the host never
    // takes back a value the instrument no longer has.
    void announceLoadedParameters() noexcept;
    // A host that reads the state after choosing a program quietly, before
    // any block told it the program's values, would save them beside values
    // of its own that are the last program's: it hears each part parameter
    // first, as edits on the thread that asks for the state, the host's UI
    // thread (HostEdits.cpp). Once a block told it, nothing is sent.
    void tellHostIfItsViewIsStale();

    juce::SpinLock hostHandlerLock;
    Steinberg::FUnknown* hostHandler = nullptr; // holds a reference; hostHandlerLock
    std::atomic<bool> hostViewStale { false };

    std::atomic<int> loadTickets { 0 };
    std::atomic<int> dataTicket { 0 };    // written under messageDataLock
    juce::SpinLock parameterLoadLock;
    int parameterTicket = 0;              // parameterLoadLock
    ParameterLoad newestParameterLoad {}; // parameterLoadLock
    std::atomic<bool> parametersToAnnounce { false };

    // The ticket of the newest load or restore whose voice, sequence and
    // reset have been handed to the audio thread: stored after them.
    std::atomic<int> landedTicket { 0 };
    // Under messageDataLock, after a load took its data turn and handed over
    // its voice, sequence and reset.
    void noteLanded (int ticket) noexcept { landedTicket.store (ticket, std::memory_order_release); }

    // What a preset sets besides its voice: its sequence (the library's, or
    // its own; ref names the library's) and the part parameters.
    struct PresetSound
    {
        const qx::fs::FseqData& seq;
        juce::String ref;
        ParameterLoad values;
    };
    PresetSound soundOf (const qx::fs::Preset& preset) const;
    // The factory programs as the audio thread plays them; the constructor
    // makes them once, before any block.
    std::vector<ReadyProgram> makeReadyPrograms();
    ProgramSwitch programSwitch; // audio thread

    // The current part parameters become the ones a later move is measured
    // from; takes messageDataLock.
    void markParamsSaved();
    // Whether a non-global part parameter moved from savedParams; called
    // with messageDataLock held.
    bool paramsMoved() const;

    // Audio thread.
    // What a block starts from (ProgramSwitch), and how many UI events it
    // takes. Read in this order: the program change waiting, the newest load
    // landed, the events; and only then the slots and the parameters, so a
    // load whose reset is among the events is in the voice, the sequence
    // and the values the block reads.
    struct BlockStart
    {
        ProgramSwitch::Start program;
        int uiEvents;
    };
    BlockStart startBlock() noexcept;
    // Everything sounding stops at once, as a load's reset makes it.
    void resetSound() noexcept;
    void applyUiEvent (const UiEvent& event, const qx::fs::VoiceData& voice) noexcept;
    void drainUiEvents (const qx::fs::VoiceData& voice, int count) noexcept;
    void handleMidi (const juce::uint8* data, int size, const qx::fs::VoiceData& voice) noexcept;
    void publishMeters (int numSamples) noexcept;

    // The parameter objects in table order, and per controller number the
    // parameter it drives (null when it reaches the engine): resolved once,
    // so no block compares ids.
    std::vector<juce::RangedAudioParameter*> tableParams;
    std::array<juce::RangedAudioParameter*, 128> ccParams {};
    int outputRow = -1;

    // The program getCurrentProgram last found, with the ticket of the load
    // or restore that had set the message-thread data then (ticket << 32 |
    // number, in one word: a program asked for counts as current until the
    // number shown is that of its load or a later one), and the length of
    // the list then, for an answer that may not wait for messageDataLock.
    std::atomic<std::uint64_t> shownProgram { 0 };
    std::atomic<int> listedPrograms { 0 };
    // One program change from ProgramRequests at a time; never taken with
    // messageDataLock held.
    juce::CriticalSection programChangeLock;

    juce::WeakReference<VORELProcessor> weakSelf;
    JUCE_DECLARE_WEAK_REFERENCEABLE (VORELProcessor)
    // Last, so its thread starts once everything it touches is built and
    // ends before any of it goes.
    ProgramRequests programRequests { [this] { completeProgramChange(); } };
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORELProcessor)
};
