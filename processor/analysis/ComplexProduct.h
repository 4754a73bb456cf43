#pragma once

#include <complex>

namespace qx::fs
{

// The plain product of two complex numbers. std::complex's operator* guards
// against infinities through a library call, which the inner loops of the
// root search and the transform would pay on every step; their values are
// finite.
inline std::complex<double> complexProduct (std::complex<double> a, std::complex<double> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

} // namespace qx::fs
