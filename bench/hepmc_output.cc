// Writing HepMC3 event files against generating the events: events per
// second of the dispatcher at the quorix program's default settings (with the
// running cross-section the file records), and of the event writer alone.
#include "tools/hepmc_output.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

#include "hist/hist.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"
#include "tools/shortest_number.h"

namespace {

double xpar[100];
int32_t npar[100];
double result[100];
int32_t result_counts[100];

// ENERGY 91.187, THETAMIN 0.024, THETAMAX 0.058, IRCUT 0.001 as the command
// file stores them, unweighted QUORX4, initialized once.
void initialize_once() {
  static bool done = false;
  if (done) return;
  done = true;
  quorix::host_inputs(quorix::testing::host_settings(), false, xpar, npar);
  quorix::glimit(quorix::host_store_capacity);
  quorix::quorix(-1, xpar, npar);
}

void generate(benchmark::State& state) {
  initialize_once();
  for (auto _ : state) {
    quorix::quorix(0, xpar, npar);
    quorix::quorix(1, result, result_counts);
    benchmark::DoNotOptimize(result[9]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generate);

// The same event (one with photons) written again and again; the file is
// /dev/null.  The time is the generating thread's share (copying the event
// for the writer thread); the writer thread's text and writes are the
// counter writer_us_per_event.
void write_hepmc(benchmark::State& state) {
  initialize_once();
  do quorix::quorix(0, xpar, npar);
  while (MOMSET.NPHO == 0);
  quorix::quorix(1, result, result_counts);
  quorix::tools::hepmc_output output;
  if (!output.open("/dev/null")) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  quorix::tools::run_description run;
  run.generator_version = "4.04";
  output.begin(run);
  int64_t n = 0;
  for (auto _ : state) {
    ++n;
    output.write_event(n, 1.0, result[9], result[9] * result[10], n, 3 * n);
  }
  output.close();
  state.counters["writer_us_per_event"] = 1e6 * output.writer_cpu_seconds() / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(write_hepmc);

// The writer's numbers alone: momentum components of both signs, |p|
// log-uniform from 1e-16 to 1e3 GeV, as write_shortest writes them and as
// std::to_chars writes the same characters.
const std::vector<double>& momenta() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> v(4096);  // a power of two: the index wraps by a mask
    for (double& x : v) x = (random() & 1 ? 1 : -1) * std::pow(10.0, -16.0 + 19.0 * unit(random));
    return v;
  }();
  return values;
}

// One writer of a number's text over the momenta, the index wrapping by a
// mask.
template <typename Writer>
void number_text(benchmark::State& state, Writer write) {
  const std::vector<double>& values = momenta();
  char text[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(text, values[i++ & (values.size() - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void shortest_number(benchmark::State& state) {
  number_text(state, [](char* text, double x) { return quorix::tools::write_shortest(text, x); });
}
BENCHMARK(shortest_number);

void shortest_number_to_chars(benchmark::State& state) {
  number_text(state, [](char* text, double x) {
    return std::to_chars(text, text + 32, x, std::chars_format::scientific).ptr;
  });
}
BENCHMARK(shortest_number_to_chars);

// The cross-section's nine digits: the same momenta, as write_scientific8
// writes them and as std::to_chars with precision 8 writes the same
// characters.
void scientific8(benchmark::State& state) {
  number_text(state,
              [](char* text, double x) { return quorix::tools::write_scientific8(text, x); });
}
BENCHMARK(scientific8);

void scientific8_to_chars(benchmark::State& state) {
  number_text(state, [](char* text, double x) {
    return std::to_chars(text, text + 32, x, std::chars_format::scientific, 8).ptr;
  });
}
BENCHMARK(scientific8_to_chars);

}  // namespace
