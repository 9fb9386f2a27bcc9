"""Hand-built multiphoton events of tests/matrix/events.h, rebuilt in double
arithmetic operation by operation, so that the reference scripts of the
matrix-element tests start from the very doubles the C++ fixtures hold.

Each line's photons are made from their Sudakov variables (alf, bet, phi) in
the line's own frame; the line is carried into the centre-of-mass frame by the
Lorentz transformation built from two orthonormal tetrads.  Python floats are
IEEE doubles, the C++ is compiled without contraction and both call the same
C library's sqrt, sin and cos, so every value here is bit-identical to the
fixture's (modl2a_test.py prints them for a diff against the test's table).
Imported by the *_test.py scripts; not run on its own.
"""
import math

AMEL = 0.0005111  # electron mass (GeV)
EPSCM = 0.001
DEL = EPSCM * 0.01
AMAZ = 91.187     # Z mass (GeV)
GAMMZ = 2.49      # Z width (GeV)
SINW2 = 0.2319
GA = -1.0 / (4.0 * math.sqrt(SINW2 * (1.0 - SINW2)))
GV = GA * (1.0 - 4.0 * SINW2)


def dot(x, y):
    return x[3] * y[3] - x[0] * y[0] - x[1] * y[1] - x[2] * y[2]


def det4(m):
    a = [list(r) for r in m]
    det = 1.0
    for c in range(4):
        pivot = c
        for r in range(c + 1, 4):
            if abs(a[r][c]) > abs(a[pivot][c]):
                pivot = r
        if pivot != c:
            a[c], a[pivot] = a[pivot], a[c]
            det = -det
        det *= a[c][c]
        for r in range(c + 1, 4):
            f = a[r][c] / a[c][c]
            for k in range(c, 4):
                a[r][k] -= f * a[c][k]
    return det


def make_tetrad(u, v):
    """e0 = u/|u|, e1 along the part of v orthogonal to u, e2, e3 completing it."""
    e = [[0.0] * 4 for _ in range(4)]
    nu = math.sqrt(dot(u, u))
    e[0] = [u[k] / nu for k in range(4)]
    filled = 1
    seeds = [[0, 0, 0, 0], [1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0]]
    for s in range(4):
        if filled >= 4:
            break
        n = list(v) if s == 0 else [float(c) for c in seeds[s]]
        c0 = dot(n, e[0])
        for k in range(4):
            n[k] -= c0 * e[0][k]
        for i in range(1, filled):
            ci = dot(n, e[i])
            for k in range(4):
                n[k] += ci * e[i][k]
        norm2 = -dot(n, n)
        reference = abs(dot(v, v)) + 1.0 if s == 0 else 1.0
        if norm2 < 1e-10 * reference:
            continue
        norm = math.sqrt(norm2)
        e[filled] = [n[k] / norm for k in range(4)]
        filled += 1
    return e


class Transformation:
    def __init__(self, u, v, u2, v2):
        self.frm = make_tetrad(u, v)
        self.to = make_tetrad(u2, v2)
        if (det4(self.frm) > 0) != (det4(self.to) > 0):
            self.to[3] = [-c for c in self.to[3]]

    def apply(self, w):
        c = [(1.0 if i == 0 else -1.0) * dot(w, self.frm[i]) for i in range(4)]
        out = []
        for k in range(4):
            o = 0.0
            for i in range(4):
                o += c[i] * self.to[i][k]
            out.append(o)
        return out


def line_in_own_frame(photons, tran, m):
    """photons: list of (alf, bet, phi).  Returns a dict with tranp, p, q, k, ksum, mass2."""
    b_sum = 0.0
    for g in photons:
        b_sum += g[1]
    khat = []
    ksum = [0.0, 0.0, 0.0, 0.0]
    for alf, bet, phi in photons:
        a = alf / (1.0 - b_sum)
        b = bet / (1.0 - b_sum)
        pt = 2.0 * math.sqrt(abs(a * b))
        kh = [pt * math.cos(phi), pt * math.sin(phi), b - a, a + b]
        khat.append(kh)
        for c in range(4):
            ksum[c] += kh[c]
    k2 = dot(ksum, ksum)
    y = 1.0 / (1.0 + ksum[2] - k2 / 4.0)
    tranp = tran if not photons else tran * y
    scale = math.sqrt(tranp) / 2.0
    k = [[kh[c] * scale for c in range(4)] for kh in khat]
    ks = [ksum[c] * scale for c in range(4)]
    e = math.sqrt(scale * scale + m * m)
    p = [0.0, 0.0, -scale, e]
    q = [0.0, 0.0, scale, e]
    qk = [q[c] + ks[c] for c in range(4)]
    return {"tranp": tranp, "p": p, "q": q, "k": k, "ksum": ks, "mass2": dot(qk, qk)}


def _store_line(f, photons, l, beam):
    phot = [l.apply(k) for k in f["k"]]
    phsum = [0.0, 0.0, 0.0, 0.0]
    for k in phot:
        for c in range(4):
            phsum[c] += k[c]
    return {
        "tranp": f["tranp"],
        "pin": list(beam),
        "pout": l.apply(f["q"]),
        "phsum": phsum,
        "nphot": len(photons),
        "phot": phot,
        "alf": [g[0] for g in photons],
        "bet": [g[1] for g in photons],
    }


def build_event(cmsene, tran, electron, positron, m=AMEL):
    """The event of build_event(setup): dict with cmsene, tran and the two
    lines (tranp, pin, pout, phsum, nphot, phot, alf, bet), or None when the
    lines cannot share the transfer."""
    m2 = m * m
    e = line_in_own_frame(electron, tran, m)
    p = line_in_own_frame(positron, tran, m)
    eb = cmsene / 2.0
    pb = math.sqrt(eb * eb - m2)
    beam1 = [0.0, 0.0, pb, eb]
    beam2 = [0.0, 0.0, -pb, eb]
    # Common transfer x = p1 - (q1 + K1) = (q2 + K2) - p2.
    a1 = (m2 - e["mass2"] - tran) / 2.0
    a2 = (m2 - p["mass2"] - tran) / 2.0
    x = [0.0, 0.0, 0.0, 0.0]
    x[3] = (a1 - a2) / (2.0 * eb)
    x[2] = (eb * x[3] - a1) / pb
    x1sq = x[3] * x[3] - x[2] * x[2] + tran
    if not x1sq > 0.0:
        return None
    x[0] = -math.sqrt(x1sq)
    x[1] = 0.0
    minus_x = [-c for c in x]
    xe = [e["p"][c] - e["q"][c] - e["ksum"][c] for c in range(4)]
    xp = [p["p"][c] - p["q"][c] - p["ksum"][c] for c in range(4)]
    ue = [2.0 * e["p"][c] - xe[c] for c in range(4)]
    up = [2.0 * p["p"][c] - xp[c] for c in range(4)]
    ue_cm = [2.0 * beam1[c] - x[c] for c in range(4)]
    up_cm = [2.0 * beam2[c] - minus_x[c] for c in range(4)]
    return {
        "cmsene": cmsene,
        "tran": tran,
        "electron": _store_line(e, electron, Transformation(ue, xe, ue_cm, x), beam1),
        "positron": _store_line(p, positron, Transformation(up, xp, up_cm, minus_x), beam2),
    }
