#!/usr/bin/env python3
# Reference numbers for the statistical checks of tests/multiphoton/mltibr_test.cc:
# the rejection probability of the truncated Poisson draw, P(N >= 4) for mean 1,
# the mean 3000 p/(1-p) and standard deviation sqrt(3000 p)/(1-p) of the
# rejection count (geometric per call), the 99.9% points of chi-square with 3
# and 6 degrees of freedom (Q(k/2, x/2) = 0.001), and the photon mean
#   averg = (2 alpha/pi) ln(trmx2/m^2) ln(1/del)  at del = 0.999.
# Run: python3 scripts/reference/mltibr_test.py   (needs python3-mpmath)
import math

from mpmath import mp, mpf, exp, factorial, findroot, gammainc, log, nstr, sqrt

mp.dps = 30

TWO_ALPHA_OVER_PI = mpf(0.004645637544456052)
AMEL = mpf(0.0005111)


def chi_square_point(dof, tail):
    return findroot(lambda x: gammainc(mpf(dof) / 2, x / 2, regularized=True) - tail, dof + 10)


def main():
    p = 1 - exp(-1) * sum(1 / factorial(n) for n in range(4))
    print("// P(N >= 4), mean 1: %s" % nstr(p, 6))
    calls = 3000
    print("// rejections in %d calls: mean %s, standard deviation %s"
          % (calls, nstr(calls * p / (1 - p), 4), nstr(sqrt(calls * p) / (1 - p), 3)))
    for dof in (3, 6):
        print("// 99.9%% point of chi-square, %d degrees of freedom: %s"
              % (dof, nstr(chi_square_point(dof, mpf("0.001")), 6)))
    # The host run's largest transfer, as the test builds it in doubles.
    svar = 91.187 * 91.187
    trmx2 = min((1 - math.cos(2 * 0.058)) * svar / 2, svar)
    averg = TWO_ALPHA_OVER_PI * log(mpf(trmx2) / AMEL**2) * log(1 / mpf(0.999))
    print("// photon mean at del = 0.999: %s" % nstr(averg, 3))


if __name__ == "__main__":
    main()
