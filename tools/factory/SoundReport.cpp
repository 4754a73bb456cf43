#include "SoundReport.h"

#include "tests/support/DemoMeasures.h"
#include "tests/support/Loudness.h"
#include "tests/support/SpectrumMeasures.h"

#include <cmath>

namespace qx::fs::factory
{

namespace
{
    constexpr std::array<double, 3> bandEdges { 200.0, 1000.0, 4000.0 };
    constexpr double outlineSeconds = 0.25;

    void measureSpectrum (const juce::AudioBuffer<float>& audio, double sampleRate, SoundReport& report)
    {
        using namespace vorel::test;
        const auto power = averagePowerSpectrum (audio);
        double total = 0;
        for (int k = 1; k < (int) power.size(); ++k)
        {
            const auto band = (size_t) (std::upper_bound (bandEdges.begin(), bandEdges.end(), binHz (k, sampleRate)) - bandEdges.begin());
            report.bandShare[band] += power[(size_t) k];
            total += power[(size_t) k];
        }
        if (total <= 0)
            return;
        report.centroidHz = spectralCentroidHz (power, sampleRate);
        for (auto& share : report.bandShare)
            share /= total;
    }
} // namespace

SoundReport describeSound (const vorel::test::DemoTake& take, double noteStepShare, double sampleRate)
{
    using namespace vorel::test;
    const auto& audio = take.audio;
    SoundReport report;
    report.loudnessLufs = integratedLoudness (audio, sampleRate);
    report.peakDb = juce::Decibels::gainToDecibels ((double) peak (audio), -200.0);
    report.limiterDb = limiterReductionDb (audio);
    report.noteStepShare = noteStepShare;
    report.pauseFloorDb = pauseFloorDb (audio, sampleRate);
    report.tailSeconds = (audio.getNumSamples() - take.releasedAt) / sampleRate;
    report.finite = allFinite (audio);
    measureSpectrum (audio, sampleRate, report);

    const int window = juce::roundToInt (outlineSeconds * sampleRate);
    for (int start = 0; start + window <= audio.getNumSamples(); start += window)
        report.outlineDb.push_back (juce::roundToInt (juce::Decibels::gainToDecibels (rms (audio, start, start + window), -99.0)));
    return report;
}

juce::String reportLine (const SoundReport& report)
{
    juce::String line;
    line << "loudness " << juce::String (report.loudnessLufs, 1) << " LUFS, peak " << juce::String (report.peakDb, 1)
         << " dBFS, limiter " << juce::String (report.limiterDb, 1) << " dB, note-start step "
         << juce::String (100.0 * report.noteStepShare, 1) << " %" << (report.finite ? "" : " NOT FINITE")
         << "\n    pause floor " << juce::roundToInt (report.pauseFloorDb) << " dBFS, tail "
         << juce::String (report.tailSeconds, 1) << " s, centroid " << juce::roundToInt (report.centroidHz) << " Hz, bands";
    for (auto share : report.bandShare)
        line << " " << juce::roundToInt (share * 100) << "%";
    line << "\n    outline";
    for (auto db : report.outlineDb)
        line << " " << db;
    return line;
}

} // namespace qx::fs::factory
