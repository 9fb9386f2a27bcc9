// Structure-function model weights of the leading-log generator: the
// exponentiated electron structure function of orders alpha**0 .. alpha**3
// (leading logarithms) over the crude density that was sampled, times the
// exact Born angular factor over the crude 1/xi**2, and the order-by-order
// weights with an explicit soft cut XK0.
#include <cmath>

#include "io/io.h"
#include "leadlog/leadlog.h"
#include "numeric/numeric.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double alpha_over_pi = 0.002322818772228026;
constexpr double electron_mass = 0.000511;     // GeV
constexpr double electron_mass2 = 2.61121e-7;  // 0.000511**2 (GeV**2)
constexpr double three_quarters_minus_euler = 0.17278434;
constexpr double pi2_over_3 = 3.289868133696453;    // pi**2/3
constexpr double pi2_over_12 = 0.8224670579355409;  // pi**2/12
constexpr int32_t first_order_kind = 310;

// WTVEC(n), 1-based as the weight slots are numbered.
double& wtvec(int n) { return WGTALL.WTVEC[n - 1]; }

// ln XK0 of the soft cut, a run constant.
double log_of_cut(double xk0) {
  static kept_values<1> log_xk0;
  return log_xk0(xk0, [](double x) { return std::log(x); });
}

}  // namespace

// Each model of an event takes its radiators' exponent, those with a soft
// cut from fractions that can differ; the normalization is taken with the
// exponent and with its pair-corrected one.  Two of each are kept.
double radiator_log(double x) {
  static kept_values<2> logs;
  return logs(x, [](double a) { return std::log(a); });
}
double normalization_gamma(double x) {
  // Kept only where dpgamm prints nothing (no pole, not too large): each of
  // its messages stays one per call.
  if (!(x > 0 && x < 50)) return dpgamm(x);
  static kept_values<2> gammas;
  return gammas(x, [](double a) { return dpgamm(a); });
}

namespace {

// Exponent of the radiators from KEYBLO = KEYRAD mod 10: 3 the transfer of
// the reduced event, 4 the fixed value of ETA.  Any other KEYBLO is reported
// and the model's previous exponent (in beta) is kept.
void radiator_exponent(double z1, double z2, double& beta) {
  const int32_t keyblo = option_digit(PARBLO.KEYRAD, 1);
  if (keyblo == 3) {
    const double sprim = PARBLO.CMSENE * PARBLO.CMSENE * z1 * z2;
    beta = (radiator_log(sprim * UTIBLO.XIHAT / electron_mass2) - 1) * alpha_over_pi;
  } else if (keyblo == 4) {
    const double ratio = PARBLO.CMSENE / electron_mass;
    beta = std::log(ratio * ratio * PARFUN.XIA) * alpha_over_pi;
  } else {
    io::write_list(6, " WRONG KEYBLO=", keyblo);
  }
}

// The normalization G(beta) = exp((3/4 - gamma_E) beta) beta/Gamma(1 + beta)
// of the structure functions.
double normalization(double beta) {
  return std::exp(three_quarters_minus_euler * beta) * beta / normalization_gamma(1 + beta);
}

// What the structure functions need of one photon fraction x, taken once
// per photon for all orders and exponents: (1 - x)**2, ln(1 - x) and, for
// the third order, Li2(x).
struct fraction_terms {
  double x, y2, l, li2;
};
fraction_terms terms_of(double x, bool third_order) {
  // Most draws give no photon: ln 1 = Li2(0) = 0.
  if (x == 0) return {0, 1, 0, 0};
  const double y = 1 - x;
  return {x, y * y, std::log(1 - x), third_order ? dilogy(x) : 0.0};
}

// The structure function of order keydis (310 .. 313) with its normalization
// g already taken.
double structure_function(int32_t keydis, double beta, double g, const fraction_terms& t) {
  const double x = t.x, l = t.l;
  switch (keydis) {
    case 310:
      return g;
    case 311:
      return g * (1 - (1 - t.y2) / 2);
    case 312:
      return g * (1 - (1 - t.y2) / 2 + beta * (-l * (3 * t.y2 + 1) / 8 - x * x / 4));
    case 313:
      return g * (1 - (1 - t.y2) / 2 + beta * (-l * (3 * t.y2 + 1) / 8 - x * x / 4) +
                  beta * beta *
                      (x * (3 * x - 2) / 16 * l + (8 - 14 * x + 7 * x * x) / 96 * l * l +
                       x * x / 8 + t.li2 * x * (2 - x) / 8));
    default:
      io::write_list(6, " ===--->  WRONG KEYDIS IN STRUFU");
      io::stop();
  }
}

// Exponent with pair production, -3 ln(1 - beta/3).
double pair_exponent(double beta) { return -3 * std::log(1 - beta / 3); }

// Photon fraction of a sampler coordinate r above the soft threshold t0,
// else 0: xmax r**(1/eta).
double fraction_above(double r, double t0, double xmax, double eta) {
  return r > t0 ? xmax * std::exp(std::log(r) / eta) : 0.0;
}

}  // namespace

