// Initial-state photon energy fractions of both beams from the leading-log
// structure function gamma x**(gamma-1) (soft part, exponentiated with
// exp(-gamma_E gamma)/Gamma(1+gamma)), gamma = (ln(t/m**2) - 1) alpha/pi,
// and the weights that take this crude density to alternative radiators:
// the electron's fraction removed from its beam (1-x1)**(-2 gamma), the
// exponent at the reduced transfer t' = (1-x1)**2 t/(1-x), and the
// exponent split between the beams by ln(1-x).
#include <cmath>

#include "numeric/numeric.h"
#include "random/random.h"
#include "simplelog/simplelog.h"

namespace quorix {
namespace {

constexpr double alpha_over_pi = 0.002322818772228026;       // alpha/pi
constexpr double four_alpha_over_pi = 0.009291275088912103;  // 4 alpha/pi
constexpr double electron_mass2 = 2.6122321e-7;              // AMEL**2 as written (GeV**2)
constexpr double euler_gamma = 0.57721566;                   // Euler's constant
constexpr double smallest_uniform = 1e-10;                   // uniform numbers are raised to this
// Above this x = x1 + x2 (the single-precision value of 0.9999999) the
// reduced transfer (1-x1)**2 t/(1-x) is not formed and the weights stay 0.
constexpr float largest_fraction_sum = 0.9999999f;

// Structure-function exponent and normalisation at one transfer; the
// generators call geniek at a fixed transfer, so the last one is kept.
struct exponent {
  bool known = false;
  double tran = 0;
  double gami = 0;
  double gamfac = 0;
};
exponent last{};

double soft_normalisation(double gam) { return std::exp(-euler_gamma * gam) / dpgamm(1.0 + gam); }

// W12, W13, W14, W16 where x1**(g-1) x2**(g-1) overflows: each density ratio
// in logarithms, ln x = ln r / g; the hard term of W16, of order
// (x1 x2)**(1-g), is zero there.
void soft_corner(geniek_event& e, double r1, double r2, double gami, double gamfac, double gamip,
                 double gamfp, double d) {
  const double lx1 = std::log(r1) / gami;
  const double lx2 = std::log(r2) / gami;
  const double x1 = e.x1, wt0 = e.wt0;
  const double ratio_p = (gamfp * gamfp * (gamip * gamip)) / (gamfac * gamfac * (gami * gami)) *
                         std::exp((gamip - gami) * (lx1 + lx2));
  e.w12 = wt0 * ratio_p;
  e.w13 = std::pow(1.0 - x1, -2.0 * gamip) * wt0 * ratio_p;
  const double shift = std::exp(d * (lx2 - lx1));
  e.w14 = wt0 * ((gamip * gamip) / (gami * gami)) * shift;
  // The beams' shares x1/x and x2/x, also where x1 and x2 underflow.
  const double share1 = 1.0 / (1.0 + std::exp(lx2 - lx1));
  const double share2 = 1.0 / (1.0 + std::exp(lx1 - lx2));
  const double split = share1 * ((gami + d) * (gami + d)) + share2 * ((gami - d) * (gami - d));
  e.w16 = wt0 * (split / (gami * gami)) * shift - wt0;
}

}  // namespace

geniek_event geniek_from_uniforms(double tran, double r1, double r2) {
  if (!last.known || !(tran == last.tran)) {
    const double bilg = std::log(tran / electron_mass2);
    last.gami = (bilg - 1.0) * alpha_over_pi;
    last.gamfac = soft_normalisation(last.gami);
    last.tran = tran;
    last.known = true;
  }
  const double gami = last.gami;
  const double gamfac = last.gamfac;

  // x = r**(1/gamma) has the density gamma x**(gamma-1) on (0, 1).
  if (r1 < smallest_uniform) r1 = smallest_uniform;
  if (r2 < smallest_uniform) r2 = smallest_uniform;
  geniek_event e{};
  e.x1 = std::pow(r1, 1.0 / gami);
  e.x2 = std::pow(r2, 1.0 / gami);
  e.x = e.x1 + e.x2;
  e.wt0 = gamfac * gamfac;
  if (e.x >= largest_fraction_sum) return e;
  const double x1 = e.x1, x2 = e.x2, x = e.x, wt0 = e.wt0;

  // The electron beam's energy taken out of the exponent of its line.
  e.w15 = std::pow(1.0 - x1, -2.0 * gami) * wt0;

  // The density actually sampled.
  const double disbas =
      gami * gami * (gamfac * gamfac) * std::pow(x1, gami - 1.0) * std::pow(x2, gami - 1.0);

  // Exponent at the reduced transfer t' = (1-x1)**2 t/(1-x).
  const double tranp = (1.0 - x1) * (1.0 - x1) * tran / (1.0 - x);
  const double gamip = (std::log(tranp / electron_mass2) - 1.0) * alpha_over_pi;
  const double gamfp = soft_normalisation(gamip);
  const double log_rest = std::log(1.0 - x);  // ln(1-x), also in W16's hard term
  const double d = log_rest * alpha_over_pi;

  // Both fractions so small that the densities overflow (x1 x2 below about
  // 1e-300): the ratios are taken in logarithms instead of as inf/inf.
  if (!(std::isfinite(disbas) && x1 * x2 > 0.0)) {
    soft_corner(e, r1, r2, gami, gamfac, gamip, gamfp, d);
    return e;
  }
  const double distp =
      gamfp * gamfp * (gamip * gamip) * std::pow(x1, gamip - 1.0) * std::pow(x2, gamip - 1.0);
  e.w12 = wt0 * distp / disbas;
  e.w13 = std::pow(1.0 - x1, -2.0 * gamip) * wt0 * distp / disbas;

  // The exponent shifted between the beams by d = ln(1-x) alpha/pi.
  const double shifted1 = std::pow(x1, gami - 1.0 - d);
  const double shifted2 = std::pow(x2, gami - 1.0 + d);
  const double distz = gamfac * gamfac * (gamip * gamip) * shifted1 * shifted2;
  e.w14 = wt0 * distz / disbas;

  // The same with each beam's share of the exponent and the hard term.
  const double split = x1 / x * ((gami + d) * (gami + d)) + x2 / x * ((gami - d) * (gami - d));
  const double hard = four_alpha_over_pi * (gami - d) * std::pow(x, 2.0 * gami) *
                      (std::log(1.0 - x1) - log_rest * x1 / x) / (x1 * x2);
  const double distz_split = gamfac * gamfac * (split * shifted1 * shifted2 + hard);
  e.w16 = wt0 * distz_split / disbas - wt0;
  return e;
}

geniek_event geniek(double tran) {
  double r[2];
  varran(r, 2);
  return geniek_from_uniforms(tran, r[0], r[1]);
}

}  // namespace quorix
