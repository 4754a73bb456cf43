#include "processor/analysis/Formants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace qx::fs
{

namespace
{
using Complex = std::complex<double>;

constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr size_t slots = 8;

// The lowest formants, which a voice always has, are followed from frame to
// frame; the poles above them fill the remaining slots as they come.
constexpr size_t tracked = 4;

// Poles narrower than this are surely formants, poles this wide or wider
// surely not; in between they are formants to a degree.
constexpr float narrowHz = 400.0f;
constexpr float wideHz = 1200.0f;

// Costs against 1 for taking a wide pole as a formant or passing over a
// narrow one: each followed formant the frame lacks, and each octave a
// followed formant moves from one frame to the next. A narrow pole that
// turns up between the formants for up to five frames (40 ms) is passed
// over; one that stays longer is a formant.
constexpr double lostCost = 0.8;
constexpr double moveCost = 3.0;

// A pole this wide or wider is a broad hump of the envelope rather than a
// formant (a flat source's model spends a pole on the rise between two
// formants, say) whenever a narrower pole lies where the formant is expected:
// taking it then costs this much more.
constexpr float broadHz = 650.0f;
constexpr double broadCost = 1.0;

// Where each followed formant lies in men's, women's and children's vowels,
// in hertz.
constexpr std::array<std::array<float, 2>, tracked> expectedRegion { { { 150, 1200 }, { 500, 3000 }, { 1500, 4000 }, { 2500, 5000 } } };

// The cheapest assignments of each frame that the search goes on with.
constexpr size_t beam = 40;

constexpr size_t smoothingReach = 3; // frames on either side

// No voice has a resonance narrower than about 40 Hz: the losses in the
// walls of the vocal tract and through the glottis damp even a closed
// vowel's first formant that much. A narrower pole is a model fitted to a
// line, a single harmonic most often, whose envelope peak towers tens of
// decibels over the formants around it; since the loudest formant sets the
// frame's level, the real ones would drop out for that frame. Such a pole is
// widened to this bandwidth, which keeps its frequency and leaves every real
// formant (40 Hz and wider, give or take the estimate's spread) as it was.
constexpr double narrowestHz = 25.0;

// Moves every pole narrower than the narrowest formant out to that
// bandwidth; true when any moved.
bool widenPoles (std::vector<Complex>& poles, float rate)
{
    const double largest = std::exp (-std::numbers::pi * narrowestHz / rate);
    bool moved = false;
    for (auto& z : poles)
    {
        if (const double radius = std::abs (z); radius > largest)
        {
            z *= largest / radius;
            moved = true;
        }
    }
    return moved;
}

// 1 for a narrow pole, 0 for a wide one.
double formantLikeness (float bandwidth)
{
    return std::clamp ((double) (wideHz - bandwidth) / (double) (wideHz - narrowHz), 0.0, 1.0);
}

// Which candidates are the followed formants, lowest first.
struct Assignment
{
    std::array<std::uint8_t, tracked> pick {};
    std::array<float, tracked> octave {}; // log2 of each picked frequency
    size_t count = 0;
    double cost = 0; // of the frame alone
};

// Every assignment of a frame with its cost, the cheapest first, at most the
// beam's width.
std::vector<Assignment> assignmentsOf (const std::vector<FormantCandidate>& candidates)
{
    const size_t m = std::min (candidates.size(), (size_t) std::numeric_limits<std::uint8_t>::max());
    std::vector<double> likeness (m);
    std::vector<float> octaves (m);
    std::array<bool, tracked> narrowExpected {}; // a narrow pole lies in the formant's region
    for (size_t i = 0; i < m; ++i)
    {
        likeness[i] = formantLikeness (candidates[i].bandwidth);
        octaves[i] = std::log2 (candidates[i].freq);
        for (size_t k = 0; k < tracked; ++k)
            narrowExpected[k] = narrowExpected[k]
                             || (candidates[i].bandwidth < broadHz && candidates[i].freq >= expectedRegion[k][0]
                                 && candidates[i].freq <= expectedRegion[k][1]);
    }
    const auto pickCost = [&] (size_t i, size_t k) {
        const bool broad = ! (candidates[i].bandwidth < broadHz);
        return 1.0 - likeness[i] + (broad && narrowExpected[k] ? broadCost : 0.0);
    };

    std::vector<Assignment> out;
    Assignment current;
    // Candidates from `from` on are still open; passing one over costs its
    // likeness unless all followed formants are found below it.
    const auto extend = [&] (auto&& self, size_t from, double cost) -> void {
        if (current.count == tracked)
        {
            current.cost = cost;
            out.push_back (current);
            return;
        }
        double passed = 0.0;
        for (size_t i = from; i < m; ++i)
            passed += likeness[i];
        current.cost = cost + passed + lostCost * (double) (tracked - current.count);
        out.push_back (current);

        double skipped = 0.0;
        for (size_t i = from; i < m; ++i)
        {
            current.pick[current.count] = (std::uint8_t) i;
            current.octave[current.count++] = octaves[i];
            self (self, i + 1, cost + skipped + pickCost (i, current.count - 1));
            --current.count;
            skipped += likeness[i];
        }
    };
    extend (extend, 0, 0.0);

    const auto cheaper = [] (const Assignment& x, const Assignment& y) { return x.cost < y.cost; };
    if (out.size() > beam)
    {
        std::nth_element (out.begin(), out.begin() + (std::ptrdiff_t) beam, out.end(), cheaper);
        out.resize (beam);
    }
    std::sort (out.begin(), out.end(), cheaper);
    return out;
}

double moveBetween (const Assignment& from, const Assignment& to)
{
    float octaves = 0.0f;
    for (size_t k = 0; k < std::min (from.count, to.count); ++k)
        octaves += std::abs (to.octave[k] - from.octave[k]);
    return moveCost * octaves;
}

// Height of the all-pole envelope at a frequency, with the pre-emphasis
// taken out again.
float envelopeDb (const std::vector<float>& a, float freq, float rate)
{
    const double w = twoPi * (double) freq / rate;
    double ar = 0.0, ai = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
    {
        ar += (double) a[k] * std::cos (w * (double) k);
        ai -= (double) a[k] * std::sin (w * (double) k);
    }
    const double emphasis = std::abs (1.0 - preEmphasis * Complex (std::cos (w), -std::sin (w)));
    return (float) (-20.0 * std::log10 (std::hypot (ar, ai) + 1e-12) - 20.0 * std::log10 (emphasis + 1e-9));
}

// The level of a slot without a formant.
constexpr float emptyDb = -200.0f;

// Slots from `first` on have no formant: each takes a frequency a quarter
// above the one before, up to 0.48 of the rate, and no level. From there on
// (or above a pole that lies higher, up to 150 Hz below half the rate) each
// goes halfway to half the rate: the frame's slots keep rising strictly and
// never reach the Nyquist frequency.
void fillFrom (Formants& out, size_t first, float rate)
{
    for (size_t k = first; k < slots; ++k)
    {
        if (k == 0)
        {
            out.freq[k] = 500.0f;
        }
        else
        {
            const float below = out.freq[k - 1];
            const float step = std::min (1.25f * below, 0.48f * rate);
            // (A rate below 1 kHz leaves no room above 500 Hz: the slots stay there.)
            out.freq[k] = step > below ? step : std::max (below, below + 0.5f * (0.5f * rate - below));
        }
        out.levelDb[k] = emptyDb;
    }
}

// Puts a frame's slots in ascending order again once bridging and smoothing
// have moved its followed formants: a smoothed formant that crossed its
// neighbour swaps places with it, and of the slots above the followed ones
// (formant-like poles, or empty slots filled above the formants the frame
// had before bridging) a pole stays only while it lies above the last
// followed formant, the others are filled again above it.
void settleOrder (Formants& out, size_t followed, float rate)
{
    for (size_t k = 1; k < followed; ++k)
        for (size_t j = k; j > 0 && out.freq[j] < out.freq[j - 1]; --j)
        {
            std::swap (out.freq[j], out.freq[j - 1]);
            std::swap (out.levelDb[j], out.levelDb[j - 1]);
        }
    size_t kept = followed;
    for (size_t k = followed; k < slots; ++k)
        if (out.levelDb[k] != emptyDb && (kept == 0 || out.freq[k] > out.freq[kept - 1]))
        {
            out.freq[kept] = out.freq[k];
            out.levelDb[kept++] = out.levelDb[k];
        }
    fillFrom (out, kept, rate);
}

// The followed formants, then the formant-like poles above them; the
// loudest formant at the frame's level.
Formants formantsOf (const FrameModel& frame, const Assignment& chosen, float rate)
{
    std::vector<size_t> picks (chosen.pick.begin(), chosen.pick.begin() + (std::ptrdiff_t) chosen.count);
    if (chosen.count == tracked)
        for (size_t i = picks.back() + 1; i < frame.candidates.size() && picks.size() < slots; ++i)
            if (formantLikeness (frame.candidates[i].bandwidth) >= 0.5)
                picks.push_back (i);

    std::array<float, slots> level {};
    float loudest = -1.0e30f;
    for (size_t k = 0; k < picks.size(); ++k)
    {
        level[k] = envelopeDb (frame.a, frame.candidates[picks[k]].freq, rate);
        loudest = std::max (loudest, level[k]);
    }

    Formants out;
    for (size_t k = 0; k < picks.size(); ++k)
    {
        out.freq[k] = frame.candidates[picks[k]].freq;
        out.levelDb[k] = level[k] + frame.levelDb - loudest;
    }
    fillFrom (out, picks.size(), rate);
    return out;
}

// The cheapest path of assignments through frames [first, end).
std::vector<Assignment> followStretch (const std::vector<FrameModel>& frames, size_t first, size_t end)
{
    std::vector<std::vector<Assignment>> options;
    std::vector<std::vector<double>> total;
    std::vector<std::vector<size_t>> from;
    for (size_t f = first; f < end; ++f)
    {
        options.push_back (assignmentsOf (frames[f].candidates));
        const auto& now = options.back();
        total.emplace_back (now.size(), 0.0);
        from.emplace_back (now.size(), 0);
        if (f == first)
        {
            for (size_t s = 0; s < now.size(); ++s)
                total.back()[s] = now[s].cost;
            continue;
        }
        const auto& before = options[options.size() - 2];
        const auto& beforeTotal = total[total.size() - 2];
        for (size_t s = 0; s < now.size(); ++s)
        {
            double best = std::numeric_limits<double>::infinity();
            for (size_t b = 0; b < before.size(); ++b)
            {
                const double cost = beforeTotal[b] + moveBetween (before[b], now[s]);
                if (cost < best)
                {
                    best = cost;
                    from.back()[s] = b;
                }
            }
            total.back()[s] = best + now[s].cost;
        }
    }

    std::vector<Assignment> path (end - first);
    auto state = (size_t) (std::min_element (total.back().begin(), total.back().end()) - total.back().begin());
    for (size_t i = path.size(); i-- > 0;)
    {
        path[i] = options[i][state];
        state = from[i][state];
    }
    return path;
}

// How many followed formants each frame of a stretch has.
using Counts = std::vector<size_t>;

// A followed formant that a frame or two lack while the frames on either
// side have it: a pole the model merged or lost for a moment, which played
// back would be a gap of 8 or 16 ms. It is bridged from its neighbours, in
// frequency and in level against the frame's level.
constexpr size_t longestGap = 2;

Counts bridgeGaps (std::vector<Formants>& out, const std::vector<FrameModel>& frames, const std::vector<Assignment>& path,
                   size_t first)
{
    Counts counts (path.size());
    for (size_t i = 0; i < path.size(); ++i)
        counts[i] = path[i].count;
    for (size_t i = 0; i < path.size(); ++i)
    {
        for (size_t k = path[i].count; k < tracked; ++k)
        {
            size_t before = i, after = i;
            for (size_t d = 1; d <= longestGap && before == i; ++d)
                if (i >= d && path[i - d].count > k)
                    before = i - d;
            for (size_t d = 1; d <= longestGap && after == i; ++d)
                if (i + d < path.size() && path[i + d].count > k)
                    after = i + d;
            if (before == i || after == i || after - before > longestGap + 1)
                break;
            const auto t = (float) (i - before) / (float) (after - before);
            const auto& x = out[first + before];
            const auto& y = out[first + after];
            const float xLevel = x.levelDb[k] - frames[first + before].levelDb;
            const float yLevel = y.levelDb[k] - frames[first + after].levelDb;
            out[first + i].freq[k] = x.freq[k] + t * (y.freq[k] - x.freq[k]);
            out[first + i].levelDb[k] = frames[first + i].levelDb + xLevel + t * (yLevel - xLevel);
            counts[i] = k + 1;
        }
    }
    return counts;
}

// Each followed formant through a voiced stretch as the median of the seven
// frames around it: frames at 126 per second overlap by three quarters, so a
// frame's stray estimate (in noise, say) is an outlier among its neighbours,
// while a formant's glide or step keeps its course through a median. The
// frame's slots are then put in order again.
void smoothStretch (std::vector<Formants>& out, const Counts& counts, size_t first, float rate)
{
    std::vector<Formants> original (out.begin() + (std::ptrdiff_t) first, out.begin() + (std::ptrdiff_t) (first + counts.size()));
    std::vector<float> values;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        for (size_t k = 0; k < counts[i]; ++k)
        {
            values.clear();
            for (size_t j = i >= smoothingReach ? i - smoothingReach : 0; j <= std::min (counts.size() - 1, i + smoothingReach); ++j)
                if (k < counts[j])
                    values.push_back (original[j].freq[k]);
            std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() / 2), values.end());
            out[first + i].freq[k] = values[values.size() / 2];
        }
        settleOrder (out[first + i], counts[i], rate);
    }
}

