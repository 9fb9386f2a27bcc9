// The multiphoton generator against its floor: the time per attempt of real
// events (unweighted; weighted with the whole weight vector and with the main
// weights only) beside the same attempts' mathematical calls alone - every
// log, exp, sin, cos, sincos, atan, acos, pow, powf, logf, expf and
// dilogarithm that the attempts made (the dilogarithms one by one or side by
// side, as the attempts evaluate them), with the arguments they made them
// with, replayed in a loop.
// The counter real_over_floor is the distance to the floor.  The calls are
// captured by the linker's --wrap of those symbols (bench/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"

namespace {

enum call_kind : unsigned char {
  k_log,
  k_exp,
  k_sin,
  k_cos,
  k_sincos,
  k_atan,
  k_acos,
  k_pow,
  k_powf,
  k_logf,
  k_expf,
  k_dilog,
  k_dilog_ahead,        // groups of four dilogarithms evaluated side by side
  k_dilog_side_by_side  // any number side by side
};
struct call {
  call_kind kind;
  double x, y;
  int32_t first = 0, count = 0;  // the arguments of the dilogarithms side by side
};
bool recording = false;
std::vector<call> calls;
std::vector<double> dilog_arguments;
void note(call_kind kind, double x, double y = 0) {
  if (recording) calls.push_back({kind, x, y});
}
void note_dilogs(call_kind kind, const double* x, int count) {
  if (!recording) return;
  calls.push_back({kind, 0, 0, static_cast<int32_t>(dilog_arguments.size()), count});
  dilog_arguments.insert(dilog_arguments.end(), x, x + count);
}

}  // namespace

extern "C" {
double __real_log(double);
double __real_exp(double);
double __real_sin(double);
double __real_cos(double);
void __real_sincos(double, double*, double*);
double __real_atan(double);
double __real_acos(double);
double __real_pow(double, double);
float __real_powf(float, float);
float __real_logf(float);
float __real_expf(float);
double __real__ZN6quorix6dilogyEd(double);
void __real__ZN6quorix12dilogy_aheadEPA4_KdPA4_di(const double (*)[4], double (*)[4], int);
void __real__ZN6quorix19dilogy_side_by_sideEPKdPdi(const double*, double*, int);
double __wrap_log(double x) {
  note(k_log, x);
  return __real_log(x);
}
double __wrap_exp(double x) {
  note(k_exp, x);
  return __real_exp(x);
}
double __wrap_sin(double x) {
  note(k_sin, x);
  return __real_sin(x);
}
double __wrap_cos(double x) {
  note(k_cos, x);
  return __real_cos(x);
}
void __wrap_sincos(double x, double* s, double* c) {
  note(k_sincos, x);
  __real_sincos(x, s, c);
}
double __wrap_atan(double x) {
  note(k_atan, x);
  return __real_atan(x);
}
double __wrap_acos(double x) {
  note(k_acos, x);
  return __real_acos(x);
}
double __wrap_pow(double x, double y) {
  note(k_pow, x, y);
  return __real_pow(x, y);
}
float __wrap_powf(float x, float y) {
  note(k_powf, x, y);
  return __real_powf(x, y);
}
float __wrap_logf(float x) {
  note(k_logf, x);
  return __real_logf(x);
}
float __wrap_expf(float x) {
  note(k_expf, x);
  return __real_expf(x);
}
double __wrap__ZN6quorix6dilogyEd(double x) {
  note(k_dilog, x);
  return __real__ZN6quorix6dilogyEd(x);
}
void __wrap__ZN6quorix12dilogy_aheadEPA4_KdPA4_di(const double (*x)[4], double (*li2)[4],
                                                  int groups) {
  if (groups >= 1 && groups <= 3) note_dilogs(k_dilog_ahead, x[0], 4 * groups);
  __real__ZN6quorix12dilogy_aheadEPA4_KdPA4_di(x, li2, groups);
}
void __wrap__ZN6quorix19dilogy_side_by_sideEPKdPdi(const double* x, double* li2, int n) {
  if (n > 0) note_dilogs(k_dilog_side_by_side, x, n);
  __real__ZN6quorix19dilogy_side_by_sideEPKdPdi(x, li2, n);
}
}

