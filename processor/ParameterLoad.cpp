#include "processor/VORELProcessor.h"

#include <cmath>

bool VORELProcessor::takeDataTurn (int ticket) noexcept
{
    if (ticket < dataTicket)
        return false;
    dataTicket = ticket;
    return true;
}

void VORELProcessor::applyParameterLoad (const ParameterLoad& values, int ticket, HostNews news)
{
    // Sets the newest load's values; returns the ticket of that load. Only
    // the values change under the lock: setting a value calls no listener,
    // so no host or editor code runs while it is held.
    const auto setNewest = [this, &values, ticket] {
        const juce::SpinLock::ScopedLockType lock (parameterLoadLock);
        if (ticket >= parameterTicket)
        {
            parameterTicket = ticket;
            newestParameterLoad = values;
        }
        // An earlier load that finishes after a later one (or a restore whose
        // parameter state set its values unordered) puts the later values
        // back, so the last load's values are the ones that stay.
        for (size_t i = 0; i < newestParameterLoad.size(); ++i)
            if (! std::isnan (newestParameterLoad[i]))
            {
                auto& param = *tableParams[i];
                param.setValue (newestParameterLoad[i]);
                // What the audio thread reads (the parameter state's copy of
                // the value), set here too for a load no listener hears of.
                paramValues[i]->store (param.convertFrom0to1 (param.getValue()));
            }
        return parameterTicket;
    };

    if (news == HostNews::withNextBlock)
    {
        setNewest();
        hostViewStale.store (true);
        parametersToAnnounce.store (true);
        return;
    }

    // Each listener hears the value the parameter holds when it is told. A
    // listener keeps what it heard last, so when another load set values
    // while these were told, they are told again until no load came between.
    for (int seen = setNewest();;)
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            if (std::isnan (values[i]))
                continue;
            auto& param = *tableParams[i];
            // An edit as a control makes it, between a begin and an end as
            // VST3 asks: a host that records automation takes it as one touch.
            if (news == HostNews::asEdits)
                param.beginChangeGesture();
            param.sendValueChangedMessageToListeners (param.getValue());
            if (news == HostNews::asEdits)
                param.endChangeGesture();
        }

        const juce::SpinLock::ScopedLockType lock (parameterLoadLock);
        if (parameterTicket == seen)
            break;
        seen = parameterTicket;
    }

    parametersToAnnounce.store (true);
}

void VORELProcessor::announceLoadedParameters() noexcept
{
    if (! parametersToAnnounce.exchange (false))
        return;
    // The host hears them now: it need not hear them again as edits.
    hostViewStale.store (false);
    for (auto* param : tableParams)
        param->sendValueChangedMessageToListeners (param->getValue());
}
