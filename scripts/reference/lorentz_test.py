#!/usr/bin/env python3
# Reference values for tests/random/lorentz_test.cc: the boost of a mass
# m = 2 at rest by rapidity 0.75 along an axis, (m sinh 0.75, m cosh 0.75),
# its factor e^0.75, pi/2, the azimuths of the angfi cases (atan2 taken into
# [0, 2 pi)) and the mass fields that dumpt prints, all with mpmath at 40
# digits; the F10.8 editing is that of layouts.py beside this file.
# Run: python3 scripts/reference/lorentz_test.py   (needs python3-mpmath)
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mpmath import mp, mpf, atan2, cosh, exp, nstr, pi, sinh, sqrt  # noqa: E402

from layouts import edit_f  # noqa: E402

mp.dps = 40


def n25(v):
    return nstr(v, 25)


def main():
    m = mpf(2)
    eta = mpf("0.75")
    print("constexpr double m_sinh = %s;" % n25(m * sinh(eta)))
    print("constexpr double m_cosh = %s;" % n25(m * cosh(eta)))
    print("constexpr double exe = %s;" % n25(exp(eta)))
    print("  const double half_pi = %s;  // mpmath" % n25(pi / 2))

    # The arguments are the doubles the test passes; y = -0.001 as a double
    # differs from -1/1000 by 2e-20, which moves the angle by 2e-20 (the same
    # double either way).
    print("// angfi: {x, y, angle}")
    for x, y in ((1, 0), (0, 1), (-1, 0), (0, -1), (1, -0.001), (-2, -2), (3, 4)):
        angle = atan2(mpf(y), mpf(x))
        if angle < 0:
            angle += 2 * pi
        text = "0.0" if angle == 0 else n25(angle)
        print("      {%s, %s, %s}," % (x, y, text))

    print("// dumpt: mass sqrt(m^2) when m^2 > 0, else m^2 itself, in F10.8")
    for p in ((0.5, -1.25, 2.0, 3.0), (3, 0, -4, 5), (1, 0, 0, 0.5), (2, 0, 0, 0)):
        m2 = mpf(p[3])**2 - mpf(p[2])**2 - mpf(p[1])**2 - mpf(p[0])**2
        mass = sqrt(m2) if m2 > 0 else m2
        print("//   %s: m^2 = %s, field \"%s\"" % (p, nstr(m2, 17), edit_f(mass, 10, 8)))


if __name__ == "__main__":
    main()
