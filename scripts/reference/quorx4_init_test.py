#!/usr/bin/env python3
# Reference values for tests/multiphoton/quorx4_init_test.cc: the input
# report of the multiphoton generator composed from its layouts, and the
# derived parameters, at 40 digits from the test's inputs.
#   XIMIN = TRMIN/SVAR, XIMAX = TRMAX/SVAR, theta = arccos(1 - 2 xi),
#   Re Pi(-TRMIN), Re Pi(-TRMAX) for KeyPia = 2 (leptonic loops minus the
#   hadronic fit at the float32 energy, see vacpol_test.py beside this file),
#   GA = -1/(4 sqrt(SINW2 (1 - SINW2))), GV = (1 - 4 SINW2) GA,
#   sig0 = 4 pi alpha^2 (1/TRMIN - 1/TRMAX), or (2/TRMIN - 1/TRMAX) with the
#   extended sampling over more than 10%; sig0nb = 389385 sig0.
# The edit descriptors are those of layouts.py beside this file.
# Run: python3 scripts/reference/quorx4_init_test.py   (needs python3-mpmath)
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mpmath import mp, mpf, acos, nstr, pi, sqrt  # noqa: E402

from layouts import edit_f, edit_g  # noqa: E402

import vacpol_test  # noqa: E402

mp.dps = 40

# 4 pi alpha^2 as the double the code holds.
FOUR_PI_ALPHA2 = mpf(0.0006691758570173132)
GEV2_TO_NB = 389385


def row(value_text, description, label):
    return " =" + value_text + " " * 16 + description.rjust(20) + label.rjust(12) + "  ".rjust(7) + " ="


def vacpol2(s, sinw2):
    """Re Pi and its error for KeyPia = 2 at s (the double s)."""
    energy = s / abs(s)**0.5
    der, errder, _, _ = vacpol_test.hadr5(energy, sinw2)
    return vacpol_test.repil(s) - der, errder


def report(key_opt, key_rad, cmsene, trmin, trmax, epscm):
    """The input report; every value from the doubles the vectors hold."""
    rnd, wgt, rem = key_opt % 10, key_opt % 100 // 10, key_opt % 1000 // 100
    pia, mod, upd, zet = key_rad % 10, key_rad % 100 // 10, key_rad % 1000 // 100, key_rad % 10000 // 1000
    e = mpf(cmsene)
    svar = e * e
    ximin = mpf(trmin) / svar
    ximax = mpf(trmax) / svar
    trmax_used = min(mpf(trmax), svar)
    sinw2 = 0.2319
    repi1, drepi1 = vacpol2(-trmin, sinw2)
    repi2, drepi2 = vacpol2(-float(trmax_used), sinw2)

    def angle(xi):
        c = 1 - 2 * xi
        return acos(c) if -1 <= c <= 1 else mpf("nan")

    thmin, thmax = angle(ximin), angle(ximax)
    rule = " " + "=" * 75
    lines = ["", "", rule]
    for text in ("*********************************", "  QUORX4: INPUT PARAMETRES       ",
                 "*********************************"):
        lines.append(" =" + text.rjust(48) + " " * 25 + "=")
    integers = [(key_opt, " OPTIONS   switch  ", "KeyOpt"), (rnd, " rand. numb. switch", "KeyRnd"),
                (wgt, " weighting switch  ", "KeyWgt"), (rem, " photon removal  sw", "KeyRem"),
                (key_rad, " RADIATION switch  ", "KeyRad"), (pia, " vac_pol   switch  ", "KeyPia"),
                (mod, " QED mat. elm. type", "KeyMod"), (upd, " Test switch, def=0", "KeyUpd"),
                (zet, " Z contribution    ", "KeyZet")]
    for value, description, label in integers:
        lines.append(row(str(value).rjust(17), description, label))
    degrees = 180 / pi
    reals = [("F", e, " CMS energy  [GeV] ", "CMSENE"),
             ("G", svar, " CMSENE^2  [GeV^2] ", "SVAR  "),
             ("G", mpf(trmin), " trasf_min [GeV^2] ", "TRMIN "),
             ("G", trmax_used, " trasf_max [GeV^2] ", "TRMAX "),
             ("G", ximin, " xi_min=TRMIN/SVAR ", "XIMIN "),
             ("G", ximax, " xi_max=TRMAX/SVAR ", "XIMAX "),
             ("F", 1000 * thmin, " theta_min  [mrad] ", "THMIN "),
             ("F", 1000 * thmax, " theta_max  [mrad] ", "THMAX "),
             ("F", thmin * degrees, " theta_min   [deg] ", "THMIN "),
             ("F", thmax * degrees, " theta_max   [deg] ", "THMAX "),
             ("G", mpf(epscm), " eps_CM infr. cut  ", "EPSCM "),
             ("G", mpf(epscm) * mpf(0.01), " delta  infr. cut  ", "DEL   "),
             ("F", repi1, " RePi(transf_min)  ", "REPI1 "),
             ("F", drepi1, " error             ", "dREPI1"),
             ("F", repi2, " RePi(transf_max)  ", "REPI2 "),
             ("F", drepi2, "error             ", "dREPI2"),
             ("F", mpf(91.187), " Z-mass GeV        ", "AMAZ  "),
             ("F", mpf(2.49), " Z-width GeV       ", "GAMMZ "),
             ("F", mpf(sinw2), " weak mixing angle ", "SINW2 ")]
    for kind, value, description, label in reals:
        text = edit_f(value, 17, 8) if kind == "F" else edit_g(value, 17, 8)
        lines.append(row(text, description, label))
    lines += [rule, ""]
    return "\n".join(lines) + "\n"


