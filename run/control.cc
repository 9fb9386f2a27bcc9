// Run control for the host: quorix.cmd into the generator's input vectors
// (transfer range from the angles, |t| = (1 - cos theta) s / 2), QUORX4 for
// unweighted events, one event per call with the dump of the first ones.
#include <cmath>

#include "hist/hist.h"
#include "io/io.h"
#include "run/run.h"

namespace quorix {
namespace {

constexpr int32_t output_unit = 6;

// Settings with which the generator cannot run (a missing ENERGY or angle
// reads as 0) stop at initialization with one line naming the setting,
// instead of an event loop that never accepts an event.
void check_settings() {
  const quorix_eventcontrol& c = EVENTCONTROL;
  const char* message = nullptr;
  double value = 0;
  if (!(c.ENERGY > 0) || !std::isfinite(c.ENERGY)) {
    message = "+++ QUORIXGEN: ENERGY must be above 0 GeV, ENERGY=";
    value = c.ENERGY;
  } else if (!(c.THETAMIN > 0)) {
    message = "+++ QUORIXGEN: THETAMIN must be above 0 rad, THETAMIN=";
    value = c.THETAMIN;
  } else if (!(c.THETAMAX > c.THETAMIN)) {
    message = "+++ QUORIXGEN: THETAMAX must be above THETAMIN, THETAMAX=";
    value = c.THETAMAX;
  } else if (!(c.IRCUT > 0 && c.IRCUT < 1)) {
    message = "+++ QUORIXGEN: IRCUT must lie in (0, 1), IRCUT=";
    value = c.IRCUT;
  }
  if (message == nullptr) return;
  io::write_list(output_unit, message, value);
  io::stop();
}

double xpar[100] = {};
int32_t npar[100] = {};
int32_t nevent = 0;

}  // namespace

void initialize() {
  glimit(host_store_capacity);
  if (!quorix_read_cmd()) {
    io::write_list(output_unit, "+++ QUORIXGEN: Problems reading input! +++");
    return;
  }
  check_settings();
  host_inputs(EVENTCONTROL, false, xpar, npar);
  quorix(-1, xpar, npar);
}

void nextevent() {
  quorix(0, xpar, npar);
  // Held at the top of the range so that the dumps never start again.
  if (nevent < INT32_MAX) ++nevent;
  if (nevent <= EVENTCONTROL.EVENTSTOPRINT) dump_event(output_unit, true);
  qxepc();
}

void finalize() { io::write_list(output_unit, "QUORIX FINALIZE"); }

int32_t nextevent_calls() { return nevent; }

}  // namespace quorix
