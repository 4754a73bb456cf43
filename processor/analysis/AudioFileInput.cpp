#include "processor/analysis/AudioFileInput.h"

#include "processor/analysis/Analysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace qx::fs
{

namespace
{
// Samples per channel per read: keeps the multichannel buffer small whatever
// the channel count.
constexpr int readBlock = 8192;

// A header may claim more audio than the file holds, and the framework's
// readers make up the missing part as silence. A format that can map the
// file (WAV, AIFF) tells how many frames are really there; for the others
// the claim stands.
juce::int64 framesInFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));
        if (mapped == nullptr)
            break;
        return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
    }
    return std::numeric_limits<juce::int64>::max();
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

std::optional<Recording> readRecording (const juce::File& file, juce::String* problem)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return std::nullopt;

    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    if (! (rate >= minAnalysisRate && rate <= maxRecordingRate))
    {
        if (problem != nullptr)
            *problem = "its sample rate of " + juce::String (rate, 0) + " Hz is not taken (accepted: "
                       + juce::String (minAnalysisRate, 0) + " to " + juce::String (maxRecordingRate, 0) + " Hz)";
        return std::nullopt;
    }
    if (channels < 1 || channels > maxRecordingChannels)
    {
        if (problem != nullptr)
            *problem = "it has " + juce::String (channels) + " channels (accepted: 1 to "
                       + juce::String (maxRecordingChannels) + ")";
        return std::nullopt;
    }

    const auto wanted = (juce::int64) (rate * analysedSeconds);
    const auto count = std::clamp<juce::int64> (std::min (reader->lengthInSamples, framesInFile (formats, file)), 0, wanted);

    Recording recording;
    recording.sampleRate = rate;
    recording.mono.assign ((size_t) count, 0.0f);

    juce::AudioBuffer<float> block (channels, readBlock);
    for (juce::int64 pos = 0; pos < count; pos += readBlock)
    {
        const int todo = (int) std::min<juce::int64> (readBlock, count - pos);
        if (! reader->read (block.getArrayOfWritePointers(), channels, pos, todo))
            return std::nullopt;

        float* mono = recording.mono.data() + pos;
        for (int c = 0; c < channels; ++c)
        {
            const float* src = block.getReadPointer (c);
            for (int i = 0; i < todo; ++i)
                mono[i] += src[i] / (float) channels;
        }
    }
    return recording;
}

RecordingAnalysis analyzeRecording (const juce::File& file)
{
    RecordingAnalysis result;
    juce::String problem;
    const auto recording = readRecording (file, &problem);
    if (! recording)
    {
        result.message = problem.isNotEmpty() ? "Cannot analyze " + file.getFileName() + ": " + problem
                                              : "Unsupported audio file: " + file.getFileName();
        return result;
    }

    const auto name = file.getFileNameWithoutExtension().substring (0, 8).toStdString();
    auto fseq = analyze (recording->mono, (float) recording->sampleRate, name);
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
