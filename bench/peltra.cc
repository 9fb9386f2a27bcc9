// Speed of the first-order generator at 91.187 GeV, 1.375 to 3.323 degrees,
// XK0 = 0.001: weighted and unweighted events per second of peltra mode 0,
// and the soft-plus-virtual corrections of a soft event alone.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/heap_count.h"
#include "firstorder/firstorder.h"
#include "hist/hist.h"
#include "records/records.h"

namespace {

double xpar[100];
int32_t npar[100];

// Initializes once, with KEYOPT 1011 (weighted) or 1001 (unweighted); a
// second setting in the same process would meet the first one's monitors,
// so each benchmark below is meant to be run alone with --benchmark_filter.
void initialize_once(int32_t keyopt) {
  static int32_t done = 0;
  if (done != 0) return;
  done = keyopt;
  xpar[0] = 91.187;
  xpar[1] = 1.375;
  xpar[2] = 3.323;
  xpar[3] = 1e-3;
  xpar[4] = 1;
  xpar[5] = 0;
  npar[0] = keyopt;
  npar[1] = 0;
  quorix::glimit(50000);
  INOUT.NOUT = 16;
  quorix::peltra(-1, xpar, npar);
  // The random generator prints its start on the first draw.
  for (int i = 0; i < 1000; ++i) quorix::peltra(0, xpar, npar);
  std::fflush(stdout);
}

void run_events(benchmark::State& state, int32_t keyopt) {
  initialize_once(keyopt);
  const long allocations_before = heap_allocations.load();
  const double tries_before = PARM02.NHTRY + PARM02.NSTRY;
  for (auto _ : state) {
    quorix::peltra(0, xpar, npar);
    benchmark::ClobberMemory();
  }
  // Read before the counters below, whose names the benchmark allocates.
  const long allocations = heap_allocations.load() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["tries_per_event"] = benchmark::Counter(
      (PARM02.NHTRY + PARM02.NSTRY - tries_before) / static_cast<double>(state.iterations()));
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
}

void BM_peltra_weighted(benchmark::State& state) { run_events(state, 1011); }
void BM_peltra_unweighted(benchmark::State& state) { run_events(state, 1001); }
BENCHMARK(BM_peltra_weighted);
BENCHMARK(BM_peltra_unweighted);

// The four soft weights of one soft event: virsof and virsel for K = 1..3.
void BM_soft_corrections(benchmark::State& state) {
  quorix_parm01 beam{};
  beam.EBEAM = 91.187 / 2;
  double c = 0.9990;
  for (auto _ : state) {
    double born, corr, wborn, sum = 0;
    quorix::virsof(beam, 1e-3, c, born, corr);
    sum += corr;
    for (int32_t k = 1; k <= 3; ++k) {
      quorix::virsel(k, beam, 1e-3, c, wborn, corr);
      sum += corr * wborn;
    }
    benchmark::DoNotOptimize(sum);
    c = c < 0.9997 ? c + 1e-7 : 0.9990;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_soft_corrections);

}  // namespace
