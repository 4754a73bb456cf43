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

void VORELProcessor::pushUiEvent (int type, int note, int velocity)
{
    uiEvents.push ({ type, note, velocity }); // a full ring drops the event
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
