#!/usr/bin/env python3
# Reference constants for tests/multiphoton/quorx4_weights_test.cc (the same
# constants appear in kino4_test.cc, mltibr_test.cc and piatek_test.cc):
# alpha/pi, 2 alpha/pi and 4 pi alpha^2 for alpha = 1/137.03604 at 30 digits,
# written to 16 significant digits as the package's constants are; the
# nearest double of each is one ulp above that literal, shown for comparison.
# Run: python3 scripts/reference/quorx4_weights_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, nstr, pi

mp.dps = 30


def main():
    alpha = 1 / mpf("137.03604")
    for name, value in (("alpha_over_pi", alpha / pi), ("two_alpha_over_pi", 2 * alpha / pi),
                        ("four_pi_alpha2", 4 * pi * alpha**2)):
        print("constexpr double %s = %s;  // 30 digits %s, nearest double %r"
              % (name, nstr(value, 16), nstr(value, 30), float(value)))


if __name__ == "__main__":
    main()
