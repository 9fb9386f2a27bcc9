// Runs of the leading-log generator at 91.187 GeV and the host's angles
// (THETAMIN 0.024, THETAMAX 0.058 rad as the command file stores them, in
// degrees) for the tests: the input vectors, the set-up the dispatcher
// normally does, initialization and events.
#pragma once

#include <cstdint>

#include "hist/hist.h"
#include "leadlog/leadlog.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/host_settings.h"

namespace quorix::testing {

// KEYOPT: generator 2, KEYWGT 1, KEYRND 1.  KEYRAD: KEYBLO 3, KEYTES 0,
// KEYFIN 0 (initial-state radiation only) or 1 (and final-state).
constexpr int32_t dornav_key_opt = 2011;
constexpr int32_t dornav_key_rad_initial = 3;
constexpr int32_t dornav_key_rad_final = 103;

struct dornav_inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

inline double degrees(double radians) { return radians * 180 / 3.141592653589793; }

inline dornav_inputs dornav_host_inputs(int32_t key_opt = dornav_key_opt,
                                        int32_t key_rad = dornav_key_rad_initial) {
  const quorix_eventcontrol settings = host_settings();
  dornav_inputs in;
  in.xpar[0] = settings.ENERGY;
  in.xpar[1] = degrees(settings.THETAMIN);
  in.xpar[2] = degrees(settings.THETAMAX);
  in.xpar[3] = settings.IRCUT;  // XK0
  in.xpar[4] = 1;               // XKMAX: no cut on the photon fractions
  in.npar[0] = key_opt;
  in.npar[1] = key_rad;
  return in;
}

// Store capacity and report unit as run control and the dispatcher set them,
// then qxalog(-1); the input table goes to fort.16.
inline void start_dornav(dornav_inputs& in) {
  glimit(host_store_capacity);
  INOUT.NOUT = 16;
  qxalog(-1, in.xpar, in.npar);
}

inline void generate(dornav_inputs& in, int64_t events) {
  for (int64_t i = 0; i < events; ++i) qxalog(0, in.xpar, in.npar);
}

}  // namespace quorix::testing
