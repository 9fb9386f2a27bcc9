// The event loop of a quorix run: the generator makes each event, and every
// consumer the run plan asked for (the event dump, the selections, the event
// file with the running cross-section, the progress line) takes it in turn,
// without the loop knowing what each does.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "tools/generators.h"

namespace quorix::tools {

class event_consumer {
 public:
  virtual ~event_consumer() = default;
  // Event n (from 1) of the run is in MOMSET and WGTALL, with its weight.
  virtual void event(int64_t n, double weight) = 0;
  // After the last event.
  virtual void finish() {}
};

struct loop_sums {
  int64_t events = 0;
  double sum_weights = 0, sum_squared_weights = 0;
};

// The weight of the event just generated: WTMAIN, or for QXLOG4/5, which
// set no main weight, the base weight WTVEC(10) of their models.
double event_weight(generator g);
// Generation attempts behind the first `events` events: QUORX4 counts them,
// PELTRA counts its soft and hard tries; DORNAV and QXLOG4/5 return every
// attempt.
int64_t attempts_of(generator g, int64_t events);

// Generates `events` events with the dispatcher's mode 0 (xpar and npar as
// the generator was initialized with) and hands each to the consumers in
// their order.  A non-zero `stop` (set by a signal handler) ends the loop at
// the next event boundary; sums.events tells how many were made.
loop_sums run_events(int64_t events, generator g, double* xpar, int32_t* npar,
                     const std::vector<event_consumer*>& consumers,
                     const volatile std::sig_atomic_t& stop);

}  // namespace quorix::tools
