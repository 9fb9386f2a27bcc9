// Speed of the simple leading-log generators: events per second of qxlog4
// (structure functions, two uniform numbers) and qxlog5 (two soft-photon
// draws of both beams), with the heap allocations counted over the run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/heap_count.h"
#include "records/records.h"
#include "simplelog/simplelog.h"

namespace {

using generator = void (*)(int32_t, double*, int32_t*);

// Z peak, transfers 1 to 3 GeV**2 (TRAN = 2), cut 0.001; marran.
void run_generator(benchmark::State& state, generator gen) {
  double xpar[100] = {};
  int32_t npar[100] = {};
  xpar[0] = 91.187;
  xpar[1] = 1.0;
  xpar[2] = 3.0;
  xpar[3] = 0.001;
  npar[0] = 4001;
  npar[1] = 0;
  INOUT.NOUT = 16;
  gen(-1, xpar, npar);
  gen(0, xpar, npar);  // the random generator prints its start here
  std::fflush(stdout);
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    gen(0, xpar, npar);
    benchmark::ClobberMemory();
  }
  const long allocations = heap_allocations.load() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
}

void BM_qxlog4(benchmark::State& state) { run_generator(state, quorix::qxlog4); }
void BM_qxlog5(benchmark::State& state) { run_generator(state, quorix::qxlog5); }
BENCHMARK(BM_qxlog4);
BENCHMARK(BM_qxlog5);

}  // namespace
