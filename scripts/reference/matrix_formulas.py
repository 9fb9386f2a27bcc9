"""Pieces shared by the reference scripts of the matrix-element tests:
50-digit arithmetic, Minkowski products, the real part of the vacuum
polarization Re Pi (leptonic loops plus the hadronic fit a + b ln(1 + c|s|)),
the kinematic ratio bcud and the printing of 17-digit literals.
Imported by the *_test.py scripts; not run on its own.
"""
import struct

import mpmath
from mpmath import mp, mpf

mp.dps = 50

# alpha = 1/137.03604, as the matrix elements use it.
TWO_ALPHA_OVER_PI = mpf(0.004645637544456052)
ALPHA_OVER_PI = mpf(0.002322818772228026)
ALPHA_OVER_2PI = mpf(0.001161409386114013)
ONE_AND_HALF_ALPHA_OVER_PI = mpf(0.003484228158342039)

# Vacuum polarization: alpha = 1/137.0359895 and the three lepton masses (GeV).
ALPHA_OVER_3PI_VP = mpf(0.0007742732094082256)
LEPTON_MASSES = (0.00051099906, 0.10565839, 1.7841)


def f32(x):
    """The single-precision value nearest to x, as a double."""
    return struct.unpack("f", struct.pack("f", x))[0]


# Hadronic fit of repi by |s| region: (upper bound, a, b, c), single precision.
REPI_REGIONS = (
    (0.09, 0.0, 0.00835, 1.0),
    (9.0, 0.0, 0.00238, 3.927),
    (10000.0, 0.00165, 0.003, 1.0),
    (None, 0.00221, 0.00293, 1.0),
)


def vec(v):
    return [mpf(c) for c in v]


def add(x, y):
    return [a + b for a, b in zip(x, y)]


def sub(x, y):
    return [a - b for a, b in zip(x, y)]


def dot(x, y):
    return x[3] * y[3] - x[0] * y[0] - x[1] * y[1] - x[2] * y[2]


def sq(x):
    return dot(x, x)


def bcud(p, q, k):
    """p.(q + k)/(p.q)."""
    return dot(p, add(q, k)) / dot(p, q)


def li2(x):
    """Real dilogarithm for x <= 1."""
    return mpmath.re(mpmath.polylog(2, x))


def repi_leptonic(s):
    s = mpf(s)
    total = mpf(0)
    for mass in LEPTON_MASSES:
        m2 = mpf(mass) ** 2
        if 1000 * m2 < abs(s):
            f = mpf(-5) / 3 - mpmath.log(abs(m2 / s))
        else:
            beta = mpmath.sqrt(mpmath.mpc(1 - 4 * m2 / s))
            f = mpf(1) / 3 - (1 + 2 * m2 / s) * (2 + mpmath.re(beta * mpmath.log((beta - 1) / (beta + 1))))
        total += f
    return -ALPHA_OVER_3PI_VP * total


def repi(s):
    """Re Pi(s): leptonic loops minus the hadronic fit of the |s| region."""
    t = abs(mpf(s))
    for bound, a, b, c in REPI_REGIONS:
        if bound is None or t < bound:
            break
    a, b, c = (mpf(f32(v)) for v in (a, b, c))
    return repi_leptonic(s) - (a + b * mpmath.log(1 + c * t))


def literal(x, fixed_from=None):
    """x rounded to 17 significant digits, trailing zeros dropped, in the
    style of the test tables: exponent form (1.25e-3) below 1, or below
    fixed_from when given; plain digits otherwise; zero as 0.0."""
    x = mpf(x)
    if x == 0:
        return "0.0"
    mant, _, exp = mpmath.nstr(x, 17, min_fixed=1, max_fixed=0, strip_zeros=False).partition("e")
    exponent = int(exp) if exp else 0
    threshold = 1 if fixed_from is None else fixed_from
    if abs(x) >= threshold:
        digits = mpmath.nstr(x, 17, min_fixed=-mpmath.inf, max_fixed=mpmath.inf, strip_zeros=False)
        if "." in digits:
            digits = digits.rstrip("0")
            if digits.endswith("."):
                digits += "0"
        return digits
    mant = mant.rstrip("0")
    if mant.endswith("."):
        mant += "0"
    return "%se%d" % (mant, exponent)
