// Speed of the LaTeX writer: one figure of a 100-bin histogram as a step
// outline with error bars, as markers and as a smooth line, and one table of
// two such histograms, each written as a whole document (preamble, figure,
// end) to a file that the next iteration writes anew.
#include "latex/latex.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/heap_count.h"
#include "hist/hist.h"

namespace {

constexpr int32_t unit = 30;
constexpr int32_t bins = 100;

void book_once() {
  static bool done = false;
  if (done) return;
  done = true;
  quorix::glimit(50000);
  for (int32_t id : {1, 2}) {
    quorix::gbook1(id, "falling spectrum$", bins, 0.0, 1.0);
    quorix::gidopt(id, "ERRO");
    for (int32_t k = 0; k < bins; ++k) quorix::gf1(id, (k + 0.5) / bins, 1000.0 / (k + id));
  }
}

template <char chmark>
void BM_gplot(benchmark::State& state) {
  book_once();
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    quorix::gplint(1);
    quorix::gplcap(unit);
    quorix::gplot(1, ' ', chmark);
    quorix::gplend();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["heap_allocations_per_plot"] = benchmark::Counter(
      static_cast<double>(heap_allocations.load() - allocations_before) / state.iterations());
}
BENCHMARK(BM_gplot<' '>)->Name("BM_gplot_outline");
BENCHMARK(BM_gplot<'*'>)->Name("BM_gplot_markers");
BENCHMARK(BM_gplot<'C'>)->Name("BM_gplot_smooth_line");

void BM_gpltab(benchmark::State& state) {
  book_once();
  const std::string titles = "x               first           second          ";
  const std::string layouts = "F8.4    F10.1   F8.1    ";
  const quorix::table_texts texts{titles.c_str(), 16, layouts.c_str(), 8};
  const int32_t ids[2] = {1, 2};
  for (auto _ : state) {
    quorix::gplint(1);
    quorix::gplcap(unit);
    quorix::gpltab(2, ids, texts, 1, 1, 0);
    quorix::gplend();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_gpltab);

}  // namespace