// Each followed formant's level through a voiced stretch, measured from the
// frame's level, as the median of the three frames around it. A single
// frame's model can misjudge one formant's height against the others (a
// pole on a harmonic standing out, a formant pulled flat), which played back
// is a click or a gap of 8 ms; a change the voice makes lasts longer than one
// frame and passes. The frame's own level still moves every formant with
// the voice's loudness.
void steadyLevels (std::vector<Formants>& out, const std::vector<FrameModel>& frames, const Counts& counts, size_t first)
{
    const auto relative = [&] (size_t i, size_t k) { return out[first + i].levelDb[k] - frames[first + i].levelDb; };
    std::vector<std::array<float, tracked>> steady (counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t k = 0; k < counts[i]; ++k)
        {
            steady[i][k] = relative (i, k);
            if (i == 0 || i + 1 == counts.size() || k >= counts[i - 1] || k >= counts[i + 1])
                continue;
            std::array<float, 3> three { relative (i - 1, k), steady[i][k], relative (i + 1, k) };
            std::sort (three.begin(), three.end());
            steady[i][k] = three[1];
        }
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t k = 0; k < counts[i]; ++k)
            out[first + i].levelDb[k] = frames[first + i].levelDb + steady[i][k];
}
} // namespace

FrameModeller::FrameModeller (float workingRate, int predictionOrder, int frameLength)
    : rate (workingRate), order (predictionOrder), length (frameLength), harmonics (workingRate, frameLength)
{
}

