// The run settings of the host's command file (ENERGY 91.187, THETAMIN 0.024,
// THETAMAX 0.058, IRCUT 0.001) as the command file stores them: 32-bit
// values widened to double.  Tests and benchmarks build the generator's
// inputs from them through run control's host_inputs.
#pragma once

#include "quorix.h"

namespace quorix::testing {

inline quorix_eventcontrol host_settings() {
  quorix_eventcontrol settings{};
  settings.ENERGY = 91.187f;
  settings.THETAMIN = 0.024f;
  settings.THETAMAX = 0.058f;
  settings.IRCUT = 0.001f;
  return settings;
}

}  // namespace quorix::testing
