#include "processor/analysis/AudioFileInput.h"

#include "core/model/RegularFileRead.h"
#include "processor/analysis/Analysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <memory>

namespace qx::fs
{

namespace
{
// Samples per channel per read: keeps the multichannel buffer small whatever
// the channel count.
constexpr int readBlock = 8192;

// The recording's bytes as the framework's readers take them, with a count of
// what they asked of it and what it had.
class RecordingStream final : public juce::MemoryInputStream
{
public:
    explicit RecordingStream (const juce::MemoryBlock& bytes) : juce::MemoryInputStream (bytes, false) {}

    int read (void* destination, int wanted) override
    {
        const int got = juce::MemoryInputStream::read (destination, wanted);
        asked += std::max (wanted, 0);
        had += got;
        return got;
    }

    juce::int64 asked = 0;
    juce::int64 had = 0;
};

// A header may claim more audio than the file holds, and the framework's
// readers make up the missing part as silence. The readers of WAV and AIFF
// copy the samples' bytes straight from the stream, so what the stream had
// of what they asked tells how many frames are really there; for the other
// formats the claim stands.
bool readsSamplesAsBytes (const juce::AudioFormat& format)
{
    return dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr
           || dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr;
}

// The channel count the file's header gives. WAV and AIFF store it in 16
// bits, which the framework's readers take as a signed number: a count of
// 32768 to 65535 arrives as a huge unsigned value (65535 as 2^32 - 1).
juce::int64 claimedChannels (const juce::AudioFormatReader& reader, bool samplesAsBytes)
{
    const auto count = (juce::int64) reader.numChannels;
    const juce::int64 signExtended = 0xffff8000;
    return samplesAsBytes && count >= signExtended ? count & 0xffff : count;
}

struct OpenedRecording
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    RecordingStream* stream = nullptr; // owned by the reader
    bool samplesAsBytes = false;
};

// As the framework's format manager opens a file, a format claiming it by
// its ending after the other, but on the bytes already read.
OpenedRecording openRecording (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        auto stream = std::make_unique<RecordingStream> (bytes);
        auto* const counted = stream.get();
        if (std::unique_ptr<juce::AudioFormatReader> reader { format->createReaderFor (stream.release(), true) })
            return { std::move (reader), counted, readsSamplesAsBytes (*format) };
    }
    return {};
}

juce::String refusal (const juce::File& file, const RegularFileRead& read)
{
    if (read.tooLarge)
        return file.getFileName() + " is too large to analyze (over " + juce::String (maxRecordingBytes >> 20)
               + " MB): only its first " + juce::String (analysedSeconds, 1) + " seconds are analysed, so an excerpt will do";
    return "Could not read " + file.getFileName() + ": " + read.problem;
}
} // namespace

const juce::StringArray& recordingExtensions()
{
    static const juce::StringArray endings = [] {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        juce::StringArray all;
        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
            all.addArray (formats.getKnownFormat (i)->getFileExtensions());
        all.removeDuplicates (true);
        return all;
    }();
    return endings;
}

juce::String recordingPatterns()
{
    juce::StringArray patterns;
    for (const auto& ending : recordingExtensions())
        patterns.add ("*" + ending);
    return patterns.joinIntoString (";");
}

std::optional<Recording> readRecording (const juce::File& file, juce::String* problem,
                                       const std::function<bool()>& stopped)
{
    // Only a regular file is read, and at most maxRecordingBytes of it: a
    // FIFO dropped as a recording would block the analysis (and a closing
    // instance waiting for it) until some writer came, and /dev/zero never
    // ends. The framework's readers then decode from memory.
    const auto read = readRegularFile (file, maxRecordingBytes, maxRecordingBytes + 1, false, stopped);
    if (read.problem.isNotEmpty())
    {
        if (problem != nullptr)
            *problem = refusal (file, read);
        return std::nullopt;
    }

    const auto opened = openRecording (file, read.bytes);
    auto* const reader = opened.reader.get();
    if (reader == nullptr)
        return std::nullopt;

    const double rate = reader->sampleRate;
    const auto claimed = claimedChannels (*reader, opened.samplesAsBytes);
    const auto cannot = [&] (const juce::String& why) {
        if (problem != nullptr)
            *problem = "Cannot analyze " + file.getFileName() + ": " + why;
        return std::nullopt;
    };
    if (! (rate >= minAnalysisRate && rate <= maxRecordingRate))
        return cannot ("its sample rate of " + juce::String (rate, 0) + " Hz is not taken (accepted: "
                       + juce::String (minAnalysisRate, 0) + " to " + juce::String (maxRecordingRate, 0) + " Hz)");
    if (claimed < 1 || claimed > maxRecordingChannels)
        return cannot ("it has " + juce::String (claimed) + " channels (accepted: 1 to "
                       + juce::String (maxRecordingChannels) + ")");
    const int channels = (int) claimed;

    const auto wanted = (juce::int64) (rate * analysedSeconds);
    const auto count = std::clamp<juce::int64> (reader->lengthInSamples, 0, wanted);

    Recording recording;
    recording.sampleRate = rate;
    recording.mono.assign ((size_t) count, 0.0f);

    juce::AudioBuffer<float> block (channels, readBlock);
    for (juce::int64 pos = 0; pos < count; pos += readBlock)
    {
        if (stopped && stopped())
            return std::nullopt;
        const int todo = (int) std::min<juce::int64> (readBlock, count - pos);
        opened.stream->asked = opened.stream->had = 0;
        if (! reader->read (block.getArrayOfWritePointers(), channels, pos, todo))
            return std::nullopt;
        const bool cut = opened.samplesAsBytes && opened.stream->had < opened.stream->asked;
        const int real = cut ? (int) (todo * opened.stream->had / opened.stream->asked) : todo;

        float* mono = recording.mono.data() + pos;
        for (int c = 0; c < channels; ++c)
        {
            const float* src = block.getReadPointer (c);
            for (int i = 0; i < real; ++i)
                mono[i] += src[i] / (float) channels;
        }
        if (cut)
        {
            recording.mono.resize ((size_t) (pos + real));
            break;
        }
    }
    return recording;
}

RecordingAnalysis analyzeRecording (const juce::File& file, const std::function<bool()>& stopped)
{
    RecordingAnalysis result;
    juce::String problem;
    const auto recording = readRecording (file, &problem, stopped);
    if (! recording)
    {
        result.message = problem.isNotEmpty() ? problem : "Unsupported audio file: " + file.getFileName();
        return result;
    }

    const auto name = file.getFileNameWithoutExtension().substring (0, 8).toStdString();
    auto fseq = analyze (recording->mono, (float) recording->sampleRate, name, stopped);
    if (fseq.frames.empty())
    {
        result.message = "The recording is too short to analyze";
        return result;
    }

    result.message = "Fseq from " + file.getFileName() + ": " + juce::String ((int) fseq.frames.size()) + " frames";
    result.fseq = std::move (fseq);
    return result;
}

} // namespace qx::fs
