#!/usr/bin/env python3
# Reference values for tests/vacpol/vacpol_test.cc: Re Pi(s) of the photon
# propagator for each KeyPia, at 50 digits.
#   leptonic: -(alpha/3pi) sum_l F(s, m_l), F = 6 int_0^1 x(1-x) ln|1 - x(1-x) s/m^2| dx
#     = 1/3 - (1 + 2m^2/s)(2 + Re[beta ln((beta-1)/(beta+1))]), beta = sqrt(1 - 4m^2/s),
#     or -5/3 - ln|m^2/s| where 1000 m^2 < |s|;
#   hadronic: a + b ln(1 + c|s|) by region (KeyPia 1, 3), or the piecewise fit
#     in the signed energy E = s/sqrt|s| (KeyPia 2, with its error),
# every fit coefficient taken as its float32 value, evaluated exactly.
# The closed form of F is checked against the integral on every row.
# Run: python3 scripts/reference/vacpol_test.py   (needs python3-mpmath)
import struct

from mpmath import mp, mpc, mpf, fabs, exp, log, nstr, quad, re, sqrt

mp.dps = 50


def f32(x):
    """x rounded to single precision, as an exact mpf."""
    return mpf(struct.unpack("f", struct.pack("f", float(x)))[0])


# alpha/3pi as the decimal constant it is written as; the lepton masses (GeV)
# as the doubles the code holds.
ALPHA_OVER_3PI = mpf("0.0007742732094082256")
LEPTON_MASSES = [mpf(0.00051099906), mpf(0.10565839), mpf(1.7841)]


def loop_f(s, m):
    m2 = m * m
    if 1000 * m2 < fabs(s):
        return mpf(-5) / 3 - log(fabs(m2 / s))
    beta = sqrt(mpc(1 - 4 * m2 / s))
    return mpf(1) / 3 - (1 + 2 * m2 / s) * (2 + re(beta * log((beta - 1) / (beta + 1))))


def loop_f_integral(s, m):
    """6 int_0^1 x(1-x) ln|1 - x(1-x) s/m^2| dx, split at the zeros of the argument."""
    r = s / (m * m)
    points = [mpf(0), mpf(1)]
    if r > 4:  # 1 - x(1-x) r = 0 inside (0, 1)
        root = sqrt(1 - 4 / r)
        points = [mpf(0), (1 - root) / 2, mpf(1) / 2, (1 + root) / 2, mpf(1)]
    return 6 * quad(lambda x: x * (1 - x) * log(fabs(1 - x * (1 - x) * r)), points)


def repil(s):
    s = mpf(s)
    return -ALPHA_OVER_3PI * sum(loop_f(s, m) for m in LEPTON_MASSES)


def check_loops(s):
    s = mpf(s)
    for m in LEPTON_MASSES:
        if 1000 * m * m >= fabs(s):
            assert fabs(loop_f(s, m) - loop_f_integral(s, m)) < mpf(10)**-30, (s, m)


REPI_REGIONS = [  # (upper bound of t = |s|, a, b, c)
    (mpf(0.09), 0, 0.00835, 1),
    (mpf(9), 0, 0.00238, 3.927),
    (mpf(10000), 0.00165, 0.003, 1),
    (None, 0.00221, 0.00293, 1),
]


def hadronic_log_fit(t, a, b, c):
    return f32(a) + f32(b) * log(1 + f32(c) * t)


def repi(s):
    t = fabs(mpf(s))
    for bound, a, b, c in REPI_REGIONS:
        if bound is None or t < bound:
            return repil(s) - hadronic_log_fit(t, a, b, c)


REPI95_W = [-2, -4, -10, 91.2, 100000]
REPI95_FITS = [(0, 0.0022877, 4.0804143), (0, 0.00251507, 3.0962448),
               (0, 0.00279328, 2.0746312), (0.0012227, 0.00296694, 1),
               (0.00164178, 0.00292051, 1)]


def repi95_region(s):
    t = fabs(mpf(s))
    for k, w in enumerate(REPI95_W):
        if t < f32(w)**2:
            return k
    return 4


def repi95(s, region=None):
    t = fabs(mpf(s))
    k = repi95_region(s) if region is None else region
    return repil(s) - hadronic_log_fit(t, *REPI95_FITS[k])


