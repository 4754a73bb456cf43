#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

// Writing a voice or a sequence to a ".syx" file as one FS1R bulk-dump
// message, for the export dialogs. The result is the one-line status text for
// the status line; it names the file actually written, which always has the
// ".syx" extension whatever the dialog returned.

namespace qx::fs::syx
{

// The file an export writes for the file a dialog returned: that file when
// its name ends in ".syx" (any case), else the name as typed with ".syx"
// added ("lead.v2" writes "lead.v2.syx"). The dialogs ask before this
// replaces an existing file that the dialog itself did not warn about.
juce::File exportTarget (const juce::File& chosen);

// "Voice saved: <file>" or "Could not save <file>: <cause>". An empty path (a
// cancelled dialog) writes nothing and gives an empty text.
// failed, when given, tells whether the write failed.
juce::String exportVoice (const VoiceData& voice, const juce::File& chosen, bool* failed = nullptr);

// "Fseq saved: <file>", or "Could not save <file>: <cause>" (also when the
// sequence has no frames). An empty path gives an empty text.
juce::String exportFseq (const FseqData& seq, const juce::File& chosen, bool* failed = nullptr);

} // namespace qx::fs::syx
