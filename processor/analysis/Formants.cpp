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

// The cheapest assignments of each frame that the search goes on with.
constexpr size_t beam = 40;

constexpr size_t smoothingReach = 3; // frames on either side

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
    for (size_t i = 0; i < m; ++i)
    {
        likeness[i] = formantLikeness (candidates[i].bandwidth);
        octaves[i] = std::log2 (candidates[i].freq);
    }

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
            self (self, i + 1, cost + skipped + 1.0 - likeness[i]);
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

// Slots from `first` on have no formant: each takes a frequency above the
// one before and no level.
void fillFrom (Formants& out, size_t first, float rate)
{
    for (size_t k = first; k < slots; ++k)
    {
        out.freq[k] = k == 0 ? 500.0f : std::min (1.25f * out.freq[k - 1], 0.48f * rate);
        out.levelDb[k] = -200.0f;
    }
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

// Each followed formant through a voiced stretch as the median of the seven
// frames around it: frames at 126 per second overlap by three quarters, so a
// frame's stray estimate (in noise, say) is an outlier among its neighbours,
// while a formant's glide or step keeps its course through a median.
void smoothStretch (std::vector<Formants>& out, const std::vector<Assignment>& path, size_t first, float rate)
{
    std::vector<Formants> original (out.begin() + (std::ptrdiff_t) first, out.begin() + (std::ptrdiff_t) (first + path.size()));
    std::vector<float> values;
    for (size_t i = 0; i < path.size(); ++i)
    {
        for (size_t k = 0; k < path[i].count; ++k)
        {
            values.clear();
            for (size_t j = i >= smoothingReach ? i - smoothingReach : 0; j <= std::min (path.size() - 1, i + smoothingReach); ++j)
                if (k < path[j].count)
                    values.push_back (original[j].freq[k]);
            std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() / 2), values.end());
            out[first + i].freq[k] = values[values.size() / 2];
        }
        if (path[i].count < tracked)
            fillFrom (out[first + i], path[i].count, rate);
    }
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
    model.levelDb = (float) (20.0 * std::log10 ((double) rms * voicing + 1e-9));
    model.voiced = voiced;
    return model;
}

FrameModel FrameModeller::ofPredictor (const std::vector<float>& a)
{
    FrameModel model;
    model.a = a;
    for (const auto& z : roots.solve (a))
    {
        model.stable = model.stable && std::abs (z) < 1.0;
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
        smoothStretch (out, path, f, rate);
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
