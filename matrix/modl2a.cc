// Second-order exponentiated QED matrix element of a multiphoton event,
// variant A: beta-bar terms of zeroth, first and second order with the Born-like
// factor taken from the event's four-momenta (dix1, dix2), plus fixed-order weights.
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
using matrix_kinematics::photon_table_size;
using matrix_kinematics::three_alpha_over_two_pi;
using matrix_kinematics::two_alpha_over_pi;
using matrix_kinematics::usable_photons;
using matrix_kinematics::xdels;

// Twice the Minkowski product.
double pdot(const double* x, const double* y) { return 2.0 * minkowski(x, y); }

// One photon with Sudakov variables a, b on a line with mass ratio dl = m**2/T:
// the mass-shifted variables a', b', the soft factor sf and the mass-corrected
// numerator W of the one-photon factor h = W/(a' b').
struct one_photon_factors {
  double ap, bp, sf, w;
};

// Without mass shift sf is 1/(a b). With a = 0.1, b = 1e-6 and dl = 1e-6, b' is 1.1e-6 and sf
// drops from 1e7 to about 8.3e6. sf is later a divisor, so a and b must be non-zero.
one_photon_factors one_photon(double a, double b, double dl) {
  one_photon_factors f;
  f.ap = a + dl * b;
  f.bp = b + dl * a;
  const double ap = f.ap, bp = f.bp;
  f.sf = a * b / ((ap * bp) * (ap * bp));
  f.w = a * b / (ap * bp) + dl * (ap * ap + bp * bp) /
                                ((1.0 - ap) * (1.0 - ap) + (1.0 - bp) * (1.0 - bp)) *
                                (ap / bp + bp / ap);
  return f;
}

// Soft factor, full one-photon factor and beta-bar-1 contributions of one line.
struct line_tables {
  // Photon n sits at index n - 1, and entries beyond the line's photon count are left unset. The
  // arrays must be filled by the single-photon step before a pair is evaluated.
  double sf[photon_table_size];
  double h[photon_table_size];
  double r[photon_table_size];
};

// Photon pair (i, j) of one line: the pair matrix element d2.  minus_leg and
// plus_leg are the dix2 selectors of the line's incoming and outgoing fermion.
double pair_element(const quorix_moms& line, const quorix_momz& z, const line_tables& t, int i,
                    int j, int32_t minus_leg, int32_t plus_leg, double fpq, double zeta,
                    const double* p1, const double* q1, const double* p2, const double* q2) {
  double ki[4], kj[4];
  photon_row(line.PHOT, i, ki);
  photon_row(line.PHOT, j, kj);
  const double a1 = z.ALF[i - 1], b1 = z.BET[i - 1];
  const double a2 = z.ALF[j - 1], b2 = z.BET[j - 1];
  // nu is 1 - (1 - a)(1 - b), a measure of photon hardness: a = 0.2 and b = 0.1 give 0.28.
  const double nu1 = a1 + b1 - a1 * b1;
  const double nu2 = a2 + b2 - a2 * b2;
  // The starred values measure one photon against what the other left over: nu1 = 0.2 and nu2 =
  // 0.5 give 0.4. The cap 1 - zeta bounds the argument passed to chi.
  const double nu1s = std::min(nu1 / (1.0 - nu2), 1.0 - zeta);
  const double nu2s = std::min(nu2 / (1.0 - nu1), 1.0 - zeta);
  const double sfi = t.sf[i - 1], sfj = t.sf[j - 1];
  const double g1 = chi(nu1) * sfi;
  const double g2 = chi(nu2) * sfj;
  const double g1s = chi(nu1s) * sfi;
  const double g2s = chi(nu2s) * sfj;
  auto d = [&](int32_t noga, const double* k) { return dix2(noga, k, p1, q1, p2, q2); };
  // Photons on opposite sides. a > b means p.k is smaller than q.k, so that photon lies nearer the
  // incoming fermion. The harder one keeps its full factor h, and the softer one is absorbed into
  // the leg on its own side.
  if ((a1 - b1) * (a2 - b2) <= 0.0) {
    if (a1 > b1) {
      if (nu1 > nu2) return fpq * d(plus_leg, kj) * t.h[i - 1] * g2;
      return fpq * g1s * d(minus_leg, ki) * t.h[j - 1];
    }
    if (nu1 > nu2) return fpq * d(minus_leg, kj) * t.h[i - 1] * g2s;
    return fpq * g1 * d(plus_leg, ki) * t.h[j - 1];
  }
  // With both photons on the same side the softer one is not tied to one leg, so the two
  // absorptions are averaged; that is the factor one half.
  if (nu1 > nu2) return (fpq / 2.0) * t.h[i - 1] * (d(plus_leg, kj) * g2s + d(minus_leg, kj) * g2);
  return (fpq / 2.0) * t.h[j - 1] * (d(plus_leg, ki) * g1s + d(minus_leg, ki) * g1);
}

