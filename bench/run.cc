// Speed of the run control's per-event path: HEPEVT from MOMSET for events
// without photons and with the most photons, nextevent around the
// dispatcher, and whole unweighted events with the host's settings.  The counter "allocations" counts
// operator new calls inside the timed loop (expected 0 for the event path).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "run/run.h"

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

void fill_photons(int32_t n) {
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 4; ++k) quorix::pho(MOMSET.PHO, i, k) = 0.001 * i + k;
  MOMSET.NPHO = n;
}

void BM_qxepc(benchmark::State& state) {
  fill_photons(static_cast<int32_t>(state.range(0)));
  const long before = allocations;
  for (auto _ : state) {
    quorix::qxepc();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["allocations"] = static_cast<double>(allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_qxepc)->Arg(0)->Arg(100);

// Without a command file the dispatcher has no generator: this is the cost
// that run control adds around the generator (cleaning, counting, HEPEVT).
void BM_nextevent_around_generator(benchmark::State& state) {
  EVENTCONTROL.EVENTSTOPRINT = 0;
  const long before = allocations;
  for (auto _ : state) {
    quorix::nextevent();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["allocations"] = static_cast<double>(allocations - before);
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
  const long before = allocations;
  for (auto _ : state) {
    quorix::nextevent();
    benchmark::DoNotOptimize(HEPEVT.NHEP);
  }
  state.counters["allocations"] = static_cast<double>(allocations - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_nextevent_host);

}  // namespace
