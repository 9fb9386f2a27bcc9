#!/usr/bin/env python3
# Reference values for tests/multiphoton/piatek_test.cc, at 50 digits from the
# test's doubles: the ratio bcud = p.(q + k)/(p.q), the form factor
#   F = exp((alpha/pi) R + D - (alpha/pi) pi^2/6),  D = (2alpha/pi) ln(T/m^2) ln(emin/sqrt(E1 E2)/delta),
#   R = pi^2/2 - 1/2 ln^2(E1/E2) - 1/4 ln^2((Q+E-)^2/(4E1E2)) - 1/4 ln^2((Q-E-)^2/(4E1E2))
#       - four Re Li2 of the ratios of Q +- E+ and Q +- E-,  Q = sqrt(2 p.q + E-^2),
# and piatek's e^G, e^-G with G = -(2alpha/pi)(1 + ln(T/X)) ln(R/delta),
# X = 2 p.q, R = sqrt(emin^2/(p4 q4)), delta = bcud(p, q, PHSUM) DEL, PHSUM
# summed in doubles as the test does.
# Run: python3 scripts/reference/piatek_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, exp, log, nstr, pi, polylog, re, sqrt

mp.dps = 50

# alpha/pi and 2 alpha/pi as the doubles the code holds.
ALPHA_OVER_PI = mpf(0.002322818772228026)
TWO_ALPHA_OVER_PI = mpf(0.004645637544456052)

AMEL = 0.0005111
TRMX2 = 27.94054026204044
DEL = 1e-5
EMIN = 0.0455935

BEAM = (0.0, 0.0, 45.593499997135304, 45.5935)
ELASTIC = (2.2787252539994975, 0.0, 45.53651999445678, 45.5935)
SOFTER = (0.4861991376817406, 0.7572102927460952, 29.986501008117866, 30.0)
TILTED = (6.973949610957731, 3.8098860365113425, 39.202663110449464, 40.0)
WIDE = (-11.795922713238179, 25.774561352377393, 33.653056238247096, 44.0)

HARD1 = (0.3, -0.1, 1.5, 1.5329709716755893)
HARD2 = (-0.05, 0.2, 0.9, 0.9233092656309694)
SOFT = (0.001, 0.002, 0.01, 0.010246950765959599)


def dot(a, b):
    a = [mpf(x) for x in a]
    b = [mpf(x) for x in b]
    return a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]


def bcud(p, q, k):
    return dot(p, [mpf(x) + mpf(y) for x, y in zip(q, k)]) / dot(p, q)


def li2(x):
    return re(polylog(2, x))


def wform(t, p, q, m, delta, emin):
    t, m, emin = mpf(t), mpf(m), mpf(emin)
    e1, e2 = mpf(p[3]), mpf(q[3])
    b = TWO_ALPHA_OVER_PI * log(t / m**2)
    d = b * log(emin / sqrt(e1 * e2) / delta)
    ep, em = e1 + e2, e1 - e2
    qq = sqrt(2 * dot(p, q) + em**2)
    r = (pi**2 / 2 - log(e1 / e2)**2 / 2
         - log((qq + em)**2 / (4 * e1 * e2))**2 / 4
         - log((qq - em)**2 / (4 * e1 * e2))**2 / 4
         - li2((qq + ep) / (qq + em)) - li2((qq - ep) / (qq - em))
         - li2((qq - ep) / (qq + em)) - li2((qq + ep) / (qq - em)))
    return exp(ALPHA_OVER_PI * r + d - ALPHA_OVER_PI * pi**2 / 6)


def double_sum(photons):
    total = [0.0, 0.0, 0.0, 0.0]
    for k in photons:
        for i in range(4):
            total[i] += k[i]
    return total


def line_weights(photons):
    """(F, e^G, e^-G) of the beam-elastic line with these photons."""
    delta = bcud(BEAM, ELASTIC, double_sum(photons)) * mpf(DEL)
    f = wform(TRMX2, BEAM, ELASTIC, AMEL, delta, EMIN)
    x = 2 * dot(BEAM, ELASTIC)
    r = sqrt(mpf(EMIN)**2 / (mpf(BEAM[3]) * mpf(ELASTIC[3])))
    g = -TWO_ALPHA_OVER_PI * (1 + log(mpf(TRMX2) / x)) * log(r / delta)
    return f, exp(g), exp(-g)


def n20(v):
    return nstr(v, 20)


def main():
    k = (0.25, 0.1, 2.4, 2.456280237306559)
    print("// bcud(beam, elastic, k) = %s" % n20(bcud(BEAM, ELASTIC, k)))
    print("// wform: {p, q, delta, emin, value}")
    for p, q, delta, emin, names in ((BEAM, ELASTIC, "1e-5", "0.0455935", "beam, elastic"),
                                     (BEAM, SOFTER, "3e-5", "0.1", "beam, softer"),
                                     (TILTED, WIDE, "1e-3", "0.5", "tilted, wide")):
        value = wform(TRMX2, p, q, AMEL, mpf(float(delta)), float(emin))
        print("      {%s, %s, %s, %s}," % (names, delta, emin, n20(value)))
    print("// piatek, beam-elastic line")
    f, eg, emg = line_weights([])
    print("  const double f_none = %s, eg_none = %s,\n               emg_none = %s;"
          % (n20(f), n20(eg), n20(emg)))
    f, eg, emg = line_weights([HARD1, HARD2])
    print("  const double f_hard = %s, eg_hard = %s,\n               emg_hard = %s;"
          % (n20(f), n20(eg), n20(emg)))
    _, eg, emg = line_weights([HARD1, SOFT])
    print("  const double eg_mixed = %s, emg_mixed = %s;" % (n20(eg), n20(emg)))
    _, _, emg = line_weights([HARD1, HARD2, SOFT])
    print("  const double emg_floor = %s;" % n20(emg))


if __name__ == "__main__":
    main()
