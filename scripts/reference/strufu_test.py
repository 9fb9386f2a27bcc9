#!/usr/bin/env python3
# Reference values for tests/leadlog/strufu_test.cc: the leading-log
# structure functions without their factor x^(beta-1), at 40 digits, from
#   G = exp(0.17278434 beta) beta / Gamma(1 + beta),  L = ln(1 - x),
#   310: G
#   311: G (1 - (1 - (1 - x)^2)/2)
#   312: 311 + G beta (-L (3 (1 - x)^2 + 1)/8 - x^2/4)
#   313: 312 + G beta^2 (x (3x - 2)/16 L + (8 - 14x + 7x^2)/96 L^2 + x^2/8
#                        + Li2(x) x (2 - x)/8)
# with mpmath's gamma and polylog(2, x).
# Run: python3 scripts/reference/strufu_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, exp, gamma, log, nstr, polylog

mp.dps = 40


def strufu(keydis, beta, x):
    g = exp(mpf("0.17278434") * beta) * beta / gamma(1 + beta)
    if keydis == 310:
        return g
    value = 1 - (1 - (1 - x)**2) / 2
    if keydis >= 312:
        l = log(1 - x)
        value += beta * (-l * (3 * (1 - x)**2 + 1) / 8 - x**2 / 4)
        if keydis == 313:
            value += beta**2 * (x * (3 * x - 2) / 16 * l + (8 - 14 * x + 7 * x**2) / 96 * l**2
                                + x**2 / 8 + polylog(2, x) * x * (2 - x) / 8)
    return g * value


def main():
    print("{keydis, beta, x, strufu}")
    for beta in [0.04, 0.11]:
        for x in [0.0, 1e-3, 0.3, 0.95]:
            for keydis in [310, 311, 312, 313]:
                v = strufu(keydis, mpf(beta), mpf(x))
                print("  {%d, %r, %r, %s}," % (keydis, beta, x, nstr(v, 20)))


if __name__ == "__main__":
    main()
