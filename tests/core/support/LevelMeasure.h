#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Level measurements on rendered audio over time: envelopes, echoes and
// reverberation decay.

namespace vorel::test
{

// RMS of consecutive windows of the given length.
inline std::vector<double> envelope (const std::vector<float>& x, std::size_t from, std::size_t window)
{
    std::vector<double> env;
    for (std::size_t start = from; start + window <= x.size(); start += window)
    {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += (double) x[i] * x[i];
        env.push_back (std::sqrt (sum / (double) window));
    }
    return env;
}

inline double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min (a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= (double) n;
    mb /= (double) n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt (aa * bb);
}

// Index of the largest |x| in [from, to).
inline std::size_t peakIndex (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    std::size_t best = from;
    for (std::size_t i = from; i < to; ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

// Reverberation time (seconds to fall 60 dB) of an impulse response, from the
// slope of its Schroeder energy decay curve between -5 and -35 dB.
inline double decayTime60 (const std::vector<float>& ir, double fs)
{
    std::vector<double> edc (ir.size());
    double tail = 0.0;
    for (std::size_t i = ir.size(); i-- > 0;)
    {
        tail += (double) ir[i] * ir[i];
        edc[i] = tail;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (std::size_t i = 0; i < edc.size(); ++i)
    {
        const double db = 10.0 * std::log10 (edc[i] / edc[0]);
        if (db > -5.0 || db < -35.0)
            continue;
        const double t = (double) i / fs;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    return -60.0 / slope;
}

} // namespace vorel::test
