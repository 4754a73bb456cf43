#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

// The value texts of the field tables that turn a stored value into what it
// sounds as. Each reads the engine's own law, so the text names what plays.

namespace qx::fs::ui
{

// Voiced Fine: the plain step in fixed mode; in ratio mode "+5 %", up to
// "+127 %", as the engine plays it.
juce::String voicedFineText (const qx::fs::VoicedOp& op, int v);

// Voiced BW / Reso: on frmt the step and the formant width ("40  99 Hz"); on
// the other forms the harmonic the res group sits on ("h5").
juce::String bwResText (const qx::fs::VoicedOp& op, int v);

// "Tr1" to "Tr8".
juce::String fseqTrackText (int v);

// The centre of a noise band in normal mode: "440 Hz", "3.52 kHz".
juce::String noiseCentreText (const qx::fs::UnvoicedOp& op);

// The filter cutoff: "556 Hz", "1.1 kHz".
juce::String cutoffText (int v);

// An LFO speed on a scale of 0..fullScale: "0.68 Hz".
juce::String lfoSpeedText (int v, int fullScale);

// The carrier level correction: "0 dB", then "-1.5" ... "-22.5".
juce::String carrierCorrectionText (int v);

} // namespace qx::fs::ui
