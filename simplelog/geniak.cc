// Initial-state radiation of both beams as explicit soft photons: a Poisson
// number per beam, mean beta/2 ln(1/DEL) with beta = 2 alpha/pi (ln(t/m**2)
// - 1), energy fractions DEL**r uniform in ln y between DEL and 1.  The
// weights add the hard part of each photon's splitting, -ln(1-y) alpha/2pi,
// as a factor (W2) or a sum (W3), and W4 the exponent at the transfer
// reduced by the photons, L = ln((1-x1)**2/(1-x1-x2)).
#include <cmath>

#include "multiphoton/multiphoton.h"
#include "simplelog/simplelog.h"

namespace quorix {
namespace {

constexpr double alpha_over_pi = 0.002322818772228026;      // alpha/pi
constexpr double two_alpha_over_pi = 0.004645637544456052;  // 2 alpha/pi
constexpr double alpha_over_2pi = 0.001161409386114013;     // alpha/(2 pi)
// Constant parts of the exponents of W4 (with beta/4) and of W1, W2, W3.
constexpr double c1_constant = 0.004982293115666463;
constexpr double c2 = -0.0038208837295524507;

// The exponents at one transfer, mass and cut; the generator calls geniak
// at fixed ones, so the last set is kept.
struct exponents {
  bool known = false;
  double tran = 0, amel = 0, del = 0;
  double c1 = 0, e2 = 0, gam2 = 0, aver = 0, w1 = 0, exp_c1 = 0;
};
exponents last{};
geniak_beams photons{};
// ln(1-y) alpha/2pi of each photon, beam by beam.
double hard1[geniak_draws], hard2[geniak_draws];

// One beam's photons: count n, fractions y and their hard parts; x their
// sum, ws the product and wp the sum weight of the hard parts.
void radiate(double aver, double del, double gam2, double e2, int32_t& n, double* y, double* hard,
             double& x, double& ws, double& wp) {
  double rr[geniak_draws];
  poissg(aver, geniak_draws, n, rr);
  x = 0;
  double s = 1;
  double pl = 0;
  for (int32_t i = 0; i < n; ++i) {
    y[i] = std::pow(del, rr[i]);
    x = x + y[i];
    hard[i] = std::log(1.0 - y[i]) * alpha_over_2pi;
    s = s * (gam2 - hard[i]) / gam2;
    pl = pl - hard[i];
  }
  ws = e2 * s;
  wp = (pl / gam2 + 1.0) * e2;
}

// One beam's factors at the reduced transfer's exponent g3.
double reduced(double g3, double gam2, int32_t n, const double* hard) {
  double s = 1;
  for (int32_t i = 0; i < n; ++i) s = s * (g3 - hard[i]) / gam2;
  return s;
}

}  // namespace

const geniak_beams& geniak_photons() { return photons; }

geniak_event geniak(double tran, double amel, double del) {
  if (!last.known || !(tran == last.tran && amel == last.amel && del == last.del)) {
    const double beta = (std::log(tran / (amel * amel)) - 1.0) * two_alpha_over_pi;
    last.c1 = beta / 4.0 - c1_constant;
    last.e2 = std::exp(c2 / 2.0);
    last.gam2 = beta / 2.0;
    last.aver = std::log(1.0 / del) * last.gam2;
    last.w1 = std::exp(c2);
    last.exp_c1 = std::exp(last.c1);
    last.tran = tran;
    last.amel = amel;
    last.del = del;
    last.known = true;
  }
  const double gam2 = last.gam2;

  geniak_event e{};
  double ws1, wp1, ws2, wp2;
  radiate(last.aver, del, gam2, last.e2, photons.n1, photons.y1, hard1, e.x1, ws1, wp1);
  radiate(last.aver, del, gam2, last.e2, photons.n2, photons.y2, hard2, e.x2, ws2, wp2);
  e.w1 = last.w1;
  e.w2 = ws1 * ws2;
  e.w3 = wp1 * wp2;
  e.w4 = 0;
  if (e.x1 + e.x2 >= 1.0) return e;
  // Without photons L = 0 and every factor below is exactly 1.
  if (photons.n1 == 0 && photons.n2 == 0) {
    e.w4 = last.exp_c1;
    return e;
  }

  const double big_l = std::log((1.0 - e.x1) * (1.0 - e.x1) / (1.0 - e.x1 - e.x2));
  const double g3 = big_l * alpha_over_pi + gam2;
  const double s1 = reduced(g3, gam2, photons.n1, hard1);
  const double s2 = reduced(g3, gam2, photons.n2, hard2);
  e.w4 = std::exp(last.c1 - 2.0 * g3 * std::log(1.0 - e.x1)) * s1 * s2 *
         std::pow(del, two_alpha_over_pi * big_l);
  return e;
}

}  // namespace quorix
