"""Reference slots of tests/matrix/m2agzi_test.cc: the Z-exchange weights
(slots 10, 11, 12 exponentiated, 80, 81, 82 fixed first order) on the events
of build_event with TRAN = 4 GeV**2, at 92.3 GeV and on the Z peak,
recomputed at 50 digits from the events' doubles.
Interference (s - MZ**2) NI/Ds and Z squared NZ/Ds, averaged over s and s',
with the virtual factor 1 + (alpha/pi)(ReS + i ImS) and one real-emission
term per photon; Ds = (s - MZ**2)**2 + (MZ Gamma s/MZ**2)**2.
Run: python3 scripts/reference/m2agzi_test.py   (needs python3-mpmath)
"""
import mpmath
from mpmath import mpf

import matrix_events as me
import matrix_formulas as mf
from matrix_formulas import dot, sq, add, sub, vec

CHECKED_SLOTS = (10, 11, 12, 80, 81, 82)

PHOTON_A = (0.021, 0.0004, 0.7)
PHOTON_B = (0.0003, 0.0082, 2.9)
PHOTON_C = (0.11, 0.013, 4.4)

# (name, CMSENE, electron photons, positron photons, the same as the test writes them)
CASES = (
    ("no photons", 92.3, [], [], "92.3, {}, {}"),
    ("one photon on the electron line", 92.3, [PHOTON_A], [], "92.3, {photon_a}, {}"),
    ("one photon on the positron line", 92.3, [], [PHOTON_B], "92.3, {}, {photon_b}"),
    ("one photon on each line", 92.3, [PHOTON_A], [PHOTON_B], "92.3, {photon_a}, {photon_b}"),
    ("two photons on the positron line", 92.3, [], [PHOTON_B, PHOTON_C],
     "92.3, {}, {photon_b, photon_c}"),
    ("three photons on the electron line", 92.3, [PHOTON_A, PHOTON_B, PHOTON_C], [],
     "92.3, {photon_a, photon_b, photon_c}, {}"),
    ("on the Z peak", me.AMAZ, [], [], "amaz, {}, {}"),
    ("5e-11 above the Z peak", me.AMAZ + 5e-11, [], [], "amaz + 5e-11, {}, {}"),
)

FIVE_PI2_OVER_6 = mpf(8.224670334241132)
PI2_OVER_6 = mpf(1.6449340668482264)
WEAK_MIXING_FIXED = mpf(mf.f32(0.2273))  # form B, single precision


