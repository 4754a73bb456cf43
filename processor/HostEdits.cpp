#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

// The SDK's headers are not written for our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor", "-Wextra-semi")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <utility>

namespace
{

// The id the VST3 wrapper gives a parameter: the hash of its id, with the
// top bit cleared (the wrapper's default, for hosts that take ids as signed).
Steinberg::Vst::ParamID vst3IdOf (const juce::String& id)
{
    return (Steinberg::Vst::ParamID) id.hashCode() & 0x7fffffffu;
}

// The id of the wrapper's one program list: that of its program parameter.
constexpr Steinberg::Vst::ProgramListID wrapperProgramListId = 0x70727374; // 'prst'

// The host's handler, kept alive for as long as the result lives.
Steinberg::IPtr<Steinberg::FUnknown> heldHandler (juce::SpinLock& lock, Steinberg::FUnknown* const& handler)
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return handler;
}

} // namespace

void VORELProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    if (handler != nullptr)
        handler->addRef();
    Steinberg::FUnknown* previous = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (hostHandlerLock);
        previous = std::exchange (hostHandler, handler);
    }
    if (previous != nullptr)
        previous->release();
}

void VORELProcessor::tellHostIfItsViewIsStale()
{
    if (! hostViewStale.exchange (false))
        return;

    const auto unknown = heldHandler (hostHandlerLock, hostHandler);
    if (Steinberg::FUnknownPtr<Steinberg::Vst::IComponentHandler> handler (unknown); handler != nullptr)
    {
        const auto& rows = qx::fs::hostParams();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].global)
                continue;
            const auto id = vst3IdOf (rows[i].id);
            handler->beginEdit (id);
            handler->performEdit (id, tableParams[i]->getValue());
            handler->endEdit (id);
        }
    }
}

void VORELProcessor::tellHostTheProgramChanged()
{
    // The VST3 wrapper moves its program parameter to the new number (an
    // edit inside a gesture of its own) and asks the host to read every
    // parameter again.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));

    // Ardour takes no edit of a program parameter for a program change: its
    // preset display follows only the notice that the program list changed,
    // which the wrapper never gives. It then reads the program parameter.
    const auto unknown = heldHandler (hostHandlerLock, hostHandler);
    if (Steinberg::FUnknownPtr<Steinberg::Vst::IUnitHandler> units (unknown); units != nullptr)
        units->notifyProgramListChange (wrapperProgramListId, getCurrentProgram());
}
