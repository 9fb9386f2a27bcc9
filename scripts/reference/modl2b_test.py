"""Reference weights of tests/matrix/modl2b_test.cc: the second-order matrix
element B (slots 130-187 and 232-290 of WTVEC) on the hand-built events of
modl2a_test.cc, recomputed at 50 digits from the events' doubles.
Zeroth order facpq chi0 with chi0 = (1 + (1 - zeta)**2)/2, zeta = TRAN/s; one
photon (xdels + 1) xchir(a, b, xrhor(a, b, psi), zeta); a pair takes one
photon's term at Sudakov variables rescaled by the other, capped at 1 - zeta.
Run: python3 scripts/reference/modl2b_test.py   (needs python3-mpmath)
"""
import mpmath
from mpmath import mpf

import matrix_formulas as mf
from modl2a_test import Event, chi, fixtures, print_weights, xdels

B_SLOTS = (130, 131, 132, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
           144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 156, 157,
           160, 161, 162, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
           174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186,
           187, 232, 238, 242, 250, 251, 262, 272, 290)


def xrhor(a, b, psi):
    return (a * b + (1 - a) * (1 - b)
            + 2 * mpmath.sqrt(a * b * max(mpf(0), 1 - a) * max(mpf(0), 1 - b)) * mpmath.cos(psi))


def xchir(a, b, rho, zeta):
    big_m = max(1 - a, zeta)
    return (1 + (1 - zeta / big_m) ** 2 + rho ** 2 + (rho - (1 - b) * zeta) ** 2) / 4


