#!/usr/bin/env python3
"""Reference values of tests/simplelog/geniak_test.cc, at TRAN = 2 GeV**2,
AMEL = 0.0005111 GeV and the cuts DEL = 0.001 and 0.1.

Per beam a Poisson number of photons, mean AVER = ln(1/DEL) beta/2 with
beta = (ln(TRAN/AMEL**2) - 1) 2 alpha/pi, each with u uniform in (0, 1) and
energy fraction y = DEL**u.  For a Poisson process E[prod f(y_i)] =
exp(AVER int_0^1 (f(DEL**u) - 1) du) and E[sum h(y_i)] = AVER int_0^1 h du,
so with the hard part a(y) = -ln(1-y) alpha/2pi
  E[W2] = E2**2 exp(2 A/GAM2),  E[W3] = E2**2 (1 + A/GAM2)**2,
  A = AVER int_0^1 a(DEL**u) du  (quadrature).
E[W4] is the sum over the photon counts (n1, n2) of both beams of the
Poisson probabilities times the integral of W4 over the photons' u, zero
where the fractions of all photons add up to 1 or more; counts up to
n1 + n2 = 3 (at DEL = 0.1 the rest has probability 2.4e-5 and W4 is below
2 there).  Standard library and mpmath only; under a minute.
"""
from mpmath import mp, mpf, log, exp, quad, factorial

mp.dps = 20
alpha_over_pi = mpf('0.002322818772228026')
two_alpha_over_pi = mpf('0.004645637544456052')
alpha_over_2pi = mpf('0.001161409386114013')
c1_constant = mpf('0.004982293115666463')
c2 = mpf('-0.0038208837295524507')
tran = mpf(2)
amel = mpf('0.0005111')

beta = (log(tran / amel**2) - 1) * two_alpha_over_pi
gam2 = beta / 2
c1 = beta / 4 - c1_constant
e2 = exp(c2 / 2)


def hard(y):
    return -log(1 - y) * alpha_over_2pi


def w4(ys1, ys2, dl):
    x1, x2 = sum(ys1), sum(ys2)
    if x1 + x2 >= 1:
        return mpf(0)
    big_l = log((1 - x1)**2 / (1 - x1 - x2))
    g3 = big_l * alpha_over_pi + gam2
    s = mpf(1)
    for y in ys1 + ys2:
        s *= (g3 + hard(y)) / gam2
    return exp(c1 - 2 * g3 * log(1 - x1)) * s * dl**(two_alpha_over_pi * big_l)


def gauss_legendre(n):
    """Nodes and weights of the n-point Gauss-Legendre rule on (0, 1)."""
    nodes, weights = [], []
    for i in range(1, n + 1):
        t = mp.cos(mp.pi * (i - mpf(1) / 4) / (n + mpf(1) / 2))
        for _ in range(100):
            p0, p1 = mpf(1), t
            for k in range(2, n + 1):
                p0, p1 = p1, ((2 * k - 1) * t * p1 - (k - 1) * p0) / k
            dp = n * (t * p1 - p0) / (t * t - 1)
            step = p1 / dp
            t -= step
            if abs(step) < mpf(10)**(-mp.dps):
                break
        nodes.append((1 + t) / 2)
        weights.append(1 / ((1 - t * t) * dp * dp))
    return nodes, weights


def sector(n1, n2, dl):
    """Integral of W4 over the u of n1 + n2 photons (fractions below 1 in sum):
    tanh-sinh quadrature up to two photons, a 16-point Gauss-Legendre rule per
    photon for three (their share of E[W4] is 6e-4, needed to 1e-2)."""
    n = n1 + n2
    ln_del = log(dl)
    nodes, weights = gauss_legendre(16)

    def level(k, ys):
        if k == n:
            return w4(ys[:n1], ys[n1:], dl)
        room = 1 - sum(ys)
        # u from 0 to 1 is y from 1 down to DEL; only y < room counts.
        u_low = mpf(0) if room >= 1 else log(room) / ln_del
        if u_low >= 1:
            return mpf(0)
        if n <= 2:
            return quad(lambda u: level(k + 1, ys + [dl**u]), [u_low, 1])
        width = 1 - u_low
        return width * sum(w * level(k + 1, ys + [dl**(u_low + width * t)])
                           for t, w in zip(nodes, weights))

    return level(0, [])


def poisson(mean, n):
    return exp(-mean) * mean**n / factorial(n)


print('// exp(C1), exp(C2): W4 and W2 = W3 of an event without photons')
print('    %s, %s,' % (mp.nstr(exp(c1), 17), mp.nstr(exp(c2), 17)))
for dl_text in ['0.001', '0.1']:
    dl = mpf(dl_text)
    aver = log(1 / dl) * gam2
    a = aver * quad(lambda u: hard(dl**u), [0, 1])
    print('// DEL %s: AVER, P(no photon), E[W2], E[W3]' % dl_text)
    print('    %s, %s, %s, %s,' % (mp.nstr(aver, 17), mp.nstr(exp(-aver), 17),
                                   mp.nstr(e2**2 * exp(2 * a / gam2), 17),
                                   mp.nstr(e2**2 * (1 + a / gam2)**2, 17)), flush=True)
    if dl_text == '0.1':
        total = mpf(0)
        for n in range(4):
            for n1 in range(n + 1):
                total += poisson(aver, n1) * poisson(aver, n - n1) * sector(n1, n - n1, dl)
        print('// DEL %s: E[W4]' % dl_text)
        print('    %s,' % mp.nstr(total, 17), flush=True)
