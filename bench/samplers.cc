// Speed of the adaptive samplers (draws and grid building), of the search in
// their cumulative tables (the guide table used against a scan from the left
// and a bisection), of the random numbers a draw needs,
// of the power mappings and of the stand-alone weight monitor.  The counter
// "heap_allocations" counts heap allocations inside the timed loop
// (expected 0).  Grid building prints one line on unit 6 per build; those
// lines go to /dev/null while the loop runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "bench/heap_count.h"
#include "io/io.h"
#include "numeric/guide_table.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"

namespace {

double cheap1(const double* x) { return 1 + *x * *x; }
double cheap2(const double* x, const double* y) { return 1 + *x * *y; }

// Sends standard output to /dev/null for the lifetime of the object.
class quiet_stdout {
 public:
  quiet_stdout() {
    quorix::io::flush();
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~quiet_stdout() {
    quorix::io::flush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

void start_random() {
  RANPAR.KeyRnd = 1;  // marran, as the generators use it
  double r;
  quorix::varran(&r, 1);  // its initialization line comes before the timing
}

void BM_vesk1w_draw(benchmark::State& state) {
  start_random();
  double x, fn, wt;
  quorix::vesk1w(-1, cheap1, x, fn, wt);
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::vesk1w(0, cheap1, x, fn, wt);
    benchmark::DoNotOptimize(wt);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_vesk1w_draw);

void BM_vesk2w_draw(benchmark::State& state) {
  start_random();
  double x, y, wt;
  {
    quiet_stdout quiet;
    quorix::vesk2w(-1, cheap2, x, y, wt);
  }
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::vesk2w(0, cheap2, x, y, wt);
    benchmark::DoNotOptimize(wt);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_vesk2w_draw);

void BM_vesk1w_build(benchmark::State& state) {
  double x, fn, wt;
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::vesk1w(-1, cheap1, x, fn, wt);
    benchmark::DoNotOptimize(wt);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_vesk1w_build)->Unit(benchmark::kMicrosecond);

void BM_vinskw_build(benchmark::State& state) {
  quiet_stdout quiet;
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::vinskw(cheap2);
    benchmark::DoNotOptimize(VESW2.ZSUM);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_vinskw_build)->Unit(benchmark::kMicrosecond);

// The same grid halved in position order through divskw, each halving moving
// the cells behind it: what vinskw's tree saves.
void BM_position_ordered_build(benchmark::State& state) {
  for (auto _ : state) {
    VESW2.NCELL = 1;
    VESW2.XLOW[0] = VESW2.YLOW[0] = 0;
    VESW2.XSIDE[0] = VESW2.YSIDE[0] = 1;
    VESW2.LEVEL[0] = 1;
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k) {
        const double x = i, y = k;
        VESW2.WCORN[k][i][0] = cheap2(&x, &y);
      }
    VESW2.ZCUM[0] = (VESW2.WCORN[0][0][0] + VESW2.WCORN[1][0][0] + VESW2.WCORN[0][1][0] +
                     VESW2.WCORN[1][1][0]) /
                    4;
    int j = 1;
    for (int step = 0; step < 999; ++step) {
      if (VESW2.NCELL <= 63) {
        quorix::divskw(j, cheap2);
        j += 2;
        if (j > VESW2.NCELL) j = 1;
      } else {
        int largest = 1;
        for (int c = 2; c <= VESW2.NCELL; ++c)
          if (VESW2.ZCUM[c - 1] > VESW2.ZCUM[largest - 1]) largest = c;
        quorix::divskw(largest, cheap2);
      }
    }
    benchmark::DoNotOptimize(VESW2.ZCUM[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_position_ordered_build)->Unit(benchmark::kMicrosecond);

// ---- the search alone, on the finished two-dimensional table (1000 cells)
// and one-dimensional table (257 intervals), for 4096 uniform numbers.
std::array<double, 4096> uniform_numbers() {
  start_random();
  std::array<double, 4096> r{};
  for (size_t i = 0; i < r.size(); i += 1000)
    quorix::varran(&r[i], std::min<int>(1000, r.size() - i));
  return r;
}

enum class method { scan, bisection, guide };

// Bucket counts as the samplers use them: 1024 for 257 intervals, 2048 for
// 1000 cells.
template <method how, int32_t buckets>
void search(benchmark::State& state, const double* table, int n) {
  const auto numbers = uniform_numbers();
  static quorix::guide_table<buckets> guide;
  guide.build(table, n);
  for (auto _ : state) {
    long total = 0;
    for (double r : numbers) {
      int j;
      if constexpr (how == method::bisection) {
        j = static_cast<int>(std::upper_bound(table, table + n, r) - table);
      } else if constexpr (how == method::guide) {
        j = guide.first_above(r, table, n);
      } else {
        j = 0;
        while (!(table[j] > r)) ++j;
      }
      total += j;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * numbers.size());
}

template <method how>
void BM_search_1000_cells(benchmark::State& state) {
  {
    quiet_stdout quiet;
    quorix::vinskw(cheap2);
  }
  search<how, 2048>(state, VESW2.ZCUM, VESW2.NCELL);
}
BENCHMARK(BM_search_1000_cells<method::scan>)->Name("BM_search_1000_cells_scan");
BENCHMARK(BM_search_1000_cells<method::bisection>)->Name("BM_search_1000_cells_bisection");
BENCHMARK(BM_search_1000_cells<method::guide>)->Name("BM_search_1000_cells_guide");

template <method how>
void BM_search_257_intervals(benchmark::State& state) {
  double x, fn, wt;
  quorix::vesk1w(-1, cheap1, x, fn, wt);
  search<how, 1024>(state, CESK1W.ZCUM, CESK1W.NINTV);
}
BENCHMARK(BM_search_257_intervals<method::scan>)->Name("BM_search_257_intervals_scan");
BENCHMARK(BM_search_257_intervals<method::bisection>)->Name("BM_search_257_intervals_bisection");
BENCHMARK(BM_search_257_intervals<method::guide>)->Name("BM_search_257_intervals_guide");

// The floor under a draw: one and three uniform numbers.
void BM_varran_one(benchmark::State& state) {
  start_random();
  double r;
  for (auto _ : state) {
    quorix::varran(&r, 1);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_varran_one);

void BM_varran_three(benchmark::State& state) {
  start_random();
  double r[3];
  for (auto _ : state) {
    quorix::varran(r, 3);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_varran_three);

void BM_chbin3(benchmark::State& state) {
  double r = 0.01, x, xprim, djac;
  for (auto _ : state) {
    r += 0.0137;
    if (r >= 1) r -= 0.999;
    quorix::chbin3(r, 0.11, 1.0, x, xprim, djac);
    benchmark::DoNotOptimize(djac);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_chbin3);

void BM_wmonit_record(benchmark::State& state) {
  double wt = 0, wtmax = 2, rn = 0.5;
  quorix::wmonit(-1, 1, wt, wtmax, rn);
  double w = 0;
  const long before = heap_allocations;
  for (auto _ : state) {
    w += 0.61;
    if (w > 2.5) w -= 2.7;
    double weight = w;
    quorix::wmonit(0, 1, weight, wtmax, rn);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_wmonit_record);

}  // namespace
