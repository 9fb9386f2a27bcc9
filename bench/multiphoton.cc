// Speed of the multiphoton generator's per-attempt kinematics at the host's
// settings: photon emission of both lines (mltibr) and the event construction
// (kino4), with the transfer drawn as the event loop draws it; heap
// allocations during the timed loop are counted and reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/heap_count.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"

namespace {

constexpr double amel = 0.0005111;

// ENERGY 91.187, THETAMIN 0.024, THETAMAX 0.058, IRCUT 0.001 turned into the
// transfer range as run control does.
struct host_run {
  double svar = 91.187 * 91.187;
  double trmin = (1 - std::cos(0.7 * 0.024)) * svar / 2;
  double trmax = (1 - std::cos(2 * 0.058)) * svar / 2;
  double trmx2 = std::min(trmax, svar);
  double del = 0.001 * 0.01;
};

void BM_mltibr_kino4(benchmark::State& state) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  double r;
  quorix::varran(&r, 1);  // marran prints its initialization line here
  std::fflush(stdout);
  long built = 0;
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    quorix::varran(&r, 1);
    const double tran = 1 / (r / run.trmin + (1 - r) / run.trmax);
    double amsp, amsq, wt3 = 0;
    quorix::mltibr(tran, run.trmx2, amel, run.del, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
    quorix::mltibr(tran, run.trmx2, amel, run.del, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
    if (WGTSUP.WTLP * WGTSUP.WTLQ != 0) {
      quorix::kino4(run.svar, tran, amel, amsp, amsq, wt3);
      ++built;
    }
    benchmark::DoNotOptimize(wt3);
    benchmark::ClobberMemory();
  }
  const long allocations = heap_allocations.load() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["events_built"] =
      benchmark::Counter(static_cast<double>(built) / static_cast<double>(state.iterations()));
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
}
BENCHMARK(BM_mltibr_kino4);

}  // namespace
