// Speed of the store's text file for a full store (49714 of its 50000
// words, 106 histograms of 222 bins): writing it with grout and reading it
// back with grin (appending into an emptied store) or grin2 (merging).
#include <benchmark/benchmark.h>

#include "hist/hist.h"

namespace {

constexpr int32_t file_unit = 61;

void fill_store() {
  quorix::glimit(50000);
  quorix::gflush();
  for (int32_t id = 1; id <= 106; ++id) {
    quorix::gbook1(id, "bench$", 222, 0.0, 1.0);
    for (int i = 0; i < 300; ++i) quorix::gf1(id, (i * 0.37 + id) / 300.0, 1.0 / (1 + i));
  }
}

void write_file() {
  quorix::grfile(file_unit);
  quorix::grout();
  quorix::grend();
}

void BM_grout_full_store(benchmark::State& state) {
  fill_store();
  for (auto _ : state) write_file();
  state.counters["words"] = GIND.LENGTH;
}
BENCHMARK(BM_grout_full_store)->Unit(benchmark::kMillisecond);

void BM_grin_full_store(benchmark::State& state) {
  fill_store();
  write_file();
  for (auto _ : state) {
    quorix::gflush();
    quorix::grfile(file_unit);
    quorix::grin();
    quorix::grend();
  }
  state.counters["words"] = GIND.LENGTH;
}
BENCHMARK(BM_grin_full_store)->Unit(benchmark::kMillisecond);

void BM_grin2_full_store(benchmark::State& state) {
  fill_store();
  write_file();
  for (auto _ : state) {
    quorix::grfile(file_unit);
    quorix::grin2();
    quorix::grend();
  }
}
BENCHMARK(BM_grin2_full_store)->Unit(benchmark::kMillisecond);

}  // namespace