double strufu(int32_t keydis, double beta, double x) {
  return structure_function(keydis, beta, normalization(beta), terms_of(x, keydis == 313));
}

void mdline() {
  static double beta = 0;
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  const double xx1 = UTIBLO.XX1, xx2 = UTIBLO.XX2;
  const double wtbor = chi(UTIBLO.XIHAT);
  radiator_exponent(1 - xx1, 1 - xx2, beta);
  // The crude density without the powers x**(beta-1) of the numerators.
  auto crude = [&](double b) {
    return eta * eta * chi(xx1) * chi(xx2) * std::pow(xmax, 2 * (eta - b)) *
           std::pow(PARFUN.R1, 1 - b / eta) * std::pow(PARFUN.R2, 1 - b / eta);
  };
  const double ddcru = crude(beta);
  const double g = normalization(beta);
  const fraction_terms t1 = terms_of(xx1, true), t2 = terms_of(xx2, true);
  for (int k = 0; k < 4; ++k) {
    const int32_t keydis = first_order_kind + k;
    wtvec(1 + k) = structure_function(keydis, beta, g, t1) *
                   structure_function(keydis, beta, g, t2) / ddcru * wtbor;
  }
  const double betr = pair_exponent(beta);
  const double gr = normalization(betr);
  wtvec(5) = structure_function(313, betr, gr, t1) * structure_function(313, betr, gr, t2) /
             crude(betr) * wtbor;
}

void mdlife(double wtfin3, double wtfin4) {
  static double beta = 0;
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  const double xx[4] = {UTIBLO.XX1, UTIBLO.XX2, UTIBLO.XX3, UTIBLO.XX4};
  const double wtbor = chi(UTIBLO.XIHAT);
  const double wtfin = wtfin3 * wtfin4;
  radiator_exponent(1 - xx[0], 1 - xx[1], beta);
  auto crude = [&](double b) {
    return eta * eta * eta * eta * chi(xx[0]) * chi(xx[1]) * chi(xx[2]) * chi(xx[3]) *
           std::pow(xmax, 2 * (eta - b)) *
           std::pow(PARFUN.R1 * PARFUN.R2 * PARFUN.R3 * PARFUN.R4, 1 - b / eta);
  };
  const fraction_terms t[4] = {terms_of(xx[0], true), terms_of(xx[1], true), terms_of(xx[2], true),
                               terms_of(xx[3], true)};
  double third[4];  // order 313 with beta, kept for entry 6
  auto product = [&](int32_t keydis, double b, double g, double* each = nullptr) {
    double p = 1;
    for (int i = 0; i < 4; ++i) {
      const double f = structure_function(keydis, b, g, t[i]);
      if (each != nullptr) each[i] = f;
      p *= f;
    }
    return p;
  };
  const double ddcru = crude(beta);
  const double g = normalization(beta);
  for (int k = 0; k < 3; ++k)
    wtvec(1 + k) = product(first_order_kind + k, beta, g) / ddcru * wtbor * wtfin;
  wtvec(4) = product(313, beta, g, third) / ddcru * wtbor * wtfin;
  const double betr = pair_exponent(beta);
  wtvec(5) = product(313, betr, normalization(betr)) / crude(betr) * wtbor * wtfin;
  wtvec(6) = beta * beta * third[0] * third[2] / ddcru * wtbor * wtfin;
}

