#!/usr/bin/env python3
# Reference values for tests/leadlog/kinolt_test.cc: the Born integrals of
# the leading-log generator at 40 digits, by mpmath quadrature of the
# integrand chi(xi)/xi^2 = ((1 - xi)^2 + 1)/(2 xi^2) (no closed form used),
#   fobor(a, b) = int_a^b chi(xi)/xi^2 dxi,
#   bornb(E, tmin, tmax) = 4 pi alpha^2 389385/E^2 fobor((1 - cos tmin)/2,
#                          (1 - cos tmax)/2), angles in radians,
# with 4 pi alpha^2 the double 0.0006691758570173132, and the normalization
# of the final-state photon draw, int_0^1 eta x^(eta-1) chi(x) dx, taken as
# int_0^1 chi(u^(1/eta)) du (x = u^(1/eta)) to avoid the end-point power.
# Run: python3 scripts/reference/kinolt_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, cos, nstr, quad

mp.dps = 40

FOUR_PI_ALPHA2 = mpf(0.0006691758570173132)
GEV2_TO_NB = 389385


def chi(x):
    return ((1 - x)**2 + 1) / 2


def born_integral(a, b):
    return quad(lambda xi: chi(xi) / xi**2, [a, (a * b)**0.5, b])


def main():
    print("fobor(xia, xib)")
    for a, b in [(1e-4, 1e-3), (0.00014399, 0.00084076), (0.01, 0.5), (0.1, 0.9999)]:
        print("  {%r, %r, %s}," % (a, b, nstr(born_integral(mpf(a), mpf(b)), 20)))
    print("bornb(cmsene, thmin, thmax) in nb")
    for e, t1, t2 in [(91.187, 0.024, 0.058), (10.0, 0.1, 1.0)]:
        e, t1, t2 = mpf(e), mpf(t1), mpf(t2)
        d = FOUR_PI_ALPHA2 * GEV2_TO_NB / e**2
        value = d * born_integral((1 - cos(t1)) / 2, (1 - cos(t2)) / 2)
        print("  {%s, %s, %s, %s}," % (nstr(e, 8), nstr(t1, 8), nstr(t2, 8), nstr(value, 20)))
    print("brelos weight int_0^1 eta x^(eta-1) chi(x) dx")
    for eta in [mpf(1) / 2, mpf("0.0356")]:
        value = quad(lambda u: chi(u**(1 / eta)), [0, mpf(1) / 2, 1])
        print("  eta %s: %s" % (nstr(eta, 6), nstr(value, 20)))


if __name__ == "__main__":
    main()
