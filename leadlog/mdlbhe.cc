// Exponentiated model weights of the leading-log generator with final-state
// radiation: the soft factors resummed to all orders (beta-bar 0) and the
// first- and second-order hard-photon terms (beta-bar 1, beta-bar 2) of the
// electron line's and the positron line's initial and final photons, each
// over the crude density of the photons the term counts as hard.
#include <bit>
#include <cmath>
#include <cstdint>

#include "leadlog/leadlog.h"
#include "numeric/numeric.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double alpha_over_pi = 0.002322818772228026;
constexpr double electron_mass2 = 2.61121e-7;  // 0.000511**2 (GeV**2)
constexpr double euler_gamma = 0.57721566;
// A photon counts as hard when its fraction of the beam energy exceeds this.
constexpr double hard_fraction = 1e-6;

double& wtvec(int n) { return WGTALL.WTVEC[n - 1]; }

double yfs(double a, double b) { return std::exp(a / 4 - a * std::log(1 - b)); }

// The event's variables as both models use them; photons 1 (initial) and 3
// (final) belong to the electron line, 2 and 4 to the positron line.
struct event_variables {
  double beta, gam, ffac;
  double z[4];
  double vi, vf, ui, uf;  // fractions of the beam energy
  double yv, yu;
  double xru[4];  // crude factor of a photon counted as soft
  double cru[4];  // crude factor of a photon counted as hard
  double d0;
  bool hard[4];  // the photon's fraction is above hard_fraction
  // z3**beta, z4**beta and the hard fractions' powers f**beta (0 when not
  // hard), which both models take.
  double z3b, z4b, vib, uib, vfb, ufb;
  // For hard photons: ln(1 - f), Li2(f) and Li2(-f/(1 - f)) of the fraction
  // f, which both models' factors share.
  double log1m[4], li2[4], li2_ratio[4];
};

// The records' fields the variables are made of.
struct event_inputs {
  double xx[4], xihat, r[4], eta, zmin, cmsene;
  bool operator==(const event_inputs&) const = default;
};

event_inputs current_inputs() {
  return {{UTIBLO.XX1, UTIBLO.XX2, UTIBLO.XX3, UTIBLO.XX4},
          UTIBLO.XIHAT,
          {PARFUN.R1, PARFUN.R2, PARFUN.R3, PARFUN.R4},
          PARFUN.ETA,
          PARFUN.ZMIN,
          PARBLO.CMSENE};
}

void compute_event_variables(event_variables& e) {
  const double xx[4] = {UTIBLO.XX1, UTIBLO.XX2, UTIBLO.XX3, UTIBLO.XX4};
  for (int i = 0; i < 4; ++i) e.z[i] = 1 - xx[i];
  const double cmsene = PARBLO.CMSENE;
  e.beta = (radiator_log(cmsene * cmsene * e.z[0] * e.z[1] * UTIBLO.XIHAT / electron_mass2) - 1) *
           alpha_over_pi;
  e.gam = 2 * e.beta;
  e.ffac = std::exp(-euler_gamma * e.beta) / normalization_gamma(1 + e.beta);
  e.vi = xx[0] * e.z[2];
  e.vf = xx[2];
  e.ui = xx[1] * e.z[3];
  e.uf = xx[3];
  e.yv = yfs(e.gam, e.vf);
  // Mostly neither final lepton radiates: the same factor.
  e.yu = std::bit_cast<uint64_t>(e.uf) == std::bit_cast<uint64_t>(e.vf) ? e.yv : yfs(e.gam, e.uf);
  const double fractions[4] = {e.vi, e.ui, e.vf, e.uf};
  const double eta = PARFUN.ETA;
  const double xmax_power = std::pow(1 - PARFUN.ZMIN, eta - e.beta);
  const double r[4] = {PARFUN.R1, PARFUN.R2, PARFUN.R3, PARFUN.R4};
  const double exponent = 1 - e.beta / eta;
  // The hard fractions' dilogarithms, Li2(f) and Li2(-f/(1-f)), side by side.
  double dilog_arguments[8], li2[8];
  int hard = 0;
  for (int i = 0; i < 4; ++i) {
    e.hard[i] = fractions[i] > hard_fraction;
    if (!e.hard[i]) continue;
    const double f = fractions[i];
    dilog_arguments[2 * hard] = f;
    dilog_arguments[2 * hard + 1] = -f / (1 - f);
    ++hard;
  }
  dilogy_side_by_side(dilog_arguments, li2, 2 * hard);
  hard = 0;
  for (int i = 0; i < 4; ++i) {
    const double f = fractions[i];
    e.log1m[i] = e.hard[i] ? std::log(1 - f) : 0.0;
    e.li2[i] = e.hard[i] ? li2[2 * hard] : 0.0;
    e.li2_ratio[i] = e.hard[i] ? li2[2 * hard + 1] : 0.0;
    if (e.hard[i]) ++hard;
    const double base = eta * chi(xx[i]);
    e.xru[i] =
        i < 2 ? base * xmax_power * std::pow(r[i], exponent) : base * std::pow(r[i], exponent);
    e.cru[i] = e.hard[i] ? base * std::pow(xx[i], eta - 1) : 0.0;
  }
  e.d0 = e.xru[0] * e.xru[1] * e.xru[2] * e.xru[3];
  // Mostly z = 1, a final lepton without its photon; pow(1, y) is exactly 1
  // for every y.
  e.z3b = e.z[2] == 1 ? 1.0 : std::pow(e.z[2], e.beta);
  e.z4b = e.z[3] == 1 ? 1.0 : std::pow(e.z[3], e.beta);
  e.vib = e.hard[0] ? std::pow(e.vi, e.beta) : 0;
  e.uib = e.hard[1] ? std::pow(e.ui, e.beta) : 0;
  e.vfb = e.hard[2] ? std::pow(e.vf, e.beta) : 0;
  e.ufb = e.hard[3] ? std::pow(e.uf, e.beta) : 0;
}

