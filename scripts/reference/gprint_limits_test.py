#!/usr/bin/env python3
# Reference pictures for tests/hist/gprint_limits_test.cc: four bins on [0, 4]
# holding -2, 1, 4, 7 with the display limits H5 = -1 (YMIN) and H6 = 5 (YMAX)
# switched on one at a time and together; bars from the linear scale
#   f = 66/(bmax - bmin), z = int(1.00001 - bmin f), c = int((y - bmin) f + 1.0001),
# y clamped to [bmin, bmax], at 40 digits (see gprint_test.py beside this file).
# Run: python3 scripts/reference/gprint_limits_test.py   (needs python3-mpmath)
import os
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gprint_test import bin_fields, exact, limits_from_contents, show  # noqa: E402
from layouts import edit_e  # noqa: E402

CONTENTS = [-2, 1, 4, 7]
LOWER_LIMIT, UPPER_LIMIT = -1, 5


def main():
    centres = [Fraction(2 * k + 1, 2) for k in range(4)]
    total = sum(v * x for v, x in zip(CONTENTS, centres))
    print("// sum = %s, avex = %s:%s%s" % (total, total / 4, edit_e(total, 15, 5), edit_e(total / 4, 15, 5)))
    bin_fields(CONTENTS, 0, 4)
    bmin, bmax = limits_from_contents(CONTENTS)
    for name, lower, upper in (("Ymin", True, False), ("Ymax", False, True), ("Both", True, True)):
        lo = exact(LOWER_LIMIT) if lower else bmin
        hi = exact(UPPER_LIMIT) if upper else bmax
        print("// %s: bmin, bmax fields \"%s%s\"" % (name, edit_e(lo, 15, 5), edit_e(hi, 15, 5)))
        show(name, CONTENTS, 67, lo, hi)


if __name__ == "__main__":
    main()
