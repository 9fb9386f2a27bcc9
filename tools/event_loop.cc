// The event loop of a quorix run.
#include "tools/event_loop.h"

#include "firstorder/firstorder.h"
#include "multiphoton/multiphoton.h"
#include "records/records.h"
#include "run/run.h"

namespace quorix::tools {

double event_weight(generator g) {
  // Index 9 is the tenth element, the header's WTVEC(10), since C++ counts from zero.
  return makes_four_momenta(g) ? WGTALL.WTMAIN : WGTALL.WTVEC[9];
}

int64_t attempts_of(generator g, int64_t events) {
  // Read from the generator's running state, so `events` plays no part here.
  if (g == generator::quorx4) return quorx4_state().ievent;
  if (g == generator::peltra) return static_cast<int64_t>(PARM02.NSTRY + PARM02.NHTRY);
  return events;
}

loop_sums run_events(int64_t events, generator g, double* xpar, int32_t* npar,
                     const std::vector<event_consumer*>& consumers,
                     const volatile std::sig_atomic_t& stop) {
  loop_sums sums;
  // `stop` is tested before each event, so one already set gives zero events, and one raised
  // mid-event still lets every consumer take that event.
  for (int64_t n = 1; n <= events && stop == 0; ++n) {
    quorix(0, xpar, npar);
    const double weight = event_weight(g);  // 1 for every unweighted event
    sums.sum_weights += weight;
    sums.sum_squared_weights += weight * weight;
    for (event_consumer* c : consumers) c->event(n, weight);
    sums.events = n;
  }
  // Reached after an early stop or zero events too.
  for (event_consumer* c : consumers) c->finish();
  return sums;
}

}  // namespace quorix::tools
