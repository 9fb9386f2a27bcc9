"""Reference tables of tests/matrix/modl2a_test.cc: the hand-built events
(rebuilt with build_event of tests/matrix/events.h and printed with the
shortest digits that give back each double) and the weights of the
second-order matrix element A on them (slots 30-72 of WTVEC), at 50 digits.
Born-like factor dix1 = (A**2 + C**2 + B**2 + E**2)/(4 A**2) of the pair
products 2p1.p2, 2q1.q2, 2p1.q2, 2q1.p2; beta-bar terms are the matrix
elements with the eikonal factors of their photons subtracted and divided out.
Run: python3 scripts/reference/modl2a_test.py   (needs python3-mpmath)
"""
import mpmath
from mpmath import mpf

import matrix_events as me
import matrix_formulas as mf
from matrix_formulas import dot, add, sub, vec

A_SLOTS = (30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
           49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 70, 71, 72)

PSIP, PSIQ = 0.7, 2.3  # azimuths of the lines, set by hand

# (name, |t| in GeV**2, electron photons, positron photons); photons are
# (ALF, BET, azimuth).
SETUPS = (
    ("no_photons", 3.7, [], []),
    ("one_electron_photon", 3.7, [(0.021, 0.0004, 0.7)], []),
    ("one_positron_photon", 3.7, [], [(0.0005, 0.03, 2.0)]),
    ("one_photon_each_line", 3.7, [(0.021, 0.0004, 0.7)], [(0.00003, 0.0082, 2.9)]),
    ("electron_pair_a1_equals_b1", 3.7, [(0.01, 0.01, 1.0), (0.05, 0.002, 3.0)], []),
    ("electron_pair_same_side", 3.7, [(0.2, 0.1, 0.5), (0.004, 0.0001, 2.5)], []),
    ("positron_pair_nu1_equals_nu2", 3.7, [], [(0.03, 0.002, 1.3), (0.002, 0.03, 4.0)]),
    ("positron_pair_harder_first", 3.7, [], [(0.001, 0.02, 1.1), (0.003, 0.0002, 3.3)]),
    ("three_photons_each_line", 500.0,
     [(0.006, 0.0004, 5.0), (0.1, 0.6, 0.4), (0.26, 0.1, 1.9)],
     [(0.2, 0.01, 0.3), (0.0005, 0.003, 2.2), (0.03, 0.02, 4.1)]),
    ("sudakov_beyond_the_cap", 3.7, [(0.2, 0.1, 0.5), (0.004, 0.0001, 2.5)], []),
)
# Sudakov variables set by hand on the momenta of electron_pair_same_side,
# beyond what the kinematics allow.
BEYOND_THE_CAP_ALF = [0.9998, 0.3]
BEYOND_THE_CAP_BET = [0.0001, 0.2]


def fixtures():
    """The events of the fixture table, in its order, as doubles."""
    result = []
    for name, tran, electron, positron in SETUPS:
        event = me.build_event(92.3, tran, electron, positron)
        if name == "sudakov_beyond_the_cap":
            event["electron"]["alf"] = list(BEYOND_THE_CAP_ALF)
            event["electron"]["bet"] = list(BEYOND_THE_CAP_BET)
        event.update(name=name, amel=me.AMEL, dl=me.DEL, psip=PSIP, psiq=PSIQ)
        result.append(event)
    return result


def chi(x):
    return (1 + (1 - x) ** 2) / 2


def xdels(a, b, delta):
    return delta * (a ** 2 + b ** 2) ** 2 / (((1 - a) ** 2 + (1 - b) ** 2) * a * b)


