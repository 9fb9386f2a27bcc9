#!/usr/bin/env python3
# Reference values for tests/leadlog/mdlbhe_test.cc: the hard-photon factors
# of the exponentiated models at 40 digits, L = ln(1 - V), Li2 mpmath's
# polylog(2, .):
#   rri1 = G^3 V/16 - G^2 V/8 + G (V/4 - 1/2)
#   rri2 = G^3 L^2 (1/32 - V/64 - 1/(32V)) + G^3 L (V/32 - 1/32)
#          + G^3 Li2(V) (1/16 - V/32) - G^3 3V/32 + G^2 L (1/8 - V/16 - 1/(8V))
#          + G^2 (V/8 - 1/2) + G (V/4 - 1/2)
#   rrf2 = G^3 L^2 (V/64 - 1/32 + 1/(32V)) + G^3 L (1/32 - V/32)
#          + G^3 Li2(V) (V/32 - 1/16) - G^3 V/32 + G^2 L (V/16 - 1/8 + 1/(8V))
#          + G^2 (V/8 - 1/2) + G (V/4 - 1/2)
#   rri2u, rrf2u: G^3 3V/32 -> G^3 V/32 (rri2u), -G^3 V/32 -> +G^3 V/32
#          (rrf2u), and G^2 (V/8 - 1/2) -> -G^2/4 in both
#   b2ii = G^2/8 [G/2 ((V/4 - 1/4) L + Li2(-V/(1-V)) (V/4 - 1/2) - 3V/4)
#          + L (1/2 - V/4) + V/2]
#   wif(V, W) = -V/(2(1-W)^2) - ln(1-W)/(2(1-W)) + V ln(1-W)/(4(1-W))
#               + V ln(1-W)/(4(1-W)^2)
#   xkif(V, W) = -1/(2(1-W)) + 1/2 + V/(4(1-W)) + V/(4(1-W)^2)
# Run: python3 scripts/reference/mdlbhe_test.py   (needs python3-mpmath)
from mpmath import mp, mpf, log, nstr, polylog

mp.dps = 40


def rri1(g, v):
    return g**3 * v / 16 - g**2 * v / 8 + g * (v / 4 - mpf(1) / 2)


def rr2(g, v, initial, unexp):
    l = log(1 - v)
    li2 = polylog(2, v)
    s = 1 if initial else -1
    value = (s * g**3 * l**2 * (mpf(1) / 32 - v / 64 - 1 / (32 * v))
             + s * g**3 * l * (v / 32 - mpf(1) / 32)
             + s * g**3 * li2 * (mpf(1) / 16 - v / 32)
             + s * g**2 * l * (mpf(1) / 8 - v / 16 - 1 / (8 * v))
             + g * (v / 4 - mpf(1) / 2))
    if initial:
        value += -g**3 * v / 32 if unexp else -g**3 * 3 * v / 32
    else:
        value += g**3 * v / 32 if unexp else -g**3 * v / 32
    value += -g**2 / 4 if unexp else g**2 * (v / 8 - mpf(1) / 2)
    return value


def b2ii(g, v):
    l = log(1 - v)
    return (g**2 / 8) * ((g / 2) * ((v / 4 - mpf(1) / 4) * l
                                    + polylog(2, -v / (1 - v)) * (v / 4 - mpf(1) / 2) - 3 * v / 4)
                         + l * (mpf(1) / 2 - v / 4) + v / 2)


def wif(v, w):
    y = 1 - w
    l = log(y)
    return -v / (2 * y**2) - l / (2 * y) + v * l / (4 * y) + v * l / (4 * y**2)


def xkif(v, w):
    y = 1 - w
    return -1 / (2 * y) + mpf(1) / 2 + v / (4 * y) + v / (4 * y**2)


def main():
    print("{G, V, rri1, rri2, rrf2, rri2u, rrf2u, b2ii}")
    for g, v in [(0.08, 0.3), (0.1, 1e-3), (0.05, 0.9), (0.25, 2e-6)]:
        G, V = mpf(g), mpf(v)
        values = [rri1(G, V), rr2(G, V, True, False), rr2(G, V, False, False),
                  rr2(G, V, True, True), rr2(G, V, False, True), b2ii(G, V)]
        print("  {%r, %r, %s}," % (g, v, ", ".join(nstr(x, 20) for x in values)))
    print("{V, W, wif, xkif}")
    for v, w in [(0.2, 0.5), (0.01, 0.001), (0.7, 0.95)]:
        V, W = mpf(v), mpf(w)
        print("  {%r, %r, %s, %s}," % (v, w, nstr(wif(V, W), 20), nstr(xkif(V, W), 20)))


if __name__ == "__main__":
    main()