# Hadronic fit in the signed energy: interval bounds, reference energies and
# the coefficient tables C1..C4 per interval (1-4, 7-9) and output j = 1..4.
HADR5_U = [-200, -20, -2, 0.25, 2, 40, 80, 250, 1000]
HADR5_R = {1: -1000, 2: -100, 3: -20, 4: -2, 7: 80, 8: 91.1888, 9: 1000}
HADR5_C = {
    1: [(0.042069394, 0.0029253566, -0.00067782454, 9.321413e-06),
        (0.08641534, 0.0060127582, -0.0006737922, 9.087761e-06),
        (0.0006328993, 3.3592437e-06, 0, 0),
        (0.0012999176, 7.450553e-06, 0, 0)],
    2: [(0.028526291, 0.0029520725, -0.002790631, 6.417453e-05),
        (0.05858062, 0.00606786, -0.0024153464, 6.193433e-05),
        (0.0006275985, -1.0816625e-06, 5.050189, -0.09650537),
        (0.0012883141, -1.3790827e-06, 8.056159, -0.1536313)],
    3: [(0.0028668314, 0.3514608, 0.5496359, 0.00019892334),
        (0.005723159, 0.3588257, 0.5532265, 0.0006073057),
        (0.00010147886, 1.819327, -0.1174904, -0.00012404939),
        (0.00020489733, 2.065011, -0.6172962, -0.0002560366)],
    4: [(0.002269424, 8.073429, 0.1636393, -3.354554e-05),
        (0.0048065037, 8.255167, 0.1599882, -0.00018624817),
        (-7.136862e-05, 0.0009980347, 1.669151, 3.56456e-05),
        (-0.00015095409, 0.000998475, 1.636659, 7.5892596e-05)],
    7: [(0.027266588, 0.0029285045, -0.0047720564, 0.00077295507),
        (0.055985276, 0.006020383, -0.005006695, 0.00071363564),
        (0.0006494765, 4.938685e-07, -55.22332, 26.13011),
        (0.0013335156, 2.2939612e-07, -246.4966, 114.9956)],
    8: [(0.02803981, 0.0029373798, -0.0028432352, -0.00052537734),
        (0.05757571, 0.006037215, -0.0034556778, -0.0004957435),
        (0.0006426581, -2.8453374e-07, -23.38172, -6.251794),
        (0.0013196438, 2.8937683e-09, 5449.778, 930.3875)],
    9: [(0.04209226, 0.0029233438, -0.00032966913, 3.4324117e-07),
        (0.08646237, 0.0060088057, -0.0003323547, 5.902105e-07),
        (0.00063369947, -2.089833e-07, 0, 0),
        (0.0013016918, -3.6027674e-07, 0, 0)],
}
HADR5_C5 = [0.0093055, 0.019954, 0.00020243, 0.00043408]


def hadr5(e, st2):
    """(DER, ERRDER, DEG, ERRDEG) for float32 inputs e and st2, exactly."""
    e, st2 = f32(e), f32(st2)
    if e > 1000 or e < -1000 or (mpf(0.25) < e < 40) or e == 0:
        return [mpf(0)] * 4
    i = next((k + 1 for k, u in enumerate(HADR5_U) if e < f32(u)), 9)  # E = 1000: 9
    r = f32(HADR5_R[i])
    s0 = r * r if r > 0 else -r * r
    s = e * e if e > 0 else -e * e
    y, u = s0 / s, s / s0
    v = []
    for j in range(4):
        c1, c2, c3, c4 = (f32(c) for c in HADR5_C[i][j])
        c5 = f32(HADR5_C5[j])
        if i == 3 or (i == 4 and j < 2):
            f = c3 * s / (c3 - s)
            power = u if i == 3 else u * u
            v.append(c1 * (log(fabs(1 - c2 * s)) + c2 * f) - c5 * f + c4 * power)
        elif i == 4:
            g = -c3 * fabs(s) / (c3 + fabs(s))
            v.append(c1 * u**3 / (fabs(u)**mpf(2.5) + c2) - c5 * g + c4 * u * u)
        else:
            k = 1 if (i == 2 and j >= 2) else 0
            v.append(c1 + c2 * ((y * y - 1) * c4 + (y - 1) * c3 + log(u + exp(-u) * k)))
    return [v[0], v[2] * f32(1.0171074), v[1] * f32(0.2322) / st2, v[3] * f32(1.0171074)]


def d17(v):
    """A value written as the test's literals are: 17 significant digits."""
    if v == 0:
        return "0.0"
    text = nstr(v, 17, min_fixed=-30, max_fixed=25)
    if "e" not in text and "." not in text:
        text += ".0"
    return text


SVALUES = ["-1.0", "-4.0", "-4.00000004", "-11.16", "-11.17", "-30.0", "-1000.0",
           "10.0", "50.0", "1000.0", "8000.0", "8315.0", "40000.0"]


def main():
    print("// {s, repi, repil, der, errder, repi95}")
    for text in SVALUES:
        s = float(text)
        check_loops(s)
        energy = s / abs(s)**0.5  # the double E = s/sqrt|s|, then float32
        der, errder, _, _ = hadr5(energy, 0.2319)
        row = [repi(s), repil(s), der, errder, repi95(s)]
        print("    {%s, %s}," % (text, ", ".join(d17(v) for v in row)))


if __name__ == "__main__":
    main()