// Fixed-order second-order weight W2 of two photons on one line.
double two_photon_fixed(const quorix_moms& line, const quorix_momz& z, int32_t minus_leg,
                        int32_t plus_leg, double delta, double fpq, double zeta, const double* p1,
                        const double* q1, const double* p2, const double* q2) {
  double k1[4], k2[4];
  photon_row(line.PHOT, 1, k1);
  photon_row(line.PHOT, 2, k2);
  const double a1 = z.ALF[0], b1 = z.BET[0];
  const double a2 = z.ALF[1], b2 = z.BET[1];
  const double nu1 = a1 + b1 - a1 * b1;
  const double nu2 = a2 + b2 - a2 * b2;
  const double nu1s = std::min(nu1 / (1.0 - nu2), 1.0 - zeta);
  const double nu2s = std::min(nu2 / (1.0 - nu1), 1.0 - zeta);
  // x1p and x1q keep photon 1 in full and absorb photon 2 into the incoming or outgoing leg; x2p
  // and x2q do the reverse. The choice below follows pair_element, but no soft factors enter
  // because these are already ratios. The line must hold exactly two photons.
  const double x1p = (xdels(a1, b1, delta) + 1.0) * dix2(minus_leg, k2, p1, q1, p2, q2);
  const double x1q = (xdels(a1, b1, delta) + 1.0) * dix2(plus_leg, k2, p1, q1, p2, q2);
  const double x2p = (xdels(a2, b2, delta) + 1.0) * dix2(minus_leg, k1, p1, q1, p2, q2);
  const double x2q = (xdels(a2, b2, delta) + 1.0) * dix2(plus_leg, k1, p1, q1, p2, q2);
  if ((a1 - b1) * (a2 - b2) <= 0.0) {
    if (a1 > b1) return nu1 > nu2 ? fpq * chi(nu2) * x1q : fpq * chi(nu1s) * x2p;
    return nu1 > nu2 ? fpq * chi(nu2s) * x1p : fpq * chi(nu1) * x2q;
  }
  if (nu1 > nu2) return (fpq / 2.0) * (chi(nu2s) * x1q + chi(nu2) * x1p);
  return (fpq / 2.0) * (chi(nu1s) * x2q + chi(nu1) * x2p);
}

}  // namespace

// Without photons both energy squares equal s and both u values agree, so the result is (1 +
// (u/s)**2) / 2, which tends to 1 at small angles. The denominator uses the incoming pair as
// passed, including a leg reduced by dix2.
double dix1(const double* p1, const double* q1, const double* p2, const double* q2) {
  const double a = pdot(p1, p2);
  const double b = pdot(q1, q2);
  const double c = pdot(p1, q2);
  const double e = pdot(q1, p2);
  return (a * a + c * c + b * b + e * e) / (4.0 * (a * a));
}

// A photon is subtracted from an incoming leg (1, 3) and added to an outgoing one (2, 4), so the
// Born-like factor sees the fermion as it enters or leaves the hard exchange.
double dix2(int32_t noga, const double* k, const double* p1, const double* q1, const double* p2,
            const double* q2) {
  double leg[4];
  switch (noga) {
    case 1:
      for (int c = 0; c < 4; ++c) leg[c] = p1[c] - k[c];
      return dix1(leg, q1, p2, q2);
    case 2:
      add_vectors(q1, k, leg);
      return dix1(p1, leg, p2, q2);
    case 3:
      for (int c = 0; c < 4; ++c) leg[c] = p2[c] - k[c];
      return dix1(p1, q1, leg, q2);
    case 4:
      add_vectors(q2, k, leg);
      return dix1(p1, q1, p2, leg);
    default:
      // A wrong selector is reported on unit 6 and the run goes on with a zero factor; the calls
      // in modl2a pass 1 to 4.
      io::write_list(6, "DIX2: Wrong noga = ", noga);
      return 0.0;
  }
}

