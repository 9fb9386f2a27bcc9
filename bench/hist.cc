// Speed of the per-event operations of the histogram store: gf1 on
// histograms found by the lookup's prediction, and the weight monitor's
// per-event mode.  The counter "heap_allocations" counts heap allocations made
// inside the timed loop (expected 0).
#include <benchmark/benchmark.h>

#include "bench/heap_count.h"
#include "hist/hist.h"

namespace {

// Three histograms filled in turn, as a generator fills them per event.
void BM_gf1_predicted(benchmark::State& state) {
  quorix::glimit(50000);
  quorix::gflush();
  for (int id = 1; id <= 3; ++id) quorix::gbook1(id, "bench$", 100, 0.0, 1.0);
  double x = 0.0;
  const long before = heap_allocations;
  for (auto _ : state) {
    x += 0.37;
    if (x > 1.2) x -= 1.3;
    quorix::gf1(1, x, 1.0);
    quorix::gf1(2, x, 0.5);
    quorix::gf1(3, x, 2.0);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(3 * state.iterations());
}
BENCHMARK(BM_gf1_predicted);

void BM_gmonit_record(benchmark::State& state) {
  quorix::glimit(50000);
  quorix::gflush();
  double wt = 0, wtmax = 1, rn = 1;
  for (int id = 1; id <= 2; ++id) quorix::gmonit(-1, id, wt, wtmax, rn);
  double w = 0.0;
  wtmax = 3.0;
  rn = 0.5;
  const long before = heap_allocations;
  for (auto _ : state) {
    w += 0.61;
    if (w > 3.5) w -= 3.7;
    double w1 = w, w2 = 0.5 * w;
    quorix::gmonit(0, 1, w1, wtmax, rn);
    quorix::gmonit(0, 2, w2, wtmax, rn);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_gmonit_record);

}  // namespace
