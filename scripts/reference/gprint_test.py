#!/usr/bin/env python3
# Reference pictures for tests/hist/gprint_test.cc: the line-printer bars of a
# one-dimensional histogram, from the scale formulas evaluated at 40 digits,
#   f = (NCH - 1)/(bmax - bmin),  z = int(1.00001 - bmin f),  c = int((y - bmin) f + 1.0001),
#   logarithmic: f = (NCH - 1)/ln(bmax/bmin), z = int(1.00001 - ln(bmin) f), c = int(ln(y/bmin) f + 1.0001),
# with y clamped to [bmin, bmax]; X from min(c, z) to max(c, z), "0" at z,
# "I" at columns 1 and NCH.  Bars are printed in the test's notation, with
# each column value and its distance to the nearest integer, and the fields
# of the statistics and bin records.
# Run: python3 scripts/reference/gprint_test.py   (needs python3-mpmath)
import os
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mpmath import mp, mpf, floor, log, nint, nstr  # noqa: E402

from layouts import edit_e, edit_f  # noqa: E402

mp.dps = 40


def exact(x):
    x = Fraction(x)
    return mpf(x.numerator) / x.denominator


def limits_from_contents(contents):
    bmin = exact(contents[0])
    bmax = bmin + mpf("1e-5") * abs(bmin)
    for v in contents:
        bmax = max(bmax, exact(v))
        bmin = min(bmin, exact(v))
    return bmin, bmax


def picture(contents, nch, bmin, bmax, logarithmic=False):
    """The bars of all bins, and the scale values z and c to show."""
    if logarithmic:
        f = (nch - 1) / (log(bmax) - log(bmin))
        z_value = mpf("1.00001") - log(bmin) * f
    else:
        f = (nch - 1) / (bmax - bmin)
        z_value = mpf("1.00001") - bmin * f
    z = min(max(int(floor(z_value)), 0), nch)
    bars, columns = [], [("z", z_value)]
    for v in contents:
        y = min(max(exact(v), bmin), bmax)
        c_value = (log(y / bmin) * f if logarithmic else (y - bmin) * f) + mpf("1.0001")
        columns.append(("c", c_value))
        c = int(floor(c_value))
        line = [" "] * nch
        line[0] = line[nch - 1] = "I"
        lo = max(min(c, z), 1)
        hi = min(max(c, z, 1), nch)
        for k in range(lo, hi + 1):
            line[k - 1] = "X"
        if z >= 1:
            line[z - 1] = "0"
        bars.append("".join(line))
    return f, bars, columns


def notation(bar):
    """A bar written as the tests build it: xs(n), blanks(n) and literals."""
    parts, i = [], 0
    while i < len(bar):
        j = i
        while j < len(bar) and bar[j] == bar[i]:
            j += 1
        ch, n = bar[i], j - i
        if ch == "X":
            parts.append("xs(%d)" % n)
        elif ch == " ":
            parts.append("blanks(%d)" % n)
        elif parts and parts[-1].startswith('"'):
            parts[-1] = parts[-1][:-1] + ch * n + '"'
        else:
            parts.append('"%s"' % (ch * n))
        i = j
    return " + ".join(parts)


def show(name, contents, nch, bmin, bmax, logarithmic=False):
    f, bars, columns = picture(contents, nch, bmin, bmax, logarithmic)
    print("// %s: bmin = %s, bmax = %s, f = %s" % (name, nstr(bmin, 10), nstr(bmax, 10), nstr(f, 12)))
    print("//   %s" % ", ".join("%s = %s (%s from an integer)" % (label, nstr(v, 8), nstr(abs(v - nint(v)), 2))
                             for label, v in columns))
    for bar in bars:
        print("    %s" % notation(bar))


def bin_fields(contents, xl, xu):
    """The F7.4 edges and D14.6 contents of the bin records."""
    n = len(contents)
    edges = [edit_f(Fraction(xl) + k * Fraction(xu - xl, n), 7, 4) for k in range(n)]
    print("//   edges %s" % ", ".join('"%s"' % e for e in edges))
    print("//   values %s" % ", ".join('"%s"' % edit_e(Fraction(v), 14, 6) for v in contents))


def main():
    # Four bins on [0, 4] holding 0, 1, 2, 3, one fill at each centre:
    # sum = 0(.5) + 1(1.5) + 2(2.5) + 3(3.5) = 17.
    ramp = [0, 1, 2, 3]
    bmin, bmax = limits_from_contents(ramp)
    print("// statistics of the ramp (nent sum bmin bmax / undf ovef avex)")
    centres = [Fraction(2 * k + 1, 2) for k in range(4)]
    total = sum(v * x for v, x in zip(ramp, centres))
    print("//   %15d%s%s%s" % (4, edit_e(total, 15, 5), edit_e(bmin, 15, 5), edit_e(bmax, 15, 5)))
    print("//   %s%s%s" % (edit_e(0, 15, 5), edit_e(0, 15, 5), edit_e(total / 4, 15, 5)))
    bin_fields(ramp, 0, 4)
    show("linear, 67 columns", ramp, 67, bmin, bmax)
    show("errors, 54 columns", ramp, 54, bmin, bmax)
    log_bmin = bmax / 10000
    print("//   log statistics bmin, bmax: %s%s" % (edit_e(log_bmin, 15, 5), edit_e(bmax, 15, 5)))
    show("logarithmic, 67 columns", ramp, 67, log_bmin, bmax, logarithmic=True)


if __name__ == "__main__":
    main()
