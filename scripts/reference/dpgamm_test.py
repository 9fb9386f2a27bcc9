#!/usr/bin/env python3
# Reference values of the gamma function for tests/numeric/dpgamm_test.cc.
# Gamma(x) = int_0^inf t^(x-1) e^-t dt, as mpmath's gamma at 40 digits of
# each argument exactly as the test's double holds it, and the factorials.
# Run: python3 scripts/reference/dpgamm_test.py   (needs python3-mpmath)
import math

from mpmath import mp, mpf, gamma, nstr

mp.dps = 40

# (argument as the test writes it, relative tolerance as written)
cases = [
    ("0.5", "1e-14"), ("1.5", "1e-14"), ("2.5", "1e-14"), ("10.5", "1e-14"),
    ("20.5", "1e-14"), ("-0.5", "1e-14"), ("-1.5", "1e-14"), ("-10.5", "1e-14"),
    ("-0.3", "2e-14"), ("-2.7", "2e-14"), ("-20.2", "2e-14"), ("-50.5", "2e-14"),
    ("0.1", "2e-14"), ("3.7", "2e-14"), ("18.9", "2e-14"), ("19.3", "2e-14"),
    ("25.25", "2e-14"), ("56.99", "5e-14"), ("57.4", "5e-14"), ("1e-5", "2e-14"),
    ("-1e-5", "2e-14"), ("1e-20", "2e-14"), ("-1e-20", "2e-14"),
    ("-1.0000000000000002", "1e-14"), ("1e-30", "2e-16"), ("-1e-30", "2e-16"),
    ("2e-77", "2e-16"),
]

print("// Integers: {x, (x-1)!}; 22! is exactly a double")
for n in (1, 2, 3, 5, 10, 23):
    print("    {%d.0, %d.0}," % (n, math.factorial(n - 1)))
print("// 56! = %d" % math.factorial(56))
print("//   as a double literal: %s" % nstr(mpf(math.factorial(56)), 20))
print("// Gamma(x): {x, gamma, relative_tolerance}")
for text, tol in cases:
    print("    {%s, %s, %s}," % (text, nstr(gamma(mpf(float(text))), 20), tol))
