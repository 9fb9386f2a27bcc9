#!/usr/bin/env python3
# Reference values of the real dilogarithm for tests/numeric/dilogy_test.cc.
# Re Li2(x) = -int_0^x ln(1-t)/t dt, taken as re(polylog(2, x)) at 40 digits
# for each argument exactly as the test's double holds it.
# Run: python3 scripts/reference/dilogy_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, polylog, re, nstr

mp.dps = 40

# (argument as the test writes it, its double value, tolerance as written)
cases = [
    ("-1e6", -1e6, "1e-13"),
    ("-100.0", -100.0, "2e-14"),
    ("-3.0", -3.0, "2e-15"),
    ("-1.5", -1.5, "2e-15"),
    ("-1.0", -1.0, "2e-15"),
    ("-0.999", -0.999, "2e-15"),
    ("-0.5", -0.5, "2e-15"),
    ("-1e-3", -1e-3, "2e-18"),
    ("0.0", 0.0, "0.0"),
    ("1e-10", 1e-10, "2e-25"),
    ("0.25", 0.25, "2e-15"),
    ("0.4999", 0.4999, "2e-15"),
    ("0.5", 0.5, "2e-15"),
    ("0.5001", 0.5001, "2e-15"),
    ("0.75", 0.75, "2e-15"),
    ("0.999999", 0.999999, "2e-15"),
    ("1.0 - 0x1p-40", 1.0 - 2.0**-40, "2e-15"),
    ("1.0 + 0x1p-40", 1.0 + 2.0**-40, "2e-15"),
    ("1.5", 1.5, "2e-15"),
    ("1.999", 1.999, "2e-15"),
    ("2.0", 2.0, "2e-15"),
    ("2.001", 2.001, "2e-15"),
    ("3.0", 3.0, "2e-15"),
    ("10.0", 10.0, "2e-15"),
    ("1e6", 1e6, "1e-13"),
]


def fmt(v):
    s = nstr(v, 20)
    return "0.0" if s == "0.0" or s == "0" else s


print("// Re Li2(x): {x, li2, tolerance}")
for text, x, tol in cases:
    print("    {%s, %s, %s}," % (text, fmt(re(polylog(2, mpf(x)))), tol))
