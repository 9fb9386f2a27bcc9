#!/usr/bin/env python3
# Reference values for tests/tools/beams_test.cc, with mpmath at 50 digits
# from the test's doubles: sqrt(s) = sqrt((E1 + E2)^2 - |p1 + p2|^2) of the
# lab beams (e- along (sin(a/2), 0, cos(a/2)), e+ along (sin(a/2), 0,
# -cos(a/2)), m = 0.0005111 GeV), the lab beams' components, the lab polar
# angle atan(gamma beta) of a massless particle along the centre-of-mass +z
# axis for equal energies, and the lab azimuths of massless particles in the
# centre-of-mass transverse plane, tan phi' = sin phi / (gamma (cos phi + beta)).
# Run: python3 scripts/reference/beams_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, atan, atan2, cos, nstr, sin, sqrt

mp.dps = 50
M = mpf(0.0005111)


def n17(v):
    return nstr(v, 17, min_fixed=-4, max_fixed=5)


def beams(e1, e2, a):
    e1, e2, a = mpf(e1), mpf(e2), mpf(a)
    p1, p2 = sqrt(e1**2 - M**2), sqrt(e2**2 - M**2)
    electron = (p1 * sin(a / 2), mpf(0), p1 * cos(a / 2), e1)
    positron = (p2 * sin(a / 2), mpf(0), -p2 * cos(a / 2), e2)
    return electron, positron


def total(e1, e2, a):
    electron, positron = beams(e1, e2, a)
    return [x + y for x, y in zip(electron, positron)]


def sqrt_s(e1, e2, a):
    t = total(e1, e2, a)
    return sqrt(t[3]**2 - t[0]**2 - t[1]**2 - t[2]**2)


CASES = ((45.6, 45.6, 0.030), (7.0, 4.0, 0.083), (9.0, 3.1, 0.0), (45.6, 45.6, 0.0))


def main():
    print("// {e-, e+, crossing, sqrt(s)}")
    for e1, e2, a in CASES:
        print("      {%r, %r, %r, %s}," % (e1, e2, a, n17(sqrt_s(e1, e2, a))))
    print("// lab beams: {e- px, pz, E}, {e+ px, pz, E}")
    for e1, e2, a in CASES[:3]:
        electron, positron = beams(e1, e2, a)
        print("      {%s, %s, %s}, {%s, %s, %s}," % tuple(
            n17(v) for v in (electron[0], electron[2], electron[3],
                             positron[0], positron[2], positron[3])))

    e1, e2, a = CASES[0]
    t = total(e1, e2, a)
    root_s = sqrt_s(e1, e2, a)
    beta = t[0] / t[3]
    gamma = t[3] / root_s
    print("// equal 45.6 GeV at 30 mrad: lab polar angle of a massless +z particle")
    print("constexpr double massless_polar = %s;" % n17(atan(gamma * beta)))
    print("// lab azimuths {phi, phi'} of massless particles at pz = 0")
    for phi in (0.5, 1.5, 2.5, -2.0, -0.25):
        p = mpf(phi)
        print("      {%r, %s}," % (phi, n17(atan2(sin(p), gamma * (cos(p) + beta)))))


if __name__ == "__main__":
    main()
