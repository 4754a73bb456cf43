#include "processor/analysis/Analysis.h"

#include "processor/analysis/Formants.h"
#include "processor/analysis/NoiseBands.h"
#include "processor/analysis/PitchTrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qx::fs
{

namespace
{
constexpr float sequenceFrameRate = 126.0f;
constexpr float silentDb = -200.0f;

// Well beyond any recording; keeps every derived size an int.
constexpr double maxAnalysisRate = 1.0e9;

constexpr double twoPi = 2.0 * std::numbers::pi;

std::vector<float> hammingWindow (int length)
{
    std::vector<float> w ((size_t) length);
    for (int k = 0; k < length; ++k)
        w[(size_t) k] = (float) (0.54 - 0.46 * std::cos (twoPi * k / (length - 1)));
    return w;
}

// Low-pass to the working rate's Nyquist frequency and keep every D-th
// sample. The windowed sinc is centred, so the output is not delayed.
std::vector<float> decimate (const std::vector<float>& mono, int factor)
{
    constexpr int taps = 63, centre = 31;
    const auto window = hammingWindow (taps);
    std::array<float, taps> h {};
    for (int k = 0; k < taps; ++k)
    {
        const double x = std::numbers::pi * (k - centre) / factor;
        const double sinc = k == centre ? 1.0 : std::sin (x) / x;
        h[(size_t) k] = (float) (window[(size_t) k] * sinc / factor);
    }

    const auto n = (std::ptrdiff_t) mono.size();
    std::vector<float> out (mono.size() / (size_t) factor);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto base = (std::ptrdiff_t) i * factor - centre;
        float sum = 0.0f;
        if (base >= 0 && base + taps <= n)
        {
            const float* src = mono.data() + base;
            for (int k = 0; k < taps; ++k)
                sum += h[(size_t) k] * src[k];
        }
        else
        {
            for (int k = 0; k < taps; ++k)
                if (const auto at = base + k; at >= 0 && at < n)
                    sum += h[(size_t) k] * mono[(size_t) at];
        }
        out[i] = sum;
    }
    return out;
}

// Level steps of 0.75 dB below 127, bounded to 0..127.
std::uint8_t levelFromSteps (float steps) noexcept
{
    if (! (steps > 0.0f))
        return 0;
    if (steps >= 127.0f)
        return 127;
    return (std::uint8_t) std::lround (steps);
}

// The voicing that sets a frame's voiced level: the median of the frame's
// and its neighbours'. A jittery period can cost a frame in the middle of a
// vowel so much correlation that the pitch track calls it unvoiced while the
// voice goes on as loud; its formants would drop out for 8 ms, a gap when
// played back. A voice that starts or stops keeps its course.
float steadyVoicing (const std::vector<PitchFrame>& pitches, size_t f)
{
    if (f == 0 || f + 1 >= pitches.size())
        return pitches[f].voicing;
    std::array<float, 3> three { pitches[f - 1].voicing, pitches[f].voicing, pitches[f + 1].voicing };
    std::sort (three.begin(), three.end());
    return three[1];
}

struct FrameLevels
{
    std::array<float, 8> voiced {}, noise {};
};
} // namespace

bool isAnalysableRate (double sampleRate)
{
    return sampleRate >= minAnalysisRate && sampleRate <= maxAnalysisRate;
}

AnalysisSetup analysisSetup (float sampleRate)
{
    AnalysisSetup s;
    s.decimation = std::max (1, (int) std::round (sampleRate / 16000.0f));
    s.rate = sampleRate / (float) s.decimation;
    s.frameLength = (int) (0.032 * s.rate);
    s.hop = s.rate / sequenceFrameRate;
    s.minLag = (int) (s.rate / 500.0f);
    s.maxLag = std::min (s.frameLength - 2, (int) (s.rate / 60.0f));
    // About one pole pair per kilohertz: enough for the formants and the
    // spectral tilt, too few to spend poles on single harmonics.
    s.order = (int) std::round (s.rate / 1000.0f) + 1;
    s.noiseLength = std::min (s.decimation * s.frameLength, NoiseBandMeter::fftSize);
    return s;
}

std::vector<float> toWorkingRate (const std::vector<float>& mono, const AnalysisSetup& setup)
{
    return decimate (mono, setup.decimation);
}

int frameCount (std::size_t workingLength, const AnalysisSetup& setup)
{
    if (workingLength <= (size_t) setup.frameLength + 2)
        return 0;
    return std::min (FseqData::maxFrames, (int) ((float) (workingLength - (size_t) setup.frameLength) / setup.hop));
}

