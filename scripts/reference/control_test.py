#!/usr/bin/env python3
# Reference values for tests/run/control_test.cc: the generator's input
# vectors built from the host command file's 32-bit values,
#   TRMIN = (1 - cos(0.7 THETAMIN)) E^2/2,  TRMAX = (1 - cos(2 THETAMAX)) E^2/2,
# at 40 digits with E, THETAMIN, THETAMAX the float32 values of 91.187, 0.024
# and 0.058 (0.7 and 2 exact), the widened float32 energy and infrared cut,
# and the nine digits of each value in the run control's lines.
# Run: python3 scripts/reference/control_test.py   (needs python3-mpmath)
import struct

from mpmath import mp, mpf, cos, nstr

mp.dps = 40


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def main():
    e, thetamin, thetamax, ircut = (mpf(f32(x)) for x in (91.187, 0.024, 0.058, 0.001))
    trmin = (1 - cos(mpf("0.7") * thetamin)) * e**2 / 2
    trmax = (1 - cos(2 * thetamax)) * e**2 / 2
    print("  EXPECT_NEAR(TRANSR.TRMIN, %s, 1e-12 * 0.5867);" % nstr(trmin, 25))
    print("  EXPECT_NEAR(TRANSR.TRMAX, %s, 1e-13 * 27.94);" % nstr(trmax, 25))
    print("  EXPECT_EQ(QXPAR2.CMSENE, %r);" % float(e))
    print("  EXPECT_EQ(QXPAR1.EPSCM, %r);" % float(ircut))
    # The run control's lines print each 32-bit value to nine significant digits.
    for name, value in (("ENERGY", e), ("THETAMIN", thetamin), ("THETAMAX", thetamax),
                        ("IRCUT", ircut)):
        text = "%.9g" % float(value)
        print("// Set %-13s to   %s" % (name, text[1:] if text.startswith("0.") else text))


if __name__ == "__main__":
    main()