void mdlinu() {
  static double beta = 0;
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  const double xk0 = PARBLO.XK0;
  const double r1 = PARFUN.R1, r2 = PARFUN.R2;
  // A photon below the cut XK0 counts as soft.
  static power_of_constant soft_threshold, soft_cut, soft_cut2;
  const double t0 = soft_threshold(xk0 / xmax, eta);
  const double xx1 = fraction_above(r1, t0, xmax, eta);
  const double xx2 = fraction_above(r2, t0, xmax, eta);
  const double wtbor = chi(UTIBLO.XIHAT);
  radiator_exponent(1 - xx1, 1 - xx2, beta);

  wtvec(11) = wtvec(12) = wtvec(13) = 0;
  const double l = log_of_cut(xk0);
  const double k = soft_cut2(xk0, 2 * eta);
  const double half_beta = beta / 2;
  // One soft and one hard photon of fraction x.
  auto one_hard = [&](double x) {
    const double crude = std::pow(x, eta) * soft_cut(xk0, eta) * eta;
    wtvec(12) = beta / crude * wtbor;
    wtvec(13) = beta *
                (half_beta * (2 * l + 1.5 + 2 * std::log(x) - std::log(1 - x) + 1.5) + 1 +
                 x * half_beta * ((2 - x) / 2 * std::log(1 - x) - x) / ((1 - x) * (1 - x) + 1)) /
                crude * wtbor;
  };
  if (r1 < t0 && r2 < t0) {
    const double soft = 2 * l + 1.5;
    wtvec(11) = wtbor / k;
    wtvec(12) = (2 * beta * l + 1 + 1.5 * beta) / k * wtbor;
    wtvec(13) = (beta * soft + 1 + half_beta * half_beta * soft * soft +
                 2 * half_beta * half_beta * (2 * l * l + 1.125 + 3 * l - pi2_over_3)) /
                k * wtbor;
  } else if (r1 < t0 && t0 < r2) {
    one_hard(xx2);
  } else if (r2 < t0 && t0 < r1) {
    one_hard(xx1);
  } else if (t0 < r1 && t0 < r2) {
    wtvec(13) = beta * beta / (std::pow(xx2, eta) * eta * eta * std::pow(xx1, eta)) * wtbor;
  }
}

void mdlifu(double wtfin3, double wtfin4) {
  static double beta = 0;
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  const double xk0 = PARBLO.XK0;
  const double r[4] = {PARFUN.R1, PARFUN.R2, PARFUN.R3, PARFUN.R4};
  static power_of_constant beam_threshold, final_threshold;
  const double t0i = beam_threshold(xk0 / xmax, eta);  // beams
  const double t0f = final_threshold(xk0, eta);        // outgoing leptons
  const double t0[4] = {t0i, t0i, t0f, t0f};
  const double scale[4] = {xmax, xmax, 1, 1};
  double xx[4];
  // A photon at or below its threshold has no fraction and counts as soft.
  int hard[4];
  int nhard = 0;
  for (int i = 0; i < 4; ++i) {
    xx[i] = fraction_above(r[i], t0[i], scale[i], eta);
    if (r[i] > t0[i]) hard[nhard++] = i;
  }
  const double wtbor = chi(UTIBLO.XIHAT) * wtfin3 * wtfin4;
  radiator_exponent(1 - xx[0], 1 - xx[1], beta);

  wtvec(11) = wtvec(12) = wtvec(13) = 0;
  const double l = log_of_cut(xk0);
  const double q = 1 / t0f;
  const double soft = l + 0.75;
  if (nhard == 0) {
    const double q4 = q * q * q * q;
    wtvec(11) = q4 * wtbor;
    wtvec(12) = (4 * beta * soft + 1) * q4 * wtbor;
    wtvec(13) = (4 * beta * soft + 1 - 4 * beta * beta * pi2_over_12 +
                 (4 * beta) * (4 * beta) / 2 * soft * soft) *
                q4 * wtbor;
  } else if (nhard == 1) {
    const double x = xx[hard[0]];
    const double cx = chi(x);
    const double q3 = q * q * q;
    const double crude = std::pow(x, eta) * eta;
    wtvec(12) = beta / crude * q3 * wtbor;
    wtvec(13) = (cx * beta - beta * beta * x * x / 4 -
                 beta * beta / 8 * std::log(1 - x) * (4 - 6 * x + 3 * x * x) +
                 beta * beta * cx * (std::log(x) + 0.75) + 3 * beta * beta * cx * soft) /
                (crude * cx) * q3 * wtbor;
  } else if (nhard == 2) {
    const double xi = xx[hard[0]], xj = xx[hard[1]];
    wtvec(13) = beta * beta / (std::pow(xi, eta) * eta) / (eta * std::pow(xj, eta)) * q * q * wtbor;
  }
}

}  // namespace quorix