FrameModel FrameModeller::next (const float* frame, float rms, float voicing, float pitch, bool voiced)
{
    const auto predicted = predictionCoefficients (frame, length, order);
    auto model = ofPredictor (voiced ? harmonics.refine (frame, pitch, predicted) : predicted);
    // Prediction from the frame's autocorrelation always has its poles inside
    // the unit circle; a fit to a few harmonics now and then does not, and a
    // pole outside would pass for the narrowest formant of all.
    if (! model.stable)
        model = ofPredictor (predicted);
    // No poles at all (the search overflowed): the last frame whose poles
    // were found stands in, or, before any, a frame without formants.
    if (! model.solved)
    {
        model = anySolved ? lastSolved : FrameModel {};
        model.stable = model.solved = false;
    }
    else
    {
        lastSolved = model;
        anySolved = true;
    }
    model.levelDb = (float) (20.0 * std::log10 ((double) rms * voicing + 1e-9));
    model.voiced = voiced;
    return model;
}

FrameModel FrameModeller::ofPredictor (const std::vector<float>& a)
{
    FrameModel model;
    model.a = a;
    auto poles = roots.solve (a);
    for (const auto& z : poles)
    {
        model.solved = model.solved && std::isfinite (z.real()) && std::isfinite (z.imag());
        model.stable = model.stable && std::abs (z) < 1.0;
    }
    if (model.solved && widenPoles (poles, rate))
        model.a = coefficientsOfRoots (poles);

    for (const auto& z : poles)
    {
        if (! (z.imag() > 0.0))
            continue;
        const auto freq = (float) (std::atan2 (z.imag(), z.real()) * rate / twoPi);
        const auto bandwidth = (float) (-std::log (std::abs (z)) * rate / std::numbers::pi);
        if (freq > 90.0f && freq < rate * 0.5f - 150.0f && bandwidth < wideHz)
            model.candidates.push_back ({ freq, bandwidth });
    }
    std::sort (model.candidates.begin(), model.candidates.end(), [] (const FormantCandidate& x, const FormantCandidate& y) {
        return x.freq != y.freq ? x.freq < y.freq : x.bandwidth < y.bandwidth;
    });
    return model;
}

