// Runs of the multiphoton generator at the host's settings for the event-loop
// and report tests: the run control's parameter vectors, the set-up the
// dispatcher normally does, and initialization with its output swallowed.
#pragma once

#include <cmath>
#include <cstdint>

#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace quorix::testing {

struct quorx4_inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

// ENERGY 91.187, THETAMIN 0.024, THETAMAX 0.058, IRCUT 0.001 as 32-bit
// command-file values widened to double; the transfers span 0.7 THETAMIN to
// 2 THETAMAX.
inline quorx4_inputs host_inputs(int32_t key_opt = 3001, int32_t key_rad = 1022) {
  const float energy = 91.187f, thetamin = 0.024f, thetamax = 0.058f, ircut = 0.001f;
  const double e = energy;
  quorx4_inputs in;
  in.xpar[0] = e;
  in.xpar[1] = (1 - std::cos(0.7 * double(thetamin))) * (e * e) / 2;
  in.xpar[2] = (1 - std::cos(2 * double(thetamax))) * (e * e) / 2;
  in.xpar[3] = ircut;
  in.npar[0] = key_opt;
  in.npar[1] = key_rad;
  return in;
}

// Store capacity and report unit as run control and the dispatcher set them,
// then quorx4(-1); the input report goes to fort.16.
inline void start_quorx4(quorx4_inputs& in) {
  glimit(50000);
  INOUT.NOUT = 16;
  quorx4(-1, in.xpar, in.npar);
}

inline void generate(quorx4_inputs& in, int events) {
  for (int i = 0; i < events; ++i) quorx4(0, in.xpar, in.npar);
}

// out += a for four-vectors.
inline void add(double* out, const double* a) {
  for (int k = 0; k < 4; ++k) out[k] += a[k];
}

}  // namespace quorix::testing