class Event:
    """A fixture in 50-digit numbers, with the quantities both variants use."""

    def __init__(self, f):
        self.svar = mpf(f["cmsene"]) ** 2
        self.m = mpf(f["amel"])
        self.dl = mpf(f["dl"])
        self.tran = mpf(f["tran"])
        self.psip, self.psiq = mpf(f["psip"]), mpf(f["psiq"])
        el, po = f["electron"], f["positron"]
        self.t1, self.t2 = mpf(el["tranp"]), mpf(po["tranp"])
        self.p1, self.q1, self.k1 = vec(el["pin"]), vec(el["pout"]), vec(el["phsum"])
        self.p2, self.q2, self.k2 = vec(po["pin"]), vec(po["pout"]), vec(po["phsum"])
        self.phot1 = [vec(k) for k in el["phot"]]
        self.phot2 = [vec(k) for k in po["phot"]]
        self.ab1 = [(mpf(a), mpf(b)) for a, b in zip(el["alf"], el["bet"])]
        self.ab2 = [(mpf(a), mpf(b)) for a, b in zip(po["alf"], po["bet"])]
        m2 = self.m ** 2
        self.zeta = abs(self.tran) / self.svar
        self.crude = self.svar ** 2 / self.tran ** 2
        self.fpq = self.svar ** 2 / (self.t1 * self.t2)
        self.delta, self.deltp, self.deltq = m2 / self.tran, m2 / self.t1, m2 / self.t2
        g = lambda d: mf.TWO_ALPHA_OVER_PI * (mpmath.log(1 / d) - 1)
        self.gam, self.gamp, self.gamq = g(self.delta), g(self.deltp), g(self.deltq)
        self.pdel = mf.bcud(self.p1, self.q1, self.k1) * self.dl
        self.qdel = mf.bcud(self.p2, self.q2, self.k2) * self.dl
        self.f1 = mpmath.exp(self.gamp * mpmath.log(self.pdel) + self.gamp / 4 - mf.ALPHA_OVER_2PI)
        self.f2 = mpmath.exp(self.gamq * mpmath.log(self.qdel) + self.gamq / 4 - mf.ALPHA_OVER_2PI)


def dix1(p1, q1, p2, q2):
    a, b = 2 * dot(p1, p2), 2 * dot(q1, q2)
    c, e = 2 * dot(p1, q2), 2 * dot(q1, p2)
    return (a ** 2 + c ** 2 + b ** 2 + e ** 2) / (4 * a ** 2)


def dix2(noga, k, p1, q1, p2, q2):
    if noga == 1:
        p1 = sub(p1, k)
    elif noga == 2:
        q1 = add(q1, k)
    elif noga == 3:
        p2 = sub(p2, k)
    else:
        q2 = add(q2, k)
    return dix1(p1, q1, p2, q2)


