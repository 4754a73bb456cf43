#include "processor/VORELProcessor.h"

#include "core/model/VoiceRanges.h"

void VORELProcessor::publishVoice()
{
    // The edit voice keeps what was read or typed; the engine gets every
    // operand within its range, so no stored value can overflow its sums.
    const juce::ScopedLock lock (messageDataLock);
    voiceSlot.publish (qx::fs::withOperandsInRange (editVoice));
}

void VORELProcessor::commitVoiceEdit()
{
    {
        const juce::ScopedLock lock (messageDataLock);
        publishVoice();
        modified = true;
    }
    notifyUi (onVoiceChanged);
}

void VORELProcessor::pushUiEvent (int type, int note, int velocity, int ticket)
{
    // Every note-on in the ring keeps a slot free for its note-off: a note
    // that went in can always be ended. A full ring drops the event.
    const std::lock_guard<std::mutex> lock (uiPairLock);
    const UiEvent event { type, note, velocity, ticket };
    bool& owed = uiNoteOwed[(size_t) (note & 127)];
    switch (type)
    {
        case UiEvent::noteOn:
            if (owed)
                uiEvents.push (event, uiNotesOwed);
            else if (uiEvents.push (event, uiNotesOwed + 1))
            {
                owed = true;
                ++uiNotesOwed;
            }
            return;
        case UiEvent::noteOff:
            // Without its note-on in the ring (dropped, or ended by a reset)
            // there is nothing to end. Its own slot was kept: it always fits.
            if (owed && uiEvents.push (event, uiNotesOwed - 1))
            {
                owed = false;
                --uiNotesOwed;
            }
            return;
        case UiEvent::reset:
            // It ends every note before it: none of their note-offs is owed.
            if (uiEvents.push (event))
            {
                uiNoteOwed.fill (false);
                uiNotesOwed = 0;
            }
            return;
        default:
            uiEvents.push (event, uiNotesOwed);
            return;
    }
}

bool VORELProcessor::isAudioRunning() const
{
    const auto last = lastBlockAt.load (std::memory_order_relaxed);
    return last != 0 && clock.now() - last <= audioRestMs;
}

void VORELProcessor::notifyUi (std::function<void()>& callback)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return;

    if (messages->isThisTheMessageThread())
    {
        if (callback)
            callback();
        return;
    }

    // Only the message thread touches the callbacks: the editor may replace or
    // empty them before this arrives, or the processor may be gone by then.
    juce::MessageManager::callAsync ([self = weakSelf, target = &callback] {
        if (self.get() != nullptr && *target)
            (*target)();
    });
}
