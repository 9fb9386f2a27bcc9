#!/usr/bin/env python3
"""Reference integral over the unit square for tests/numeric/vesk2w_test.cc:
the peaked density 1/((x - 0.3)^2 + (y - 0.6)^2 + 0.01), by mpmath's
tanh-sinh quadrature split at the peak, to 20 digits."""
import mpmath

mpmath.mp.dps = 30


def peak(x, y):
    return 1 / ((x - mpmath.mpf("0.3")) ** 2 + (y - mpmath.mpf("0.6")) ** 2 + mpmath.mpf("0.01"))


value = mpmath.quad(peak, [0, mpmath.mpf("0.3"), 1], [0, mpmath.mpf("0.6"), 1])
print("// integral of the peak over the unit square")
print("constexpr double peak_integral = %s;" % mpmath.nstr(value, 20))
