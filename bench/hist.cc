// Speed of the per-event operations of the histogram store: gf1 on
// histograms found by the lookup's prediction, and the weight monitor's
// per-event mode.  The counter "allocations" counts operator new calls made
// inside the timed loop (expected 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "hist/hist.h"

namespace {
long allocations = 0;
}  // namespace

// Counting replacement of the global allocation functions; new and delete
// pair with malloc and free here, which GCC cannot see across the overrides.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Three histograms filled in turn, as a generator fills them per event.
void BM_gf1_predicted(benchmark::State& state) {
  quorix::glimit(50000);
  quorix::gflush();
  for (int id = 1; id <= 3; ++id) quorix::gbook1(id, "bench$", 100, 0.0, 1.0);
  double x = 0.0;
  const long before = allocations;
  for (auto _ : state) {
    x += 0.37;
    if (x > 1.2) x -= 1.3;
    quorix::gf1(1, x, 1.0);
    quorix::gf1(2, x, 0.5);
    quorix::gf1(3, x, 2.0);
  }
  state.counters["allocations"] = static_cast<double>(allocations - before);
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
  const long before = allocations;
  for (auto _ : state) {
    w += 0.61;
    if (w > 3.5) w -= 3.7;
    double w1 = w, w2 = 0.5 * w;
    quorix::gmonit(0, 1, w1, wtmax, rn);
    quorix::gmonit(0, 2, w2, wtmax, rn);
  }
  state.counters["allocations"] = static_cast<double>(allocations - before);
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_gmonit_record);

}  // namespace
