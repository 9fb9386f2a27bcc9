// The consumers of a quorix run's events.
#include "tools/run_consumers.h"

#include <unistd.h>

#include <cstdio>

#include "records/records.h"
#include "run/run.h"

namespace quorix::tools {
namespace {

constexpr int32_t output_unit = 6;
constexpr double progress_interval = 0.5;  // seconds between progress lines

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

void event_dump::event(int64_t n, double) {
  if (n <= count_) dump_event(output_unit, true);
}

void lab_transform::event(int64_t, double) { frame_.to_lab(MOMSET); }

void selection_consumer::event(int64_t, double weight) {
  double models[spread_model_count];
  if (spread_) model_weights(models);
  const double* w = spread_ ? models : nullptr;
  bool inside = !kinds_.empty() && kinds_.add(MOMSET, weight, w);
  if (!named_.empty() && named_.add(MOMSET, weight, w)) inside = true;
  if (inside) edges_.add(weight);
}

void event_file_consumer::event(int64_t n, double weight) {
  last_ = n;
  if (weight != 0)
    ++accepted_;
  else if (!rejected_)
    return;
  // The running cross-section (nb) and relative error, without printing
  // (DORNAV's mode 1 would print its sampler's line every event) and without
  // the numbers of mode 1 the file does not carry.
  double xsec, relative_error;
  quorix_running_cross_section(xsec, relative_error);
  if (!file_.write_event(n, weight, xsec, xsec * relative_error, accepted_, attempts_of(g_, n)))
    failed_(file_.error());
}

// After the last attempt the running values are the run's.
void event_file_consumer::finish() {
  if (last_ == 0) return;
  quorix_results(result_, counts_);
  file_.set_final_cross_section(result_[9], result_[9] * result_[10], accepted_,
                                attempts_of(g_, last_));
}

progress_line::progress_line(int64_t total)
    : total_(total), shown_(isatty(STDERR_FILENO) != 0), start_(clock::now()), last_(start_) {}

void progress_line::event(int64_t done, double) {
  if (!shown_ || done % 256 != 0) return;
  const auto now = clock::now();
  if (seconds(now - last_) < progress_interval) return;
  last_ = now;
  const double rate = done / seconds(now - start_);
  std::fprintf(stderr, "\r quorix: %lld of %lld events, %.0f events/s, %.0f s left   ",
               static_cast<long long>(done), static_cast<long long>(total_), rate,
               (total_ - done) / rate);
  written_ = true;
}

void progress_line::finish() {
  if (written_) std::fprintf(stderr, "\r%78s\r", "");
}

}  // namespace quorix::tools
