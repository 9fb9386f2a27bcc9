// Second-order exponentiated QED matrix element of a multiphoton event,
// variant B: the Born-like factor is written in zeta = |t|/s, the Sudakov
// variables and the line azimuths; photon pairs use rescaled Sudakov variables.
#include <algorithm>
#include <cmath>

#include "io/io.h"
#include "matrix/matrix.h"
#include "matrix/kinematics.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {

namespace {

using matrix_kinematics::chi;
using matrix_kinematics::usable_photons;
using matrix_kinematics::xdels;

constexpr double two_alpha_over_pi = 0.004645637544456052;        // 2 alpha/pi
constexpr double alpha_over_pi = 0.002322818772228026;            // alpha/pi
constexpr double alpha_over_two_pi = 0.001161409386114013;        // alpha/(2 pi)
constexpr double three_alpha_over_two_pi = 0.003484228158342039;  // 1.5 alpha/pi

// Entries of the per-photon tables; a line carries at most 19 photons.
constexpr int photon_table_size = 100;

// Named quantities and per-photon tables; they persist between calls, but
// every value is set before it is read within one call.
struct modl2b_storage {
  double s, zeta, crude, facpq, chi0;
  double delta, deltp, deltq, gam, gamp, gamq, psip, psiq;
  // Electron line (u) and positron line (l), per photon: soft factor sf, the
  // one-photon factor H times sf, and the beta-bar-1 terms (first order, second
  // order, second order with the second form of the virtual correction).
  double sfu[photon_table_size], hsu[photon_table_size], bu10[photon_table_size],
      bu11[photon_table_size], bu11g[photon_table_size];
  double sfl[photon_table_size], hsl[photon_table_size], bl10[photon_table_size],
      bl11[photon_table_size], bl11g[photon_table_size];
  // Exponentiated weights.
  double bt00, bt01, bt02, bt10u, bt10l, bt11u, bt11l, bt20u, bt20l, bt2ul, bt11ug, bt11lg;
  // Form factors.
  double pdel, qdel, fyfsu, fyfsl, fyfs;
  // Electron line alone, fixed order.
  double bcon0u, bcon1u, bcon2u, dis1uc, dis0u, dis1u, dis2u, bt00u, bt01u, bt02u, dis2ug;
  double virt1, virt1x, virt2x;
  // Both lines, fixed order.
  double bcon0, bcon1, bcon2, dis0, dis1, dis2, bt10, bt11, bt20, bt11rg, bt11uu, bt11ll, bt11ul,
      dis2g;
  double virt1y, virt2y;
};
modl2b_storage st;

double xrhor(double a, double b, double psi) {
  return a * b + (1.0 - a) * (1.0 - b) +
         2.0 * std::sqrt(a * b * std::max(0.0, 1.0 - a) * std::max(0.0, 1.0 - b)) * std::cos(psi);
}

double xchir(double a, double b, double rho, double zeta) {
  const double m = std::max(1.0 - a, zeta);
  const double x = 1.0 - zeta / m;
  const double y = rho - (1.0 - b) * zeta;
  return (1.0 + x * x + rho * rho + y * y) / 4.0;
}

enum class line { electron, positron };

// One-photon factor without the soft factor.
double one_photon(double a, double b, line l) {
  const double delt = l == line::electron ? st.deltp : st.deltq;
  const double psi = l == line::electron ? st.psip : st.psiq;
  return (xdels(a, b, delt) + 1.0) * xchir(a, b, xrhor(a, b, psi), st.zeta);
}

// Sudakov variables of a photon pair and their rescaled values (each capped
// at 1 - zeta): photon 1 rescaled by photon 2 and the other way round.
struct pair_variables {
  double a1, b1, a2, b2, v1, v2;
  double a1st, b1st, v1st, a2st, b2st, v2st;
};

pair_variables rescale(double a1, double b1, double a2, double b2) {
  pair_variables p;
  p.a1 = a1;
  p.b1 = b1;
  p.a2 = a2;
  p.b2 = b2;
  p.v1 = a1 + b1 - a1 * b1;
  p.v2 = a2 + b2 - a2 * b2;
  const double cap = 1.0 - st.zeta;
  p.a1st = std::min(a1 / (1.0 - p.v2), cap);
  p.b1st = std::min(b1 / (1.0 - p.v2), cap);
  p.v1st = std::min(p.v1 / (1.0 - p.v2), cap);
  p.a2st = std::min(a2 / (1.0 - p.v1), cap);
  p.b2st = std::min(b2 / (1.0 - p.v1), cap);
  p.v2st = std::min(p.v2 / (1.0 - p.v1), cap);
  return p;
}

// One-photon factors of a photon pair, each photon taken at its own and at
// its rescaled Sudakov variables; sf1, sf2 are the soft factors that multiply
// them (1 in the fixed-order weights).
struct pair_factors {
  double gs1, gs2, gs1st, gs2st, hs1, hs2, hs1st, hs2st;
};

pair_factors factors(const pair_variables& p, line l, double sf1, double sf2, double hs1,
                     double hs2) {
  pair_factors f;
  f.gs1 = chi(p.v1) * sf1;
  f.gs2 = chi(p.v2) * sf2;
  f.gs1st = chi(p.v1st) * sf1;
  f.gs2st = chi(p.v2st) * sf2;
  f.hs1 = hs1;
  f.hs2 = hs2;
  f.hs1st = one_photon(p.a1st, p.b1st, l) * sf1;
  f.hs2st = one_photon(p.a2st, p.b2st, l) * sf2;
  return f;
}

// Exponentiated pair matrix element d2uu (d2ll): one photon enters with its
// one-photon factor, the other with chi and its soft factor, one of them at
// rescaled variables; the choice follows the photons' sides of the diagonal
// a = b and their order in nu, and two photons on the same side get both
// assignments averaged.
double exponentiated_pair(const pair_variables& p, const pair_factors& f, double facpq) {
  if ((p.a1 - p.b1) * (p.a2 - p.b2) <= 0.0) {
    if (p.a1 > p.b1) return p.v1 > p.v2 ? facpq * f.hs1st * f.gs2 : facpq * f.gs1st * f.hs2;
    return p.v1 > p.v2 ? facpq * f.hs1 * f.gs2st : facpq * f.gs1 * f.hs2st;
  }
  if (p.v1 > p.v2) return (facpq / 2.0) * (f.hs1 * f.gs2st + f.hs1st * f.gs2);
  return (facpq / 2.0) * (f.hs2 * f.gs1st + f.hs2st * f.gs1);
}

// Fixed-order pair factor d2u, the same assignment without soft factors.
double fixed_pair(const pair_variables& p, line l) {
  const double hs1 = one_photon(p.a1, p.b1, l);
  const double hs2 = one_photon(p.a2, p.b2, l);
  const double hs1st = one_photon(p.a1st, p.b1st, l);
  const double hs2st = one_photon(p.a2st, p.b2st, l);
  if ((p.a1 - p.b1) * (p.a2 - p.b2) <= 0.0) {
    if (p.a1 > p.b1) return p.v1 > p.v2 ? chi(p.v2) * hs1st : chi(p.v1st) * hs2;
    return p.v1 > p.v2 ? chi(p.v2st) * hs1 : chi(p.v1) * hs2st;
  }
  if (p.v1 > p.v2) return (chi(p.v2st) * hs1 + chi(p.v2) * hs1st) / 2.0;
  return (chi(p.v1st) * hs2 + chi(p.v1) * hs2st) / 2.0;
}

}  // namespace

