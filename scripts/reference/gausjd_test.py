#!/usr/bin/env python3
# Reference values for tests/numeric/gausjd_test.cc: the exact integrals the
# quadratures are checked against, the single-precision nodes and first weight
# of the stepping rule, and the evaluation counts of the uniform subdivision.
# int_{-1/2}^{2} (x^15 - 3x^7 + 2) dx exactly (fractions); e - 1, ln 2, pi/2 at
# 30 digits; nodes rounded to float32 by a struct round trip; the counts from a
# plain re-run of the 8/16-point comparison on 2^(i-1) panels in doubles.
# Run: python3 scripts/reference/gausjd_test.py   (needs python3-mpmath)
import math
import struct
from fractions import Fraction

from mpmath import mp, e, log, pi, nstr

mp.dps = 30


def to_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# Positive nodes and weights of the 8-point (1-4) and 16-point (5-12) rules.
XX = [0.960289856497536, 0.796666477413627, 0.525532409916329, 0.18343464249565,
      0.98940093499165, 0.944575023073233, 0.865631202387832, 0.755404408355003,
      0.617876244402644, 0.458016777657227, 0.281603550779259, 0.095012509837637]
WG = [0.101228536290376, 0.222381034453374, 0.313706645877887, 0.362683783378362,
      0.027152459411754, 0.062253523938648, 0.095158511682493, 0.124628971255534,
      0.149595988816577, 0.169156519395003, 0.182603415044924, 0.189450610455069]


def polynomial_integral():
    def primitive(x):
        return x**16 / 16 - Fraction(3, 8) * x**8 + 2 * x
    return primitive(Fraction(2)) - primitive(Fraction(-1, 2))


def uniform_subdivision_calls(fun, a, b, eeps, itermx=15):
    """Evaluations until the 8- and 16-point totals agree to the request."""
    eps = abs(eeps)
    calls = 0
    n = 1
    for _ in range(itermx):
        total8 = total16 = 0.0
        width = (b - a) / n
        for j in range(n):
            x1 = a + j * width
            x2 = x1 + width
            m = (x1 + x2) / 2
            h = (x2 - x1) / 2
            s8 = s16 = 0.0
            for k in range(12):
                term = (fun(m + h * XX[k]) + fun(m - h * XX[k])) * WG[k] / 2
                calls += 2
                if k < 4:
                    s8 += term
                else:
                    s16 += term
            total8 += s8 * (x2 - x1)
            total16 += s16 * (x2 - x1)
        absolute = abs(total16 - total8)
        relative = absolute / abs(total16) if total16 != 0 else 0.0
        if (eeps > 0 and absolute < eps) or (eeps <= 0 and relative < eps):
            return calls
        n *= 2
    return calls


p = polynomial_integral()
print("// int_{-1/2}^{2} (x^15 - 3x^7 + 2) = %d/%d" % (p.numerator, p.denominator))
print("constexpr double e_minus_1 = %s;" % nstr(e - 1, 20))
print("constexpr double ln_2 = %s;" % nstr(log(2), 20))
print("constexpr double half_pi = %s;" % nstr(pi / 2, 20))
print("// The 12 nodes rounded to single precision")
print("  const double nodes[12] = {%s};" % ", ".join(repr(to_float32(x)) for x in XX))
print("  const double w1 = %r;  // float(%r)" % (to_float32(WG[0]), WG[0]))
print("// Evaluations of 1000 sqrt(x) on [0, 1]: {eeps, evaluations}")
for eeps in (1e-6, -1e-6, 1e-3, -1e-3):
    calls = uniform_subdivision_calls(lambda x: 1000 * math.sqrt(x), 0.0, 1.0, eeps)
    print("  request{%r, %d}" % (eeps, calls))
