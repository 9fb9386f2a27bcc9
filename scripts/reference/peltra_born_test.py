#!/usr/bin/env python3
# Reference values of the lowest-order cross section for
# tests/firstorder/peltra_born_test.cc: the Born Bhabha cross section
# d(sigma)/d(Omega) = alpha**2/(4 s) (9 + 6c**2 + c**4)/(1 - c)**2 (s and t
# channels, 389385 nb GeV**2) integrated numerically over the electron angle
# between THMIN and THMAX (degrees) at 40 digits, 2 pi for the azimuth.
# Run: python3 scripts/reference/peltra_born_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, cos, pi, quad, nstr

mp.dps = 40

alpha = 1 / mpf("137.03604")
gev2_to_nb = mpf(389385)

# (CMSENE, THMIN, THMAX) as the test writes them
cases = [
    ("91.187", "1.375", "3.323"),
    ("91.187", "10.0", "60.0"),
    ("10.58", "1.375", "3.323"),
    ("10.58", "10.0", "60.0"),
]


def born(energy, thmin, thmax):
    s = mpf(energy) ** 2
    def dsigma(theta):
        c = cos(theta)
        return alpha**2 / (4 * s) * (9 + 6 * c**2 + c**4) / (1 - c) ** 2 * 2 * pi * mp.sin(theta)
    radian = pi / 180
    return gev2_to_nb * quad(dsigma, [mpf(thmin) * radian, mpf(thmax) * radian])


for energy, thmin, thmax in cases:
    print("    {%s, %s, %s, %s}," % (energy, thmin, thmax, nstr(born(energy, thmin, thmax), 20)))
