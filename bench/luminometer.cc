// Speed of the named luminometer selections on a fixed set of weighted
// QUORX4 events at the Z pole (sqrt(s) 91.187 GeV, beams crossing at
// 30 mrad, 0.027 - 0.098 rad generated), taken into the laboratory: four
// calorimetric and bare selections of 62 - 88 mrad around the outgoing
// beams, in the laboratory and in the centre-of-mass frame, each with its
// ten distributions and the theory spread (events per second), against the
// same selections without distributions and spread, and against the kinds
// bare and calo at one zmin.  Heap allocations inside the timed loop are
// counted (expected 0).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/heap_count.h"
#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/beams.h"
#include "tools/generators.h"
#include "tools/luminometer.h"
#include "tools/selection.h"
#include "tools/theory_spread.h"

namespace {

using namespace quorix::tools;

constexpr int event_count = 2000;
constexpr double beam_gev = 45.59863;  // sqrt(s) 91.187 GeV at 30 mrad
constexpr double crossing_rad = 0.030;
constexpr angle_range generated = {0.027, 0.098};
constexpr angle_range window = {0.062, 0.088};

struct event_set {
  lab_frame frame{beam_setup{beam_gev, beam_gev, crossing_rad}};
  std::vector<quorix_momset> events;  // in the laboratory
  std::vector<double> weights;
  std::vector<std::array<double, spread_model_count>> models;
};

// The events, made once: the generator keeps its records process-wide.
const event_set& events() {
  static const event_set set = [] {
    event_set s;
    quorix_eventcontrol settings = EVENTCONTROL;
    settings.ENERGY = s.frame.centre_of_mass_energy();
    settings.THETAMIN = window.min;
    settings.THETAMAX = window.max;
    settings.IRCUT = 0.001;
    double xpar[100] = {};
    int32_t npar[100] = {};
    generator_inputs_for_angles(generator::quorx4, settings, generated.min, generated.max, xpar);
    npar[0] = default_key_opt(generator::quorx4, true, false);
    npar[1] = default_key_rad(generator::quorx4);
    quorix::glimit(quorix::host_store_capacity);
    quorix::marini(4711, 0, 0);
    quorix::quorix(-1, xpar, npar);
    quorix::quorx4_weight_vector(false);
    quorix::quorx4_spread_slots(true);
    while (static_cast<int>(s.events.size()) < event_count) {
      quorix::quorix(0, xpar, npar);
      if (WGTALL.WTMAIN == 0) continue;
      s.frame.to_lab(MOMSET);
      s.events.push_back(MOMSET);
      s.weights.push_back(WGTALL.WTMAIN);
      std::array<double, spread_model_count> m{};
      model_weights(m.data());
      s.models.push_back(m);
    }
    return s;
  }();
  return set;
}

named_selection luminometer(const char* name, selection_kind kind, bool centre_of_mass,
                            bool distributions) {
  named_selection s;
  s.name = name;
  s.kind = kind;
  s.centre_of_mass = centre_of_mass;
  s.beam_axes = !centre_of_mass;
  for (side_acceptance* side : {&s.electron, &s.positron}) {
    side->theta = window;
    side->energy_fraction = 0.5;
  }
  s.zmin = 0.25;
  s.acollinearity_max = 0.010;
  s.acoplanarity_max = 10 * std::numbers::pi / 180;
  if (distributions)
    for (named_selection::distribution d : all_distributions()) {
      d.bins = default_binning(d.variable, s, 91.187);
      s.distributions.push_back(d);
    }
  return s;
}

std::vector<named_selection> four(bool distributions) {
  named_selection narrow = luminometer("sectors", selection_kind::calo, false, distributions);
  narrow.electron.phi =
      narrow.positron.phi = {{-std::numbers::pi / 4, std::numbers::pi / 4},
                             {3 * std::numbers::pi / 4, 5 * std::numbers::pi / 4}};
  return {luminometer("calo", selection_kind::calo, false, distributions),
          luminometer("headon", selection_kind::calo, true, distributions),
          luminometer("bare", selection_kind::bare, false, distributions), narrow};
}

// Arg 1: distributions and the spread; 0: the selections' cuts alone.
void BM_named_selections_add(benchmark::State& state) {
  const event_set& set = events();
  const bool full = state.range(0) == 1;
  named_selections named(four(full), set.frame, full);
  size_t i = 0;
  const long before = heap_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        named.add(set.events[i], set.weights[i], full ? set.models[i].data() : nullptr));
    if (++i == set.events.size()) i = 0;
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations.load() - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_named_selections_add)->Arg(1)->Arg(0);

// The kinds bare and calo, 62 - 88 mrad from their own beams, z > 0.25.
void BM_event_selections_add(benchmark::State& state) {
  const event_set& set = events();
  std::vector<selection_cuts> cuts(2);
  cuts[0].kind = selection_kind::bare;
  cuts[1].kind = selection_kind::calo;
  cuts[1].cone = default_cone;
  for (selection_cuts& c : cuts) c.theta = window;
  event_selections kinds(cuts, {0.25});
  size_t i = 0;
  const long before = heap_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kinds.add(set.events[i], set.weights[i]));
    if (++i == set.events.size()) i = 0;
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations.load() - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_event_selections_add);

}  // namespace
