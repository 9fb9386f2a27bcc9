// Z exchange in small-angle Bhabha scattering: interference of the s-channel
// Z with the t-channel photon and the Z squared, exponentiated to first order
// (virtual correction plus one real term per photon) and at fixed first order
// for events with at most one photon, as ratios to the crude distribution.
#include <cmath>

#include "io/io.h"
#include "matrix/kinematics.h"
#include "matrix/matrix.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"
#include "vacpol/vacpol.h"

namespace quorix {
namespace {

using matrix_kinematics::alpha_over_pi;
using matrix_kinematics::alpha_over_two_pi;
using matrix_kinematics::event_fermions;
using matrix_kinematics::line_gamma;
using matrix_kinematics::two_alpha_over_pi;
using matrix_kinematics::usable_photons;

constexpr double five_pi2_over_6 = 8.224670334241132;
constexpr double pi2_over_6 = 1.6449340668482264;
constexpr double pi = 3.141592653589793;
// |CMSENE - AMAZ| below this counts as on the Z peak (GeV).
constexpr double peak_distance = 1e-10;
// Mixing value of the coupling-product terms of the fixed-order form.
constexpr float fixed_order_sinw2 = 0.2273f;

// Invariants of one photon k of a line with incoming p and outgoing q.  The
// products with the line's own fermions come from the Sudakov variables
// (a, b) with their mass shifts, those with the other line's from k itself.
struct photon_products {
  // The mass shift matters for a photon along one fermion: with delta = 1e-6, a = 0.1 and b = 0
  // the shifted pair is 0.1 and 1e-7, so p.k stays non-zero and the eikonal factor finite.
  double a, b, ap, bp;  // Sudakov variables and their mass-shifted values
  double own_p, own_q;  // p.k, q.k of the emitting line
  double soft;          // eikonal factor 2 p.q / (p.k q.k)
  double epsilon;       // q1_x k_y - q1_y k_x (electron-line q1)
};

// j counts photons from zero, as ALF and BET do, while pho takes j + 1. qtilde must belong to the
// same line, since both own products are scaled by p.qtilde; q1 stays the electron-line fermion
// even for photons of the second line.
photon_products products(const quorix_momz& momz, const quorix_moms& line, int j, double delta,
                         const double* qtilde, const double* q1) {
  photon_products r;
  r.a = momz.ALF[j];
  r.b = momz.BET[j];
  r.ap = r.a + delta * r.b;
  r.bp = r.b + delta * r.a;
  const double c = minkowski(line.PIN, qtilde);
  r.own_p = c * r.bp;
  r.own_q = c * r.ap;
  r.soft = 2.0 * minkowski(line.PIN, line.POUT) / (r.own_p * r.own_q);
  r.epsilon = q1[0] * pho(line.PHOT, j + 1, 2) - q1[1] * pho(line.PHOT, j + 1, 1);
  return r;
}

// The dilogarithms evaluated ahead for the inputs s, tr and s' they were
// made from: m2agzi takes them when its own inputs have the same bits.
struct kept_dilogarithms {
  bool known = false;
  double s, tr, sp;
  double li2[4];
} kept;

// Li2(1 - tr/x), Li2(tr/x) at x = s and s'.
void dilog_arguments_of(double s, double tr, double sp, double (&x)[4]) {
  x[0] = 1.0 - tr / s;
  x[1] = tr / s;
  x[2] = 1.0 - tr / sp;
  x[3] = tr / sp;
}

}  // namespace

void m2agzi_dilog_arguments(double (&x)[4]) {
  const double cmsene = QXPAR2.CMSENE;
  const double s = cmsene * cmsene;
  const double tr = TRANSR.TRAN;
  const double sp = minkowski_sum_square(MOMS1.POUT, MOMS2.POUT);
  dilog_arguments_of(s, tr, sp, x);
  kept.known = false;
  kept.s = s;
  kept.tr = tr;
  kept.sp = sp;
}

void m2agzi_keep_dilogs(const double (&li2)[4]) {
  for (int i = 0; i < 4; ++i) kept.li2[i] = li2[i];
  kept.known = true;
}

void m2agzi(int32_t mode) { m2agzi(mode, true); }

void m2agzi(int32_t /*mode*/, bool whole_vector) {
  const double cmsene = QXPAR2.CMSENE;
  const double s = cmsene * cmsene;
  const double m = QXPAR2.AMEL;
  const double m2 = m * m;
  const double mz = QXPARZ.AMAZ, gammz = QXPARZ.GAMMZ;
  const double gv = QXPARZ.GV, ga = QXPARZ.GA;
  const double tr = TRANSR.TRAN;
  const double tr1 = MOMS1.TRANP, tr2 = MOMS2.TRANP;
  const double t = -tr, t1 = -tr1, t2 = -tr2;
  const event_fermions fermions;
  const double *p1 = fermions.p1, *q1 = fermions.q1, *p2 = fermions.p2, *q2 = fermions.q2;
  const double *qt1 = fermions.qt1, *qt2 = fermions.qt2;
  const int32_t n1 = MOMS1.NPHOT, n2 = MOMS2.NPHOT;
  const double sp = minkowski_sum_square(q1, q2);
  const double u = minkowski_difference_square(p1, q2);
  const double up = minkowski_difference_square(q1, p2);
  const double lt = 0.5 * std::log(tr / m2);
  // The logarithms and Z phase at s are fixed for the run: kept from the
  // last call with the same s, mass and Z parameters.
  static bool known = false;
  static double last_s, last_m2, last_mz, last_gammz, ls, phis, z_log_s;
  const bool same_run = known && same_bits(s, last_s) && same_bits(m2, last_m2) &&
                        same_bits(mz, last_mz) && same_bits(gammz, last_gammz);
  if (!same_run) ls = 0.5 * std::log(s / m2);
  const double lsp = 0.5 * std::log(sp / m2);
  const double lu = 0.5 * std::log(std::fabs(4.0 * m2 - s + tr) / m2);
  const double lup = 0.5 * std::log(std::fabs(4.0 * m2 - sp + tr) / m2);
  const double crude = s * s / (tr * tr);
  const double delta1 = m2 / tr1, delta2 = m2 / tr2;
  const double gam1 = line_gamma(delta1);
  const double gam2 = line_gamma(delta2);
  const double vt = 1.0 / (1.0 + repi(t));
  const double vs = vt / (1.0 + repi(s));
  const double vsp = vt / (1.0 + repi(sp));
  const double mz2 = mz * mz;
  const double gams = gammz * s / mz2, gamsp = gammz * sp / mz2;
  const double ds = (s - mz2) * (s - mz2) + (mz * gams) * (mz * gams);
  const double dsp = (sp - mz2) * (sp - mz2) + (mz * gamsp) * (mz * gamsp);
  const double g2 = gv * gv + ga * ga;
  const double u2 = u * u, up2 = up * up;

  // Form A, zeroth order: interference and Z squared at s and at s'.
  const double ni = (t1 + t2) * g2 * (u2 + up2) / (4.0 * t1 * t2);
  const double nz = g2 * g2 * (u2 + up2 + t1 * t1 + t2 * t2) / 4.0;
  const double rs = (s - mz2) * ni / ds, is = -gams * mz * ni / ds;
  const double rsp = (sp - mz2) * ni / dsp, isp = -gamsp * mz * ni / dsp;
  const double rsv = rs * vs, isv = is * vs, rspv = rsp * vsp, ispv = isp * vsp;
  if (!same_run) {
    phis = std::acos((mz2 - s) / std::sqrt(ds));
    known = true;
    last_s = s;
    last_m2 = m2;
    last_mz = mz;
    last_gammz = gammz;
  }
  const double phisp = std::acos((mz2 - sp) / std::sqrt(dsp));

  // Virtual correction of the interference, real and imaginary parts.
  // The dilogarithms at s and s' side by side: Li2(1 - tr/x), Li2(tr/x).
  double li2[4];
  if (kept.known && same_bits(s, kept.s) && same_bits(tr, kept.tr) && same_bits(sp, kept.sp)) {
    for (int i = 0; i < 4; ++i) li2[i] = kept.li2[i];
  } else {
    double dilog_arguments[4];
    dilog_arguments_of(s, tr, sp, dilog_arguments);
    dilogy4(dilog_arguments, li2);
  }
  // ln(x / (4 (sqrt(x) - mz)**2 + gamx**2)).
  auto z_log = [mz](double x, double gamx) {
    const double root = std::sqrt(x) - mz;
    return std::log(x / (4.0 * (root * root) + gamx * gamx));
  };
  if (!same_run) z_log_s = z_log(s, gams);
  auto re_virtual = [&](double lx, double lux, double zlx, const double* li2x) {
    return 2.0 * (lt - lux) * zlx + 2.0 * (lx * lx - lux * lux) + 4.0 * lt * (lux - lx) + lx + lt +
           2.0 * lux + li2x[0] - li2x[1] - five_pi2_over_6 - 2.0;
  };
  auto im_virtual = [&](double lx, double lux, double phix) {
    return pi * (2.0 * (lt - lx) + 1.5) + 4.0 * (lux - lt) * phix;
  };
  const double cr = 1.0 + alpha_over_pi * re_virtual(ls, lu, z_log_s, li2);
  const double ci = alpha_over_pi * im_virtual(ls, lu, phis);
  const double crp = 1.0 + alpha_over_pi * re_virtual(lsp, lup, z_log(sp, gamsp), li2 + 2);
  const double cip = alpha_over_pi * im_virtual(lsp, lup, phisp);
  const double zs = nz / ds, zsp = nz / dsp;
  const double zsv = zs * ((vs / vt) * (vs / vt)), zspv = zsp * ((vsp / vt) * (vsp / vt));
  const double b0 = (rs * cr + is * ci + rsp * crp + isp * cip) / 2.0 + (zs + zsp) / 2.0;
  const double b0v = (rsv * cr + isv * ci + rspv * crp + ispv * cip) / 2.0 + (zsv + zspv) / 2.0;

  // Form A, first order: one real-emission term per photon.
  const double cs = (s - mz2) * g2 * (u2 + up2);
  const double csp = (sp - mz2) * g2 * (u2 + up2);
  const double es = 2.0 * gv * ga * mz * gams * (u2 - up2) * s;
  const double esp = 2.0 * gv * ga * mz * gamsp * (u2 - up2) * s;
  double b1 = 0.0, b1v = 0.0, b2 = 0.0, b2v = 0.0;
  const int32_t used1 = usable_photons(n1, " +++++ M2AGZI: NPHOT OF MOMS1 ABOVE 50:");
  const int32_t used2 = usable_photons(n2, " +++++ M2AGZI: NPHOT OF MOMS2 ABOVE 50:");
  for (int j = 0; j < used1; ++j) {
    const photon_products r = products(MOMZ1, MOMS1, j, delta1, qt1, q1);
    double k[4];
    photon_row(MOMS1.PHOT, j + 1, k);
    const double p1k = r.own_p, q1k = r.own_q, p2k = minkowski(p2, k), q2k = minkowski(q2, k);
    const double ms = ((sp / (q1k * q2k) + r.soft + u / (p1k * q2k) + 4.0 / q1k) * cs +
                       es * r.epsilon / (p1k * q1k * q2k)) /
                      ds / t2 / 4.0;
    const double msp = ((s / (p1k * p2k) + r.soft + up / (q1k * p2k) - 4.0 / p1k) * csp -
                        esp * r.epsilon / (p1k * q1k * p2k)) /
                       dsp / t2 / 4.0;
    b1 = b1 + (ms + msp) / r.soft - (rs + rsp) / 2.0;
    b1v = b1v + (ms * vs + msp * vsp) / r.soft - (rsv + rspv) / 2.0;
  }
  for (int j = 0; j < used2; ++j) {
    const photon_products r = products(MOMZ2, MOMS2, j, delta2, qt2, q1);
    double k[4];
    photon_row(MOMS2.PHOT, j + 1, k);
    const double p2k = r.own_p, q2k = r.own_q, p1k = minkowski(p1, k), q1k = minkowski(q1, k);
    const double ms = ((sp / (q1k * q2k) + r.soft + up / (q1k * p2k) + 4.0 / q2k) * cs +
                       es * r.epsilon / (q1k * p2k * q2k)) /
                      ds / t1 / 4.0;
    const double msp = ((s / (p1k * p2k) + r.soft + u / (p1k * q2k) - 4.0 / p2k) * csp -
                        esp * r.epsilon / (p1k * p2k * q2k)) /
                       dsp / t1 / 4.0;
    b2 = b2 + (ms + msp) / r.soft - (rs + rsp) / 2.0;
    b2v = b2v + (ms * vs + msp * vsp) / r.soft - (rsv + rspv) / 2.0;
  }

  double* wt = WGTALL.WTVEC;
  auto slot = [wt](int n) -> double& { return wt[n - 1]; };
  slot(10) = ((rs + rsp) / 2.0 + (zs + zsp) / 2.0) / crude;
  slot(11) = (b0 + b1 + b2) / crude;
  slot(12) = (b0v + b1v + b2v) / crude;
  slot(20) = 0.0;
  slot(21) = 0.0;
  slot(22) = 0.0;
  if (!whole_vector) return;

  // Form B: fixed first order, events with at most one photon.  The
  // coupling-product terms take the couplings of the fixed mixing value.
  const double w = fixed_order_sinw2;
  const double gab = -1.0 / (4.0 * std::sqrt((1.0 - w) * w));
  const double gvb = (1.0 - 4.0 * w) * gab;
  const double esb = 2.0 * gvb * gab * mz * gams * (u2 - up2) * s;
  const double espb = 2.0 * gvb * gab * mz * gamsp * (u2 - up2) * s;
  const double ebeam = cmsene / 2.0;
  const double ec = QXPAR1.EPSCM * ebeam;
  double w80 = 0.0, w81 = 0.0, w82 = 0.0;
  if (n1 == 0 && n2 == 0) {
    const double c = u2 * g2 / t1;
    const double z = g2 * g2 * (u2 + t1 * t1) / 2.0;
    const double r = (s - mz2) * c / ds;
    const double zz = z / ds;
    const double born = r + zz;
    w80 = born * ds / ((s - mz2) * (s - mz2) + (gammz * mz) * (gammz * mz));
    if (std::fabs(cmsene - mz) < peak_distance) {
      const double a1 = 2.0 * std::atan(2.0 * ec / gams) * (1.0 + 2.0 * lu - 2.0 * ls - 2.0 * lt);
      const double a2 = -pi * (2.0 * (lu - ls) + 1.5);
      w81 = alpha_over_pi * c / mz / gams * (a1 + a2) + born;
    } else {
      const double z1 = tr1 / s;
      const double off = cmsene - mz;
      const double f = off * off + gams * gams / 4.0;
      const double fc = (cmsene - ec - mz) * (cmsene - ec - mz) + gams * gams / 4.0;
      const double dphi = std::atan((2.0 * ec - 2.0 * off) / gams) - std::atan(-2.0 * off / gams);
      const double cc = 1.0 + 2.0 * (lu - ls - lt);
      const double g =
          -2.0 * cc * (std::log(ec / ebeam) - (gams / 2.0) / off * dphi) -
          (1.0 - 2.0 * ls) * std::log((ec / ebeam) * (ec / ebeam) * f / fc) -
          2.0 * (lu - lt) * std::log(ec * ec / fc) - 2.0 * (lu * lu) + 2.0 * (ls * ls) +
          4.0 * lt * (lu - ls) + 3.0 * (ls + lt) + dilogy(1.0 - z1) - dilogy(z1) + pi2_over_6 -
          4.0 - (gams * mz / (s - mz2)) * (pi * (2.0 * (lt - ls) + 1.5) + 4.0 * (lu - lt) * phis);
      w81 = alpha_over_pi * r * g + born;
    }
    w82 = ((vs / (vt * vt) - 1.0) * zz + w81) * vs;
  } else if (n1 == 1 && n2 == 0) {
    const photon_products r = products(MOMZ1, MOMS1, 0, delta1, qt1, q1);
    double k[4];
    photon_row(MOMS1.PHOT, 1, k);
    const double p1k = r.own_p, q1k = r.own_q, p2k = minkowski(p2, k), q2k = minkowski(q2, k);
    const double sm = r.soft * r.a * r.b / (r.ap * r.bp);
    const double ru = 4.0 * u2 / (u2 + up2), rup = 4.0 * up2 / (u2 + up2);
    const double ms =
        ((sp / (q1k * q2k) + r.soft + u / (p1k * q2k) + 4.0 / q1k - (m / q1k) * (m / q1k) * ru) *
             cs +
         esb * r.epsilon / (p1k * q1k * q2k)) /
        ds / t2 / 4.0;
    const double msp =
        ((s / (p1k * p2k) + r.soft + up / (q1k * p2k) - 4.0 / p1k - (m / p1k) * (m / p1k) * rup) *
             csp -
         espb * r.epsilon / (p1k * q1k * p2k)) /
        dsp / t2 / 4.0;
    w81 = (ms + msp) / sm;
    w82 = (ms * vs + msp * vsp) / sm;
  } else if (n1 == 0 && n2 == 1) {
    const photon_products r = products(MOMZ2, MOMS2, 0, delta2, qt2, q1);
    double k[4];
    photon_row(MOMS2.PHOT, 1, k);
    const double p2k = r.own_p, q2k = r.own_q, p1k = minkowski(p1, k), q1k = minkowski(q1, k);
    const double sm = r.soft * r.a * r.b / (r.ap * r.bp);
    const double ru = 4.0 * u2 / (u2 + up2), rup = 4.0 * up2 / (u2 + up2);
    const double ms =
        ((sp / (q1k * q2k) + r.soft + up / (q1k * p2k) + 4.0 / q2k - (m / q2k) * (m / q2k) * rup) *
             cs +
         esb * r.epsilon / (q1k * p2k * q2k)) /
        ds / t1 / 4.0;
    const double msp =
        ((s / (p1k * p2k) + r.soft + u / (p1k * q2k) - 4.0 / p2k - (m / p2k) * (m / p2k) * ru) *
             csp -
         espb * r.epsilon / (p1k * p2k * q2k)) /
        dsp / t1 / 4.0;
    w81 = (ms + msp) / sm;
    w82 = (ms * vs + msp * vsp) / sm;
  }

  // Soft-photon form factors of the two lines at the cut energy.
  const double r1 = std::sqrt(ec * ec / (p1[3] * q1[3]));
  const double r2 = std::sqrt(ec * ec / (p2[3] * q2[3]));
  const double f1 = std::exp(gam1 * std::log(r1) + gam1 / 4.0 - alpha_over_two_pi);
  const double f2 = std::exp(gam2 * std::log(r2) + gam2 / 4.0 - alpha_over_two_pi);
  const double ff = f1 * f2;
  slot(80) = w80 / ff / crude;
  slot(81) = w81 / ff / crude;
  slot(82) = w82 / ff / crude;
  slot(90) = 0.0;
  slot(91) = 0.0;
  slot(92) = 0.0;
  slot(97) = 0.0;
  slot(98) = 0.0;
}

}  // namespace quorix
