// Runs of the first-order generator for its tests: input vectors, the units
// and store the dispatcher and run control set up, initialization with its
// report on fort.16, and the weight monitors' results.
#pragma once

#include <cstdint>

#include "firstorder/firstorder.h"
#include "hist/hist.h"
#include "records/records.h"

namespace quorix::testing {

struct peltra_inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

// CMSENE (GeV), THMIN, THMAX (degrees), XK0, XKMAX, XKMIN; KEYOPT, KEYRAD.
inline peltra_inputs peltra_settings(double cmsene = 91.187, double thmin = 1.375,
                                     double thmax = 3.323, double xk0 = 1e-3, double xkmax = 1,
                                     double xkmin = 0, int32_t keyopt = 1011, int32_t keyrad = 0) {
  peltra_inputs in;
  in.xpar[0] = cmsene;
  in.xpar[1] = thmin;
  in.xpar[2] = thmax;
  in.xpar[3] = xk0;
  in.xpar[4] = xkmax;
  in.xpar[5] = xkmin;
  in.npar[0] = keyopt;
  in.npar[1] = keyrad;
  return in;
}

inline void start_peltra(peltra_inputs& in) {
  glimit(50000);
  INOUT.NOUT = 16;
  peltra(-1, in.xpar, in.npar);
}

inline void generate(peltra_inputs& in, int events) {
  for (int i = 0; i < events; ++i) peltra(0, in.xpar, in.npar);
}

struct monitor {
  double average, error;
  int32_t nevtot;
};
inline monitor query(int32_t id) {
  double average, error, largest;
  gmonit(1, id, average, error, largest);
  return {average, error, CMONIT.NEVTOT};
}

}  // namespace quorix::testing
