#!/usr/bin/env python3
# Reference values for tests/vacpol/repi_test.cc: Re Pi(s) = leptonic loops
# minus the region fit a + b ln(1 + c|s|) (float32 coefficients), at 50 digits,
# on both sides of each region bound: s = -b and s = -nextafter(b, 0).
# The loops and fits are those of vacpol_test.py beside this file.
# Run: python3 scripts/reference/repi_test.py   (needs python3-mpmath)
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vacpol_test import d17, f32, repi, repi95  # noqa: E402


def main():
    print("constexpr edge_case repi_edges[] = {")
    for bound in (0.09, 9.0, 10000.0):
        for t in (bound, math.nextafter(bound, 0.0)):
            print("    {%r, %s}," % (-t, d17(repi(-t))))
    print("constexpr edge_case repi95_edges[] = {")
    for t in (4.0, math.nextafter(4.0, 0.0)):
        print("    {%r, %s}," % (-t, d17(repi95(-t))))

    # The bound of the Z region is the exact square of float32(91.2).
    bound = float(f32(91.2))**2
    print("// bound = %r" % bound)
    below = -math.nextafter(bound, 0.0)
    print("  const double region4 = %s, region5 = %s;"
          % (d17(repi95(below)), d17(repi95(-bound))))


if __name__ == "__main__":
    main()
