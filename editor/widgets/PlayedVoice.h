#pragma once

#include "core/model/VoiceRanges.h"
#include "processor/VORELProcessor.h"

namespace qx::fs::ui
{

// Runs read on the edit voice as the engine plays it: the copy with every
// operand in its range (withOperandsInRange, the one bound the processor
// applies when it hands the voice over). What fields, texts, curves and the
// spectrum show, so that a value stored out of range (a hand-edited preset)
// reads as the value that sounds.
template <typename Read>
auto readPlayedVoice (const VORELProcessor& proc, Read&& read)
{
    const auto played = proc.readEditVoice ([] (const qx::fs::VoiceData& v) { return qx::fs::withOperandsInRange (v); });
    return read (static_cast<const qx::fs::VoiceData&> (played));
}

} // namespace qx::fs::ui
