// Speed of the uniform-number source: varran filling a batch of 1000 numbers
// from each of the three generators, varran and marran in calls of 2 numbers
// as the generators mostly draw them, and the Lorentz operations of the
// event kinematics (numbers or calls per second).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "random/random.h"
#include "records/records.h"

namespace {

constexpr int32_t batch = 1000;

// The first call initializes the generator and prints its line; keep it out
// of the timing.
void fill_batches(benchmark::State& state, int32_t key_rnd) {
  RANPAR.KeyRnd = key_rnd;
  std::array<double, batch> numbers{};
  quorix::varran(numbers.data(), batch);
  std::fflush(stdout);
  for (auto _ : state) {
    quorix::varran(numbers.data(), batch);
    benchmark::DoNotOptimize(numbers.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void BM_varran_marran(benchmark::State& state) { fill_batches(state, 1); }
void BM_varran_ecuran(benchmark::State& state) { fill_batches(state, 2); }
void BM_varran_carran(benchmark::State& state) { fill_batches(state, 3); }
BENCHMARK(BM_varran_marran);
BENCHMARK(BM_varran_ecuran);
BENCHMARK(BM_varran_carran);

void BM_marran_batch(benchmark::State& state) {
  std::array<float, batch> numbers{};
  quorix::marran(numbers.data(), batch);
  std::fflush(stdout);
  for (auto _ : state) {
    quorix::marran(numbers.data(), batch);
    benchmark::DoNotOptimize(numbers.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_marran_batch);

// Calls of 2 numbers, 500 to an iteration.
constexpr int32_t pair_calls = 500;

void BM_varran_marran_pairs(benchmark::State& state) {
  RANPAR.KeyRnd = 1;
  std::array<double, 2> numbers{};
  quorix::varran(numbers.data(), 2);
  std::fflush(stdout);
  for (auto _ : state) {
    for (int32_t call = 0; call < pair_calls; ++call) {
      quorix::varran(numbers.data(), 2);
      benchmark::DoNotOptimize(numbers.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * pair_calls * 2);
}
BENCHMARK(BM_varran_marran_pairs);

void BM_marran_pairs(benchmark::State& state) {
  std::array<float, 2> numbers{};
  quorix::marran(numbers.data(), 2);
  std::fflush(stdout);
  for (auto _ : state) {
    for (int32_t call = 0; call < pair_calls; ++call) {
      quorix::marran(numbers.data(), 2);
      benchmark::DoNotOptimize(numbers.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * pair_calls * 2);
}
BENCHMARK(BM_marran_pairs);

void BM_bostd3_in_place(benchmark::State& state) {
  double p[4] = {0.3, -0.2, 12.5, 13.0};
  const double exe = 1.0001;
  for (auto _ : state) {
    quorix::bostd3(exe, p, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_bostd3_in_place);

void BM_bostdq_round_trip(benchmark::State& state) {
  const double qq[4] = {1.0, 2.0, 3.0, 10.0};
  double p[4] = {0.3, -0.2, 1.5, 4.0};
  for (auto _ : state) {
    quorix::bostdq(1, qq, p, p);
    quorix::bostdq(-1, qq, p, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_bostdq_round_trip);

void BM_rotod3_in_place(benchmark::State& state) {
  double p[4] = {0.3, -0.2, 12.5, 13.0};
  double phi = 0.7;
  for (auto _ : state) {
    quorix::rotod3(phi, p, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_rotod3_in_place);

}  // namespace
