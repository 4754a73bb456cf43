#include "processor/analysis/PitchTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::fs
{

namespace
{
// Costs per frame of 1/126 s, in units of normalised correlation.
constexpr double voicingThreshold = 0.45; // what a frame must correlate to count as voiced
// A small bonus per octave that a peak's lag is shorter than the longest:
// on a steady voice every multiple of the period correlates as well as the
// period itself, so of near-equal peaks the shortest is the period. (Taking
// the longest would give a third or a quarter of the pitch.)
constexpr double octaveCost = 0.01;
constexpr double octaveJumpCost = 0.45;   // per octave of pitch change from one frame to the next
constexpr double voicingChangeCost = 0.2; // for a switch between voiced and unvoiced

// Frames this far below the loudest frame are unvoiced, and so is a frame of
// (almost) digital silence.
constexpr double energyFloorDb = 50.0;
constexpr double silentRms = 1.0e-7;

constexpr int candidatesPerFrame = 6;
constexpr double weakestCandidate = 0.3;

// A voice's periods differ from one to the next (jitter, a few per cent in a
// sung vowel, more in a rough one), so a whole frame shifted by one mean
// period lines its pulses up only roughly, and its upper harmonics not at
// all: a jittered vowel scores as little as noise. Period by period, each
// period lined up with the one before it at its own lag within this share of
// the frame's period, it scores as the voice it is.
constexpr double periodSpread = 0.1;

// The voicing law: no voicing at this correlation or below, full voicing
// this much above it.
constexpr double unvoicedRho = 0.35;
constexpr double voicingSpan = 0.4;

struct Candidate
{
    double lag = 0; // working samples, between whole lags
    double rho = 0; // normalised correlation at that lag
    double strength = 0;
};

struct FrameCandidates
{
    std::vector<Candidate> voiced;
    double bestRho = 0;
    double rms = 0;
};

// Eight float sums side by side: the products of a frame's samples are far
// above float's rounding, and the sums vectorise.
double dot (const float* a, const float* b, int count) noexcept
{
    float s[8] {};
    int k = 0;
    for (; k + 8 <= count; k += 8)
        for (int j = 0; j < 8; ++j)
            s[j] += a[k + j] * b[k + j];
    double sum = 0.0;
    for (; k < count; ++k)
        sum += (double) (a[k] * b[k]);
    for (const float v : s)
        sum += (double) v;
    return sum;
}

// The normalised autocorrelation of a frame without a taper: a tapered frame
// scores the true period by where the glottal pulses happen to fall.
class Correlator
{
public:
    Correlator (int frameLength, int shortestLag, int longestLag)
        : lo (std::max (1, shortestLag - 1)), hi (std::min (frameLength - 1, longestLag + 1)), minLag (shortestLag),
          maxLag (longestLag),
          samples ((size_t) frameLength), energy ((size_t) frameLength + 1), rho ((size_t) std::max (hi + 1, 1))
    {
    }

    FrameCandidates find (const float* x)
    {
        const int n = load (x);
        FrameCandidates out;
        out.rms = std::sqrt (energy[(size_t) n] / n);
        for (int lag = lo; lag <= hi; ++lag)
        {
            const double c = dot (samples.data() + lag, samples.data(), n - lag);
            const double e1 = energy[(size_t) n] - energy[(size_t) lag];
            const double e2 = energy[(size_t) (n - lag)];
            rho[(size_t) lag] = c / std::sqrt (e1 * e2 + 1e-30);
        }

        for (int lag = std::max (minLag, lo + 1); lag <= std::min (maxLag, hi - 1); ++lag)
        {
            const double before = rho[(size_t) lag - 1], here = rho[(size_t) lag], after = rho[(size_t) lag + 1];
            out.bestRho = std::max (out.bestRho, here);
            if (! (here > before && here >= after && here > weakestCandidate))
                continue;
            // The parabola through the peak and its neighbours.
            const double curve = before - 2.0 * here + after;
            const double shift = curve < 0.0 ? std::clamp (0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
            Candidate c;
            c.lag = lag + shift;
            c.rho = std::min (1.0, here - 0.25 * (before - after) * shift);
            c.strength = c.rho + octaveCost * std::log2 ((double) maxLag / c.lag);
            out.voiced.push_back (c);
        }

        if ((int) out.voiced.size() > candidatesPerFrame)
        {
            std::partial_sort (out.voiced.begin(), out.voiced.begin() + candidatesPerFrame, out.voiced.end(),
                               [] (const Candidate& a, const Candidate& b) { return a.strength > b.strength; });
            out.voiced.resize (candidatesPerFrame);
        }
        return out;
    }

    // How periodic a voiced frame is at its lag: the normalised correlation
    // of the frame with itself one period back, taken period by period (each
    // period lined up with the one before it at the lag within periodSpread
    // of the period that fits it best). A lag the path chose may be a
    // multiple of the voice's period (the pitch an octave or a fifth low);
    // jitter adds up over the periods such a lag spans, so the period is
    // looked for among its whole fractions too.
    double periodicity (const float* x, double lag)
    {
        load (x);
        double best = 0.0;
        // Once a fraction scores full voicing, no other can score more.
        for (int m = 1; lag / m >= std::max (minLag, 1) && best < unvoicedRho + voicingSpan; ++m)
            best = std::max (best, periodicityAt (lag / m));
        return best;
    }

private:
    double periodicityAt (double period)
    {
        const int n = (int) samples.size();
        const int shortest = std::max (1, (int) std::floor (period * (1.0 - periodSpread)));
        const int longest = std::min (n - 1, (int) std::ceil (period * (1.0 + periodSpread)));
        const int length = std::max (1, (int) std::lround (period));
        double c = 0.0, e1 = 0.0, e2 = 0.0;
        for (int start = longest; start < n; start += length)
        {
            const int count = std::min (length, n - start);
            const float* here = samples.data() + start;
            const double own = energy[(size_t) (start + count)] - energy[(size_t) start];
            double bestC = 0.0, bestE = 0.0, best = -2.0;
            for (int lag = shortest; lag <= longest; ++lag)
            {
                const double cl = dot (here, here - lag, count);
                const double el = energy[(size_t) (start - lag + count)] - energy[(size_t) (start - lag)];
                if (const double r = cl / std::sqrt (own * el + 1e-30); r > best)
                {
                    best = r;
                    bestC = cl;
                    bestE = el;
                }
            }
            c += bestC;
            e1 += own;
            e2 += bestE;
        }
        return c / std::sqrt (e1 * e2 + 1e-30);
    }

    // The frame without its mean, and the running sums of its squares; the
    // frame's length.
    int load (const float* x)
    {
        const int n = (int) samples.size();
        double mean = 0.0;
        for (int k = 0; k < n; ++k)
            mean += (double) x[k];
        mean /= n;
        for (int k = 0; k < n; ++k)
        {
            samples[(size_t) k] = (float) ((double) x[k] - mean);
            energy[(size_t) k + 1] = energy[(size_t) k] + (double) samples[(size_t) k] * (double) samples[(size_t) k];
        }
        return n;
    }

    int lo, hi, minLag, maxLag;
    std::vector<float> samples;
    std::vector<double> energy, rho; // energy[k]: sum of the first k squares
};

// From a state whose last voiced lag was lastLag (0: none yet) to a frame's
// candidate (nullptr: unvoiced). The pitch after an unvoiced stretch is
// measured against the pitch before it, so that a stray correlation in a
// consonant or a decay (the ringing of a low resonance, say) cannot slip in
// as a voiced frame at some other pitch for the price of two voicing changes.
double transitionCost (bool wasVoiced, double lastLag, const Candidate* to)
{
    double cost = wasVoiced == (to != nullptr) ? 0.0 : voicingChangeCost;
    if (to != nullptr && lastLag > 0.0)
        cost += octaveJumpCost * std::abs (std::log2 (lastLag / to->lag));
    return cost;
}

float voicingOf (double rho)
{
    return (float) std::clamp ((rho - unvoicedRho) / voicingSpan, 0.0, 1.0);
}
} // namespace

std::vector<PitchFrame> trackPitch (const std::vector<float>& working, const AnalysisSetup& setup, int frameCount)
{
    std::vector<PitchFrame> track ((size_t) std::max (frameCount, 0));
    if (track.empty())
        return track;

    Correlator correlator (setup.frameLength, setup.minLag, setup.maxLag);
    std::vector<FrameCandidates> frames;
    frames.reserve (track.size());
    double loudest = 0.0;
    for (int f = 0; f < frameCount; ++f)
    {
        frames.push_back (correlator.find (working.data() + frameStart (setup, f)));
        loudest = std::max (loudest, frames.back().rms);
    }
    const double floor = std::max (silentRms, loudest * std::pow (10.0, -energyFloorDb / 20.0));
    for (auto& frame : frames)
        if (frame.rms < floor)
            frame.voiced.clear();

    // Best path by dynamic programming. State 0 is unvoiced before the first
    // voiced frame (no pitch to keep to yet), state 1 unvoiced after one,
    // state i > 1 the frame's candidate i - 2. Each state remembers the last
    // voiced lag on the best path into it.
    constexpr size_t silentStart = 0, unvoiced = 1, firstCandidate = 2;
    constexpr double never = -std::numeric_limits<double>::infinity();
    const auto candidateOf = [&frames] (size_t f, size_t state) {
        return state < firstCandidate ? nullptr : &frames[f].voiced[state - firstCandidate];
    };
    const auto strengthOf = [&frames] (size_t f, size_t state) {
        return state < firstCandidate ? voicingThreshold : frames[f].voiced[state - firstCandidate].strength;
    };
    std::vector<std::vector<double>> score (frames.size()), lastLag (frames.size());
    std::vector<std::vector<size_t>> from (frames.size());
    for (size_t f = 0; f < frames.size(); ++f)
    {
        const size_t states = frames[f].voiced.size() + firstCandidate;
        score[f].assign (states, never);
        lastLag[f].assign (states, 0.0);
        from[f].assign (states, 0);
        for (size_t s = 0; s < states; ++s)
        {
            const auto* candidate = candidateOf (f, s);
            if (f == 0)
            {
                if (s != unvoiced)
                    score[f][s] = strengthOf (f, s);
                lastLag[f][s] = candidate != nullptr ? candidate->lag : 0.0;
                continue;
            }
            for (size_t p = 0; p < score[f - 1].size(); ++p)
            {
                const bool allowed = s == silentStart ? p == silentStart : s != unvoiced || p != silentStart;
                if (! allowed || score[f - 1][p] == never)
                    continue;
                const double total = score[f - 1][p] - transitionCost (p >= firstCandidate, lastLag[f - 1][p], candidate);
                if (total > score[f][s])
                {
                    score[f][s] = total;
                    from[f][s] = p;
                }
            }
            if (score[f][s] == never)
                continue;
            score[f][s] += strengthOf (f, s);
            lastLag[f][s] = candidate != nullptr ? candidate->lag : lastLag[f - 1][from[f][s]];
        }
    }

    std::vector<size_t> path (frames.size());
    path.back() = (size_t) (std::max_element (score.back().begin(), score.back().end()) - score.back().begin());
    for (size_t f = frames.size() - 1; f > 0; --f)
        path[f - 1] = from[f][path[f]];

    float pitch = defaultPitch;
    for (size_t f = 0; f < frames.size(); ++f)
    {
        auto& out = track[f];
        if (const auto* chosen = candidateOf (f, path[f]))
        {
            pitch = (float) (setup.rate / chosen->lag);
            out.voiced = true;
            out.voicing = voicingOf (correlator.periodicity (working.data() + frameStart (setup, (int) f), chosen->lag));
        }
        else
        {
            out.voicing = std::min (0.3f, voicingOf (frames[f].bestRho));
        }
        out.pitch = pitch;
    }
    return track;
}

} // namespace qx::fs
