// Runs of the multiphoton generator at the host's settings for the event-loop
// and report tests: the run control's parameter vectors, the set-up the
// dispatcher normally does, and initialization with its output swallowed.
#pragma once

#include <cstdint>

#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tests/support/host_settings.h"

namespace quorix::testing {

struct quorx4_inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

// The host's inputs (transfers from 0.7 THETAMIN to 2 THETAMAX) with the
// given option words.
inline quorx4_inputs host_inputs(int32_t key_opt = host_key_opt_unweighted,
                                 int32_t key_rad = host_key_rad) {
  quorx4_inputs in;
  quorix::host_inputs(host_settings(), false, in.xpar, in.npar);
  in.npar[0] = key_opt;
  in.npar[1] = key_rad;
  return in;
}

// Store capacity and report unit as run control and the dispatcher set them,
// then quorx4(-1); the input report goes to fort.16.
inline void start_quorx4(quorx4_inputs& in) {
  glimit(host_store_capacity);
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