def m2agzi(event):
    aop, a2p = mf.ALPHA_OVER_PI, mf.ALPHA_OVER_2PI
    pi = mpmath.pi
    m = mpf(me.AMEL)
    m2 = m * m
    mz, gz = mpf(me.AMAZ), mpf(me.GAMMZ)
    mz2 = mz * mz
    gv, ga = mpf(me.GV), mpf(me.GA)
    cmsene = mpf(event["cmsene"])
    tran = mpf(event["tran"])
    el, po = event["electron"], event["positron"]
    big_t1, big_t2 = mpf(el["tranp"]), mpf(po["tranp"])
    p1, q1, k1 = vec(el["pin"]), vec(el["pout"]), vec(el["phsum"])
    p2, q2, k2 = vec(po["pin"]), vec(po["pout"]), vec(po["phsum"])
    qt1, qt2 = add(q1, k1), add(q2, k2)

    t, t1, t2 = -tran, -big_t1, -big_t2
    s = cmsene ** 2
    sp = sq(add(q1, q2))
    u = sq(sub(p1, q2))
    up = sq(sub(q1, p2))
    lt = mpmath.log(tran / m2) / 2
    ls = mpmath.log(s / m2) / 2
    lsp = mpmath.log(sp / m2) / 2
    lu = mpmath.log(abs(4 * m2 - s + tran) / m2) / 2
    lup = mpmath.log(abs(4 * m2 - sp + tran) / m2) / 2
    crude = s ** 2 / tran ** 2
    d1, d2 = m2 / big_t1, m2 / big_t2
    gam1 = mf.TWO_ALPHA_OVER_PI * (mpmath.log(1 / d1) - 1)
    gam2 = mf.TWO_ALPHA_OVER_PI * (mpmath.log(1 / d2) - 1)
    vt = 1 / (1 + mf.repi(t))
    vs = vt / (1 + mf.repi(s))
    vsp = vt / (1 + mf.repi(sp))
    gams = gz * s / mz2
    gamsp = gz * sp / mz2
    ds = (s - mz2) ** 2 + (mz * gams) ** 2
    dsp = (sp - mz2) ** 2 + (mz * gamsp) ** 2
    g2 = gv ** 2 + ga ** 2

    # Form A, zeroth order.
    ni = (t1 + t2) * g2 * (u ** 2 + up ** 2) / (4 * t1 * t2)
    nz = g2 ** 2 * (u ** 2 + up ** 2 + t1 ** 2 + t2 ** 2) / 4
    rs, is_ = (s - mz2) * ni / ds, -gams * mz * ni / ds
    rsp, isp = (sp - mz2) * ni / dsp, -gamsp * mz * ni / dsp
    rsv, isv, rspv, ispv = rs * vs, is_ * vs, rsp * vsp, isp * vsp
    phis = mpmath.acos((mz2 - s) / mpmath.sqrt(ds))
    phisp = mpmath.acos((mz2 - sp) / mpmath.sqrt(dsp))

    def virtual(x, lx, lux, gx, phix):
        re = (2 * (lt - lux) * mpmath.log(x / (4 * (mpmath.sqrt(x) - mz) ** 2 + gx ** 2))
              + 2 * (lx ** 2 - lux ** 2) + 4 * lt * (lux - lx) + lx + lt + 2 * lux
              + mf.li2(1 - tran / x) - mf.li2(tran / x) - FIVE_PI2_OVER_6 - 2)
        im = pi * (2 * (lt - lx) + mpf(1.5)) + 4 * (lux - lt) * phix
        return 1 + aop * re, aop * im

    cr, ci = virtual(s, ls, lu, gams, phis)
    crp, cip = virtual(sp, lsp, lup, gamsp, phisp)
    zs, zsp = nz / ds, nz / dsp
    zsv, zspv = zs * (vs / vt) ** 2, zsp * (vsp / vt) ** 2
    b0 = (rs * cr + is_ * ci + rsp * crp + isp * cip) / 2 + (zs + zsp) / 2
    b0v = (rsv * cr + isv * ci + rspv * crp + ispv * cip) / 2 + (zsv + zspv) / 2

    # Form A, one real-emission term per photon.
    def couplings_products(gvga):
        cs = (s - mz2) * g2 * (u ** 2 + up ** 2)
        csp = (sp - mz2) * g2 * (u ** 2 + up ** 2)
        es = 2 * gvga * mz * gams * (u ** 2 - up ** 2) * s
        esp = 2 * gvga * mz * gamsp * (u ** 2 - up ** 2) * s
        return cs, csp, es, esp

    cs, csp, es, esp = couplings_products(gv * ga)

    def electron_photon(j):
        a, b = mpf(el["alf"][j]), mpf(el["bet"][j])
        k = vec(el["phot"][j])
        ap, bp = a + d1 * b, b + d1 * a
        p1k, q1k = dot(p1, qt1) * bp, dot(p1, qt1) * ap
        p2k, q2k = dot(p2, k), dot(q2, k)
        soft = 2 * dot(p1, q1) / (p1k * q1k)
        eps = q1[0] * k[1] - q1[1] * k[0]
        return a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps

    def positron_photon(j):
        a, b = mpf(po["alf"][j]), mpf(po["bet"][j])
        k = vec(po["phot"][j])
        ap, bp = a + d2 * b, b + d2 * a
        p2k, q2k = dot(p2, qt2) * bp, dot(p2, qt2) * ap
        p1k, q1k = dot(p1, k), dot(q1, k)
        soft = 2 * dot(p2, q2) / (p2k * q2k)
        eps = q1[0] * k[1] - q1[1] * k[0]
        return a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps

    b1 = b1v = b2 = b2v = mpf(0)
    for j in range(el["nphot"]):
        a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps = electron_photon(j)
        ms = ((sp / (q1k * q2k) + soft + u / (p1k * q2k) + 4 / q1k) * cs
              + es * eps / (p1k * q1k * q2k)) / ds / t2 / 4
        msp = ((s / (p1k * p2k) + soft + up / (q1k * p2k) - 4 / p1k) * csp
               - esp * eps / (p1k * q1k * p2k)) / dsp / t2 / 4
        b1 += (ms + msp) / soft - (rs + rsp) / 2
        b1v += (ms * vs + msp * vsp) / soft - (rsv + rspv) / 2
    for j in range(po["nphot"]):
        a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps = positron_photon(j)
        ms = ((sp / (q1k * q2k) + soft + up / (q1k * p2k) + 4 / q2k) * cs
              + es * eps / (q1k * p2k * q2k)) / ds / t1 / 4
        msp = ((s / (p1k * p2k) + soft + u / (p1k * q2k) - 4 / p2k) * csp
               - esp * eps / (p1k * p2k * q2k)) / dsp / t1 / 4
        b2 += (ms + msp) / soft - (rs + rsp) / 2
        b2v += (ms * vs + msp * vsp) / soft - (rsv + rspv) / 2

    w = {}
    w[10] = ((rs + rsp) / 2 + (zs + zsp) / 2) / crude
    w[11] = (b0 + b1 + b2) / crude
    w[12] = (b0v + b1v + b2v) / crude

    # Form B: fixed first order, events with at most one photon.  The
    # coupling product of Es, Es' comes from the fixed mixing value.
    wmix = WEAK_MIXING_FIXED
    ga_fixed = -1 / (4 * mpmath.sqrt((1 - wmix) * wmix))
    gv_fixed = (1 - 4 * wmix) * ga_fixed
    cs, csp, es, esp = couplings_products(gv_fixed * ga_fixed)
    ebeam = cmsene / 2
    ec = mpf(me.EPSCM) * ebeam
    w80 = w81 = w82 = mpf(0)
    n1, n2 = el["nphot"], po["nphot"]
    if n1 == 0 and n2 == 0:
        c = u ** 2 * g2 / t1
        z = g2 ** 2 * (u ** 2 + t1 ** 2) / 2
        r = (s - mz2) * c / ds
        zz = z / ds
        born = r + zz
        w80 = born * ds / ((s - mz2) ** 2 + (gz * mz) ** 2)
        if abs(cmsene - mz) < mpf(1e-10):
            a1 = 2 * mpmath.atan(2 * ec / gams) * (1 + 2 * lu - 2 * ls - 2 * lt)
            a2 = -pi * (2 * (lu - ls) + mpf(1.5))
            w81 = aop * c / mz / gams * (a1 + a2) + born
        else:
            z1 = big_t1 / s
            f = (cmsene - mz) ** 2 + gams ** 2 / 4
            fc = (cmsene - ec - mz) ** 2 + gams ** 2 / 4
            dphi = (mpmath.atan((2 * ec - 2 * (cmsene - mz)) / gams)
                    - mpmath.atan(-2 * (cmsene - mz) / gams))
            cc = 1 + 2 * (lu - ls - lt)
            g = (-2 * cc * (mpmath.log(ec / ebeam) - (gams / 2) / (cmsene - mz) * dphi)
                 - (1 - 2 * ls) * mpmath.log((ec / ebeam) ** 2 * f / fc)
                 - 2 * (lu - lt) * mpmath.log(ec ** 2 / fc)
                 - 2 * lu ** 2 + 2 * ls ** 2 + 4 * lt * (lu - ls) + 3 * (ls + lt)
                 + mf.li2(1 - z1) - mf.li2(z1) + PI2_OVER_6 - 4
                 - (gams * mz / (s - mz2)) * (pi * (2 * (lt - ls) + mpf(1.5)) + 4 * (lu - lt) * phis))
            w81 = aop * r * g + born
        w82 = ((vs / vt ** 2 - 1) * zz + w81) * vs
    elif (n1, n2) in ((1, 0), (0, 1)):
        ru = 4 * u ** 2 / (u ** 2 + up ** 2)
        rup = 4 * up ** 2 / (u ** 2 + up ** 2)
        if n1 == 1:
            a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps = electron_photon(0)
            ms = ((sp / (q1k * q2k) + soft + u / (p1k * q2k) + 4 / q1k - (m / q1k) ** 2 * ru) * cs
                  + es * eps / (p1k * q1k * q2k)) / ds / t2 / 4
            msp = ((s / (p1k * p2k) + soft + up / (q1k * p2k) - 4 / p1k - (m / p1k) ** 2 * rup) * csp
                   - esp * eps / (p1k * q1k * p2k)) / dsp / t2 / 4
        else:
            a, b, ap, bp, p1k, q1k, p2k, q2k, soft, eps = positron_photon(0)
            ms = ((sp / (q1k * q2k) + soft + up / (q1k * p2k) + 4 / q2k - (m / q2k) ** 2 * rup) * cs
                  + es * eps / (q1k * p2k * q2k)) / ds / t1 / 4
            msp = ((s / (p1k * p2k) + soft + u / (p1k * q2k) - 4 / p2k - (m / p2k) ** 2 * ru) * csp
                   - esp * eps / (p1k * p2k * q2k)) / dsp / t1 / 4
        soft_m = soft * a * b / (ap * bp)
        w81 = (ms + msp) / soft_m
        w82 = (ms * vs + msp * vsp) / soft_m

    # Soft-photon form factor of the two lines at the energy cut Ec.
    r1 = mpmath.sqrt(ec ** 2 / (p1[3] * q1[3]))
    r2 = mpmath.sqrt(ec ** 2 / (p2[3] * q2[3]))
    f1 = mpmath.exp(gam1 * mpmath.log(r1) + gam1 / 4 - a2p)
    f2 = mpmath.exp(gam2 * mpmath.log(r2) + gam2 / 4 - a2p)
    ff = f1 * f2
    w[80] = w80 / ff / crude
    w[81] = w81 / ff / crude
    w[82] = w82 / ff / crude
    return w


def main():
    print("// slots", ", ".join(str(n) for n in CHECKED_SLOTS))
    print("const m2agzi_case m2agzi_cases[] = {")
    for name, cmsene, electron, positron, setup in CASES:
        event = me.build_event(cmsene, 4.0, electron, positron)
        w = m2agzi(event)
        values = [mf.literal(w[n]) for n in CHECKED_SLOTS]
        print('    {"%s", %s,' % (name, setup))
        print("     {" + ", ".join(values[:3]) + ",")
        print("      " + ", ".join(values[3:]) + "}},")
    print("};")


if __name__ == "__main__":
    main()