def f32(x):
    return vacpol_test.f32(x)


def main():
    # The run control's vectors: float32 command-file values, widened, and
    # the transfers at 0.7 THETAMIN and 2 THETAMAX computed in doubles.
    e = float(f32(91.187))
    thetamin, thetamax, ircut = float(f32(0.024)), float(f32(0.058)), float(f32(0.001))
    trmin = (1 - math.cos(0.7 * thetamin)) * (e * e) / 2
    trmax = (1 - math.cos(2 * thetamax)) * (e * e) / 2
    print("// host_report")
    sys.stdout.write(report(3001, 1022, e, trmin, trmax, ircut))
    print("// clamped_report: CMSENE 20, TRMIN 0.5, TRMAX 500")
    sys.stdout.write(report(3001, 1022, 20.0, 0.5, 500.0, 0.001))

    # The minimum angle is 0.7 THETAMIN (0.7 taken as the decimal).
    print("// THMIN [deg] = 0.7 float32(0.024) 180/pi = %s"
          % nstr(mpf("0.7") * f32(0.024) * 180 / pi, 18))
    sinw2 = mpf(0.2319)
    ga = -1 / (4 * sqrt(sinw2 * (1 - sinw2)))
    print("// GA = %s, GV = %s" % (nstr(ga, 20), nstr((1 - 4 * sinw2) * ga, 20)))
    print("// {key_opt, trmin, trmax, sig0, sig0nb}")
    for key_opt, lo, hi in ((3001, 0.5, 27.94), (3011, 0.5, 27.94), (3021, 0.5, 27.94),
                            (3021, 2.0, 2.1)):
        lo_m, hi_m = mpf(lo), mpf(hi)
        extended = key_opt % 100 // 10 == 2 and abs(hi_m / lo_m - 1) > mpf(0.1)
        sig0 = FOUR_PI_ALPHA2 * ((2 if extended else 1) / lo_m - 1 / hi_m)
        print("      {%d, %r, %r, %s, %s}," % (key_opt, lo, hi, nstr(sig0, 20),
                                            nstr(sig0 * GEV2_TO_NB, 20)))


if __name__ == "__main__":
    main()
