// Run control for the host: quorix.cmd into the generator's input vectors
// (transfer range from the angles, |t| = (1 - cos theta) s / 2), QUORX4 for
// unweighted events, one event per call with the dump of the first ones.
#include "hist/hist.h"
#include "io/io.h"
#include "run/run.h"

namespace quorix {
namespace {

constexpr int32_t output_unit = 6;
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
