#!/usr/bin/env python3
# Reference values for tests/hist/gmonit_test.cc: the weight monitor fed the
# weights 1, 0, 2 with WTMAX = 1.5 and RN = 0.5, in exact fractions:
#   AVERWT = sum w / n,  ERRELA = sqrt|sum w^2 / (sum w)^2 - 1/n|,
# the counts of accepted (RN WTMAX <= w), zero and excessive (w > WTMAX)
# weights, and the report records in the layouts I5,E17.7,F15.9,E17.7 and 5I12.
# Run: python3 scripts/reference/gmonit_test.py   (needs python3-mpmath)
import os
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mpmath import mp, mpf, nstr, sqrt  # noqa: E402

from layouts import edit_e, edit_f  # noqa: E402

mp.dps = 40


def main():
    weights = [Fraction(1), Fraction(0), Fraction(2)]
    wtmax, rn = Fraction(3, 2), Fraction(1, 2)
    n = len(weights)
    total = sum(weights)
    squares = sum(w * w for w in weights)
    averwt = total / n
    ratio = abs(squares / total**2 - Fraction(1, n))
    errela = sqrt(mpf(ratio.numerator) / ratio.denominator)
    accepted = sum(1 for w in weights if rn * wtmax <= w)
    negative = sum(1 for w in weights if w < 0)
    over = sum(1 for w in weights if w > wtmax)
    zero = sum(1 for w in weights if w == 0)
    largest = max(weights, key=abs)
    print("// AVERWT = %s, ERRELA = sqrt(%s) = %s, WWMAX = %s" % (averwt, ratio, nstr(errela, 20), largest))
    print("// NEVTOT %d, NEVACC %d, NEVNEG %d, NEVOVE %d, NEVZER %d" % (n, accepted, negative, over, zero))
    print(" =======================gmonit========================")
    print("   id           averwt         errela            wwmax")
    print("%5d%s%s%s" % (1, edit_e(averwt, 17, 7), edit_f(errela, 15, 9), edit_e(largest, 17, 7)))
    print(" -----------------------------------------------------------")
    print("      nevtot      nevacc      nevneg      nevove      nevzer")
    print("".join("%12d" % v for v in (n, accepted, negative, over, zero)))


if __name__ == "__main__":
    main()
