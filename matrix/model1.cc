// First-order exponentiated matrix element of a multiphoton Bhabha event:
// the beta-bar-0 term with virtual, Z and s-channel corrections and one
// beta-bar-1 term per photon (exact and leading-log forms), written to WTVEC.
#include <cmath>

#include "io/io.h"
#include "matrix/kinematics.h"
#include "matrix/matrix.h"
#include "random/random.h"
#include "records/records.h"
#include "vacpol/vacpol.h"

namespace quorix {
namespace {

using matrix_kinematics::event_fermions;
using matrix_kinematics::two_alpha_over_pi;
using matrix_kinematics::usable_photons;

// beta-bar-1 terms of the photons of one line; returns their exact sum and
// adds the leading-log terms to leading_log, which runs over both lines.
// p, q: incoming and outgoing fermion; qtilde = q + photons; other_t: the
// other line's transfer t (negative); x0, x0l: the exact and leading-log
// Born parts; numerator: s**2 + u**2 + s'**2 + u'**2.
double beta1_line(const quorix_momz& momz, int32_t nphot, const double* p, const double* q,
                  const double* qtilde, double other_t, double m2, double s, double tran,
                  double numerator, double x0, double x0l, double crude, double& leading_log) {
  double exact = 0.0;
  const double pq = minkowski(p, q);
  // The mass ratio comes from this line's own p.q, so delta differs between the two calls made for
  // one event.
  const double delta = m2 / (2.0 * pq);
  const double c = minkowski(p, qtilde);
  for (int32_t j = 0; j < nphot; ++j) {
    const double a = momz.ALF[j], b = momz.BET[j];
    const double ap = a + delta * b;
    const double bp = b + delta * a;
    const double kp = c * bp;
    const double kq = c * ap;
    const double w = a * b / (ap * bp);
    const double soft = 2.0 * pq * w / (kp * kq);
    // wmass adds a mass term to w that counts when a' and b' are very unequal, that is for a
    // photon close to one fermion; for a' near b' it is of order delta.
    const double wmass = w + delta * (ap * ap + bp * bp) /
                                 ((1.0 - ap) * (1.0 - ap) + (1.0 - bp) * (1.0 - bp)) *
                                 (ap / bp + bp / ap);
    const double x1 = numerator / (4.0 * (-other_t) * kp * kq) * wmass;
    // For a soft photon wmass approaches w and 2 p.q approaches minus the line's own transfer, so
    // x1 / soft becomes numerator / (4 t1 t2) = x0 and the contribution vanishes. Both Born parts
    // must therefore be built as model1 builds them.
    exact = exact + (x1 / soft - x0) / crude;
    const double zeta = std::fabs(tran) / ((1.0 - a) * s);
    // The leading-log form depends on the larger of a and b alone. As both go to zero its factor 1
    // + (1 - zm)**2 tends to 2, which makes x1l / soft approach x0l.
    const double zm = (b > a) ? b : a;
    const double x1l = s * s * (1.0 + (1.0 - zeta) * (1.0 - zeta)) *
                       (1.0 + (1.0 - zm) * (1.0 - zm)) / (4.0 * (-other_t) * kp * kq) * w;
    leading_log = leading_log + (x1l / soft - x0l) / crude;
  }
  return exact;
}

}  // namespace

void model1(int32_t /*mode*/) {
  const double m2 = QXPAR2.AMEL * QXPAR2.AMEL;
  const double mz = QXPARZ.AMAZ, gammz = QXPARZ.GAMMZ;
  const event_fermions fermions;
  const double *p1 = fermions.p1, *q1 = fermions.q1, *p2 = fermions.p2, *q2 = fermions.q2;
  const double *qt1 = fermions.qt1, *qt2 = fermions.qt2;
  const int32_t n1 = MOMS1.NPHOT, n2 = MOMS2.NPHOT;
  // t includes the photons of the first line through qt1, whereas t1 and t2 are taken between the
  // bare fermions. They differ once photons carry momentum.
  const double t = minkowski_difference_square(p1, qt1);
  const double t1 = minkowski_difference_square(p1, q1);
  const double t2 = minkowski_difference_square(p2, q2);
  const double s = minkowski_sum_square(p1, p2);
  const double sp = minkowski_sum_square(q1, q2);
  const double u = minkowski_difference_square(p1, q2);
  const double up = minkowski_difference_square(q1, p2);
  const double crude = s * s / (t * t);
  const double gam = two_alpha_over_pi * (std::log(std::fabs(t) / m2) - 1.0);
  const double pit = 1.0 + repi(t);
  const double pis = 1.0 + repi(s);
  const double vt = 1.0 / (pit * pit);
  const double vs = 1.0 / (pis * pis);

  // Z exchange relative to the t-channel photon, propagator at x.
  const double mz2 = mz * mz;
  const double ts = 1.0 + t / s;
  const double g2 = QXPARZ.GV * QXPARZ.GV + QXPARZ.GA * QXPARZ.GA;
  // The result is scaled by vs / vt because the sums below multiply by vt, which leaves the Z term
  // with the s-channel factor vs. The width runs with x, so dz and dzp differ in their propagators
  // alone.
  auto delta_z = [&](double x) {
    const double dx = x - mz2;
    const double width = x * gammz / mz;
    return 2.0 * g2 * (ts * ts * ts) * (s * s) * t * dx /
           ((s * s + (s + t) * (s + t)) * (dx * dx + width * width)) * vs / vt;
  };
  const double dz = delta_z(s);
  const double dzp = delta_z(sp);
  // Without photons s' equals s and the quotient would be 0/0, so its limit 0.5 is used. For t1 t2
  // = t**2 the quotient is s / (s + s'): s = 100 and s' = 90 give about 0.526.
  const double f =
      (n1 + n2 == 0) ? 0.5 : ((s * s) * (t * t) - s * sp * t1 * t2) / ((s * s - sp * sp) * (t * t));
  const double dzm = f * dz + (1.0 - f) * dzp;
  const double dels = t / s + 1.5 * ((t / s) * (t / s));

  const double numerator = s * s + u * u + sp * sp + up * up;
  const double x0 = numerator / (4.0 * t1 * t2);
  const double beta0 = x0 / crude;
  const double zeta = std::fabs(TRANSR.TRAN) / s;
  const double x0l = 0.5 * (1.0 + (1.0 - zeta) * (1.0 - zeta)) * (s * s) / (t1 * t2);
  const double beta0l = x0l / crude;

  // Must start at zero, because both beta1_line calls add to it, while the exact sums of the two
  // lines come back separately.
  double b1l = 0.0;
  const double b1e =
      beta1_line(MOMZ1, usable_photons(n1, " +++++ MODEL1: NPHOT OF MOMS1 ABOVE 50:"), p1, q1, qt1,
                 t2, m2, s, TRANSR.TRAN, numerator, x0, x0l, crude, b1l);
  const double b1p =
      beta1_line(MOMZ2, usable_photons(n2, " +++++ MODEL1: NPHOT OF MOMS2 ABOVE 50:"), p2, q2, qt2,
                 t1, m2, s, TRANSR.TRAN, numerator, x0, x0l, crude, b1l);

  double* wt = WGTALL.WTVEC;
  auto slot = [wt](int n) -> double& { return wt[n - 1]; };
  slot(11) = beta0 * (1.0 + dz + dels);
  // The virtual, Z and s-channel corrections are added to 1, not multiplied, and act on beta0
  // only; the photon terms share just the overall factor vt.
  slot(12) = (beta0 * (1.0 + gam + dz + dels) + b1e + b1p) * vt;
  slot(13) = 0.0;
  slot(51) = beta0;
  slot(52) = beta0 * (1.0 + gam) + b1e + b1p;
  slot(53) = 0.0;
  slot(61) = beta0l;
  slot(62) = beta0l * (1.0 + gam) + b1l;
  slot(63) = 0.0;
  // Slots 20 to 25 switch effects on one at a time: 21 is the share of vacuum polarization, 23
  // that of the Z and 25 that of the s-channel photon. Slots 26 and 27 split slot 24 into its
  // beta-bar-0 and beta-bar-1 parts.
  slot(20) = (beta0 * (1.0 + gam) + b1e + b1p) * vt;
  slot(21) = (beta0 * (1.0 + gam) + b1e + b1p) * (vt - 1.0);
  slot(22) = (beta0 * (1.0 + gam + dz) + b1e + b1p) * vt;
  slot(23) = slot(22) - slot(20);
  slot(24) = (beta0 * (1.0 + gam + dz + dels) + b1e + b1p) * vt;
  slot(25) = slot(24) - slot(22);
  slot(26) = beta0 * (1.0 + gam + dz + dels) * vt;
  slot(27) = (b1e + b1p) * vt;
  slot(30) = beta0 * dzp * vt;
  slot(31) = beta0 * dzm * vt;
  slot(1) = slot(11);
  slot(2) = slot(12);
  slot(3) = slot(13);
  // A zero last digit swaps in the pure photonic weights of slots 51 to 53. This must follow their
  // assignment, since model returns slot 2.
  if (option_digit(QXPAR3.KeyRad, 1) == 0) {
    slot(1) = slot(51);
    slot(2) = slot(52);
    slot(3) = slot(53);
  }
}

}  // namespace quorix