void modl2b(int32_t /*mode*/) {
  const double* p1 = MOMS1.PIN;
  const double* q1 = MOMS1.POUT;
  const double* p2 = MOMS2.PIN;
  const double* q2 = MOMS2.POUT;
  const int32_t n1 = usable_photons(MOMS1.NPHOT, " +++++ MODL2B: NPHOT OF MOMS1 ABOVE 50:");
  const int32_t n2 = usable_photons(MOMS2.NPHOT, " +++++ MODL2B: NPHOT OF MOMS2 ABOVE 50:");
  const double tran = TRANSR.TRAN;
  const double t1 = MOMS1.TRANP;
  const double t2 = MOMS2.TRANP;
  const double am = QXPAR2.AMEL;

  st.s = QXPAR2.CMSENE * QXPAR2.CMSENE;
  st.zeta = std::fabs(tran) / st.s;
  st.crude = st.s * st.s / (tran * tran);
  st.facpq = st.s * st.s / (t1 * t2);
  st.chi0 = (1.0 + (1.0 - st.zeta) * (1.0 - st.zeta)) / 2.0;
  st.delta = am * am / tran;
  st.deltp = am * am / t1;
  st.deltq = am * am / t2;
  st.gam = two_alpha_over_pi * (std::log(1.0 / st.delta) - 1.0);
  st.gamp = two_alpha_over_pi * (std::log(1.0 / st.deltp) - 1.0);
  st.gamq = two_alpha_over_pi * (std::log(1.0 / st.deltq) - 1.0);
  st.psip = PSIPHI.PSIP;
  st.psiq = PSIPHI.PSIQ;
  const double facpq = st.facpq;
  const double gam = st.gam;

  // Exponentiated beta-bar terms.
  st.bt00 = facpq * st.chi0;
  st.bt01 = (1.0 + gam) * st.bt00;
  st.bt02 = (1.0 + gam + gam * gam / 2.0) * st.bt00;
  st.bt10u = st.bt10l = st.bt11u = st.bt11l = 0.0;
  st.bt20u = st.bt20l = st.bt2ul = st.bt11ug = st.bt11lg = 0.0;

  // One photon; the logarithmic virtual factors carry gam on both lines.
  auto single = [&](const quorix_momz& z, int32_t n, double delt, line l, double* sf, double* hs,
                    double* b10, double* b11, double* b11g, double& bt10, double& bt11,
                    double& bt11g) {
    for (int i = 1; i <= n; ++i) {
      const double a = z.ALF[i - 1], b = z.BET[i - 1];
      const double y = a + b * delt;
      const double zz = a * delt + b;
      const double sfc = a * b / ((y * zz) * (y * zz));
      sf[i - 1] = sfc;
      const double dis10 = one_photon(a, b, l) * facpq * sfc;
      hs[i - 1] = dis10 / facpq;
      const double lg = std::log((1.0 - b) / (1.0 - a));
      const double dis11 = (1.0 + gam + (gam / 4.0) * lg) * dis10;
      const double dis11g = (1.0 + gam + (gam / 2.0) * lg) * dis10;
      b10[i - 1] = dis10 - st.bt00 * sfc;
      b11[i - 1] = dis11 - st.bt01 * sfc;
      b11g[i - 1] = dis11g - st.bt01 * sfc;
      bt10 += b10[i - 1] / sfc;
      bt11 += b11[i - 1] / sfc;
      bt11g += b11g[i - 1] / sfc;
    }
  };
  single(MOMZ1, n1, st.deltp, line::electron, st.sfu, st.hsu, st.bu10, st.bu11, st.bu11g, st.bt10u,
         st.bt11u, st.bt11ug);
  single(MOMZ2, n2, st.deltq, line::positron, st.sfl, st.hsl, st.bl10, st.bl11, st.bl11g, st.bt10l,
         st.bt11l, st.bt11lg);

  // Pairs on one line.
  auto pairs = [&](const quorix_momz& z, int32_t n, line l, const double* sf, const double* hs,
                   const double* b10, double& bt20) {
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const pair_variables p = rescale(z.ALF[i - 1], z.BET[i - 1], z.ALF[j - 1], z.BET[j - 1]);
        const double d2 =
            exponentiated_pair(p, factors(p, l, sf[i - 1], sf[j - 1], hs[i - 1], hs[j - 1]), facpq);
        const double b20 =
            d2 - b10[i - 1] * sf[j - 1] - b10[j - 1] * sf[i - 1] - st.bt00 * sf[i - 1] * sf[j - 1];
        bt20 += b20 / (sf[i - 1] * sf[j - 1]);
      }
    }
  };
  pairs(MOMZ1, n1, line::electron, st.sfu, st.hsu, st.bu10, st.bt20u);
  pairs(MOMZ2, n2, line::positron, st.sfl, st.hsl, st.bl10, st.bt20l);

  // Mixed pairs, one photon on each line.
  for (int i = 1; i <= n1; ++i) {
    const double v1 = MOMZ1.ALF[i - 1] + MOMZ1.BET[i - 1] - MOMZ1.ALF[i - 1] * MOMZ1.BET[i - 1];
    for (int j = 1; j <= n2; ++j) {
      const double v2 = MOMZ2.ALF[j - 1] + MOMZ2.BET[j - 1] - MOMZ2.ALF[j - 1] * MOMZ2.BET[j - 1];
      const double d2ul = v1 > v2 ? chi(v2) * facpq * st.hsu[i - 1] * st.sfl[j - 1]
                                  : chi(v1) * facpq * st.sfu[i - 1] * st.hsl[j - 1];
      const double b2ul = d2ul - st.bu10[i - 1] * st.sfl[j - 1] - st.sfu[i - 1] * st.bl10[j - 1] -
                          st.bt00 * st.sfu[i - 1] * st.sfl[j - 1];
      st.bt2ul += b2ul / (st.sfu[i - 1] * st.sfl[j - 1]);
    }
  }

  double* wt = WGTALL.WTVEC;
  auto slot = [wt](int n) -> double& { return wt[n - 1]; };
  const double crude = st.crude;
  slot(130) = st.bt00 / crude;
  slot(131) = (st.bt01 + st.bt10u) / crude;
  slot(132) = (st.bt02 + st.bt11u + st.bt20u) / crude;
  slot(134) = facpq / crude;
  slot(135) = st.bt01 / crude;
  slot(136) = st.bt10u / crude;
  slot(137) = st.bt02 / crude;
  slot(138) = st.bt11u / crude;
  slot(139) = st.bt20u / crude;
  slot(232) = (st.bt02 + st.bt11ug + st.bt20u) / crude;
  slot(238) = st.bt11u / crude;
  slot(140) = st.bt00 / crude;
  slot(141) = (st.bt01 + st.bt10u + st.bt10l) / crude;
  slot(142) = (st.bt02 + st.bt11u + st.bt11l + st.bt20u + st.bt20l + st.bt2ul) / crude;
  slot(143) = st.bt01 / crude;
  slot(144) = (st.bt10u + st.bt10l) / crude;
  slot(145) = st.bt10u / crude;
  slot(146) = st.bt10l / crude;
  slot(147) = st.bt02 / crude;
  slot(148) = (st.bt11u + st.bt11l) / crude;
  slot(149) = (st.bt20u + st.bt20l + st.bt2ul) / crude;
  slot(150) = st.bt11u / crude;
  slot(151) = st.bt11l / crude;
  slot(152) = st.bt2ul / crude;
  slot(153) = st.bt20u / crude;
  slot(154) = st.bt20l / crude;
  slot(242) = (st.bt02 + st.bt11ug + st.bt11lg + st.bt20u + st.bt20l + st.bt2ul) / crude;
  slot(250) = st.bt11ug / crude;
  slot(251) = st.bt11l / crude;

  // Yennie-Frautschi-Suura form factors of the two lines.
  st.pdel = bcud(p1, q1, MOMS1.PHSUM) * QXPAR1.DEL;
  st.qdel = bcud(p2, q2, MOMS2.PHSUM) * QXPAR1.DEL;
  st.fyfsu = std::exp(st.gamp * std::log(st.pdel) + st.gamp / 4.0 - alpha_over_two_pi);
  st.fyfsl = std::exp(st.gamq * std::log(st.qdel) + st.gamq / 4.0 - alpha_over_two_pi);

  // Electron line alone, fixed order.
  st.bcon0u = st.bcon1u = st.bcon2u = st.dis1uc = st.dis0u = st.dis1u = st.dis2u = 0.0;
  st.bt00u = st.bt01u = st.bt02u = st.bt10u = st.bt11u = st.bt20u = 0.0;
  st.dis2ug = st.bt11ug = 0.0;
  st.virt1 = 0.75 * gam - alpha_over_two_pi;
  st.virt1x = 1.25 * gam - alpha_over_two_pi;
  st.virt2x = (1.25 * gam) * (1.25 * gam) / 2.0;
  const double born = facpq * st.chi0;
  const double el = std::log(QXPAR1.DEL);
  const double lam = el * st.gamp;
  if (n1 == 0) {
    st.dis1uc = (1.0 + st.virt1 + lam) * born;
    st.bcon0u = born;
    st.bcon1u = (1.0 + lam) * born;
    st.bcon2u = (1.0 + lam + lam * lam / 2.0) * born;
    st.dis0u = born;
    st.dis1u = (1.0 + lam) * born + born * st.virt1x;
    st.dis2u =
        (1.0 + lam + lam * lam / 2.0) * born + (1.0 + lam) * born * st.virt1x + born * st.virt2x;
    st.bt00u = st.dis0u;
    st.bt01u = st.dis1u;
    st.bt02u = st.dis2u;
    st.dis2ug = st.dis2u;
  } else if (n1 == 1) {
    const double a = MOMZ1.ALF[0], b = MOMZ1.BET[0];
    const double hs1 = one_photon(a, b, line::electron);
    st.dis1u = facpq * hs1;
    st.dis1uc = st.dis1u;
    st.bcon1u = born;
    st.bcon2u = (1.0 + lam) * born;
    st.dis2ug = (1.0 + lam + st.virt1x - (gam / 2.0) * std::log(1.0 - a) -
                 (gam / 2.0) * std::log(1.0 - b)) *
                facpq * hs1;
    st.dis2u = (1.0 + lam + st.virt1x - (gam / 4.0) * std::log(1.0 - a) -
                (3.0 * gam / 4.0) * std::log(1.0 - b)) *
               facpq * hs1;
    st.bt01u = born;
    st.bt02u = (1.0 + lam + st.virt1x) * born;
    st.bt10u = st.dis1u - st.bt01u;
    st.bt11u = st.dis2u - st.bt02u;
    st.bt11ug = st.dis2ug - st.bt02u;
  } else if (n1 == 2) {
    const pair_variables p = rescale(MOMZ1.ALF[0], MOMZ1.BET[0], MOMZ1.ALF[1], MOMZ1.BET[1]);
    st.bcon2u = born;
    const double hs1 = one_photon(p.a1, p.b1, line::electron);
    const double hs2 = one_photon(p.a2, p.b2, line::electron);
    const double d2u = fixed_pair(p, line::electron);
    st.dis2u = facpq * d2u;
    st.bt02u = born;
    st.bt11u = ((hs1 - st.chi0) + (hs2 - st.chi0)) * facpq;
    st.bt20u = st.dis2u - st.bt11u - st.bt02u;
    st.dis2ug = st.dis2u;
    st.bt11ug = st.bt11u;
  }
  const double fu = st.fyfsu;
  slot(156) = st.bcon1u / fu / crude;
  slot(157) = st.bcon2u / fu / crude;
  slot(160) = st.bt00u / fu / crude;
  slot(161) = st.dis1u / fu / crude;
  slot(162) = st.dis2u / fu / crude;
  slot(164) = st.dis1uc / fu / crude;
  slot(165) = st.bt01u / fu / crude;
  slot(166) = st.bt10u / fu / crude;
  slot(167) = st.bt02u / fu / crude;
  slot(168) = st.bt11u / fu / crude;
  slot(169) = st.bt20u / fu / crude;
  slot(262) = st.dis2ug / fu / crude;
  slot(290) = st.bt11ug / fu / crude;

  // Both lines, fixed order.
  st.bcon0 = st.bcon1 = st.bcon2 = st.dis0 = st.dis1 = st.dis2 = 0.0;
  st.bt00 = st.bt01 = st.bt02 = st.bt10 = st.bt11 = st.bt20 = 0.0;
  st.bt11rg = st.bt11uu = st.bt11ll = st.bt11ul = 0.0;
  st.bt20u = st.bt20l = st.bt2ul = st.dis2g = 0.0;
  st.virt1y = 1.5 * gam - alpha_over_pi;
  st.virt2y = (1.5 * gam) * (1.5 * gam) / 2.0 - gam * three_alpha_over_two_pi;
  if (n1 == 0 && n2 == 0) {
    const double big = 2.0 * gam * el;
    st.bcon0 = born;
    st.bcon1 = (1.0 + big) * born;
    st.bcon2 = (1.0 + big + big * big / 2.0) * born;
    st.dis0 = born;
    st.dis1 = (1.0 + big) * born + born * st.virt1y;
    st.dis2 =
        (1.0 + big + big * big / 2.0) * born + (1.0 + big) * born * st.virt1y + born * st.virt2y;
    st.bt00 = st.dis0;
    st.bt01 = st.dis1;
    st.bt02 = st.dis2;
    st.dis2g = st.dis2;
  } else if ((n1 == 1 && n2 == 0) || (n1 == 0 && n2 == 1)) {
    // One photon on either line; gl is the photon's line in the mass terms.
    const bool on_electron = n1 == 1;
    const quorix_momz& z = on_electron ? MOMZ1 : MOMZ2;
    const double a = z.ALF[0], b = z.BET[0];
    const double hs1 = one_photon(a, b, on_electron ? line::electron : line::positron);
    const double gl = on_electron ? st.gamp : st.gamq;
    const double lam1 = (st.gamp + st.gamq) * el;
    const double la = std::log(1.0 - a);
    const double lb = std::log(1.0 - b);
    st.bcon1 = born;
    st.bcon2 = (1.0 + lam1) * born;
    st.dis1 = facpq * hs1;
    st.dis2g = (lam1 + 1.0 + st.virt1y - (gam / 2.0) * la - (gam / 2.0) * lb) * facpq * hs1;
    st.dis2 = (lam1 + 1.0 + st.virt1y - (gam / 4.0) * la - (3.0 * gam / 4.0) * lb +
               (gl - gam) / 4.0 - lb * (gl - gam)) *
              facpq * hs1;
    st.bt01 = born;
    st.bt02 = (lam1 + 1.0 + st.virt1y) * born;
    st.bt10 = st.dis1 - st.bt01;
    st.bt11 = st.dis2 - st.bt02;
    st.bt11rg = ((hs1 - st.chi0) * st.virt1y + (-(gam / 4.0) * la - (3.0 * gam / 4.0) * lb) * hs1 +
                 (gl - gam) / 4.0 - lb * (gl - gam)) *
                facpq;
    if (on_electron) {
      st.bt11uu = el * (hs1 - st.chi0) * facpq * st.gamp;
      st.bt11ul = el * (hs1 - st.chi0) * facpq * st.gamq;
    } else {
      st.bt11ll = el * (hs1 - st.chi0) * facpq * st.gamq;
      st.bt11ul = el * (hs1 - st.chi0) * facpq * st.gamp;
    }
  } else if ((n1 == 2 && n2 == 0) || (n1 == 0 && n2 == 2)) {
    const bool on_electron = n1 == 2;
    const quorix_momz& z = on_electron ? MOMZ1 : MOMZ2;
    const line l = on_electron ? line::electron : line::positron;
    const pair_variables p = rescale(z.ALF[0], z.BET[0], z.ALF[1], z.BET[1]);
    const double hs1 = one_photon(p.a1, p.b1, l);
    const double hs2 = one_photon(p.a2, p.b2, l);
    st.bcon2 = born;
    const double d2u = fixed_pair(p, l);
    st.dis2 = facpq * d2u;
    st.bt02 = born;
    st.bt11 = ((hs1 - st.chi0) + (hs2 - st.chi0)) * facpq;
    st.bt20 = st.dis2 - st.bt11 - st.bt02;
    if (on_electron) {
      st.bt20u = st.bt20;
      st.bt11uu = st.bt11;
    } else {
      st.bt20l = st.bt20;
      st.bt11ll = st.bt11;
    }
    st.dis2g = st.dis2;
  } else if (n1 == 1 && n2 == 1) {
    const double a1 = MOMZ1.ALF[0], b1 = MOMZ1.BET[0];
    const double a2 = MOMZ2.ALF[0], b2 = MOMZ2.BET[0];
    const double v1 = a1 + b1 - a1 * b1;
    const double v2 = a2 + b2 - a2 * b2;
    const double hs1 = one_photon(a1, b1, line::electron);
    const double hs2 = one_photon(a2, b2, line::positron);
    st.bcon2 = born;
    const double d2ul = v1 > v2 ? chi(v2) * hs1 : chi(v1) * hs2;
    st.dis2 = facpq * d2ul;
    st.bt02 = born;
    st.bt11 = ((hs1 - st.chi0) + (hs2 - st.chi0)) * facpq;
    st.bt20 = st.dis2 - st.bt11 - st.bt02;
    st.bt2ul = st.bt20;
    st.bt11ul = st.bt11;
    st.dis2g = st.dis2;
  }
  st.fyfs = st.fyfsu * st.fyfsl;
  const double f = st.fyfs;
  slot(170) = st.dis0 / f / crude;
  slot(171) = st.dis1 / f / crude;
  slot(172) = st.dis2 / f / crude;
  slot(173) = st.bt01 / f / crude;
  slot(174) = st.bt10 / f / crude;
  slot(175) = st.bt11uu / f / crude;
  slot(176) = st.bt11ll / f / crude;
  slot(177) = st.bt02 / f / crude;
  slot(178) = st.bt11 / f / crude;
  slot(179) = st.bt20 / f / crude;
  slot(180) = st.bt11rg / f / crude;
  slot(181) = st.bt11ul / f / crude;
  slot(182) = st.bt2ul / f / crude;
  slot(183) = st.bt20u / f / crude;
  slot(184) = st.bt20l / f / crude;
  slot(185) = st.bcon0 / f / crude;
  slot(186) = st.bcon1 / f / crude;
  slot(187) = st.bcon2 / f / crude;
  slot(272) = st.dis2g / f / crude;
}

}  // namespace quorix