std::size_t frameStart (const AnalysisSetup& setup, int frame)
{
    return (size_t) ((float) frame * setup.hop);
}

FseqData analyze (const std::vector<float>& mono, float sampleRate, const std::string& name,
                  const std::function<bool()>& stopped)
{
    FseqData seq;
    seq.name = name;
    const auto stopNow = [&] {
        if (! stopped || ! stopped())
            return false;
        seq.frames.clear();
        return true;
    };
    if (mono.size() < 2048 || ! isAnalysableRate (sampleRate) || stopNow())
        return seq;

    const auto setup = analysisSetup (sampleRate);
    const auto working = toWorkingRate (mono, setup);
    const int frames = frameCount (working.size(), setup);
    if (frames < 3 || stopNow())
        return seq;

    seq.frames.resize ((size_t) frames);
    std::vector<FrameLevels> levels ((size_t) frames);
    const auto pitches = trackPitch (working, setup, frames);
    if (stopNow())
        return seq;

    const int length = setup.frameLength;
    const auto window = hammingWindow (length);
    const auto noiseCentres = NoiseBandMeter::centres();
    NoiseBandMeter noise (sampleRate, setup.noiseLength);
    FrameModeller modeller (setup.rate, setup.order, length);
    std::vector<FrameModel> models;
    models.reserve ((size_t) frames);
    std::vector<float> x ((size_t) length);

    for (int f = 0; f < frames; ++f)
    {
        if (stopNow())
            return seq;
        const auto start = frameStart (setup, f);
        double sumSquares = 0.0;
        for (size_t k = 0; k < x.size(); ++k)
        {
            x[k] = window[k] * working[start + k];
            sumSquares += (double) x[k] * (double) x[k];
        }
        const auto rms = (float) (std::sqrt (sumSquares / length) + 1e-9);
        const auto& pitch = pitches[(size_t) f];
        models.push_back (modeller.next (x.data(), rms, steadyVoicing (pitches, (size_t) f), pitch.pitch, pitch.voiced));

        // Fully voiced frames lower their noise by 34 dB.
        auto& level = levels[(size_t) f];
        const auto noiseStart = (size_t) ((float) start * (float) setup.decimation);
        const auto power = noise.measure (mono.data(), mono.size(), noiseStart);
        const auto voicedShare = (float) (20.0 * std::log10 (std::max (1.0f - pitch.voicing, 0.02f)));
        for (size_t b = 0; b < 8; ++b)
            level.noise[b] = (float) (10.0 * std::log10 (power[b] + 1e-12)) - 24.0f + voicedShare - 6.0f;

        auto& frame = seq.frames[(size_t) f];
        frame.pitch = pitch.pitch;
        frame.nFreq = noiseCentres;
    }

    const auto formants = trackFormants (models, setup.rate);
    if (stopNow())
        return seq;
    float loudest = silentDb;
    for (size_t f = 0; f < formants.size(); ++f)
    {
        seq.frames[f].vFreq = formants[f].freq;
        levels[f].voiced = formants[f].levelDb;
        for (size_t k = 0; k < 8; ++k)
            loudest = std::max ({ loudest, levels[f].voiced[k], levels[f].noise[k] });
    }

    // The loudest value of the recording becomes 127; noise sits 6 dB lower.
    double logPitchSum = 0.0;
    int loudFrames = 0;
    for (size_t f = 0; f < seq.frames.size(); ++f)
    {
        auto& frame = seq.frames[f];
        for (size_t k = 0; k < 8; ++k)
        {
            frame.vLevel[k] = levelFromSteps ((levels[f].voiced[k] - loudest) / 0.75f + 127.0f);
            frame.nLevel[k] = levelFromSteps ((levels[f].noise[k] - loudest - 6.0f) / 0.75f + 127.0f);
        }
        if (frame.vLevel[0] >= 41)
        {
            logPitchSum += std::log2 ((double) frame.pitch);
            ++loudFrames;
        }
    }

    const double centrePitch = loudFrames > 0 ? std::exp2 (logPitchSum / loudFrames) : (double) defaultPitch;
    seq.noteAssign = (int) std::lround (12.0 * std::log2 (centrePitch / 440.0) + 69.0);
    seq.loopStart = 0;
    seq.loopEnd = 0;
    seq.loopRound = 0;
    return seq;
}

} // namespace qx::fs
