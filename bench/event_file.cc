// Writing weighted event files beside the generator: the generating thread's
// CPU per event (the benchmark's CPU column: the thread that runs the loop)
// without a file and with a plain, gzip or zstd file at each level, with the
// file's bytes per event and the writer thread's CPU per event as counters.
// Weighted QUORX4 at the program's default settings; the file is written
// under /tmp and removed.  Run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true for alternating medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "hist/hist.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"
#include "tools/event_sink.h"
#include "tools/hepmc_output.h"

namespace {

using quorix::tools::event_compression;

double xpar[100];
int32_t npar[100];
double result[100];
int32_t result_counts[100];

void initialize_once() {
  static bool done = false;
  if (done) return;
  done = true;
  quorix::host_inputs(quorix::testing::host_settings(), true, xpar, npar);
  quorix::glimit(quorix::host_store_capacity);
  quorix::quorix(-1, xpar, npar);
}

// The run without a file: the dispatcher's events alone.
void weighted_events(benchmark::State& state) {
  initialize_once();
  for (auto _ : state) {
    quorix::quorix(0, xpar, npar);
    benchmark::DoNotOptimize(WGTALL.WTMAIN);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(weighted_events);

// The run with a file, as the program's event-file consumer does it: each
// event of non-zero weight with the running cross-section handed to the
// writer.  Arguments: compression (0 plain, 1 gzip, 2 zstd),
// level, libzstd worker threads.
void weighted_events_to_file(benchmark::State& state) {
  initialize_once();
  const auto compression = static_cast<event_compression>(state.range(0));
  const std::string path = "/tmp/quorix_bench_" + std::to_string(::getpid()) + ".hepmc";
  quorix::tools::hepmc_output output;
  if (!output.open(path, compression, static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(2)))) {
    state.SkipWithError("cannot open the file under /tmp");
    return;
  }
  quorix::tools::run_description run;
  run.generator_version = "bench";
  output.begin(run);
  int64_t n = 0, accepted = 0;
  for (auto _ : state) {
    ++n;
    quorix::quorix(0, xpar, npar);
    const double weight = WGTALL.WTMAIN;
    if (weight == 0) continue;
    ++accepted;
    quorix::quorix_results(result, result_counts);
    output.write_event(n, weight, result[9], result[9] * result[10], accepted, n);
  }
  output.close();
  const double events = static_cast<double>(state.iterations());
  state.counters["bytes_per_event"] =
      static_cast<double>(std::filesystem::file_size(path)) / events;
  state.counters["writer_us_per_event"] = 1e6 * output.writer_cpu_seconds() / events;
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(weighted_events_to_file)
    ->ArgNames({"compression", "level", "workers"})
    ->Args({0, 0, 0})
    ->ArgsProduct({{1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0}})
    ->Args({2, 1, 1})
    ->Args({2, 3, 2});

}  // namespace
