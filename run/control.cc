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
constexpr int32_t store_capacity = 50000;  // words of the histogram store

// Option words: QUORX4, no photon removal, unweighted events, random
// generator 1; Z on, test switch 0, matrix element 2, vacuum polarization 2.
constexpr int32_t key_opt = 1000 * 3 + 100 * 0 + 10 * 0 + 1;
constexpr int32_t key_rad = 1000 * 1 + 10 * 2 + 2;

// The generated transfers reach below the smallest and above the largest
// angle of the command file.
constexpr double lower_angle_factor = 0.7;
constexpr double upper_angle_factor = 2.0;

double xpar[100] = {};
int32_t npar[100] = {};
int32_t nevent = 0;

}  // namespace

void initialize() {
  glimit(store_capacity);
  if (!quorix_read_cmd()) {
    io::write_list(output_unit, "+++ QUORIXGEN: Problems reading input! +++");
    return;
  }
  const double e = EVENTCONTROL.ENERGY;
  xpar[0] = e;
  xpar[1] = (1.0 - std::cos(lower_angle_factor * EVENTCONTROL.THETAMIN)) * (e * e) / 2.0;
  xpar[2] = (1.0 - std::cos(upper_angle_factor * EVENTCONTROL.THETAMAX)) * (e * e) / 2.0;
  xpar[3] = EVENTCONTROL.IRCUT;
  npar[0] = key_opt;
  npar[1] = key_rad;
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