def modl2a(ev):
    aop, a2p, a15 = mf.ALPHA_OVER_PI, mf.ALPHA_OVER_2PI, mf.ONE_AND_HALF_ALPHA_OVER_PI
    gam, fpq, crude, zeta = ev.gam, ev.fpq, ev.crude, ev.zeta
    moms = (ev.p1, ev.q1, ev.p2, ev.q2)
    D = lambda n, k: dix2(n, k, *moms)
    beta0 = fpq * dix1(*moms)
    bt00 = beta0
    bt01 = (1 + gam) * beta0
    bt02 = (1 + gam + gam ** 2 / 2) * beta0

    def singles(ab, delta):
        sf, h, r = [], [], []
        b10 = b11 = mpf(0)
        for a, b in ab:
            ap, bp = a + delta * b, b + delta * a
            sfj = a * b / (ap * bp) ** 2
            w = a * b / (ap * bp) + delta * (ap ** 2 + bp ** 2) / ((1 - ap) ** 2 + (1 - bp) ** 2) * (ap / bp + bp / ap)
            hj = w / (ap * bp)
            d10 = hj * beta0
            d11 = (1 + gam + (gam / 4) * mpmath.log((1 - b) / (1 - a))) * d10
            rj = d10 - bt00 * sfj
            r11 = d11 - bt01 * sfj
            b10 += rj / sfj
            b11 += r11 / sfj
            sf.append(sfj)
            h.append(hj)
            r.append(rj)
        return sf, h, r, b10, b11

    sfe, he, re_, b10e, b11e = singles(ev.ab1, ev.deltp)
    sfp, hp, rp, b10p, b11p = singles(ev.ab2, ev.deltq)

    def pairs(ab, phot, sf, h, r, sel_p, sel_q):
        b20 = mpf(0)
        n = len(ab)
        for i in range(n):
            for j in range(i + 1, n):
                (a1, b1), (a2, b2) = ab[i], ab[j]
                ki, kj = phot[i], phot[j]
                nu1, nu2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
                nu1s = min(nu1 / (1 - nu2), 1 - zeta)
                nu2s = min(nu2 / (1 - nu1), 1 - zeta)
                g1, g2 = chi(nu1) * sf[i], chi(nu2) * sf[j]
                g1s, g2s = chi(nu1s) * sf[i], chi(nu2s) * sf[j]
                if (a1 - b1) * (a2 - b2) <= 0 and a1 > b1:
                    d2 = fpq * D(sel_q, kj) * h[i] * g2 if nu1 > nu2 else fpq * g1s * D(sel_p, ki) * h[j]
                elif (a1 - b1) * (a2 - b2) <= 0:
                    d2 = fpq * D(sel_p, kj) * h[i] * g2s if nu1 > nu2 else fpq * g1 * D(sel_q, ki) * h[j]
                elif nu1 > nu2:
                    d2 = (fpq / 2) * h[i] * (D(sel_q, kj) * g2s + D(sel_p, kj) * g2)
                else:
                    d2 = (fpq / 2) * h[j] * (D(sel_q, ki) * g1s + D(sel_p, ki) * g1)
                r2 = d2 - r[i] * sf[j] - r[j] * sf[i] - bt00 * sf[i] * sf[j]
                b20 += r2 / (sf[i] * sf[j])
        return b20

    b20e = pairs(ev.ab1, ev.phot1, sfe, he, re_, 1, 2)
    b20p = pairs(ev.ab2, ev.phot2, sfp, hp, rp, 3, 4)

    b2ep = mpf(0)
    for i, (a1, b1) in enumerate(ev.ab1):
        for j, (a2, b2) in enumerate(ev.ab2):
            nu1, nu2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
            d2 = beta0 * he[i] * sfp[j] if nu1 > nu2 else beta0 * sfe[i] * hp[j]
            r2 = d2 - re_[i] * sfp[j] - sfe[i] * rp[j] - bt00 * sfe[i] * sfp[j]
            b2ep += r2 / (sfe[i] * sfp[j])

    w = {}
    exponentiated = {
        30: bt00, 31: bt01 + b10e, 32: bt02 + b11e + b20e, 34: fpq, 35: bt01, 36: b10e,
        37: bt02, 38: b11e, 39: b20e, 40: bt00, 41: bt01 + b10e + b10p,
        42: bt02 + b11e + b11p + b20e + b20p + b2ep, 43: bt01, 44: b10e + b10p, 45: b10e,
        46: b10p, 47: bt02, 48: b11e + b11p, 49: b20e + b20p + b2ep, 50: b11e, 51: b11p,
        52: b2ep, 53: b20e, 54: b20p,
    }
    for n, v in exponentiated.items():
        w[n] = v / crude

    # Electron line alone, fixed order.
    u1 = u2 = u3 = mpf(0)
    n1, n2 = len(ev.ab1), len(ev.ab2)
    if n1 == 0:
        gl = gam * mpmath.log(ev.pdel)
        u1 = (1 + gl) * beta0
        u2 = (1 + gl + gl ** 2 / 2) * beta0
        u3 = (1 + gl + mpf(0.75) * gam - a2p) * beta0
    elif n1 == 1:
        a, b = ev.ab1[0]
        ap, bp = a + ev.deltp * b, b + ev.deltp * a
        sfj = a * b / (ap * bp) ** 2
        wm = a * b / (ap * bp) + ev.deltp * (ap ** 2 + bp ** 2) / ((1 - ap) ** 2 + (1 - bp) ** 2) * (ap / bp + bp / ap)
        u1 = beta0
        u3 = beta0 * (wm / (ap * bp)) / sfj
    w[56] = u1 / ev.f1 / crude
    w[57] = u2 / ev.f1 / crude
    w[61] = u3 / ev.f1 / crude
    for n in (58, 59, 60, 62, 63, 64):
        w[n] = mpf(0)

    # Both lines, fixed order up to second order.
    w0 = w1 = w2 = mpf(0)
    v1 = mpf(1.5) * gam - aop
    v2 = (mpf(1.5) * gam) ** 2 / 2 - gam * a15
    dx = dix1(*moms)
    ln_del = mpmath.log(ev.dl)
    if n1 == 0 and n2 == 0:
        lam = 2 * gam * ln_del
        w0 = fpq * dx
        w1 = (1 + lam) * fpq * dx + fpq * dx * v1
        w2 = fpq * dx * (1 + lam + lam ** 2 / 2) + (1 + lam) * fpq * dx * v1 + fpq * dx * v2
    elif (n1, n2) in ((1, 0), (0, 1)):
        (a, b), delta, gline = (ev.ab1[0], ev.deltp, ev.gamp) if n1 == 1 else (ev.ab2[0], ev.deltq, ev.gamq)
        w1 = (xdels(a, b, delta) + 1) * fpq * dx
        w2 = ((ev.gamp + ev.gamq) * ln_del + 1 + v1 - (gam / 4) * mpmath.log(1 - a)
              - (3 * gam / 4) * mpmath.log(1 - b) + (gline - gam) / 4
              - mpmath.log(1 - b) * (gline - gam)) * w1
    elif (n1, n2) in ((2, 0), (0, 2)):
        ab, phot, delta, sel_p, sel_q = ((ev.ab1, ev.phot1, ev.deltp, 1, 2) if n1 == 2
                                         else (ev.ab2, ev.phot2, ev.deltq, 3, 4))
        (a1, b1), (a2, b2) = ab
        k1, k2 = phot
        nu1, nu2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
        nu1s = min(nu1 / (1 - nu2), 1 - zeta)
        nu2s = min(nu2 / (1 - nu1), 1 - zeta)
        x1p = (xdels(a1, b1, delta) + 1) * D(sel_p, k2)
        x1q = (xdels(a1, b1, delta) + 1) * D(sel_q, k2)
        x2p = (xdels(a2, b2, delta) + 1) * D(sel_p, k1)
        x2q = (xdels(a2, b2, delta) + 1) * D(sel_q, k1)
        if (a1 - b1) * (a2 - b2) <= 0 and a1 > b1:
            w2 = fpq * chi(nu2) * x1q if nu1 > nu2 else fpq * chi(nu1s) * x2p
        elif (a1 - b1) * (a2 - b2) <= 0:
            w2 = fpq * chi(nu2s) * x1p if nu1 > nu2 else fpq * chi(nu1) * x2q
        elif nu1 > nu2:
            w2 = (fpq / 2) * (chi(nu2s) * x1q + chi(nu2) * x1p)
        else:
            w2 = (fpq / 2) * (chi(nu1s) * x2q + chi(nu1) * x2p)
    elif n1 == 1 and n2 == 1:
        (a1, b1), (a2, b2) = ev.ab1[0], ev.ab2[0]
        nu1, nu2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
        if nu1 > nu2:
            w2 = (xdels(a1, b1, ev.deltp) + 1) * dx * fpq
        else:
            w2 = (xdels(a2, b2, ev.deltq) + 1) * dx * fpq
    w[70] = w0 / (ev.f1 * ev.f2) / crude
    w[71] = w1 / (ev.f1 * ev.f2) / crude
    w[72] = w2 / (ev.f1 * ev.f2) / crude
    return w


