#!/usr/bin/env python3
# Reference values for tests/vacpol/hadr5_test.cc: the four outputs of the
# hadronic fit in the signed energy E (DER, ERRDER, DEG, ERRDEG), evaluated
# exactly at 50 digits with E, st2 = 0.2319 and every coefficient rounded to
# float32; the fit formulas are those of vacpol_test.py beside this file.
# Run: python3 scripts/reference/hadr5_test.py   (needs python3-mpmath)
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vacpol_test import HADR5_U, d17, f32, hadr5  # noqa: E402

ENERGIES = ["-1000.0", "-500.0", "-200.0", "-50.0", "-20.0", "-5.0", "-2.0001", "-2.0",
            "-0.5", "0.1", "0.2", "40.0", "60.0", "80.0", "91.1888", "200.0", "250.0",
            "500.0", "1000.0"]


def main():
    print("// {e, der, errder, deg, errdeg}")
    for text in ENERGIES:
        e = f32(float(text))
        interval = next((k + 1 for k, u in enumerate(HADR5_U) if e < f32(u)), 9)  # E = 1000: 9
        values = ", ".join(d17(v) for v in hadr5(e, 0.2319))
        print("    {%sf, %s},  // interval %d" % (text, values, interval))


if __name__ == "__main__":
    main()
