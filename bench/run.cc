// Speed of the run control's per-event path: HEPEVT from MOMSET for events
// without photons and with the most photons, nextevent around the
// dispatcher, and whole unweighted events with the host's settings.  The
// counter "heap_allocations" counts heap allocations inside the timed loop
// (expected 0 for the event path).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "bench/heap_count.h"
#include "run/run.h"

namespace {

void fill_photons(int32_t n) {
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 4; ++k) quorix::pho(MOMSET.PHO, i, k) = 0.001 * i + k;
  MOMSET.NPHO = n;
}

void BM_qxepc(benchmark::State& state) {
  fill_photons(static_cast<int32_t>(state.range(0)));
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::qxepc();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_qxepc)->Arg(0)->Arg(100);

// Without a command file the dispatcher has no generator: this is the cost
// that run control adds around the generator (cleaning, counting, HEPEVT).
void BM_nextevent_around_generator(benchmark::State& state) {
  EVENTCONTROL.EVENTSTOPRINT = 0;
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::nextevent();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_nextevent_around_generator);

// Unweighted multiphoton events as the host asks for them: quorix.cmd with
// the host's settings in a fresh directory (fort.16 lands there too).
void BM_nextevent_host(benchmark::State& state) {
  static bool started = false;
  if (!started) {
    started = true;
    char directory[] = "/tmp/quorix-bench-run-XXXXXX";
    if (::mkdtemp(directory) == nullptr || ::chdir(directory) != 0) std::abort();
    FILE* f = std::fopen("quorix.cmd", "w");
    if (f == nullptr) std::abort();
    std::fputs("ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n", f);
    std::fclose(f);
    quorix::initialize();
  }
  const long before = heap_allocations;
  for (auto _ : state) {
    quorix::nextevent();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["heap_allocations"] = static_cast<double>(heap_allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_nextevent_host);

}  // namespace
