#!/usr/bin/env python3
"""Reference integrals for tests/numeric/chbin_test.cc: the integral of
x^(alf-1) (1-x)^(bet-1) over (0, xmax) for each parameter set of the tests,
by mpmath to 20 digits (xmax = 1 is the complete beta function)."""
import mpmath

mpmath.mp.dps = 30

# (alf, bet, xmax) as the test writes them; chbin3 cases have xmax = 1.
CASES = [
    # chbin3
    ("0.05", "1", "1"), ("0.11", "1", "1"), ("0.11", "0.11", "1"), ("0.5", "2", "1"),
    ("2", "0.7", "1"), ("3", "3", "1"), ("0.02", "2.5", "1"),
    # chbin1
    ("0.05", "1", "0.9"), ("0.11", "1", "1"), ("0.11", "0.5", "0.9"), ("0.11", "1.5", "0.99"),
    ("2", "3", "1"), ("1.5", "0.8", "0.7"), ("1", "1", "0.6"),
]

print("// {alf, bet, xmax, integral of x^(alf-1) (1-x)^(bet-1) over (0, xmax)}")
for alf, bet, xmax in CASES:
    a, b, m = mpmath.mpf(alf), mpmath.mpf(bet), mpmath.mpf(xmax)
    value = mpmath.betainc(a, b, 0, m)
    print("{%s, %s, %s, %s}," % (alf, bet, xmax, mpmath.nstr(value, 20)))
