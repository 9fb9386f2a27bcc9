"""Reference slots of tests/matrix/model1_test.cc: the first-order exponentiated
matrix element (slots 11-31, 51-62 of WTVEC) on the events of build_event at
92.3 GeV, TRAN = 4 GeV**2, recomputed at 50 digits from the events' doubles.
beta0 = (s**2 + u**2 + s'**2 + u'**2)/(4 t1 t2)/crude, one beta-bar-1 term
(X1/S - X0)/crude per photon, dressed with Vt = 1/(1 + Re Pi(t))**2, the Z
term dZ and the s-channel photon t/s + 1.5 (t/s)**2.
Run: python3 scripts/reference/model1_test.py   (needs python3-mpmath)
"""
from mpmath import mpf
import mpmath

import matrix_events as me
import matrix_formulas as mf
from matrix_formulas import dot, sq, add, sub, vec

CHECKED_SLOTS = (11, 12, 20, 21, 22, 23, 24, 25, 26, 27, 30, 31, 51, 52, 61, 62)

ELECTRON_PHOTON = (0.021, 0.0004, 0.7)
POSITRON_PHOTON = (0.0003, 0.0082, 2.9)

# (name, electron photons, positron photons, the photons as the test names them)
CASES = (
    ("no photons", [], [], "{}, {}"),
    ("one photon on the electron line", [ELECTRON_PHOTON], [], "{electron_photon}, {}"),
    ("one photon on each line", [ELECTRON_PHOTON], [POSITRON_PHOTON],
     "{electron_photon}, {positron_photon}"),
)


def model1(event):
    m = mpf(me.AMEL)
    m2 = m * m
    amaz, gammz = mpf(me.AMAZ), mpf(me.GAMMZ)
    g2 = mpf(me.GV) ** 2 + mpf(me.GA) ** 2
    tran = mpf(event["tran"])
    el, po = event["electron"], event["positron"]
    p1, q1, k1 = vec(el["pin"]), vec(el["pout"]), vec(el["phsum"])
    p2, q2, k2 = vec(po["pin"]), vec(po["pout"]), vec(po["phsum"])
    qt1, qt2 = add(q1, k1), add(q2, k2)
    t = sq(sub(p1, qt1))
    t1 = sq(sub(p1, q1))
    t2 = sq(sub(p2, q2))
    s = sq(add(p1, p2))
    sp = sq(add(q1, q2))
    u = sq(sub(p1, q2))
    up = sq(sub(q1, p2))
    crude = s ** 2 / t ** 2
    gam = mf.TWO_ALPHA_OVER_PI * (mpmath.log(abs(t) / m2) - 1)
    vt = 1 / (1 + mf.repi(t)) ** 2
    vs = 1 / (1 + mf.repi(s)) ** 2

    def delta_z(x):
        return (2 * g2 * (1 + t / s) ** 3 * s ** 2 * t * (x - amaz ** 2)
                / ((s ** 2 + (s + t) ** 2) * ((x - amaz ** 2) ** 2 + (x * gammz / amaz) ** 2))
                * vs / vt)

    dz, dzp = delta_z(s), delta_z(sp)
    if el["nphot"] + po["nphot"] == 0:
        f = mpf(0.5)
    else:
        f = (s ** 2 * t ** 2 - s * sp * t1 * t2) / ((s ** 2 - sp ** 2) * t ** 2)
    dzm = f * dz + (1 - f) * dzp
    ds = t / s + mpf(1.5) * (t / s) ** 2

    x0 = (s ** 2 + u ** 2 + sp ** 2 + up ** 2) / (4 * t1 * t2)
    beta0 = x0 / crude
    zeta = abs(tran) / s
    x0l = mpf(0.5) * (1 + (1 - zeta) ** 2) * s ** 2 / (t1 * t2)
    beta0l = x0l / crude

    b1l = mpf(0)

    def line(p, q, qt, line_rec, minus_t_other):
        nonlocal b1l
        b1 = mpf(0)
        delta = m2 / (2 * dot(p, q))
        c = dot(p, qt)
        for j in range(line_rec["nphot"]):
            a, b = mpf(line_rec["alf"][j]), mpf(line_rec["bet"][j])
            ap, bp = a + delta * b, b + delta * a
            kp, kq = c * bp, c * ap
            w = a * b / (ap * bp)
            soft = 2 * dot(p, q) * w / (kp * kq)
            wm = w + delta * (ap ** 2 + bp ** 2) / ((1 - ap) ** 2 + (1 - bp) ** 2) * (ap / bp + bp / ap)
            x1 = (s ** 2 + u ** 2 + sp ** 2 + up ** 2) / (4 * minus_t_other * kp * kq) * wm
            b1 += (x1 / soft - x0) / crude
            zeta_j = abs(tran) / ((1 - a) * s)
            zm = a if a >= b else b
            x1l = (s ** 2 * (1 + (1 - zeta_j) ** 2) * (1 + (1 - zm) ** 2)
                   / (4 * minus_t_other * kp * kq) * w)
            b1l += (x1l / soft - x0l) / crude
        return b1

    b1e = line(p1, q1, qt1, el, -t2)
    b1p = line(p2, q2, qt2, po, -t1)
    b1 = b1e + b1p

    w = {}
    w[11] = beta0 * (1 + dz + ds)
    w[12] = (beta0 * (1 + gam + dz + ds) + b1) * vt
    w[20] = (beta0 * (1 + gam) + b1) * vt
    w[21] = (beta0 * (1 + gam) + b1) * (vt - 1)
    w[22] = (beta0 * (1 + gam + dz) + b1) * vt
    w[23] = w[22] - w[20]
    w[24] = (beta0 * (1 + gam + dz + ds) + b1) * vt
    w[25] = w[24] - w[22]
    w[26] = beta0 * (1 + gam + dz + ds) * vt
    w[27] = b1 * vt
    w[30] = beta0 * dzp * vt
    w[31] = beta0 * dzm * vt
    w[51] = beta0
    w[52] = beta0 * (1 + gam) + b1
    w[61] = beta0l
    w[62] = beta0l * (1 + gam) + b1l
    return w


def main():
    print("// slots", ", ".join(str(n) for n in CHECKED_SLOTS))
    print("const model1_case model1_cases[] = {")
    for name, electron, positron, photons in CASES:
        event = me.build_event(92.3, 4.0, electron, positron)
        w = model1(event)
        values = [mf.literal(w[n]) for n in CHECKED_SLOTS]
        rows = [", ".join(values[i:i + 4]) for i in range(0, len(values), 4)]
        print('    {"%s", %s,' % (name, photons))
        print("     {" + ",\n      ".join(rows) + "}},")
    print("};")


if __name__ == "__main__":
    main()