// The variables of the current event: the driver calls both models on one
// event, and the second finds them already made from the same inputs.
const event_variables& event_variables_of() {
  static event_inputs last{};
  static event_variables e{};
  static bool made = false;
  const event_inputs now = current_inputs();
  if (!made || !(now == last)) {
    compute_event_variables(e);
    last = now;
    made = true;
  }
  return e;
}

// Denominator of a term whose hard photons are those of mask (bit i-1 for
// photon i): CRU for them, XRU for the others.
double denominator(const event_variables& e, unsigned mask) {
  double d = 1;
  for (int i = 0; i < 4; ++i) d *= (mask >> i & 1u) ? e.cru[i] : e.xru[i];
  return d;
}

// (GAM**2/4) ((GAM/2) wif(v, w) + xkif(v, w)), the initial-final interference
// of one line's two hard photons.
double pair_factor(double gam, double v, double w) {
  return (gam * gam / 4) * ((gam / 2) * wif(v, w) + xkif(v, w));
}

}  // namespace

double rri1(double g, double v) {
  return g * g * g * v / 16 - g * g * v / 8 + g * (v / 4 - 1.0 / 2);
}
double rrf1(double g, double v) { return rri1(g, v); }

namespace {

// The factors of second order with l = ln(1 - v) and the dilogarithm given.
double initial_second_order(double g, double v, double l, double li2, bool unexponentiated) {
  const double g3 = g * g * g, g2 = g * g;
  const double hard = unexponentiated ? g3 * v / 32 : g3 * 3 * v / 32;
  const double soft = unexponentiated ? -g2 / 4 : g2 * (v / 8 - 1.0 / 2);
  return g3 * l * l * (1.0 / 32 - v / 64 - 1 / (32 * v)) + g3 * l * (v / 32 - 1.0 / 32) +
         g3 * li2 * (1.0 / 16 - v / 32) - hard + g2 * l * (1.0 / 8 - v / 16 - 1 / (8 * v)) + soft +
         g * (v / 4 - 1.0 / 2);
}

double final_second_order(double g, double v, double l, double li2, bool unexponentiated) {
  const double g3 = g * g * g, g2 = g * g;
  const double soft = unexponentiated ? -g2 / 4 : g2 * (v / 8 - 1.0 / 2);
  const double sum = g3 * l * l * (v / 64 - 1.0 / 32 + 1 / (32 * v)) +
                     g3 * l * (1.0 / 32 - v / 32) + g3 * li2 * (v / 32 - 1.0 / 16);
  return (unexponentiated ? sum + g3 * v / 32 : sum - g3 * v / 32) +
         g2 * l * (v / 16 - 1.0 / 8 + 1 / (8 * v)) + soft + g * (v / 4 - 1.0 / 2);
}

// b2ii with l = ln(1 - v) and li2_ratio = Li2(-v/(1 - v)) given.
double second_order_single(double g, double v, double l, double li2_ratio) {
  return (g * g / 8) *
         ((g / 2) * ((v / 4 - 1.0 / 4) * l + li2_ratio * (v / 4 - 1.0 / 2) - 3 * v / 4) +
          l * (1.0 / 2 - v / 4) + v / 2);
}

}  // namespace

