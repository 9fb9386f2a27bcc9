// The generator inputs of a host run, built in one place for run control, the
// quorix program, the tests and the benchmarks, so that all of them generate
// the same physics from the same settings.
#include <cmath>

#include "run/run.h"

namespace quorix {
namespace {

// The generated transfers reach below the smallest and above the largest
// angle of the settings.
constexpr double lower_angle_factor = 0.7;
constexpr double upper_angle_factor = 2.0;

}  // namespace

void host_transfers(double energy, double theta_low, double theta_high, double* xpar) {
  const double e = energy;
  xpar[0] = e;
  xpar[1] = (1.0 - std::cos(theta_low)) * (e * e) / 2.0;
  xpar[2] = (1.0 - std::cos(theta_high)) * (e * e) / 2.0;
}

void host_inputs(const quorix_eventcontrol& settings, bool weighted, double* xpar, int32_t* npar) {
  host_transfers(settings.ENERGY, lower_angle_factor * settings.THETAMIN,
                 upper_angle_factor * settings.THETAMAX, xpar);
  xpar[3] = settings.IRCUT;
  npar[0] = weighted ? host_key_opt_weighted : host_key_opt_unweighted;
  npar[1] = host_key_rad;
}

}  // namespace quorix
