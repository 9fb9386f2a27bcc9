#!/usr/bin/env python3
# Reference values for tests/leadlog/dornav_init_test.cc: the input table of
# the leading-log generator composed from its layouts at 40 digits, from the
# doubles of the test's inputs (91.187 GeV and the host's angles 0.024 and
# 0.058 rad as 32-bit command-file values, in degrees; XK0 the 32-bit 0.001):
#   XIA, XIB = (1 - cos(T pi/180))/2 with pi = 3.141592653589793,
#   RAXI = XIB/XIA, DSIG0 = 0.0006691758570173132 389385/CMSENE^2,
#   ETA = 0.002322818772228026 ln((CMSENE/0.000511)^2 XIA) (0.5 in test mode),
#   ZMIN = 0.000511/CMSENE, or 1 - XKMAX below XKMAX = 1,
#   BORNC = DSIG0 (1/XIA - 1/XIB), or DSIG0 (2/XIA - 1/XIB) for KEYWGT 2,
#   BORN = DSIG0 int_XIA^XIB ((1 - xi)^2 + 1)/(2 xi^2) dxi (mpmath quadrature),
#   TMAXL >= 180 replaced by 179.9999999.
# Rows: I17 or F17.8 (layouts.py beside this file), 16 blanks, description in
# A20, name in A12, code in A7, framed by " *" and " *".
# Run: python3 scripts/reference/dornav_init_test.py   (needs python3-mpmath)
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mpmath import mp, mpf, cos, log, quad  # noqa: E402

from layouts import edit_f  # noqa: E402

mp.dps = 40

PI = 3.141592653589793


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def row(value_text, description, name="", code=""):
    return " *" + value_text + " " * 16 + description.rjust(20) + name.rjust(12) + code.rjust(7) + " *"


def table(key_opt, key_rad, cmsene, tminl, tmaxl, xk0, xkmax):
    rnd, wgt = key_opt % 10, key_opt % 100 // 10
    blo, tes, fin = key_rad % 10, key_rad % 100 // 10, key_rad % 1000 // 100
    if tmaxl >= 180:
        tmaxl = 179.9999999
    e = mpf(cmsene)
    xia = (1 - cos(mpf(tminl) * mpf(PI) / 180)) / 2
    xib = (1 - cos(mpf(tmaxl) * mpf(PI) / 180)) / 2
    dsig0 = mpf(0.0006691758570173132) * 389385 / e**2
    eta = mpf(0.5) if tes == 1 else mpf(0.002322818772228026) * log((e / mpf(0.000511))**2 * xia)
    zmin = 1 - mpf(xkmax) if xkmax < 1 else mpf(0.000511) / e
    bornc = dsig0 * ((1 if wgt == 1 else 2) / xia - 1 / xib)
    born = dsig0 * quad(lambda xi: ((1 - xi)**2 + 1) / (2 * xi**2), [xia, (xia * xib)**0.5, xib])
    i17 = lambda n: str(n).rjust(17)
    f17 = lambda x: edit_f(mpf(x), 17, 8)
    return [
        row(i17(key_opt), " options   switch  ", "KEYOPT", "N1"),
        row(i17(rnd), " VARRAN    switch  ", "KEYRND"),
        row(i17(wgt), " weight    switch  ", "KEYWGT"),
        row(i17(key_rad), " radiation switch  ", "KEYRAD", "N2"),
        row(i17(fin), " KEYFIN            ", "KEYFIN"),
        row(i17(tes), " KEYTES            ", "KEYTES"),
        row(i17(blo), " KEYBLO            ", "KEYBLO"),
        row(i17(rnd), " KEYRND            ", "KEYRND"),
        row(f17(cmsene), " CMSENE [GeV]      ", "CMSENE", "X1"),
        row(f17(tminl), " TMIN  [degr.]     ", "TMIN  ", "X2"),
        row(f17(tmaxl), " TMAX  [degr.]     ", "TMAX  ", "X3"),
        row(f17(xk0), " xk0 cut (no exp.) ", "XK0   ", "X4"),
        row(f17(xkmax), " minimum sprim/s   ", "XKMAX ", "X5"),
        row(f17(xib / xia), " RAXI              ", "RAXI  "),
        row(f17(xia), " XIA=(1-cosTMINL)/2", "XIA   "),
        row(f17(xib), " XIB=(1-cosTMAXL)/2", "XIB   "),
        row(f17(eta), " ETA               "),
        row(f17(zmin), " ZMIN              "),
        row(f17(bornc), " Born crude        ", "BORNC "),
        row(f17(born), " Born exact        ", "BORNX "),
        row(f17(91.187), " Z-mass GeV        ", "AMAZ  "),
        row(f17(2.49), " Z-width GeV       ", "GAMMZ "),
        row(f17(0.2319), " weak mixing angle ", "SINW2 "),
    ]


def main():
    cmsene = f32(91.187)
    tminl = f32(0.024) * 180 / PI
    tmaxl = f32(0.058) * 180 / PI
    xk0 = f32(0.001)
    cases = [
        ("host angles, KEYOPT 2011, KEYRAD 3", (2011, 3, cmsene, tminl, tmaxl, xk0, 1.0)),
        ("TMAXL 180, KEYOPT 2021, KEYRAD 113, XKMAX 0.3",
         (2021, 113, cmsene, tminl, 180.0, xk0, 0.3)),
    ]
    for title, args in cases:
        print("// " + title)
        for line in table(*args):
            print('    "%s",' % line)


if __name__ == "__main__":
    main()
