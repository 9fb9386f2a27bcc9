// Speed of the leading-log generator at 91.187 GeV and the host's angles
// (0.024 to 0.058 rad, XK0 0.001, KEYOPT 2011, KEYBLO 3): weighted events
// per second of qxalog mode 0 with initial-state radiation only (sampler,
// kinematics, two structure-function models) and with final-state radiation
// (all four models), the cost of the models alone, and the build of the
// sampler's grid; heap allocations are counted after initialization.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/heap_count.h"
#include "hist/hist.h"
#include "leadlog/leadlog.h"
#include "numeric/numeric.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"

namespace {

double xpar[100];
int32_t npar[100];

double density(const double* x, const double* y) { return quorix::funski(*x, *y); }

// qxalog(-1) with KEYRAD key_rad (3 initial-state, 103 with final-state
// radiation), then one event (the random generator prints its start there).
void initialize(int32_t key_rad) {
  static int32_t initialized = -1;
  if (initialized == key_rad) return;
  initialized = key_rad;
  const quorix_eventcontrol settings = quorix::testing::host_settings();
  xpar[0] = settings.ENERGY;
  xpar[1] = settings.THETAMIN * 180 / 3.141592653589793;
  xpar[2] = settings.THETAMAX * 180 / 3.141592653589793;
  xpar[3] = settings.IRCUT;
  xpar[4] = 1;
  npar[0] = 2011;
  npar[1] = key_rad;
  quorix::glimit(quorix::host_store_capacity);
  INOUT.NOUT = 16;
  quorix::qxalog(-1, xpar, npar);
  quorix::qxalog(0, xpar, npar);
  std::fflush(stdout);
}

template <int32_t key_rad>
void BM_dornav_weighted(benchmark::State& state) {
  initialize(key_rad);
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    quorix::qxalog(0, xpar, npar);
    benchmark::ClobberMemory();
  }
  const long allocations = heap_allocations.load() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
}
BENCHMARK(BM_dornav_weighted<3>)->Name("BM_dornav_weighted_initial_state");
BENCHMARK(BM_dornav_weighted<103>)->Name("BM_dornav_weighted_final_state_all_models");

// The four models of one event with final-state photons, on the last event.
void BM_dornav_models(benchmark::State& state) {
  initialize(103);
  for (auto _ : state) {
    quorix::mdlife(0.97, 0.97);
    quorix::mdlifu(0.97, 0.97);
    quorix::mdlbhe(0.97, 0.97);
    quorix::mdlbhu(0.97, 0.97);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_dornav_models);

// The sampler's grid of 1000 cells on the crude density (about 2000
// evaluations); each build prints its corner-average ratio on unit 6.
void BM_dornav_grid(benchmark::State& state) {
  initialize(3);
  for (auto _ : state) {
    double a, b, c;
    quorix::vesk2w(-1, density, a, b, c);
    benchmark::ClobberMemory();
  }
  std::fflush(stdout);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_dornav_grid)->Unit(benchmark::kMillisecond);

}  // namespace
