// Writing HepMC3 event files against generating the events: events per
// second of the dispatcher at the quorix program's default settings (with the
// running cross-section the file records), and of the event writer alone.
#include "tools/hepmc_output.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include "hist/hist.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"

namespace {

double xpar[100];
int32_t npar[100];
double result[100];
int32_t result_counts[100];

// ENERGY 91.187, THETAMIN 0.024, THETAMAX 0.058, IRCUT 0.001 as the command
// file stores them, unweighted QUORX4, initialized once.
void initialize_once() {
  static bool done = false;
  if (done) return;
  done = true;
  quorix::host_inputs(quorix::testing::host_settings(), false, xpar, npar);
  quorix::glimit(quorix::host_store_capacity);
  quorix::quorix(-1, xpar, npar);
}

void generate(benchmark::State& state) {
  initialize_once();
  for (auto _ : state) {
    quorix::quorix(0, xpar, npar);
    quorix::quorix(1, result, result_counts);
    benchmark::DoNotOptimize(result[9]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generate);

// The same event (one with photons) written again and again; the file is
// /dev/null, so the time is the writer's, not the disk's.
void write_hepmc(benchmark::State& state) {
  initialize_once();
  do quorix::quorix(0, xpar, npar);
  while (MOMSET.NPHO == 0);
  quorix::quorix(1, result, result_counts);
  quorix::tools::hepmc_output output;
  if (!output.open("/dev/null")) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  quorix::tools::run_description run;
  run.generator_version = "4.04";
  output.begin(run);
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    output.write_event(n, 1.0, result[9], result[9] * result[10], n, 3 * n);
  }
  output.close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(write_hepmc);

}  // namespace