double rri2(double g, double v) {
  return initial_second_order(g, v, std::log(1 - v), dilogy(v), false);
}
double rrf2(double g, double v) {
  return final_second_order(g, v, std::log(1 - v), dilogy(v), false);
}
double rri2u(double g, double v) {
  return initial_second_order(g, v, std::log(1 - v), dilogy(v), true);
}
double rrf2u(double g, double v) {
  return final_second_order(g, v, std::log(1 - v), dilogy(v), true);
}
double b2ii(double g, double v) {
  return second_order_single(g, v, std::log(1 - v), dilogy(-v / (1 - v)));
}

double wif(double v, double w) {
  const double y = 1 - w;
  const double l = std::log(1 - w);
  return -v / (2 * y * y) - l / (2 * y) + v * l / (4 * y) + v * l / (4 * y * y);
}

double xkif(double v, double w) {
  const double y = 1 - w;
  return -1 / (2 * y) + 1.0 / 2 + v / (4 * y) + v / (4 * y * y);
}

void mdlbhe(double wtfin3, double wtfin4) {
  const event_variables& e = event_variables_of();
  const double facton = chi(UTIBLO.XIHAT) * wtfin3 * wtfin4;
  const double beta = e.beta, gam = e.gam, f = e.ffac;
  const double b2 = beta * beta, b3 = b2 * beta, b4 = b3 * beta;
  const double f4yy = f * f * f * f * e.yv * e.yu;
  const double z3 = e.z[2], z4 = e.z[3];
  const double z3b = e.z3b, z4b = e.z4b;
  const bool h1 = e.hard[0], h2 = e.hard[1], h3 = e.hard[2], h4 = e.hard[3];
  // Hard factors only of the photons that are hard.
  const double vib = e.vib, uib = e.uib, vfb = e.vfb, ufb = e.ufb;
  const double ri1v = h1 ? rri1(gam, e.vi) : 0, ri1u = h2 ? rri1(gam, e.ui) : 0;
  const double rf1v = h3 ? rrf1(gam, e.vf) : 0, rf1u = h4 ? rrf1(gam, e.uf) : 0;

  const double bt00 = b4 * f4yy * z3b * z4b / e.d0;
  const double bt01 = (gam + 1) * bt00;
  const double bt02 = (gam + 1 + gam * gam / 2) * bt00;
  const double bt11ui = h1 ? b3 * f4yy * vib *
                                 initial_second_order(gam, e.vi, e.log1m[0], e.li2[0], false) * z3 *
                                 z4b / denominator(e, 1)
                           : 0;
  const double bt11uf = h3 ? b3 * f4yy * z3b * vfb *
                                 final_second_order(gam, e.vf, e.log1m[2], e.li2[2], false) * z4b /
                                 denominator(e, 4)
                           : 0;
  const double bt11li = h2 ? b3 * f4yy * z3b * uib *
                                 initial_second_order(gam, e.ui, e.log1m[1], e.li2[1], false) * z4 /
                                 denominator(e, 2)
                           : 0;
  const double bt11lf = h4 ? b3 * f4yy * z3b * z4b * ufb *
                                 final_second_order(gam, e.uf, e.log1m[3], e.li2[3], false) /
                                 denominator(e, 8)
                           : 0;
  const double bt2ulii =
      h1 && h2 ? b2 * f4yy * vib * ri1v * z3 * uib * ri1u * z4 / denominator(e, 1 | 2) : 0;
  const double bt2ulff =
      h3 && h4 ? b2 * f4yy * z3b * vfb * rf1v * z4b * ufb * rf1u / denominator(e, 4 | 8) : 0;
  const double bt2ulif =
      h1 && h4 ? b2 * f4yy * vib * ri1v * z3 * z4b * ufb * rf1u / denominator(e, 1 | 8) : 0;
  const double bt2ulfi =
      h3 && h2 ? b2 * f4yy * z3b * vfb * rf1v * uib * ri1u * z4 / denominator(e, 4 | 2) : 0;
  const double bt2uuif = h1 && h3 ? b2 * f4yy * vib * z3 * vfb * z4b *
                                        pair_factor(gam, e.vi, e.vf) / denominator(e, 1 | 4)
                                  : 0;
  const double bt2uuii = h1 ? b3 * f4yy * vib *
                                  second_order_single(gam, e.vi, e.log1m[0], e.li2_ratio[0]) * z3 *
                                  z4b / denominator(e, 1)
                            : 0;
  const double bt2uuff = h3 ? b3 * f4yy * z3b * vfb *
                                  second_order_single(gam, e.vf, e.log1m[2], e.li2_ratio[2]) * z4b /
                                  denominator(e, 4)
                            : 0;
  const double bt2llif = h2 && h4 ? b2 * f4yy * z3b * uib * z4 * ufb *
                                        pair_factor(gam, e.ui, e.uf) / denominator(e, 2 | 8)
                                  : 0;
  const double bt2llii = h2 ? b3 * f4yy * z3b * uib *
                                  second_order_single(gam, e.ui, e.log1m[1], e.li2_ratio[1]) * z4 /
                                  denominator(e, 2)
                            : 0;
  const double bt2llff = h4 ? b3 * f4yy * z3b * z4b * ufb *
                                  second_order_single(gam, e.uf, e.log1m[3], e.li2_ratio[3]) /
                                  denominator(e, 8)
                            : 0;

  const double bt11u = bt11ui + bt11uf;
  const double bt11l = bt11li + bt11lf;
  const double bt2ul = bt2ulii + bt2ulff + bt2ulif + bt2ulfi;
  const double bt20u = bt2uuif + bt2uuii + bt2uuff;
  const double bt20l = bt2llif + bt2llii + bt2llff;
  // The single-photon first-order terms of this model vanish.
  const double bt10u = 0, bt10l = 0;

  wtvec(40) = bt00 * facton;
  wtvec(41) = bt01 * facton;
  wtvec(42) = (bt02 + bt11u + bt11l + bt20u + bt20l + bt2ul) * facton;
  wtvec(43) = bt01 * facton;
  wtvec(44) = (bt10u + bt10l) * facton;
  wtvec(45) = bt10u * facton;
  wtvec(46) = bt10l * facton;
  wtvec(47) = bt02 * facton;
  wtvec(48) = (bt11u + bt11l) * facton;
  wtvec(49) = (bt20u + bt20l + bt2ul) * facton;
  wtvec(50) = bt11u * facton;
  wtvec(51) = bt11l * facton;
  wtvec(52) = bt2ul * facton;
  wtvec(53) = bt20u * facton;
  wtvec(54) = bt20l * facton;
  wtvec(55) = bt2ulii * facton;
  wtvec(56) = bt2ulff * facton;
  wtvec(57) = bt2llif * facton;
  wtvec(58) = bt2llii * facton;
  wtvec(59) = bt2llff * facton;
  wtvec(60) = bt2ulif * facton;
  wtvec(61) = bt2ulfi * facton;
  wtvec(62) = bt11ui * facton;
  wtvec(63) = bt11uf * facton;
}