def _vector(v):
    return "{" + ", ".join(repr(c) for c in v) + "}"


def print_fixtures(events):
    """The fixture table as the test writes it: shortest round-trip digits."""
    print("const event_fixture fixtures[] = {")
    for f in events:
        print('    {"%s",' % f["name"])
        for x in (f["cmsene"], f["amel"], f["dl"], f["tran"], f["psip"], f["psiq"]):
            print("     %r," % x)
        for which, end in (("electron", ","), ("positron", "},")):
            line = f[which]
            print("     {%r," % line["tranp"])
            for key in ("pin", "pout", "phsum"):
                print("      %s," % _vector(line[key]))
            print("      %d," % line["nphot"])
            phot = [_vector(k) for k in line["phot"]]
            print("      {" + ",\n       ".join(phot) + "},")
            print("      %s," % _vector(line["alf"]))
            print("      %s}%s" % (_vector(line["bet"]), end))
    print("};")


def print_weights(table_name, slots, events, weights):
    print("const double %s[][%s] = {" % table_name)
    for f, w in zip(events, weights):
        print("    {")
        print("        // %s" % f["name"])
        for n in slots:
            print("        %s," % mf.literal(w[n], fixed_from=0.01))
        print("    },")
    print("};")


def main():
    events = fixtures()
    print_fixtures(events)
    print()
    print("// slots", ", ".join(str(n) for n in A_SLOTS))
    weights = [modl2a(Event(f)) for f in events]
    print_weights(("expected_a", "a_slot_count"), A_SLOTS, events, weights)


if __name__ == "__main__":
    main()