namespace {

double xpar[100];
int32_t npar[100];

void start(int32_t key_opt, bool whole) {
  quorix::host_inputs(quorix::testing::host_settings(), false, xpar, npar);
  npar[0] = key_opt;
  quorix::glimit(quorix::host_store_capacity);
  INOUT.NOUT = 16;
  quorix::quorx4_weight_vector(whole);
  quorix::quorx4(-1, xpar, npar);
  quorix::quorx4(0, xpar, npar);  // the random generator prints its start here
  std::fflush(stdout);
}

// The captured calls replayed once; returns a sum so none is dropped.
double replay() {
  double sum = 0, s, c;
  for (const call& k : calls) {
    switch (k.kind) {
      case k_log:
        sum += __real_log(k.x);
        break;
      case k_exp:
        sum += __real_exp(k.x);
        break;
      case k_sin:
        sum += __real_sin(k.x);
        break;
      case k_cos:
        sum += __real_cos(k.x);
        break;
      case k_sincos:
        __real_sincos(k.x, &s, &c);
        sum += s + c;
        break;
      case k_atan:
        sum += __real_atan(k.x);
        break;
      case k_acos:
        sum += __real_acos(k.x);
        break;
      case k_pow:
        sum += __real_pow(k.x, k.y);
        break;
      case k_powf:
        sum += __real_powf(static_cast<float>(k.x), static_cast<float>(k.y));
        break;
      case k_logf:
        sum += __real_logf(static_cast<float>(k.x));
        break;
      case k_expf:
        sum += __real_expf(static_cast<float>(k.x));
        break;
      case k_dilog:
        sum += __real__ZN6quorix6dilogyEd(k.x);
        break;
      case k_dilog_ahead: {
        double li2[3][4];
        __real__ZN6quorix12dilogy_aheadEPA4_KdPA4_di(
            reinterpret_cast<const double(*)[4]>(dilog_arguments.data() + k.first), li2,
            k.count / 4);
        sum += li2[0][0];
        break;
      }
      case k_dilog_side_by_side: {
        double li2[12];
        __real__ZN6quorix19dilogy_side_by_sideEPKdPdi(dilog_arguments.data() + k.first, li2,
                                                      std::min(k.count, 12));
        sum += li2[0];
        break;
      }
    }
  }
  return sum;
}

// Real attempts timed over the benchmark's iterations (events), then the
// calls of 2000 further events captured and replayed as often as it takes.
void real_and_floor(benchmark::State& state, int32_t key_opt, bool whole) {
  static int32_t started = -1;  // the settings the generator runs with
  if (started != 2 * key_opt + whole) {
    started = 2 * key_opt + whole;
    start(key_opt, whole);
  }
  const auto& q = quorix::quorx4_state();
  int64_t attempts = 0;
  double real_seconds = 0;
  for (auto _ : state) {
    const int64_t before = q.ievent;
    const auto t0 = std::chrono::steady_clock::now();
    quorix::quorx4(0, xpar, npar);
    real_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    attempts += q.ievent - before;
  }
  calls.clear();
  dilog_arguments.clear();
  const int64_t captured_before = q.ievent;
  recording = true;
  for (int n = 0; n < 2000; ++n) quorix::quorx4(0, xpar, npar);
  recording = false;
  const double captured_attempts = static_cast<double>(q.ievent - captured_before);
  int repeats = 0;
  const auto t0 = std::chrono::steady_clock::now();
  double floor_seconds = 0;
  do {
    benchmark::DoNotOptimize(replay());
    ++repeats;
    floor_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } while (floor_seconds < 0.2);
  const double real_per_attempt = real_seconds / static_cast<double>(attempts);
  const double floor_per_attempt = floor_seconds / (repeats * captured_attempts);
  state.SetItemsProcessed(state.iterations());
  state.counters["real_ns_per_attempt"] = real_per_attempt * 1e9;
  state.counters["floor_ns_per_attempt"] = floor_per_attempt * 1e9;
  state.counters["real_over_floor"] = real_per_attempt / floor_per_attempt;
  state.counters["calls_per_attempt"] = static_cast<double>(calls.size()) / captured_attempts;
}

void BM_floor_unweighted(benchmark::State& state) { real_and_floor(state, 3001, true); }
void BM_floor_weighted_whole_vector(benchmark::State& state) { real_and_floor(state, 3011, true); }
void BM_floor_weighted_main_weights(benchmark::State& state) { real_and_floor(state, 3011, false); }
BENCHMARK(BM_floor_unweighted);
BENCHMARK(BM_floor_weighted_whole_vector);
BENCHMARK(BM_floor_weighted_main_weights);

}  // namespace