def modl2b(ev):
    aop, a2p, a15 = mf.ALPHA_OVER_PI, mf.ALPHA_OVER_2PI, mf.ONE_AND_HALF_ALPHA_OVER_PI
    zeta, crude, facpq = ev.zeta, ev.crude, ev.fpq
    gam, gamp, gamq = ev.gam, ev.gamp, ev.gamq
    chi0 = (1 + (1 - zeta) ** 2) / 2
    lines = {
        "e": (ev.ab1, ev.deltp, ev.psip),
        "p": (ev.ab2, ev.deltq, ev.psiq),
    }

    def H(a, b, line):
        _, delta, psi = lines[line]
        return (xdels(a, b, delta) + 1) * xchir(a, b, xrhor(a, b, psi), zeta)

    def rescaled(ab):
        (a1, b1), (a2, b2) = ab
        v1, v2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
        cap = 1 - zeta
        return (v1, v2, min(a1 / (1 - v2), cap), min(b1 / (1 - v2), cap), min(v1 / (1 - v2), cap),
                min(a2 / (1 - v1), cap), min(b2 / (1 - v1), cap), min(v2 / (1 - v1), cap))

    bt00 = facpq * chi0
    bt01 = (1 + gam) * bt00
    bt02 = (1 + gam + gam ** 2 / 2) * bt00

    # Exponentiated weights: one term per photon, per pair of one line, per mixed pair.
    single = {}
    for line in ("e", "p"):
        ab, delta, _ = lines[line]
        sf, hs, b10 = [], [], []
        s10 = s11 = s11g = mpf(0)
        for a, b in ab:
            y, z = a + b * delta, a * delta + b
            sfc = a * b / (y * z) ** 2
            dis10 = H(a, b, line) * facpq * sfc
            log_ratio = mpmath.log((1 - b) / (1 - a))
            dis11 = (1 + gam + (gam / 4) * log_ratio) * dis10
            dis11g = (1 + gam + (gam / 2) * log_ratio) * dis10
            u10, u11, u11g = dis10 - bt00 * sfc, dis11 - bt01 * sfc, dis11g - bt01 * sfc
            s10 += u10 / sfc
            s11 += u11 / sfc
            s11g += u11g / sfc
            sf.append(sfc)
            hs.append(dis10 / facpq)
            b10.append(u10)
        single[line] = (sf, hs, b10, s10, s11, s11g)

    def pair_sum(line):
        ab = lines[line][0]
        sf, hs, b10 = single[line][:3]
        total = mpf(0)
        for i in range(len(ab)):
            for j in range(i + 1, len(ab)):
                (a1, b1), (a2, b2) = ab[i], ab[j]
                v1, v2, a1st, b1st, v1st, a2st, b2st, v2st = rescaled((ab[i], ab[j]))
                sf1, sf2 = sf[i], sf[j]
                gs1, gs2 = chi(v1) * sf1, chi(v2) * sf2
                gs1st, gs2st = chi(v1st) * sf1, chi(v2st) * sf2
                hs1, hs2 = hs[i], hs[j]
                hs1st, hs2st = H(a1st, b1st, line) * sf1, H(a2st, b2st, line) * sf2
                if (a1 - b1) * (a2 - b2) <= 0 and a1 > b1:
                    d2 = facpq * hs1st * gs2 if v1 > v2 else facpq * gs1st * hs2
                elif (a1 - b1) * (a2 - b2) <= 0:
                    d2 = facpq * hs1 * gs2st if v1 > v2 else facpq * gs1 * hs2st
                elif v1 > v2:
                    d2 = (facpq / 2) * (hs1 * gs2st + hs1st * gs2)
                else:
                    d2 = (facpq / 2) * (hs2 * gs1st + hs2st * gs1)
                b20 = d2 - b10[i] * sf[j] - b10[j] * sf[i] - bt00 * sf[i] * sf[j]
                total += b20 / (sf[i] * sf[j])
        return total

    bt20u, bt20l = pair_sum("e"), pair_sum("p")
    sfu, hsu, bu10, bt10u, bt11u, bt11ug = single["e"]
    sfl, hsl, bl10, bt10l, bt11l, bt11lg = single["p"]
    bt2ul = mpf(0)
    for i, (a1, b1) in enumerate(ev.ab1):
        for j, (a2, b2) in enumerate(ev.ab2):
            v1, v2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
            if v1 > v2:
                d2ul = chi(v2) * facpq * hsu[i] * sfl[j]
            else:
                d2ul = chi(v1) * facpq * sfu[i] * hsl[j]
            b2ul = d2ul - bu10[i] * sfl[j] - sfu[i] * bl10[j] - bt00 * sfu[i] * sfl[j]
            bt2ul += b2ul / (sfu[i] * sfl[j])

    w = {}
    exponentiated = {
        130: bt00, 131: bt01 + bt10u, 132: bt02 + bt11u + bt20u, 134: facpq, 135: bt01,
        136: bt10u, 137: bt02, 138: bt11u, 139: bt20u, 232: bt02 + bt11ug + bt20u, 238: bt11u,
        140: bt00, 141: bt01 + bt10u + bt10l, 142: bt02 + bt11u + bt11l + bt20u + bt20l + bt2ul,
        143: bt01, 144: bt10u + bt10l, 145: bt10u, 146: bt10l, 147: bt02, 148: bt11u + bt11l,
        149: bt20u + bt20l + bt2ul, 150: bt11u, 151: bt11l, 152: bt2ul, 153: bt20u, 154: bt20l,
        242: bt02 + bt11ug + bt11lg + bt20u + bt20l + bt2ul, 250: bt11ug, 251: bt11l,
    }
    for n, v in exponentiated.items():
        w[n] = v / crude

    fyfsu, fyfsl = ev.f1, ev.f2
    n1, n2 = len(ev.ab1), len(ev.ab2)
    born = facpq * chi0
    ln_del = mpmath.log(ev.dl)

    def pair_d2(line):
        ab = lines[line][0]
        (a1, b1), (a2, b2) = ab
        v1, v2, a1st, b1st, v1st, a2st, b2st, v2st = rescaled(ab)
        hs1, hs2 = H(a1, b1, line), H(a2, b2, line)
        hs1st, hs2st = H(a1st, b1st, line), H(a2st, b2st, line)
        if (a1 - b1) * (a2 - b2) <= 0 and a1 > b1:
            d2 = chi(v2) * hs1st if v1 > v2 else chi(v1st) * hs2
        elif (a1 - b1) * (a2 - b2) <= 0:
            d2 = chi(v2st) * hs1 if v1 > v2 else chi(v1) * hs2st
        elif v1 > v2:
            d2 = (chi(v2st) * hs1 + chi(v2) * hs1st) / 2
        else:
            d2 = (chi(v1st) * hs2 + chi(v1) * hs2st) / 2
        return d2, hs1, hs2

    # Electron line alone, fixed order.
    z = mpf(0)
    bcon1u = bcon2u = dis1uc = dis1u = dis2u = bt00u = bt01u = bt02u = z
    e10 = e11 = e20 = dis2ug = e11g = z
    virt1 = mpf(0.75) * gam - a2p
    virt1x = mpf(1.25) * gam - a2p
    virt2x = (mpf(1.25) * gam) ** 2 / 2
    lam = ln_del * gamp
    if n1 == 0:
        dis1uc = (1 + virt1 + lam) * born
        bcon1u = (1 + lam) * born
        bcon2u = (1 + lam + lam ** 2 / 2) * born
        dis1u = (1 + lam) * born + born * virt1x
        dis2u = (1 + lam + lam ** 2 / 2) * born + (1 + lam) * born * virt1x + born * virt2x
        bt00u, bt01u, bt02u, dis2ug = born, dis1u, dis2u, dis2u
    elif n1 == 1:
        a, b = ev.ab1[0]
        hs1 = H(a, b, "e")
        dis1uc = dis1u = facpq * hs1
        bcon1u = born
        bcon2u = (1 + lam) * born
        dis2ug = (1 + lam + virt1x - (gam / 2) * mpmath.log(1 - a) - (gam / 2) * mpmath.log(1 - b)) * facpq * hs1
        dis2u = (1 + lam + virt1x - (gam / 4) * mpmath.log(1 - a)
                 - (3 * gam / 4) * mpmath.log(1 - b)) * facpq * hs1
        bt01u = born
        bt02u = (1 + lam + virt1x) * born
        e10, e11, e11g = dis1u - bt01u, dis2u - bt02u, dis2ug - bt02u
    elif n1 == 2:
        bcon2u = born
        d2u, hs1, hs2 = pair_d2("e")
        dis2u = facpq * d2u
        bt02u = born
        e11 = ((hs1 - chi0) + (hs2 - chi0)) * facpq
        e20 = dis2u - e11 - bt02u
        dis2ug, e11g = dis2u, e11
    electron_alone = {156: bcon1u, 157: bcon2u, 160: bt00u, 161: dis1u, 162: dis2u, 164: dis1uc,
                      165: bt01u, 166: e10, 167: bt02u, 168: e11, 169: e20, 262: dis2ug, 290: e11g}
    for n, v in electron_alone.items():
        w[n] = v / fyfsu / crude

    # Both lines, fixed order.
    f = dict.fromkeys(("bcon0", "bcon1", "bcon2", "dis0", "dis1", "dis2", "bt01", "bt02", "bt10",
                       "bt11", "bt20", "bt11rg", "bt11uu", "bt11ll", "bt11ul", "bt20u", "bt20l",
                       "bt2ul", "dis2g"), z)
    virt1y = mpf(1.5) * gam - aop
    virt2y = (mpf(1.5) * gam) ** 2 / 2 - gam * a15
    if n1 == 0 and n2 == 0:
        big_l = 2 * gam * ln_del
        f["bcon0"] = born
        f["bcon1"] = (1 + big_l) * born
        f["bcon2"] = (1 + big_l + big_l ** 2 / 2) * born
        f["dis0"] = born
        f["dis1"] = (1 + big_l) * born + born * virt1y
        f["dis2"] = (1 + big_l + big_l ** 2 / 2) * born + (1 + big_l) * born * virt1y + born * virt2y
        f["bt01"], f["bt02"], f["dis2g"] = f["dis1"], f["dis2"], f["dis2"]
    elif (n1, n2) in ((1, 0), (0, 1)):
        line, (a, b), gline = ("e", ev.ab1[0], gamp) if n1 == 1 else ("p", ev.ab2[0], gamq)
        hs1 = H(a, b, line)
        l1 = (gamp + gamq) * ln_del
        la, lb = mpmath.log(1 - a), mpmath.log(1 - b)
        f["bcon1"] = born
        f["bcon2"] = (1 + l1) * born
        f["dis1"] = facpq * hs1
        f["dis2g"] = (l1 + 1 + virt1y - (gam / 2) * la - (gam / 2) * lb) * facpq * hs1
        f["dis2"] = (l1 + 1 + virt1y - (gam / 4) * la - (3 * gam / 4) * lb + (gline - gam) / 4
                     - lb * (gline - gam)) * facpq * hs1
        f["bt01"] = born
        f["bt02"] = (l1 + 1 + virt1y) * born
        f["bt10"] = f["dis1"] - f["bt01"]
        f["bt11"] = f["dis2"] - f["bt02"]
        f["bt11rg"] = ((hs1 - chi0) * virt1y + (-(gam / 4) * la - (3 * gam / 4) * lb) * hs1
                       + (gline - gam) / 4 - lb * (gline - gam)) * facpq
        if n1 == 1:
            f["bt11uu"] = ln_del * (hs1 - chi0) * facpq * gamp
            f["bt11ul"] = ln_del * (hs1 - chi0) * facpq * gamq
        else:
            f["bt11ll"] = ln_del * (hs1 - chi0) * facpq * gamq
            f["bt11ul"] = ln_del * (hs1 - chi0) * facpq * gamp
    elif (n1, n2) in ((2, 0), (0, 2)):
        d2u, hs1, hs2 = pair_d2("e" if n1 == 2 else "p")
        f["bcon2"] = born
        f["dis2"] = facpq * d2u
        f["bt02"] = born
        f["bt11"] = ((hs1 - chi0) + (hs2 - chi0)) * facpq
        f["bt20"] = f["dis2"] - f["bt11"] - f["bt02"]
        if n1 == 2:
            f["bt20u"], f["bt11uu"] = f["bt20"], f["bt11"]
        else:
            f["bt20l"], f["bt11ll"] = f["bt20"], f["bt11"]
        f["dis2g"] = f["dis2"]
    elif n1 == 1 and n2 == 1:
        (a1, b1), (a2, b2) = ev.ab1[0], ev.ab2[0]
        v1, v2 = a1 + b1 - a1 * b1, a2 + b2 - a2 * b2
        hs1, hs2 = H(a1, b1, "e"), H(a2, b2, "p")
        f["bcon2"] = born
        d2ul = chi(v2) * hs1 if v1 > v2 else chi(v1) * hs2
        f["dis2"] = facpq * d2ul
        f["bt02"] = born
        f["bt11"] = ((hs1 - chi0) + (hs2 - chi0)) * facpq
        f["bt20"] = f["dis2"] - f["bt11"] - f["bt02"]
        f["bt2ul"], f["bt11ul"], f["dis2g"] = f["bt20"], f["bt11"], f["dis2"]
    fyfs = fyfsu * fyfsl
    both_lines = {170: "dis0", 171: "dis1", 172: "dis2", 173: "bt01", 174: "bt10", 175: "bt11uu",
                  176: "bt11ll", 177: "bt02", 178: "bt11", 179: "bt20", 180: "bt11rg",
                  181: "bt11ul", 182: "bt2ul", 183: "bt20u", 184: "bt20l", 185: "bcon0",
                  186: "bcon1", 187: "bcon2", 272: "dis2g"}
    for n, key in both_lines.items():
        w[n] = f[key] / fyfs / crude
    return w


def main():
    events = fixtures()
    print("// slots", ", ".join(str(n) for n in B_SLOTS))
    weights = [modl2b(Event(f)) for f in events]
    print_weights(("expected_b", "b_slot_count"), B_SLOTS, events, weights)


if __name__ == "__main__":
    main()