std::vector<Formants> trackFormants (const std::vector<FrameModel>& frames, float rate)
{
    std::vector<Formants> out (frames.size());
    for (size_t f = 0; f < frames.size();)
    {
        if (! frames[f].voiced)
        {
            out[f] = formantsOf (frames[f], assignmentsOf (frames[f].candidates).front(), rate);
            ++f;
            continue;
        }
        auto end = f;
        while (end < frames.size() && frames[end].voiced)
            ++end;
        const auto path = followStretch (frames, f, end);
        for (size_t i = 0; i < path.size(); ++i)
            out[f + i] = formantsOf (frames[f + i], path[i], rate);
        const auto counts = bridgeGaps (out, frames, path, f);
        smoothStretch (out, counts, f, rate);
        steadyLevels (out, frames, counts, f);
        f = end;
    }
    return out;
}

Formants formantsOfPredictor (const std::vector<float>& a, float rate, float frameDb)
{
    FrameModeller modeller (rate, (int) a.size() - 1, 1);
    auto model = modeller.ofPredictor (a);
    model.levelDb = frameDb;
    return trackFormants ({ model }, rate).front();
}

Formants estimateFormants (const float* frame, int length, float rate, int order, float rms, float voicing)
{
    FrameModeller modeller (rate, order, length);
    return trackFormants ({ modeller.next (frame, rms, voicing, 0.0f, false) }, rate).front();
}

} // namespace qx::fs
