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

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Space angle between the three-momenta of a and b.
double space_angle(const double* a, const double* b) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(dot3(c, c)), dot3(a, b));
}

double mass2(const double* a, const double* b) {
  const double e = a[3] + b[3], x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
  return e * e - x * x - y * y - z * z;
}

bool inside(double theta) { return theta_min <= theta && theta <= theta_max; }

// z of the bare selection, or -1 when a lepton lies outside the range.
double bare_z() {
  const quorix_momset& m = MOMSET;
  if (!inside(space_angle(m.P2, m.P1)) || !inside(space_angle(m.Q2, m.Q1))) return -1;
  return mass2(m.P2, m.Q2) / mass2(m.P1, m.Q1);
}

// z of the calorimetric selection: photons within the cone of a lepton join
// the nearer one's cluster; -1 when a cluster lies outside the range.
double calo_z() {
  const quorix_momset& m = MOMSET;
  double e[4], p[4];
  for (int k = 0; k < 4; ++k) {
    e[k] = m.P2[k];
    p[k] = m.Q2[k];
  }
  const int32_t n = quorix::momset_photons();
  for (int32_t i = 0; i < n; ++i) {
    const double k[4] = {m.PHO[0][i], m.PHO[1][i], m.PHO[2][i], m.PHO[3][i]};
    const double de = space_angle(k, m.P2), dp = space_angle(k, m.Q2);
    if (std::fmin(de, dp) > cone) continue;
    double* cluster = de <= dp ? e : p;
    for (int c = 0; c < 4; ++c) cluster[c] += k[c];
  }
  if (!inside(space_angle(e, m.P1)) || !inside(space_angle(p, m.Q1))) return -1;
  return e[3] * p[3] / (m.P1[3] * m.P1[3]);
}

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