void modl2a(int32_t /*mode*/) {
  const double* p1 = MOMS1.PIN;
  const double* q1 = MOMS1.POUT;
  const double* p2 = MOMS2.PIN;
  const double* q2 = MOMS2.POUT;
  const int32_t n1 = usable_photons(MOMS1.NPHOT, " +++++ MODL2A: NPHOT OF MOMS1 ABOVE 50:");
  const int32_t n2 = usable_photons(MOMS2.NPHOT, " +++++ MODL2A: NPHOT OF MOMS2 ABOVE 50:");

  const double svar = QXPAR2.CMSENE * QXPAR2.CMSENE;
  const double am = QXPAR2.AMEL;
  const double tran = TRANSR.TRAN;
  const double t1 = MOMS1.TRANP;
  const double t2 = MOMS2.TRANP;
  const double zeta = std::fabs(tran) / svar;
  const double crude = svar * svar / (tran * tran);
  // fpq carries the two photon propagators, so fpq / crude is tran**2 / (t1 t2), which is 1 when
  // both lines have the common transfer.
  const double fpq = svar * svar / (t1 * t2);
  const double delta = am * am / tran;
  const double deltp = am * am / t1;
  const double deltq = am * am / t2;
  // gam follows the common transfer, gamp and gamq each line's own. The virtual corrections use
  // gam, the form factors below gamp and gamq.
  const double gam = two_alpha_over_pi * (std::log(1.0 / delta) - 1.0);
  const double gamp = two_alpha_over_pi * (std::log(1.0 / deltp) - 1.0);
  const double gamq = two_alpha_over_pi * (std::log(1.0 / deltq) - 1.0);
  const double beta0 = fpq * dix1(p1, q1, p2, q2);

  // Exponentiated beta-bar terms.
  const double b00 = beta0;
  // b01 and b02 are the exponential of gam cut after first and second order: gam = 0.1 gives
  // factors 1.1 and 1.105.
  const double b01 = (1.0 + gam) * beta0;
  const double b02 = (1.0 + gam + gam * gam / 2.0) * beta0;
  double b10e = 0.0, b10p = 0.0, b11e = 0.0, b11p = 0.0;
  double b20e = 0.0, b20p = 0.0, b2ep = 0.0;

  line_tables te, tp;
  // One photon: soft factor, mass-corrected factor and beta-bar-1 terms.  The
  // virtual factor of d11 carries gam on both lines.
  auto single = [&](const quorix_momz& z, int32_t n, double dl, line_tables& t, double& b10,
                    double& b11) {
    for (int j = 1; j <= n; ++j) {
      const double a = z.ALF[j - 1], b = z.BET[j - 1];
      const one_photon_factors f = one_photon(a, b, dl);
      t.sf[j - 1] = f.sf;
      t.h[j - 1] = f.w / (f.ap * f.bp);
      const double d10 = t.h[j - 1] * beta0;
      // The logarithm vanishes for a = b, so it corrects the virtual factor for photons leaning to
      // one fermion.
      const double d11 = (1.0 + gam + (gam / 4.0) * std::log((1.0 - b) / (1.0 - a))) * d10;
      // Subtracting the soft limit leaves the beta-bar-1 part, and the sums then take it relative
      // to sf. r is kept because the pair terms subtract it again.
      t.r[j - 1] = d10 - b00 * t.sf[j - 1];
      const double r11 = d11 - b01 * t.sf[j - 1];
      b10 += t.r[j - 1] / t.sf[j - 1];
      b11 += r11 / t.sf[j - 1];
    }
  };
  // Both calls must come before the pair sums, which read sf, h and r from te and tp.
  single(MOMZ1, n1, deltp, te, b10e, b11e);
  single(MOMZ2, n2, deltq, tp, b10p, b11p);

  // Pairs on one line: one photon keeps its full factor h, the other is
  // absorbed into a fermion leg (dix2).
  auto pairs = [&](const quorix_moms& line, const quorix_momz& z, int32_t n, const line_tables& t,
                   int32_t minus_leg, int32_t plus_leg, double& b20) {
    // Starting j at i + 1 takes each unordered pair once; a line with fewer than two photons adds
    // nothing.
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const double d2 =
            pair_element(line, z, t, i, j, minus_leg, plus_leg, fpq, zeta, p1, q1, p2, q2);
        // Removes what the lower orders already count: one photon hard with the other soft, both
        // ways round, and both soft. What is left is genuine two-photon emission.
        const double r2 = d2 - t.r[i - 1] * t.sf[j - 1] - t.r[j - 1] * t.sf[i - 1] -
                          b00 * t.sf[i - 1] * t.sf[j - 1];
        b20 += r2 / (t.sf[i - 1] * t.sf[j - 1]);
      }
    }
  };
  pairs(MOMS1, MOMZ1, n1, te, 1, 2, b20e);
  pairs(MOMS2, MOMZ2, n2, tp, 3, 4, b20p);

  // Mixed pairs, one photon on each line.
  for (int i = 1; i <= n1; ++i) {
    const double nu1 = MOMZ1.ALF[i - 1] + MOMZ1.BET[i - 1] - MOMZ1.ALF[i - 1] * MOMZ1.BET[i - 1];
    for (int j = 1; j <= n2; ++j) {
      const double nu2 = MOMZ2.ALF[j - 1] + MOMZ2.BET[j - 1] - MOMZ2.ALF[j - 1] * MOMZ2.BET[j - 1];
      // The harder photon gets its full factor and the other its soft one. For nu1 > nu2 the terms
      // in te.h cancel in r2, leaving -te.sf * tp.r, so the pair adds minus the softer photon's
      // beta-bar-1 ratio.
      const double d2 =
          nu1 > nu2 ? beta0 * te.h[i - 1] * tp.sf[j - 1] : beta0 * te.sf[i - 1] * tp.h[j - 1];
      const double r2 = d2 - te.r[i - 1] * tp.sf[j - 1] - te.sf[i - 1] * tp.r[j - 1] -
                        b00 * te.sf[i - 1] * tp.sf[j - 1];
      b2ep += r2 / (te.sf[i - 1] * tp.sf[j - 1]);
    }
  }

  double* wt = WGTALL.WTVEC;
  auto slot = [wt](int n) -> double& { return wt[n - 1]; };
  // Slots 30 to 39 take photon terms from the first line alone, slots 40 to 54 from both lines.
  // The later slots of each group are the parts of its sums: 42 is 47 + 48 + 49, and 49 is 52 + 53
  // + 54.
  slot(30) = b00 / crude;
  slot(31) = (b01 + b10e) / crude;
  slot(32) = (b02 + b11e + b20e) / crude;
  slot(34) = fpq / crude;
  slot(35) = b01 / crude;
  slot(36) = b10e / crude;
  slot(37) = b02 / crude;
  slot(38) = b11e / crude;
  slot(39) = b20e / crude;
  slot(40) = b00 / crude;
  slot(41) = (b01 + b10e + b10p) / crude;
  slot(42) = (b02 + b11e + b11p + b20e + b20p + b2ep) / crude;
  slot(43) = b01 / crude;
  slot(44) = (b10e + b10p) / crude;
  slot(45) = b10e / crude;
  slot(46) = b10p / crude;
  slot(47) = b02 / crude;
  slot(48) = (b11e + b11p) / crude;
  slot(49) = (b20e + b20p + b2ep) / crude;
  slot(50) = b11e / crude;
  slot(51) = b11p / crude;
  slot(52) = b2ep / crude;
  slot(53) = b20e / crude;
  slot(54) = b20p / crude;

  // Yennie-Frautschi-Suura form factors of the two lines.
  const double pdel = bcud(p1, q1, MOMS1.PHSUM) * QXPAR1.DEL;
  const double qdel = bcud(p2, q2, MOMS2.PHSUM) * QXPAR1.DEL;
  const double f1 = std::exp(gamp * std::log(pdel) + gamp / 4.0 - alpha_over_two_pi);
  const double f2 = std::exp(gamq * std::log(qdel) + gamq / 4.0 - alpha_over_two_pi);

  // Electron line alone, fixed order.
  double u1 = 0.0, u2 = 0.0, u3 = 0.0;
  // The branches look at n1 only, whatever the second line emits, and the weights stay zero for
  // two or more photons on the first line. With one photon u2 also stays zero.
  if (n1 == 0) {
    const double gl = gam * std::log(pdel);
    u1 = (1.0 + gl) * beta0;
    u2 = (1.0 + gl + gl * gl / 2.0) * beta0;
    u3 = (1.0 + gl + 0.75 * gam - alpha_over_two_pi) * beta0;
  } else if (n1 == 1) {
    const double a = MOMZ1.ALF[0], b = MOMZ1.BET[0];
    const one_photon_factors f = one_photon(a, b, deltp);
    u1 = beta0;
    u3 = beta0 * (f.w / (f.ap * f.bp)) / f.sf;
  }
  slot(56) = u1 / f1 / crude;
  slot(57) = u2 / f1 / crude;
  slot(58) = 0.0;
  slot(59) = 0.0;
  slot(60) = 0.0;
  slot(61) = u3 / f1 / crude;
  slot(62) = 0.0;
  slot(63) = 0.0;
  slot(64) = 0.0;

  // Both lines, fixed order up to second order.
  double w0 = 0.0, w1 = 0.0, w2 = 0.0;
  const double v1 = 1.5 * gam - alpha_over_pi;
  const double v2 = (1.5 * gam) * (1.5 * gam) / 2.0 - gam * three_alpha_over_two_pi;
  const double dx = dix1(p1, q1, p2, q2);
  const double el = std::log(QXPAR1.DEL);
  if (n1 == 0 && n2 == 0) {
    // The two lines add gam * el each, hence the factor 2. DEL is used directly here, not the
    // rescaled pdel and qdel.
    const double soft = 2.0 * gam * el;
    w0 = fpq * dx;
    w1 = (1.0 + soft) * fpq * dx + fpq * dx * v1;
    // The product of the soft exponential and the virtual series is cut at second order: soft up
    // to its square, v1 with one soft factor, and v2 alone.
    w2 = fpq * dx * (1.0 + soft + soft * soft / 2.0) + (1.0 + soft) * fpq * dx * v1 + fpq * dx * v2;
  } else if ((n1 == 1 && n2 == 0) || (n1 == 0 && n2 == 1)) {
    const quorix_momz& z = n1 == 1 ? MOMZ1 : MOMZ2;
    const double dl = n1 == 1 ? deltp : deltq;
    const double gl = n1 == 1 ? gamp : gamq;
    const double a = z.ALF[0], b = z.BET[0];
    w1 = (xdels(a, b, dl) + 1.0) * fpq * dx;
    // A first-order virtual and soft correction multiplies the one-photon weight w1, so w1 must be
    // set first. The gl - gam terms vanish when the emitting line's transfer equals tran.
    w2 = ((gamp + gamq) * el + 1.0 + v1 - (gam / 4.0) * std::log(1.0 - a) -
          (3.0 * gam / 4.0) * std::log(1.0 - b) + (gl - gam) / 4.0 -
          std::log(1.0 - b) * (gl - gam)) *
         w1;
  } else if (n1 == 2 && n2 == 0) {
    w2 = two_photon_fixed(MOMS1, MOMZ1, 1, 2, deltp, fpq, zeta, p1, q1, p2, q2);
  } else if (n1 == 0 && n2 == 2) {
    w2 = two_photon_fixed(MOMS2, MOMZ2, 3, 4, deltq, fpq, zeta, p1, q1, p2, q2);
  } else if (n1 == 1 && n2 == 1) {
    const double a1 = MOMZ1.ALF[0], b1 = MOMZ1.BET[0];
    const double a2 = MOMZ2.ALF[0], b2 = MOMZ2.BET[0];
    const double nu1 = a1 + b1 - a1 * b1;
    const double nu2 = a2 + b2 - a2 * b2;
    // Only the harder photon keeps its correction over the soft limit, as in the exponentiated
    // mixed pairs; the softer one counts as a factor 1.
    w2 = nu1 > nu2 ? (xdels(a1, b1, deltp) + 1.0) * dx * fpq
                   : (xdels(a2, b2, deltq) + 1.0) * dx * fpq;
  }
  // Three or more photons match no branch and give zero in these slots. Both form factors are
  // divided out because photons of both lines were counted, unlike slots 56 to 61, which divide by
  // f1 alone.
  slot(70) = w0 / (f1 * f2) / crude;
  slot(71) = w1 / (f1 * f2) / crude;
  slot(72) = w2 / (f1 * f2) / crude;
}

}  // namespace quorix
