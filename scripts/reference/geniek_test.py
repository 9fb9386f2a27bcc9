#!/usr/bin/env python3
# slow: about eight minutes of nested quadrature
"""Reference values of tests/simplelog/geniek_test.cc, at TRAN = 2 GeV**2.

The structure-function exponent g = (ln(TRAN/2.6122321e-7) - 1) alpha/pi and
normalisation exp(-0.57721566 g)/Gamma(1+g); the probability of the electron
beam's fraction X1 in each bin of the test's histogram, the density
g x**(g-1) integrated by quadrature in ln x; and the mean of every weight over the
uniform numbers (r1, r2) in the unit square, X = r**(1/g), weights zero
beyond X1 + X2 >= 0.9999998807907104 (WT0 stays), by nested tanh-sinh
quadrature.  Standard library and mpmath only; about eight minutes.
"""
from mpmath import mp, mpf, log, exp, gamma, quad, re, inf

mp.dps = 20
alpha_over_pi = mpf('0.002322818772228026')
four_alpha_over_pi = mpf('0.009291275088912103')
m2 = mpf('2.6122321e-7')
euler = mpf('0.57721566')
limit = mpf('0.9999998807907104')
tran = mpf(2)


def normalisation(g):
    return exp(-euler * g) / gamma(1 + g)


def exponent(t):
    return (log(t / m2) - 1) * alpha_over_pi


gami = exponent(tran)
gamfac = normalisation(gami)
wt0 = gamfac**2


memo = {}


def weights(x1, x2):
    """W15, W12, W13, W14, W16 of one event, as the generator defines them
    (kept: the quadratures of the five weights visit the same points)."""
    key = (x1, x2)
    if key not in memo:
        memo[key] = event_weights(x1, x2)
    return memo[key]


def event_weights(x1, x2, tran=tran, gami=gami):
    gamfac = normalisation(gami)
    wt0 = gamfac**2
    x = x1 + x2
    w15 = (1 - x1)**(-2 * gami) * wt0
    disbas = gami**2 * gamfac**2 * x1**(gami - 1) * x2**(gami - 1)
    tranp = (1 - x1)**2 * tran / (1 - x)
    gamip = (log(tranp / m2) - 1) * alpha_over_pi
    gamfp = normalisation(gamip)
    distp = gamfp**2 * gamip**2 * x1**(gamip - 1) * x2**(gamip - 1)
    w12 = wt0 * distp / disbas
    w13 = (1 - x1)**(-2 * gamip) * wt0 * distp / disbas
    d = log(1 - x) * alpha_over_pi
    distz = gamfac**2 * gamip**2 * x1**(gami - 1 - d) * x2**(gami - 1 + d)
    w14 = wt0 * distz / disbas
    distz = gamfac**2 * ((x1 / x * (gami + d)**2 + x2 / x * (gami - d)**2)
                         * x1**(gami - 1 - d) * x2**(gami - 1 + d)
                         + four_alpha_over_pi * (gami - d) * x**(2 * gami)
                         * (log(1 - x1) - log(1 - x) * x1 / x) / (x1 * x2))
    w16 = wt0 * distz / disbas - wt0
    return (w15, w12, w13, w14, w16)


def mean(k):
    """Mean of weight k over the unit square of (r1, r2)."""
    r1_end = limit**gami  # beyond it X1 alone reaches the limit

    def inner(r1):
        x1 = r1**(1 / gami)
        r2_end = (limit - x1)**gami
        return quad(lambda r2: weights(x1, r2**(1 / gami))[k],
                    [0, r2_end * mpf('0.9'), r2_end])

    return quad(inner, [0, mpf('0.5'), mpf('0.9'), mpf('0.99'), r1_end])


# Bin edges of the histogram of X1 in the test.
edges = ['0', '1e-30', '1e-20', '1e-12', '1e-8', '1e-5', '1e-3', '1e-2', '0.1', '0.3', '0.6', '1']
print('// gami %s gamfac %s' % (mp.nstr(gami, 17), mp.nstr(gamfac, 17)))
print('// bin probabilities of X1')
for a, b in zip(edges[:-1], edges[1:]):
    # In s = ln x the density is g exp(g s), smooth down to s = -inf.
    low = log(mpf(a)) if mpf(a) > 0 else -inf
    p = quad(lambda t: gami * exp(gami * t), [low, log(mpf(b))])
    print('    %s,' % mp.nstr(p, 17))
# Events with both fractions so small that x1**(g-1) x2**(g-1) overflows in
# double precision: (TRAN, r1, r2) and W15, W12, W13, W14, W16.
print('// soft-corner events: W15, W12, W13, W14, W16')
for t, r1, r2 in [('2', '1e-10', '1e-10'), ('2', '1e-10', '0.001'),
                  ('0.01', '1e-10', '0.9'), ('0.01', '1e-6', '0.999')]:
    g = exponent(mpf(t))
    w = event_weights(mpf(r1)**(1 / g), mpf(r2)**(1 / g), mpf(t), g)
    print('    {%s, %s, %s, {%s}},' % (t, r1, r2, ', '.join(mp.nstr(v, 17) for v in w)))
print('// mean weights WT0, W15, W12, W13, W14, W16')
print('    %s,' % mp.nstr(wt0, 17))
for k in range(5):
    # The nodes next to the boundary X = limit can leave a last-digit
    # imaginary part in the logarithms; the mean is real.
    print('    %s,' % mp.nstr(re(mean(k)), 17), flush=True)
