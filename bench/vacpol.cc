// Calls per second of the vacuum polarization with the energy-interval
// hadronic fit (KeyPia = 2), the host's choice, at typical transfers.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "vacpol/vacpol.h"

namespace {

// Spacelike transfers of small-angle Bhabha scattering (GeV**2), and
// timelike s around the Z peak; none of them is in (0, 100), so no warning.
constexpr double spacelike[8] = {-1.0, -2.5, -4.7, -9.3, -17.0, -33.0, -61.0, -100.0};
// clang-format off
constexpr double near_z[8] = {8100.0, 8200.0, 8280.0, 8315.0,
                              8320.0, 8350.0, 8400.0, 8500.0};
// clang-format on

void run_vacpol(benchmark::State& state, const double (&values)[8]) {
  const double sinw2 = 0.2319;
  double repi_out = 0.0, drepi_out = 0.0;
  std::size_t n = 0;
  for (auto _ : state) {
    quorix::vacpol(2, values[n & 7], sinw2, repi_out, drepi_out);
    benchmark::DoNotOptimize(repi_out);
    benchmark::DoNotOptimize(drepi_out);
    ++n;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_vacpol_keypia2_spacelike(benchmark::State& state) { run_vacpol(state, spacelike); }
void BM_vacpol_keypia2_near_z(benchmark::State& state) { run_vacpol(state, near_z); }

BENCHMARK(BM_vacpol_keypia2_spacelike);
BENCHMARK(BM_vacpol_keypia2_near_z);

}  // namespace
