#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// The file side of the audio-to-sequence analysis: reading a recording
// through the framework's basic formats and turning it into a sequence with
// its status message. Meant for the worker thread: it reads the file and
// allocates, and touches nothing but its own data.

namespace qx::fs
{

// Only the start of a recording is analysed.
inline constexpr double analysedSeconds = 4.2;

// Headers beyond these are refused rather than trusted: a claimed rate or
// channel count decides how much is read and held in memory.
inline constexpr double maxRecordingRate = 768000.0;
inline constexpr int maxRecordingChannels = 64;

// The largest recording read. Only its start is analysed, but people drop
// whole takes: 256 MB holds 15 minutes of 48 kHz 24-bit stereo, 7 of
// 96 kHz, hours of MP3. The file is read whole into memory, since a FIFO or
// a device must not reach the framework's readers.
inline constexpr juce::int64 maxRecordingBytes = 256 * 1024 * 1024;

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
// Only a regular file of at most maxRecordingBytes is read
// (readRegularFile), whole, and decoded from memory. Nothing when the file
// is not read, when no format reads it, when a read fails, or when its rate
// lies outside what the analysis takes (see minAnalysisRate) or the bounds
// above. problem, when given, then holds the status line that says why:
// "Could not read take.wav: not a regular file (a FIFO)" (any reason of
// readRegularFile), the refusal of a file over the size limit, or "Cannot
// analyze take.wav: " and the refused rate or channel count; it stays empty
// when no format reads the file. `stopped` ends the file's read and its
// decoding early, with nothing (the worker's owner is going).
std::optional<Recording> readRecording (const juce::File& file, juce::String* problem = nullptr,
                                       const std::function<bool()>& stopped = {});

struct RecordingAnalysis
{
    FseqData fseq;       // the default sequence unless the analysis found frames
    juce::String message; // the one-line status report of the outcome
};

// Reads the file and analyses it into a sequence named after the first eight
// characters of the file's name. A file no format reads gives "Unsupported
// audio file: " and its name, any other failure the problem readRecording
// names. `stopped` ends the read and the analysis early; what they give
// then is not to be used.
RecordingAnalysis analyzeRecording (const juce::File& file, const std::function<bool()>& stopped = {});

} // namespace qx::fs
