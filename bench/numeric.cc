// Speed of the special functions and of gausjd on a smooth integrand.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "numeric/numeric.h"

namespace {

// Arguments spread over the five branches of the dilogarithm.
// clang-format off
constexpr std::array<double, 16> dilog_arguments = {
    -50.0, -3.5, -1.2, -0.9, -0.4, 0.0, 0.2, 0.45,
    0.6,   0.8,  0.99, 1.3,  1.9,  2.5, 7.0, 120.0};
// clang-format on

void BM_dilogy(benchmark::State& state) {
  for (auto _ : state) {
    for (double x : dilog_arguments) benchmark::DoNotOptimize(quorix::dilogy(x));
  }
  state.SetItemsProcessed(state.iterations() * dilog_arguments.size());
}
BENCHMARK(BM_dilogy);

constexpr std::array<double, 8> gamma_arguments = {0.3, 1.7, 4.5, 12.25, 25.5, -0.5, -3.3, 40.1};

void BM_dpgamm(benchmark::State& state) {
  for (auto _ : state) {
    for (double x : gamma_arguments) benchmark::DoNotOptimize(quorix::dpgamm(x));
  }
  state.SetItemsProcessed(state.iterations() * gamma_arguments.size());
}
BENCHMARK(BM_dpgamm);

double smooth(const double* x) { return std::exp(-*x) / (1 + *x * *x); }

// One gausjd of a smooth integrand to a relative 1e-10 (two iterations).
void BM_gausjd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorix::gausjd(smooth, 0.0, 2.0, -1e-10));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_gausjd);

}  // namespace
