// Second-order exponentiated QED matrix element of a multiphoton event,
// variant B: the Born-like factor is written in zeta = |t|/s, the Sudakov
// variables and the line azimuths; photon pairs use rescaled Sudakov variables.
#include <algorithm>
#include <cmath>

#include "io/io.h"
#include "matrix/kinematics.h"
#include "matrix/matrix.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {

namespace {

using matrix_kinematics::alpha_over_pi;
using matrix_kinematics::alpha_over_two_pi;
using matrix_kinematics::chi;
using matrix_kinematics::line_gamma;
using matrix_kinematics::log_of_cut;
using matrix_kinematics::photon_table_size;
using matrix_kinematics::three_alpha_over_two_pi;
using matrix_kinematics::two_alpha_over_pi;
using matrix_kinematics::usable_photons;
using matrix_kinematics::xdels;

// rho of a photon (a, b) of a line whose outgoing fermion has azimuth psi,
// given cos(psi).
double xrhor(double a, double b, double cos_psi) {
  return a * b + (1.0 - a) * (1.0 - b) +
         2.0 * std::sqrt(a * b * std::max(0.0, 1.0 - a) * std::max(0.0, 1.0 - b)) * cos_psi;
}

double xchir(double a, double b, double rho, double zeta) {
  const double m = std::max(1.0 - a, zeta);
  const double x = 1.0 - zeta / m;
  const double y = rho - (1.0 - b) * zeta;
  return (1.0 + x * x + rho * rho + y * y) / 4.0;
}

// What the one-photon factor needs of a line: its mass ratio m**2/T and the
// cosine of the azimuth psi of its outgoing fermion (taken once per event),
// with the event's zeta = |t|/s.
struct line_terms {
  double delt, cos_psi, zeta;
};

// One-photon factor without the soft factor.
double one_photon(double a, double b, const line_terms& l) {
  return (xdels(a, b, l.delt) + 1.0) * xchir(a, b, xrhor(a, b, l.cos_psi), l.zeta);
}

// Sudakov variables of a photon pair and their rescaled values (each capped
// at 1 - zeta): photon 1 rescaled by photon 2 and the other way round.
struct pair_variables {
  double a1, b1, a2, b2, v1, v2;
  double a1st, b1st, v1st, a2st, b2st, v2st;
};

pair_variables rescale(double a1, double b1, double a2, double b2, double zeta) {
  pair_variables p;
  p.a1 = a1;
  p.b1 = b1;
  p.a2 = a2;
  p.b2 = b2;
  p.v1 = a1 + b1 - a1 * b1;
  p.v2 = a2 + b2 - a2 * b2;
  const double cap = 1.0 - zeta;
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

pair_factors factors(const pair_variables& p, const line_terms& l, double sf1, double sf2,
                     double hs1, double hs2) {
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
double fixed_pair(const pair_variables& p, const line_terms& l) {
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

// Quantities of the event that every stage reads.
struct event_terms {
  double zeta;             // |t|/s
  double crude;            // s**2/t**2, the crude distribution
  double facpq;            // s**2/(t1 t2) of the two lines' transfers
  double chi0;             // (1 + (1 - zeta)**2)/2
  double gam, gamp, gamq;  // 2 alpha/pi (ln(1/delta) - 1) of the event and of each line
  line_terms electron, positron;
  int32_t n1, n2;  // photons of the two lines
};

event_terms event_terms_of_records() {
  event_terms e;
  const double tran = TRANSR.TRAN;
  const double t1 = MOMS1.TRANP;
  const double t2 = MOMS2.TRANP;
  const double am = QXPAR2.AMEL;
  const double s = QXPAR2.CMSENE * QXPAR2.CMSENE;
  e.zeta = std::fabs(tran) / s;
  e.crude = s * s / (tran * tran);
  e.facpq = s * s / (t1 * t2);
  e.chi0 = (1.0 + (1.0 - e.zeta) * (1.0 - e.zeta)) / 2.0;
  const double delta = am * am / tran;
  const double deltp = am * am / t1;
  const double deltq = am * am / t2;
  e.gam = two_alpha_over_pi * (std::log(1.0 / delta) - 1.0);
  e.gamp = line_gamma(deltp);
  e.gamq = line_gamma(deltq);
  e.electron = {deltp, std::cos(PSIPHI.PSIP), e.zeta};
  e.positron = {deltq, std::cos(PSIPHI.PSIQ), e.zeta};
  e.n1 = usable_photons(MOMS1.NPHOT, " +++++ MODL2B: NPHOT OF MOMS1 ABOVE 50:");
  e.n2 = usable_photons(MOMS2.NPHOT, " +++++ MODL2B: NPHOT OF MOMS2 ABOVE 50:");
  return e;
}

double& slot(int n) { return WGTALL.WTVEC[n - 1]; }

// Per photon of one line: soft factor sf, the one-photon factor H times sf,
// and the beta-bar-1 terms (first order, second order, second order with the
// second form of the virtual correction); and their sums over the photons,
// each divided by its soft factor.
struct line_tables {
  double sf[photon_table_size], hs[photon_table_size], b10[photon_table_size],
      b11[photon_table_size], b11g[photon_table_size];
  double bt10 = 0, bt11 = 0, bt11g = 0, bt20 = 0;
};

// Beta-bar terms of zeroth order.
struct zeroth_order {
  double bt00, bt01, bt02;
};

// One photon on a line; the logarithmic virtual factors carry gam on both
// lines.
void single_photons(const event_terms& e, const zeroth_order& b0, const quorix_momz& z, int32_t n,
                    const line_terms& l, line_tables& t) {
  const double facpq = e.facpq, gam = e.gam, delt = l.delt;
  for (int i = 1; i <= n; ++i) {
    const double a = z.ALF[i - 1], b = z.BET[i - 1];
    const double y = a + b * delt;
    const double zz = a * delt + b;
    const double sfc = a * b / ((y * zz) * (y * zz));
    t.sf[i - 1] = sfc;
    const double dis10 = one_photon(a, b, l) * facpq * sfc;
    t.hs[i - 1] = dis10 / facpq;
    const double lg = std::log((1.0 - b) / (1.0 - a));
    const double dis11 = (1.0 + gam + (gam / 4.0) * lg) * dis10;
    const double dis11g = (1.0 + gam + (gam / 2.0) * lg) * dis10;
    t.b10[i - 1] = dis10 - b0.bt00 * sfc;
    t.b11[i - 1] = dis11 - b0.bt01 * sfc;
    t.b11g[i - 1] = dis11g - b0.bt01 * sfc;
    t.bt10 += t.b10[i - 1] / sfc;
    t.bt11 += t.b11[i - 1] / sfc;
    t.bt11g += t.b11g[i - 1] / sfc;
  }
}

// Photon pairs on one line.
void photon_pairs(const event_terms& e, const zeroth_order& b0, const quorix_momz& z, int32_t n,
                  const line_terms& l, line_tables& t) {
  const double* sf = t.sf;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const pair_variables p =
          rescale(z.ALF[i - 1], z.BET[i - 1], z.ALF[j - 1], z.BET[j - 1], e.zeta);
      const double d2 = exponentiated_pair(
          p, factors(p, l, sf[i - 1], sf[j - 1], t.hs[i - 1], t.hs[j - 1]), e.facpq);
      const double b20 = d2 - t.b10[i - 1] * sf[j - 1] - t.b10[j - 1] * sf[i - 1] -
                         b0.bt00 * sf[i - 1] * sf[j - 1];
      t.bt20 += b20 / (sf[i - 1] * sf[j - 1]);
    }
  }
}

// Mixed pairs, one photon on each line: the sum of their beta-bar-2 terms.
double mixed_pairs(const event_terms& e, const zeroth_order& b0, const line_tables& u,
                   const line_tables& w) {
  double bt2ul = 0.0;
  for (int i = 1; i <= e.n1; ++i) {
    const double v1 = MOMZ1.ALF[i - 1] + MOMZ1.BET[i - 1] - MOMZ1.ALF[i - 1] * MOMZ1.BET[i - 1];
    for (int j = 1; j <= e.n2; ++j) {
      const double v2 = MOMZ2.ALF[j - 1] + MOMZ2.BET[j - 1] - MOMZ2.ALF[j - 1] * MOMZ2.BET[j - 1];
      const double d2ul = v1 > v2 ? chi(v2) * e.facpq * u.hs[i - 1] * w.sf[j - 1]
                                  : chi(v1) * e.facpq * u.sf[i - 1] * w.hs[j - 1];
      const double b2ul = d2ul - u.b10[i - 1] * w.sf[j - 1] - u.sf[i - 1] * w.b10[j - 1] -
                          b0.bt00 * u.sf[i - 1] * w.sf[j - 1];
      bt2ul += b2ul / (u.sf[i - 1] * w.sf[j - 1]);
    }
  }
  return bt2ul;
}

// Exponentiated weights, slots 130-154 and 232-251: the electron line (u)
// alone and both lines with the positron line (l).
void exponentiated_weights(const event_terms& e) {
  zeroth_order b0;
  b0.bt00 = e.facpq * e.chi0;
  b0.bt01 = (1.0 + e.gam) * b0.bt00;
  b0.bt02 = (1.0 + e.gam + e.gam * e.gam / 2.0) * b0.bt00;
  line_tables u, l;
  single_photons(e, b0, MOMZ1, e.n1, e.electron, u);
  single_photons(e, b0, MOMZ2, e.n2, e.positron, l);
  photon_pairs(e, b0, MOMZ1, e.n1, e.electron, u);
  photon_pairs(e, b0, MOMZ2, e.n2, e.positron, l);
  const double bt2ul = mixed_pairs(e, b0, u, l);

  const double crude = e.crude;
  slot(130) = b0.bt00 / crude;
  slot(131) = (b0.bt01 + u.bt10) / crude;
  slot(132) = (b0.bt02 + u.bt11 + u.bt20) / crude;
  slot(134) = e.facpq / crude;
  slot(135) = b0.bt01 / crude;
  slot(136) = u.bt10 / crude;
  slot(137) = b0.bt02 / crude;
  slot(138) = u.bt11 / crude;
  slot(139) = u.bt20 / crude;
  slot(232) = (b0.bt02 + u.bt11g + u.bt20) / crude;
  slot(238) = u.bt11 / crude;
  slot(140) = b0.bt00 / crude;
  slot(141) = (b0.bt01 + u.bt10 + l.bt10) / crude;
  slot(142) = (b0.bt02 + u.bt11 + l.bt11 + u.bt20 + l.bt20 + bt2ul) / crude;
  slot(143) = b0.bt01 / crude;
  slot(144) = (u.bt10 + l.bt10) / crude;
  slot(145) = u.bt10 / crude;
  slot(146) = l.bt10 / crude;
  slot(147) = b0.bt02 / crude;
  slot(148) = (u.bt11 + l.bt11) / crude;
  slot(149) = (u.bt20 + l.bt20 + bt2ul) / crude;
  slot(150) = u.bt11 / crude;
  slot(151) = l.bt11 / crude;
  slot(152) = bt2ul / crude;
  slot(153) = u.bt20 / crude;
  slot(154) = l.bt20 / crude;
  slot(242) = (b0.bt02 + u.bt11g + l.bt11g + u.bt20 + l.bt20 + bt2ul) / crude;
  slot(250) = u.bt11g / crude;
  slot(251) = l.bt11 / crude;
}

// Yennie-Frautschi-Suura form factor of a line with incoming p, outgoing q,
// its photons' sum and its gamma.
double line_form_factor(const double* p, const double* q, const double* phsum, double gamma) {
  const double del = bcud(p, q, phsum) * QXPAR1.DEL;
  return std::exp(gamma * std::log(del) + gamma / 4.0 - alpha_over_two_pi);
}

// Electron line alone at fixed order, slots 156-169, 262 and 290, divided by
// the line's form factor fu.
void electron_line_fixed_order(const event_terms& e, double fu) {
  const double facpq = e.facpq, gam = e.gam;
  double bcon1u = 0, bcon2u = 0, dis1uc = 0, dis1u = 0, dis2u = 0;
  double bt00u = 0, bt01u = 0, bt02u = 0, bt10u = 0, bt11u = 0, bt20u = 0;
  double dis2ug = 0, bt11ug = 0;
  const double virt1 = 0.75 * gam - alpha_over_two_pi;
  const double virt1x = 1.25 * gam - alpha_over_two_pi;
  const double virt2x = (1.25 * gam) * (1.25 * gam) / 2.0;
  const double born = facpq * e.chi0;
  const double el = log_of_cut(QXPAR1.DEL);
  const double lam = el * e.gamp;
  if (e.n1 == 0) {
    dis1uc = (1.0 + virt1 + lam) * born;
    bcon1u = (1.0 + lam) * born;
    bcon2u = (1.0 + lam + lam * lam / 2.0) * born;
    const double dis0u = born;
    dis1u = (1.0 + lam) * born + born * virt1x;
    dis2u = (1.0 + lam + lam * lam / 2.0) * born + (1.0 + lam) * born * virt1x + born * virt2x;
    bt00u = dis0u;
    bt01u = dis1u;
    bt02u = dis2u;
    dis2ug = dis2u;
  } else if (e.n1 == 1) {
    const double a = MOMZ1.ALF[0], b = MOMZ1.BET[0];
    const double hs1 = one_photon(a, b, e.electron);
    dis1u = facpq * hs1;
    dis1uc = dis1u;
    bcon1u = born;
    bcon2u = (1.0 + lam) * born;
    dis2ug =
        (1.0 + lam + virt1x - (gam / 2.0) * std::log(1.0 - a) - (gam / 2.0) * std::log(1.0 - b)) *
        facpq * hs1;
    dis2u = (1.0 + lam + virt1x - (gam / 4.0) * std::log(1.0 - a) -
             (3.0 * gam / 4.0) * std::log(1.0 - b)) *
            facpq * hs1;
    bt01u = born;
    bt02u = (1.0 + lam + virt1x) * born;
    bt10u = dis1u - bt01u;
    bt11u = dis2u - bt02u;
    bt11ug = dis2ug - bt02u;
  } else if (e.n1 == 2) {
    const pair_variables p =
        rescale(MOMZ1.ALF[0], MOMZ1.BET[0], MOMZ1.ALF[1], MOMZ1.BET[1], e.zeta);
    bcon2u = born;
    const double hs1 = one_photon(p.a1, p.b1, e.electron);
    const double hs2 = one_photon(p.a2, p.b2, e.electron);
    const double d2u = fixed_pair(p, e.electron);
    dis2u = facpq * d2u;
    bt02u = born;
    bt11u = ((hs1 - e.chi0) + (hs2 - e.chi0)) * facpq;
    bt20u = dis2u - bt11u - bt02u;
    dis2ug = dis2u;
    bt11ug = bt11u;
  }
  const double crude = e.crude;
  slot(156) = bcon1u / fu / crude;
  slot(157) = bcon2u / fu / crude;
  slot(160) = bt00u / fu / crude;
  slot(161) = dis1u / fu / crude;
  slot(162) = dis2u / fu / crude;
  slot(164) = dis1uc / fu / crude;
  slot(165) = bt01u / fu / crude;
  slot(166) = bt10u / fu / crude;
  slot(167) = bt02u / fu / crude;
  slot(168) = bt11u / fu / crude;
  slot(169) = bt20u / fu / crude;
  slot(262) = dis2ug / fu / crude;
  slot(290) = bt11ug / fu / crude;
}

// Both lines at fixed order, slots 170-187 and 272, divided by the product f
// of the two lines' form factors.
void both_lines_fixed_order(const event_terms& e, double f) {
  const double facpq = e.facpq, gam = e.gam;
  const int32_t n1 = e.n1, n2 = e.n2;
  double bcon0 = 0, bcon1 = 0, bcon2 = 0, dis0 = 0, dis1 = 0, dis2 = 0;
  double bt01 = 0, bt02 = 0, bt10 = 0, bt11 = 0, bt20 = 0;
  double bt11rg = 0, bt11uu = 0, bt11ll = 0, bt11ul = 0;
  double bt20u = 0, bt20l = 0, bt2ul = 0, dis2g = 0;
  const double virt1y = 1.5 * gam - alpha_over_pi;
  const double virt2y = (1.5 * gam) * (1.5 * gam) / 2.0 - gam * three_alpha_over_two_pi;
  const double born = facpq * e.chi0;
  const double el = log_of_cut(QXPAR1.DEL);
  if (n1 == 0 && n2 == 0) {
    const double big = 2.0 * gam * el;
    bcon0 = born;
    bcon1 = (1.0 + big) * born;
    bcon2 = (1.0 + big + big * big / 2.0) * born;
    dis0 = born;
    dis1 = (1.0 + big) * born + born * virt1y;
    dis2 = (1.0 + big + big * big / 2.0) * born + (1.0 + big) * born * virt1y + born * virt2y;
    bt01 = dis1;
    bt02 = dis2;
    dis2g = dis2;
  } else if ((n1 == 1 && n2 == 0) || (n1 == 0 && n2 == 1)) {
    // One photon on either line; gl is the photon's line in the mass terms.
    const bool on_electron = n1 == 1;
    const quorix_momz& z = on_electron ? MOMZ1 : MOMZ2;
    const double a = z.ALF[0], b = z.BET[0];
    const double hs1 = one_photon(a, b, on_electron ? e.electron : e.positron);
    const double gl = on_electron ? e.gamp : e.gamq;
    const double lam1 = (e.gamp + e.gamq) * el;
    const double la = std::log(1.0 - a);
    const double lb = std::log(1.0 - b);
    bcon1 = born;
    bcon2 = (1.0 + lam1) * born;
    dis1 = facpq * hs1;
    dis2g = (lam1 + 1.0 + virt1y - (gam / 2.0) * la - (gam / 2.0) * lb) * facpq * hs1;
    dis2 = (lam1 + 1.0 + virt1y - (gam / 4.0) * la - (3.0 * gam / 4.0) * lb + (gl - gam) / 4.0 -
            lb * (gl - gam)) *
           facpq * hs1;
    bt01 = born;
    bt02 = (lam1 + 1.0 + virt1y) * born;
    bt10 = dis1 - bt01;
    bt11 = dis2 - bt02;
    bt11rg = ((hs1 - e.chi0) * virt1y + (-(gam / 4.0) * la - (3.0 * gam / 4.0) * lb) * hs1 +
              (gl - gam) / 4.0 - lb * (gl - gam)) *
             facpq;
    if (on_electron) {
      bt11uu = el * (hs1 - e.chi0) * facpq * e.gamp;
      bt11ul = el * (hs1 - e.chi0) * facpq * e.gamq;
    } else {
      bt11ll = el * (hs1 - e.chi0) * facpq * e.gamq;
      bt11ul = el * (hs1 - e.chi0) * facpq * e.gamp;
    }
  } else if ((n1 == 2 && n2 == 0) || (n1 == 0 && n2 == 2)) {
    const bool on_electron = n1 == 2;
    const quorix_momz& z = on_electron ? MOMZ1 : MOMZ2;
    const line_terms& l = on_electron ? e.electron : e.positron;
    const pair_variables p = rescale(z.ALF[0], z.BET[0], z.ALF[1], z.BET[1], e.zeta);
    const double hs1 = one_photon(p.a1, p.b1, l);
    const double hs2 = one_photon(p.a2, p.b2, l);
    bcon2 = born;
    const double d2u = fixed_pair(p, l);
    dis2 = facpq * d2u;
    bt02 = born;
    bt11 = ((hs1 - e.chi0) + (hs2 - e.chi0)) * facpq;
    bt20 = dis2 - bt11 - bt02;
    if (on_electron) {
      bt20u = bt20;
      bt11uu = bt11;
    } else {
      bt20l = bt20;
      bt11ll = bt11;
    }
    dis2g = dis2;
  } else if (n1 == 1 && n2 == 1) {
    const double a1 = MOMZ1.ALF[0], b1 = MOMZ1.BET[0];
    const double a2 = MOMZ2.ALF[0], b2 = MOMZ2.BET[0];
    const double v1 = a1 + b1 - a1 * b1;
    const double v2 = a2 + b2 - a2 * b2;
    const double hs1 = one_photon(a1, b1, e.electron);
    const double hs2 = one_photon(a2, b2, e.positron);
    bcon2 = born;
    const double d2ul = v1 > v2 ? chi(v2) * hs1 : chi(v1) * hs2;
    dis2 = facpq * d2ul;
    bt02 = born;
    bt11 = ((hs1 - e.chi0) + (hs2 - e.chi0)) * facpq;
    bt20 = dis2 - bt11 - bt02;
    bt2ul = bt20;
    bt11ul = bt11;
    dis2g = dis2;
  }
  const double crude = e.crude;
  slot(170) = dis0 / f / crude;
  slot(171) = dis1 / f / crude;
  slot(172) = dis2 / f / crude;
  slot(173) = bt01 / f / crude;
  slot(174) = bt10 / f / crude;
  slot(175) = bt11uu / f / crude;
  slot(176) = bt11ll / f / crude;
  slot(177) = bt02 / f / crude;
  slot(178) = bt11 / f / crude;
  slot(179) = bt20 / f / crude;
  slot(180) = bt11rg / f / crude;
  slot(181) = bt11ul / f / crude;
  slot(182) = bt2ul / f / crude;
  slot(183) = bt20u / f / crude;
  slot(184) = bt20l / f / crude;
  slot(185) = bcon0 / f / crude;
  slot(186) = bcon1 / f / crude;
  slot(187) = bcon2 / f / crude;
  slot(272) = dis2g / f / crude;
}

}  // namespace

void modl2b(int32_t mode) { modl2b(mode, true); }

void modl2b(int32_t /*mode*/, bool whole_vector, bool fixed_order) {
  const event_terms e = event_terms_of_records();
  exponentiated_weights(e);
  if (!whole_vector && !fixed_order) return;
  const double fyfsu = line_form_factor(MOMS1.PIN, MOMS1.POUT, MOMS1.PHSUM, e.gamp);
  const double fyfsl = line_form_factor(MOMS2.PIN, MOMS2.POUT, MOMS2.PHSUM, e.gamq);
  if (whole_vector) electron_line_fixed_order(e, fyfsu);
  both_lines_fixed_order(e, fyfsu * fyfsl);
}

}  // namespace quorix
