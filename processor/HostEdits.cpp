#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

// The SDK's headers are not written for our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor", "-Wextra-semi")
#include <pluginterfaces/vst/ivsteditcontroller.h>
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

    Steinberg::FUnknown* unknown = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (hostHandlerLock);
        unknown = hostHandler;
        if (unknown != nullptr)
            unknown->addRef();
    }
    if (unknown == nullptr)
        return;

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
    unknown->release();
}
