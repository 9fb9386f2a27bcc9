// Calls per second of the model weight on built events with 0 to 3 photons:
// the host's KeyRad 1022 (second order with Z and vacuum polarization) and
// the first-order family (KeyRad 1012), with a count of heap allocations.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/heap_count.h"
#include "matrix/matrix.h"
#include "tests/matrix/events.h"

namespace {

using namespace quorix::matrix_events;

void run_model(benchmark::State& state, int32_t key_rad) {
  set_parameters(key_rad, 92.3);
  if (!build_event(typical_event(static_cast<int>(state.range(0))))) {
    state.SkipWithError("event not built");
    return;
  }
  double wt = 0.0;
  quorix::model(1, wt);  // first calls: repi's one-time check
  const int64_t before = heap_allocations.load();
  for (auto _ : state) {
    quorix::model(1, wt);
    benchmark::DoNotOptimize(wt);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations.load() - before);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_model_keyrad1022(benchmark::State& state) { run_model(state, 1022); }
void BM_model_keyrad1012(benchmark::State& state) { run_model(state, 1012); }

BENCHMARK(BM_model_keyrad1022)->DenseRange(0, 3);
BENCHMARK(BM_model_keyrad1012)->DenseRange(0, 3);

}  // namespace
