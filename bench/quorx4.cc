// Speed of the multiphoton generator at the host's settings (KeyOpt 3001,
// KeyRad 1022): accepted unweighted events per second of quorx4 mode 0 with
// the time per attempt, the share of each stage of an attempt, and the cost
// of one attempt built up stage by stage (emission; + kinematics; + form
// factors; + model weight), so that differences give the cost split.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/heap_count.h"
#include "hist/hist.h"
#include "matrix/matrix.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"

namespace {

constexpr double alpha_over_pi = 0.002322818772228026;

double xpar[100];
int32_t npar[100];

// The run control's vectors from ENERGY 91.187, THETAMIN 0.024, THETAMAX
// 0.058, IRCUT 0.001 (32-bit command-file values), then quorx4(-1) once.
void initialize_once() {
  static bool done = false;
  if (done) return;
  done = true;
  quorix::host_inputs(quorix::testing::host_settings(), false, xpar, npar);
  quorix::glimit(quorix::host_store_capacity);
  INOUT.NOUT = 16;
  quorix::quorx4(-1, xpar, npar);
  quorix::quorx4(0, xpar, npar);  // the random generator prints its start here
  std::fflush(stdout);
}

void BM_quorx4_unweighted(benchmark::State& state) {
  initialize_once();
  const auto& q = quorix::quorx4_state();
  const int64_t attempts_before = q.ievent;
  const int64_t events_before = q.nevgen;
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    quorix::quorx4(0, xpar, npar);
    benchmark::ClobberMemory();
  }
  const long allocations = heap_allocations.load() - allocations_before;
  state.SetItemsProcessed(state.iterations());
  state.counters["attempts_per_event"] = benchmark::Counter(
      static_cast<double>(q.ievent - attempts_before) / (q.nevgen - events_before));
  state.counters["heap_allocations"] = benchmark::Counter(static_cast<double>(allocations));
  // Seconds per attempt of the whole loop (shown as ns with its suffix).
  state.counters["time_per_attempt"] =
      benchmark::Counter(static_cast<double>(q.ievent - attempts_before),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_quorx4_unweighted);

// Where an attempt's time goes: the stages of the event loop of quorx4
// timed one by one (transfer and emission, kinematics, line weights with
// photon removal, form factors, model weight of an unweighted run), each as
// its share of the whole attempt; "rest" is the monitors, the histogram,
// the rejection and the clock readings.  Prints ns per attempt and the
// attempts per accepted event of the same settings.
void BM_attempt_stages(benchmark::State& state) {
  initialize_once();
  const auto& q = quorix::quorx4_state();
  const double amel = QXPAR2.AMEL;
  const double del = QXPAR1.DEL;
  using clock = std::chrono::steady_clock;
  constexpr int stages = 5;
  static constexpr const char* names[stages] = {"share_emission", "share_kinematics",
                                                "share_line_weights", "share_form_factors",
                                                "share_model"};
  double spent[stages] = {};
  auto add = [&spent](int k, clock::time_point& from) {
    const clock::time_point now = clock::now();
    spent[k] += std::chrono::duration<double, std::nano>(now - from).count();
    from = now;
  };
  const int64_t attempts_before = q.ievent;
  const int64_t events_before = q.nevgen;
  const clock::time_point start = clock::now();
  for (auto _ : state) {
    // One accepted event of the real loop, for the attempt count and the
    // total time ...
    quorix::quorx4(0, xpar, npar);
    // ... and one attempt of the same stages, timed stage by stage.
    clock::time_point t = clock::now();
    double r[2];
    quorix::varran(r, 2);
    TRANSR.TRAN = 1.0 / (r[0] / TRANSR.TRMIN + (1.0 - r[0]) / TRANSR.TRMAX);
    double amsp, amsq, wt3 = 0;
    quorix::mltibr(TRANSR.TRAN, q.trmx2, amel, del, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
    quorix::mltibr(TRANSR.TRAN, q.trmx2, amel, del, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
    add(0, t);
    if (WGTSUP.WTLP * WGTSUP.WTLQ == 0) continue;
    quorix::kino4(q.svar, TRANSR.TRAN, amel, amsp, amsq, wt3);
    add(1, t);
    if (wt3 == 0) continue;
    double wa1, wca1, wcb1, wa2, wca2, wcb2;
    quorix::piatek(QXPAR2.CMSENE, q.trmx2, amel, q.emin, del, MOMS1, MOMZ1, WGTSUP.WTRP, wa1, wca1,
                   wcb1);
    quorix::piatek(QXPAR2.CMSENE, q.trmx2, amel, q.emin, del, MOMS2, MOMZ2, WGTSUP.WTRQ, wa2, wca2,
                   wcb2);
    quorix::rempho(q.emin, MOMS1, MOMZ1);
    quorix::rempho(q.emin, MOMS2, MOMZ2);
    add(2, t);
    double yfs = 1;
    for (const quorix_moms* line : {&MOMS1, &MOMS2}) {
      const double delta = quorix::bcud(line->PIN, line->POUT, line->PHSUM) * del;
      const double big_l = std::log(line->TRANP / (amel * amel));
      yfs *= std::exp(alpha_over_pi *
                      (0.5 * big_l - 2.0 * (big_l - 1.0) * std::log(1.0 / delta) - 1.0));
    }
    benchmark::DoNotOptimize(wa1 * wa2 * wca1 * wca2 * wcb1 * wcb2 * yfs);
    add(3, t);
    double wtm;
    quorix::model_weight_only(1, wtm);
    benchmark::DoNotOptimize(wtm);
    add(4, t);
  }
  const double total = std::chrono::duration<double, std::nano>(clock::now() - start).count();
  const double attempts = static_cast<double>(q.ievent - attempts_before);
  // The timed attempts are one per iteration; the loop's attempts are
  // attempts_per_event per iteration.
  const double iterations = static_cast<double>(state.iterations());
  double staged = 0;
  for (double v : spent) staged += v;
  const double loop_time = total - staged;
  const double per_attempt = loop_time / attempts;
  state.counters["attempts_per_event"] =
      benchmark::Counter(attempts / static_cast<double>(q.nevgen - events_before));
  state.counters["ns_per_attempt"] = benchmark::Counter(per_attempt);
  double shown = 0;
  for (int k = 0; k < stages; ++k) {
    const double share = spent[k] / iterations / per_attempt;
    state.counters[names[k]] = benchmark::Counter(share);
    shown += share;
  }
  state.counters["share_rest"] = benchmark::Counter(1.0 - shown);
}
BENCHMARK(BM_attempt_stages);

// One attempt of the event loop up to a stage: 1 transfer and emission of both
// lines, 2 and the kinematics, 3 and the line weights with photon removal and
// form factors, 4 and the model weight.  Monitors and the histogram are left
// out; the full loop adds them.
template <int stages>
void BM_attempt(benchmark::State& state) {
  initialize_once();
  const auto& q = quorix::quorx4_state();
  const double amel = QXPAR2.AMEL;
  const double del = QXPAR1.DEL;
  long weighed = 0;
  for (auto _ : state) {
    double r[2];
    quorix::varran(r, 2);
    TRANSR.TRAN = 1.0 / (r[0] / TRANSR.TRMIN + (1.0 - r[0]) / TRANSR.TRMAX);
    double amsp, amsq, wt3 = 0;
    quorix::mltibr(TRANSR.TRAN, q.trmx2, amel, del, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
    quorix::mltibr(TRANSR.TRAN, q.trmx2, amel, del, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
    if constexpr (stages >= 2) {
      if (WGTSUP.WTLP * WGTSUP.WTLQ != 0) quorix::kino4(q.svar, TRANSR.TRAN, amel, amsp, amsq, wt3);
    }
    if constexpr (stages >= 3) {
      if (wt3 != 0) {
        double wa1, wca1, wcb1, wa2, wca2, wcb2;
        quorix::piatek(QXPAR2.CMSENE, q.trmx2, amel, q.emin, del, MOMS1, MOMZ1, WGTSUP.WTRP, wa1,
                       wca1, wcb1);
        quorix::piatek(QXPAR2.CMSENE, q.trmx2, amel, q.emin, del, MOMS2, MOMZ2, WGTSUP.WTRQ, wa2,
                       wca2, wcb2);
        quorix::rempho(q.emin, MOMS1, MOMZ1);
        quorix::rempho(q.emin, MOMS2, MOMZ2);
        double yfs = 1;
        for (const quorix_moms* line : {&MOMS1, &MOMS2}) {
          const double delta = quorix::bcud(line->PIN, line->POUT, line->PHSUM) * del;
          const double big_l = std::log(line->TRANP / (amel * amel));
          yfs *= std::exp(alpha_over_pi *
                          (0.5 * big_l - 2.0 * (big_l - 1.0) * std::log(1.0 / delta) - 1.0));
        }
        benchmark::DoNotOptimize(wa1 * wa2 * wca1 * wca2 * wcb1 * wcb2 * yfs);
        if constexpr (stages >= 4) {
          double wtm;
          quorix::model(1, wtm);
          benchmark::DoNotOptimize(wtm);
        }
        ++weighed;
      }
    }
    benchmark::DoNotOptimize(wt3);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  if (stages >= 3)
    state.counters["weighed_fraction"] =
        benchmark::Counter(static_cast<double>(weighed) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_attempt<1>)->Name("BM_attempt_emission");
BENCHMARK(BM_attempt<2>)->Name("BM_attempt_emission_kinematics");
BENCHMARK(BM_attempt<3>)->Name("BM_attempt_emission_kinematics_formfactors");
BENCHMARK(BM_attempt<4>)->Name("BM_attempt_emission_kinematics_formfactors_model");

}  // namespace
