#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The file side of the audio-to-sequence analysis: reading a recording
// through the framework's basic formats and turning it into a sequence with
// its status message. Meant for the worker thread: it blocks on the file and
// allocates, and touches nothing but its own data.

namespace qx::fs
{

// Only the start of a recording is analysed.
inline constexpr double analysedSeconds = 4.2;

// Headers beyond these are refused rather than trusted: a claimed rate or
// channel count decides how much is read and held in memory.
inline constexpr double maxRecordingRate = 768000.0;
inline constexpr int maxRecordingChannels = 64;

// The endings of the recordings the framework's basic formats decode in this
// build (".wav", ".bwf", ".aiff", ".aif", ".flac", ".ogg"; ".mp3" where the
// framework's MP3 reader is built in), and the same as a file
// dialog's patterns ("*.wav;*.aif;..."): the drop list and the dialog take
// exactly what the reader reads.
const juce::StringArray& recordingExtensions();
juce::String recordingPatterns();

struct Recording
{
    std::vector<float> mono;
    double sampleRate = 0.0;
};

// At most the first 4.2 s of the file, every channel averaged into one.
// Nothing when no format reads the file, when a read fails, or when its rate
// lies outside what the analysis takes (see minAnalysisRate) or the bounds
// above. problem, when given, then says why when the file was read but its
// rate or channel count is refused.
std::optional<Recording> readRecording (const juce::File& file, juce::String* problem = nullptr);

struct RecordingAnalysis
{
    FseqData fseq;       // the default sequence unless the analysis found frames
    juce::String message; // the one-line status report of the outcome
};

// Reads the file and analyses it into a sequence named after the first eight
// characters of the file's name.
RecordingAnalysis analyzeRecording (const juce::File& file);

} // namespace qx::fs