void mdlbhu(double wtfin3, double wtfin4) {
  const event_variables& e = event_variables_of();
  const double facton = chi(UTIBLO.XIHAT) * wtfin3 * wtfin4;
  const double beta = e.beta, gam = e.gam, f = e.ffac;
  const double b2 = beta * beta, b3 = b2 * beta, b4 = b3 * beta;
  const double f2y = f * f * e.yv;
  const double z3 = e.z[2];
  const double z3b = e.z3b;
  const bool h1 = e.hard[0], h3 = e.hard[2];
  const double vib = e.vib, vfb = e.vfb;

  const double bt00 = b4 * f2y * z3b / e.d0;
  const double bt01 = (gam / 2 + 1) * bt00;
  const double bt02 = (gam / 2 + 1 + gam * gam / 8) * bt00;
  const double bt11ui = h1 ? b3 * f2y * vib *
                                 initial_second_order(gam, e.vi, e.log1m[0], e.li2[0], true) * z3 /
                                 denominator(e, 1)
                           : 0;
  const double bt11uf = h3 ? b3 * f2y * z3b * vfb *
                                 final_second_order(gam, e.vf, e.log1m[2], e.li2[2], true) /
                                 denominator(e, 4)
                           : 0;
  const double bt2uuif =
      h1 && h3 ? b2 * f2y * vib * z3 * vfb * pair_factor(gam, e.vi, e.vf) / denominator(e, 1 | 4)
               : 0;
  const double bt2uuii = h1 ? b3 * f2y * vib *
                                  second_order_single(gam, e.vi, e.log1m[0], e.li2_ratio[0]) * z3 /
                                  denominator(e, 1)
                            : 0;
  const double bt2uuff = h3 ? b3 * f2y * z3b * vfb *
                                  second_order_single(gam, e.vf, e.log1m[2], e.li2_ratio[2]) /
                                  denominator(e, 4)
                            : 0;

  const double bt11u = bt11ui + bt11uf;
  const double bt20u = bt2uuif + bt2uuii + bt2uuff;
  const double bt10u = 0;

  wtvec(130) = bt00 * facton;
  wtvec(131) = bt01 * facton;
  wtvec(132) = (bt02 + bt11u + bt20u) * facton;
  wtvec(135) = bt01 * facton;
  wtvec(136) = bt10u * facton;
  wtvec(147) = bt02 * facton;
  wtvec(148) = bt11u * facton;
  wtvec(149) = bt20u * facton;
}

}  // namespace quorix
