// How much of a selection's cross-section a narrower generation range
// loses: one weighted run over a wide range (by default 0.2 THETAMIN to 4
// THETAMAX) at 91.187 GeV, 0.024 - 0.058 rad, IRCUT 0.001, with the bare
// and calorimetric (cone 0.010 rad) selections at several zmin; for every
// selected event the generator's generated angle is read, and the loss of
// a range a THETAMIN .. b THETAMAX is the selected weight whose generated
// angle lies outside it over the selected weight.  Run by hand:
//   generation_range_loss GENERATOR EVENTS [SEED [LOW HIGH]]
// prints one line per (selection, zmin, edge, factor) with the weight, its
// squared sum and the count outside, for adding up runs of other seeds
// (scripts/generation_range_loss.py).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hist/hist.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/generation_range.h"
#include "tools/generators.h"
#include "tools/selection.h"

namespace {

using quorix::tools::angle_range;
using quorix::tools::generator;

constexpr double energy = 91.187;    // GeV
constexpr double theta_min = 0.024;  // rad
constexpr double theta_max = 0.058;  // rad
constexpr double ir_cut = 0.001;
constexpr double cone = 0.010;  // rad
constexpr std::array<double, 6> zmins = {0.0, 0.1, 0.3, 0.5, 0.7, 0.9};
constexpr std::array<double, 13> lower_factors = {0.1,  0.15, 0.2,  0.25, 0.3,  0.35, 0.4,
                                                  0.45, 0.5,  0.55, 0.6,  0.65, 0.7};
constexpr std::array<double, 10> upper_factors = {1.0, 1.1, 1.25, 1.5, 1.75,
                                                  2.0, 2.5, 3.0,  3.5, 4.0};

// z of a selection as the program takes it, or -1 when a lepton (or
// cluster) lies outside the range.
double z_inside(const quorix::tools::selection_variables& v) {
  quorix::tools::selection_cuts cuts;
  cuts.theta = {theta_min, theta_max};
  return quorix::tools::passes(cuts, v, -1) ? v.z : -1;
}
double bare_z() { return z_inside(quorix::tools::bare_variables(MOMSET)); }
double calo_z() { return z_inside(quorix::tools::calo_variables(MOMSET, cone)); }

struct sums {
  double w = 0, w2 = 0;
  int64_t n = 0;
  void add(double weight) {
    w += weight;
    w2 += weight * weight;
    ++n;
  }
};

struct selection_sums {
  sums selected;
  std::array<sums, lower_factors.size()> below;
  std::array<sums, upper_factors.size()> above;
  double lowest = 1e9, highest = 0;  // generated angle over theta_min, theta_max
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: generation_range_loss GENERATOR EVENTS [SEED [LOW HIGH]]\n");
    return 2;
  }
  generator g{};
  if (!quorix::tools::generator_of(argv[1], g)) {
    std::fprintf(stderr, "unknown generator %s\n", argv[1]);
    return 2;
  }
  const int64_t events = std::atoll(argv[2]);
  const int32_t seed = argc > 3 ? std::atoi(argv[3]) : 0;
  const double low = argc > 5 ? std::atof(argv[4]) : 0.2;
  const double high = argc > 5 ? std::atof(argv[5]) : 4.0;

  quorix_eventcontrol settings = EVENTCONTROL;
  settings.ENERGY = energy;
  settings.THETAMIN = theta_min;
  settings.THETAMAX = theta_max;
  settings.IRCUT = ir_cut;
  const angle_range wide = {low * theta_min, high * theta_max};
  double xpar[100] = {};
  int32_t npar[100] = {};
  quorix::tools::generator_inputs_for_range(g, settings, wide, xpar);
  npar[0] = quorix::tools::default_key_opt(g, true, false);
  npar[1] = quorix::tools::default_key_rad(g);
  quorix::glimit(quorix::host_store_capacity);
  if (seed != 0) quorix::marini(seed, 0, 0);
  quorix::quorix(-1, xpar, npar);

  std::array<selection_sums, zmins.size()> bare{}, calo{};
  sums all;
  for (int64_t i = 0; i < events; ++i) {
    quorix::quorix(0, xpar, npar);
    const double w = WGTALL.WTMAIN;
    all.add(w);
    if (w == 0) continue;
    const double angle = quorix::tools::generated_angle(g);
    const double zb = bare_z(), zc = calo_z();
    for (int kind = 0; kind < 2; ++kind) {
      const double z = kind == 0 ? zb : zc;
      auto& table = kind == 0 ? bare : calo;
      for (size_t j = 0; j < zmins.size(); ++j) {
        if (!(z > zmins[j])) continue;
        selection_sums& s = table[j];
        s.selected.add(w);
        s.lowest = std::fmin(s.lowest, angle / theta_min);
        s.highest = std::fmax(s.highest, angle / theta_max);
        for (size_t a = 0; a < lower_factors.size(); ++a)
          if (angle < lower_factors[a] * theta_min) s.below[a].add(w);
        for (size_t b = 0; b < upper_factors.size(); ++b)
          if (angle > upper_factors[b] * theta_max) s.above[b].add(w);
      }
    }
  }
  quorix::quorix(1, xpar, npar);
  // C = sigma_gen N / S: the cross-section of a unit weight.
  const double unit = xpar[9] * static_cast<double>(all.n) / all.w;
  std::printf("run %s events %lld seed %d range %.4g %.4g xsec_nb %.6f\n",
              quorix::tools::generator_name(g), static_cast<long long>(events), seed, wide.min,
              wide.max, xpar[9]);
  for (int kind = 0; kind < 2; ++kind) {
    const char* name = kind == 0 ? "bare" : "calo";
    const auto& table = kind == 0 ? bare : calo;
    for (size_t j = 0; j < zmins.size(); ++j) {
      const selection_sums& s = table[j];
      std::printf("sel %s %s %.1f n %lld w %.17g w2 %.17g xsec_nb %.6f lowest %.4f highest %.4f\n",
                  quorix::tools::generator_name(g), name, zmins[j],
                  static_cast<long long>(s.selected.n), s.selected.w, s.selected.w2,
                  unit * s.selected.w / static_cast<double>(all.n), s.lowest, s.highest);
      for (size_t a = 0; a < lower_factors.size(); ++a)
        std::printf("tail %s %s %.1f below %.2f n %lld w %.17g w2 %.17g\n",
                    quorix::tools::generator_name(g), name, zmins[j], lower_factors[a],
                    static_cast<long long>(s.below[a].n), s.below[a].w, s.below[a].w2);
      for (size_t b = 0; b < upper_factors.size(); ++b)
        std::printf("tail %s %s %.1f above %.2f n %lld w %.17g w2 %.17g\n",
                    quorix::tools::generator_name(g), name, zmins[j], upper_factors[b],
                    static_cast<long long>(s.above[b].n), s.above[b].w, s.above[b].w2);
    }
  }
  return 0;
}
