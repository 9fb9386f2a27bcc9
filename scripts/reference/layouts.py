#!/usr/bin/env python3
# Edit descriptors of the formatted-output facility for the reference scripts
# that compose printed records: Fw.d, Ew.d and Gw.d of exact values (mpf or
# Fraction), rounded to nearest.  F editing writes no zero before the point
# (F18.13 of 0.1 is "    .1000000000000"); Ew.d writes ".ddddE+ee"; Gw.d is
# F(w-4).(d-k) and four blanks for 0.1 <= |x| < 10^d (k digits before the
# point), else Ew.d.  A nan prints as "nan" right-justified, a value too
# wide for its field as w stars.
# Not a script of its own: imported by the *_test.py scripts beside it.
import math
from decimal import ROUND_HALF_EVEN, Decimal
from fractions import Fraction

from mpmath import isnan, mpf, nstr


def is_nan(x):
    if isinstance(x, float):
        return math.isnan(x)
    return isinstance(x, type(mpf(0))) and isnan(x)


def decimal_of(x):
    if isinstance(x, (Fraction, int)):
        x = mpf(Fraction(x).numerator) / Fraction(x).denominator
    return Decimal(nstr(mpf(x), 35, min_fixed=-40, max_fixed=40))


def no_leading_zero(text):
    if text.startswith("0."):
        return text[1:]
    if text.startswith("-0."):
        return "-" + text[2:]
    return text


def edit_f(x, w, d):
    if is_nan(x):
        return "nan".rjust(w)
    q = decimal_of(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    text = no_leading_zero(format(q, "f"))
    return "*" * w if len(text) > w else text.rjust(w)  # a field too narrow is all stars


def edit_e(x, w, d):
    digits = decimal_of(x).normalize()
    if digits == 0:
        return ("." + "0" * d + "E+00").rjust(w)
    exponent = digits.adjusted() + 1  # x = 0.mmm * 10^exponent
    mantissa = (digits.scaleb(-exponent)).quantize(Decimal(1).scaleb(-d),
                                                   rounding=ROUND_HALF_EVEN)
    if abs(mantissa) >= 1:
        mantissa, exponent = mantissa / 10, exponent + 1
    sign = "-" if exponent < 0 else "+"
    mantissa = mantissa.quantize(Decimal(1).scaleb(-d))
    return (no_leading_zero(format(mantissa, "f")) + "E%s%02d" % (sign, abs(exponent))).rjust(w)


def edit_g(x, w, d):
    if is_nan(x):
        return "nan".rjust(w)
    rounded = Decimal(nstr(mpf(str(decimal_of(x))), d, min_fixed=-40, max_fixed=40))
    if Decimal("0.1") <= abs(rounded) < Decimal(10)**d:
        k = max(abs(rounded).adjusted() + 1, 0)
        return edit_f(x, w - 4, d - k) + "    "
    return edit_e(x, w, d)


