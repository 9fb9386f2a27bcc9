// Speed of the transformation into the laboratory for 7 GeV e- on 4 GeV e+
// crossing at 83 mrad: one event of two leptons, their beams and three
// photons (events per second), and single four-vectors there and back;
// heap allocations are counted over the timed loop (expected 0).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/heap_count.h"
#include "records/records.h"
#include "tools/beams.h"

namespace {

const quorix::tools::beam_setup crossing = {7.0, 4.0, 0.083};

// The centre-of-mass beams at sqrt(s), two leptons and three photons.
quorix_momset event_at(double sqrt_s) {
  quorix_momset e{};
  const double half = sqrt_s / 2;
  const double pz =
      std::sqrt(half * half - quorix::tools::electron_mass_gev * quorix::tools::electron_mass_gev);
  const double p1[4] = {0, 0, pz, half}, q1[4] = {0, 0, -pz, half};
  const double p2[4] = {0.2, 0.1, 4.5, 4.5057}, q2[4] = {-0.19, -0.12, -4.7, 4.7054};
  for (int c = 0; c < 4; ++c) {
    e.P1[c] = p1[c];
    e.Q1[c] = q1[c];
    e.P2[c] = p2[c];
    e.Q2[c] = q2[c];
  }
  const double photons[3][4] = {
      {0.01, 0, 0.3, 0.30017}, {0, -0.02, -0.05, 0.05385}, {0.1, 0.1, 0, 0.1414}};
  e.NPHO = 3;
  for (int i = 0; i < 3; ++i) quorix::set_photon_row(e.PHO, i + 1, photons[i]);
  return e;
}

void BM_beams_event_to_lab(benchmark::State& state) {
  const quorix::tools::lab_frame frame(crossing);
  const quorix_momset cm = event_at(frame.centre_of_mass_energy());
  quorix_momset e = cm;
  const long before = heap_allocations.load();
  for (auto _ : state) {
    e = cm;
    frame.to_lab(e);
    benchmark::DoNotOptimize(&e);
    benchmark::ClobberMemory();
  }
  const long allocations = heap_allocations.load() - before;
  state.SetItemsProcessed(state.iterations());
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
}
BENCHMARK(BM_beams_event_to_lab);

void BM_beams_vector_there_and_back(benchmark::State& state) {
  const quorix::tools::lab_frame frame(crossing);
  double p[4] = {0.3, -1.2, 2.5, 2.8};
  for (auto _ : state) {
    frame.to_lab(p, p);
    frame.to_centre_of_mass(p, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_beams_vector_there_and_back);

}  // namespace
