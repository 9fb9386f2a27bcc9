// What a quorix run does with each event, one consumer each: the dump of
// the first events on standard output, the selections with the check of the
// generated range's edges, the HepMC3 event file with the running
// cross-section, and the progress line on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "tools/event_loop.h"
#include "tools/generation_range.h"
#include "tools/beams.h"
#include "tools/hepmc_output.h"
#include "tools/luminometer.h"
#include "tools/selection.h"

namespace quorix::tools {

// The first `count` events on unit 6, as run control dumps them.
class event_dump : public event_consumer {
 public:
  explicit event_dump(int64_t count) : count_(count) {}
  void event(int64_t n, double weight) override;

 private:
  int64_t count_;
};

// Each event taken from the generator's centre-of-mass frame into the
// laboratory, in MOMSET itself, before any later consumer sees it.
class lab_transform : public event_consumer {
 public:
  explicit lab_transform(const lab_frame& frame) : frame_(frame) {}
  void event(int64_t n, double weight) override;

 private:
  const lab_frame& frame_;
};

// Every event into the selections, the kinds' and the named ones (with the
// alternative models' weights when the spread is on); those inside one feed
// the edge check.
class selection_consumer : public event_consumer {
 public:
  selection_consumer(event_selections& kinds, named_selections& named, bool spread,
                     generation_edge_check& edges)
      : kinds_(kinds), named_(named), spread_(spread), edges_(edges) {}
  void event(int64_t n, double weight) override;

 private:
  event_selections& kinds_;
  named_selections& named_;
  bool spread_;
  generation_edge_check& edges_;
};

// Every event into the event file, with the cross-section so far from the
// dispatcher's mode 1 (it prints nothing) and the counts HepMC3 means:
// events of non-zero weight and attempts.  A weighted attempt of weight 0
// is left out unless `rejected` keeps it; the weights of the others and the
// cross-section are the same either way.  The last event written carries
// the run's final cross-section.  `failed` is called with the reason when
// a write of the file fails, and does not return.
class event_file_consumer : public event_consumer {
 public:
  event_file_consumer(hepmc_output& file, generator g, bool rejected,
                      std::function<void(const std::string&)> failed)
      : file_(file), g_(g), rejected_(rejected), failed_(std::move(failed)) {}
  void event(int64_t n, double weight) override;
  void finish() override;

 private:
  hepmc_output& file_;
  generator g_;
  bool rejected_;
  std::function<void(const std::string&)> failed_;
  int64_t accepted_ = 0, last_ = 0;
  // Results of the final modes go to vectors of their own, so the input
  // vectors stay as they were given.
  double result_[100] = {};
  int32_t counts_[100] = {};
};

// Progress on standard error while it is a terminal: events, rate, time left.
class progress_line : public event_consumer {
 public:
  explicit progress_line(int64_t total);
  void event(int64_t n, double weight) override;
  // Clears the line so that the summary starts on a clean terminal.
  void finish() override;

 private:
  using clock = std::chrono::steady_clock;
  int64_t total_;
  bool shown_;
  bool written_ = false;
  clock::time_point start_, last_;
};

}  // namespace quorix::tools
