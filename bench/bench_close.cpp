// How long closing an instance takes while its worker imports a sysex dump or
// analyses a recording: the processor's destructor asks the job to stop and
// waits for it. The close comes at several times after the job started, so
// it meets the job in each of its steps (reading, splitting, decoding,
// analysing). Target: every close at most 100 ms, on a quiet machine and
// beside a load (stress-ng --cpu 8). The files are just written, so they are
// in the page cache.
//   bench_close [rounds]   (default 5; prints the median and the longest
//                           close of the rounds per job and delay)

#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/VoiceBulk.h"
#include "processor/SysexImport.h"
#include "processor/VORELProcessor.h"
#include "tests/support/SyntheticVoice.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

Bytes voiceBulk (int index)
{
    qx::fs::VoiceData v;
    v.name = "Bank " + std::to_string (index % 10000);
    v.algorithm = index % 88;
    return qx::fs::syx::wrap (qx::fs::syx::voiceAddress, 0, 0, qx::fs::syx::writeVoiceData (v));
}

// The largest dump an import takes: as many voice bulks as fit in the limit
// (13,551 of 619 bytes).
juce::File writeDump (const juce::File& folder)
{
    Bytes all;
    for (int i = 0;; ++i)
    {
        const auto bulk = voiceBulk (i);
        if ((juce::int64) (all.size() + bulk.size()) > qx::fs::syx::maxImportBytes)
            break;
        all.insert (all.end(), bulk.begin(), bulk.end());
    }
    const auto file = folder.getChildFile ("dump.syx");
    file.replaceWithData (all.data(), all.size());
    std::printf ("dump.syx: %d bytes, %d voice bulks\n", (int) all.size(), (int) (all.size() / voiceBulk (0).size()));
    return file;
}

// The same bulks as system-exclusive events of a Standard MIDI File, as
// many as fit in the limit.
juce::File writeMidiDump (const juce::File& folder)
{
    juce::MidiMessageSequence track;
    juce::int64 size = 0;
    for (int i = 0;; ++i)
    {
        const auto bulk = voiceBulk (i);
        size += (juce::int64) bulk.size() + 5;
        if (size > qx::fs::syx::maxImportBytes - 1024)
            break;
        track.addEvent (juce::MidiMessage (bulk.data(), (int) bulk.size(), i));
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    const auto file = folder.getChildFile ("dump.mid");
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    out.flush();
    std::printf ("dump.mid: %lld bytes, %d voice bulks\n", (long long) out.getPosition(), track.getNumEvents());
    return file;
}

juce::File writeRecording (const juce::File& folder, const juce::String& name, juce::AudioFormat& format,
                           double seconds)
{
    constexpr double rate = 44100;
    const auto samples = testsignal::vowel (rate, std::min (seconds, 10.0), 140, testsignal::lowA);
    const auto file = folder.getChildFile (name);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
    const float* channels[] { samples.data(), samples.data() };
    for (double written = 0; written < seconds; written += 10.0)
        writer->writeFromFloatArrays (channels, 2, (int) samples.size());
    writer = nullptr;
    std::printf ("%s: %.1f MB\n", name.toRawUTF8(), (double) file.getSize() / (1024.0 * 1024.0));
    return file;
}

struct Job
{
    const char* what;
    std::function<void (VORELProcessor&)> start;
};

double closeMs (const Job& job, int delayMs)
{
    auto p = std::make_unique<VORELProcessor>();
    job.start (*p);
    std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));
    const auto before = std::chrono::steady_clock::now();
    p.reset();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - before).count();
}

} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vorel-bench-close", "", false);
    folder.createDirectory();

    const auto dump = writeDump (folder);
    const auto midiDump = writeMidiDump (folder);
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    const auto shortWav = writeRecording (folder, "take.wav", wav, 10.0);
    const auto shortFlac = writeRecording (folder, "take.flac", flac, 10.0);
    const auto longWav = writeRecording (folder, "long.wav", wav, 1400.0); // about 236 MB, under the 256 MB limit

    const auto analysis = [] (const juce::File& file) { return [file] (VORELProcessor& p) { p.analyzeAudioAsync (file); }; };
    const auto import = [] (const juce::File& file) { return [file] (VORELProcessor& p) { p.importSyxAsync (file); }; };
    const Job jobs[] {
        { "no job (the close itself)", [] (VORELProcessor&) {} },
        { "import of the 8 MB dump", import (dump) },
        { "import of the 8 MB MIDI file", import (midiDump) },
        { "analysis of a 10 s WAV", analysis (shortWav) },
        { "analysis of a 10 s FLAC", analysis (shortFlac) },
        { "analysis of a 236 MB WAV", analysis (longWav) },
    };
    const int delays[] { 0, 5, 10, 20, 30, 50, 80, 120, 200, 300 };

    std::printf ("\n%d rounds; close time in ms (median / longest) by delay after the job started\n", rounds);
    double worst = 0;
    for (const auto& job : jobs)
    {
        std::printf ("%-30s", job.what);
        for (const int delay : delays)
        {
            std::vector<double> times;
            for (int r = 0; r < rounds; ++r)
                times.push_back (closeMs (job, delay));
            std::sort (times.begin(), times.end());
            worst = std::max (worst, times.back());
            std::printf ("  %3d:%5.1f/%5.1f", delay, times[times.size() / 2], times.back());
        }
        std::printf ("\n");
        std::fflush (stdout);
    }
    std::printf ("\nlongest close: %.1f ms\n", worst);
    folder.deleteRecursively();
    return 0;
}
