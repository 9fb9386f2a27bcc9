// Speed of the per-event fills of the distributions: forty histograms of
// 51 bins filled in turn for one event, as a selection fills them, with x
// inside, below and above the range.  The counter "heap_allocations"
// counts heap allocations made inside the timed loop (expected 0).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/heap_count.h"
#include "tools/distributions.h"

namespace {

void BM_histogram_fills(benchmark::State& state) {
  constexpr int count = 40;
  std::vector<quorix::tools::histogram> histograms;
  for (int k = 0; k < count; ++k)
    histograms.emplace_back("h" + std::to_string(k), "x", quorix::tools::binning{51, 0, 1.02});
  double x = 0.0;
  const long before = heap_allocations;
  for (auto _ : state) {
    x += 0.37;
    if (x > 1.2) x -= 1.3;
    for (int k = 0; k < count; ++k) histograms[k].fill(x, 1.5);
    benchmark::DoNotOptimize(histograms.data());
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(count * state.iterations());
}
BENCHMARK(BM_histogram_fills);

}  // namespace
