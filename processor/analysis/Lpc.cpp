#include "processor/analysis/Lpc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::fs
{

using Complex = std::complex<double>;

bool allFinite (const std::vector<Complex>& roots)
{
    return std::all_of (roots.begin(), roots.end(), [] (const Complex& z) { return std::isfinite (z.real()) && std::isfinite (z.imag()); });
}

std::vector<float> predictionCoefficients (const float* frame, int length, int order)
{
    std::vector<double> y ((size_t) std::max (length, 0));
    for (int k = 0; k < length; ++k)
        y[(size_t) k] = k == 0 ? (double) frame[0] : (double) frame[k] - preEmphasis * (double) frame[k - 1];

    std::vector<double> R ((size_t) order + 1, 0.0);
    for (int l = 0; l <= order && l < length; ++l)
    {
        double sum = 0.0;
        for (int k = l; k < length; ++k)
            sum += y[(size_t) k] * y[(size_t) (k - l)];
        R[(size_t) l] = sum;
    }
    // A touch of white noise keeps the recursion stable on silent or
    // perfectly predictable frames.
    R[0] = R[0] * 1.000000001 + 1e-12;

    std::vector<double> a ((size_t) order + 1, 0.0), prev ((size_t) order + 1, 0.0);
    a[0] = 1.0;
    double error = R[0];
    for (int i = 1; i <= order; ++i)
    {
        double acc = R[(size_t) i];
        for (int j = 1; j < i; ++j)
            acc += a[(size_t) j] * R[(size_t) (i - j)];
        const double k = -acc / error;
        // A frame of huge or non-finite samples: the coefficients so far are
        // all the recursion can give.
        if (! std::isfinite (k))
            break;

        prev = a;
        for (int j = 1; j < i; ++j)
            a[(size_t) j] = prev[(size_t) j] + k * prev[(size_t) (i - j)];
        a[(size_t) i] = k;
        error *= 1.0 - k * k;
        if (! (error > 0.0))
            break;
    }

    return { a.begin(), a.end() };
}

RootFinder::Outcome RootFinder::iterate (int maxSweeps)
{
    // The complex arithmetic is written out: std::complex's product and
    // quotient guard against infinities through library calls, which this
    // innermost loop would pay on every step. A step that overflows gives a
    // non-finite correction, which ends the search as failed: NaN slips
    // through every ordered comparison, so each test below is written to
    // fail on it.
    const int p = (int) re.size();
    for (int sweep = 0; sweep < maxSweeps; ++sweep)
    {
        double largest = 0.0; // squared magnitude of the largest correction
        for (int j = 0; j < p; ++j)
        {
            const double zr = re[(size_t) j], zi = im[(size_t) j];
            // The product of the differences to the other roots and Horner's
            // rule run side by side: two independent chains of products.
            double dr = 1.0, di = 0.0, vr = 1.0, vi = 0.0;
            for (int m = 0, coefficient = 1; m < p; ++m)
            {
                if (m == j)
                    continue;
                const double er = zr - re[(size_t) m], ei = zi - im[(size_t) m];
                const double nr = dr * er - di * ei;
                di = dr * ei + di * er;
                dr = nr;
                const double hr = vr * zr - vi * zi + c[(size_t) coefficient];
                vi = vr * zi + vi * zr;
                vr = hr;
                ++coefficient;
            }
            const double hr = vr * zr - vi * zi + c[(size_t) p];
            vi = vr * zi + vi * zr;
            vr = hr;

            if (std::abs (dr) < 1e-300 && std::abs (di) < 1e-300)
            {
                dr = 1e-12;
                di = 0.0;
            }
            const double scale = 1.0 / (dr * dr + di * di);
            const double cr = (vr * dr + vi * di) * scale, ci = (vi * dr - vr * di) * scale;
            const double size = cr * cr + ci * ci;
            if (! std::isfinite (size))
                return Outcome::overflowed;
            re[(size_t) j] = zr - cr;
            im[(size_t) j] = zi - ci;
            if (size > largest)
                largest = size;
        }
        if (largest < 1e-20)
            return Outcome::settled;
    }
    return Outcome::unsettled;
}

const std::vector<Complex>& RootFinder::solve (const std::vector<float>& a)
{
    const auto p = a.size() > 1 ? a.size() - 1 : 0;
    c.assign (a.begin(), a.end());
    if (p != re.size())
        warm = false;
    re.resize (p);
    im.resize (p);
    roots.resize (p);
    if (p == 0)
        return roots;

    // z^p: a silent frame. Every root is 0, where the iteration would
    // crawl towards the multiple root through all its sweeps.
    if (std::all_of (c.begin() + 1, c.end(), [] (double x) { return x == 0.0; }))
    {
        std::fill (roots.begin(), roots.end(), Complex {});
        warm = false;
        return roots;
    }

    auto outcome = warm ? iterate (50) : Outcome::unsettled;
    if (outcome != Outcome::settled)
    {
        // Starting points on a spiral, none of them real or symmetric, so
        // that conjugate roots can separate.
        Complex power (1.0, 0.0);
        for (size_t j = 0; j < p; ++j)
        {
            re[j] = 0.9 * power.real();
            im[j] = 0.9 * power.imag();
            power = Complex (power.real() * 0.4 - power.imag() * 0.9, power.real() * 0.9 + power.imag() * 0.4);
        }
        outcome = iterate (300);
    }
    // A search that overflowed has no roots to give: the caller sees roots
    // that are not all finite. Only roots that settled seed the next frame's
    // search.
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    for (size_t j = 0; j < p; ++j)
        roots[j] = outcome == Outcome::overflowed ? Complex (nan, nan) : Complex (re[j], im[j]);
    warm = outcome == Outcome::settled && allFinite (roots);
    return roots;
}

std::vector<float> coefficientsOfRoots (const std::vector<Complex>& roots)
{
    std::vector<Complex> c { 1.0 };
    for (const auto& z : roots)
    {
        c.push_back (0.0);
        for (size_t k = c.size() - 1; k > 0; --k)
            c[k] -= z * c[k - 1];
    }
    std::vector<float> a (c.size());
    for (size_t k = 0; k < c.size(); ++k)
        a[k] = (float) c[k].real();
    return a;
}

std::vector<Complex> polynomialRoots (const std::vector<float>& a)
{
    RootFinder finder;
    return finder.solve (a);
}

} // namespace qx::fs
