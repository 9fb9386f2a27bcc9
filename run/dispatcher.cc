// The generator dispatcher: the thousands digit of KeyOpt selects one of the
// sub-generators, which all share the (mode, XPAR, NPAR) convention; every
// generated event is cleaned by qxclen according to its weights.
#include "firstorder/firstorder.h"
#include "leadlog/leadlog.h"
#include "multiphoton/multiphoton.h"
#include "run/run.h"
#include "simplelog/simplelog.h"

namespace quorix {
namespace {

constexpr int32_t input_unit = 15;   // NIN
constexpr int32_t report_unit = 16;  // NOUT

// Selectors of keygen; 0 initializes the multiphoton generator and gives no
// events, digits without a generator do nothing.
constexpr int32_t multiphoton_without_events = 0;
constexpr int32_t first_order = 1;
constexpr int32_t leading_log = 2;
constexpr int32_t multiphoton = 3;
constexpr int32_t simple_structure_functions = 4;
constexpr int32_t simple_soft_photons = 5;

int32_t keygen = 0;
int32_t nevg = 0;

void run_generator(int32_t mode, double* xpar, int32_t* npar) {
  switch (keygen) {
    case multiphoton_without_events:
      if (mode == -1)
        quorx4(mode, xpar, npar);
      else
        dumgen();
      break;
    case first_order:
      peltra(mode, xpar, npar);
      break;
    case leading_log:
      dornav(mode, xpar, npar);
      break;
    case multiphoton:
      quorx4(mode, xpar, npar);
      break;
    case simple_structure_functions:
      qxlog4(mode, xpar, npar);
      break;
    case simple_soft_photons:
      qxlog5(mode, xpar, npar);
      break;
    default:
      break;
  }
}

}  // namespace

void quorix(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1) {
    INOUT.NIN = input_unit;
    INOUT.NOUT = report_unit;
    print_banner(INOUT.NOUT);
    nevg = 0;
    QXPAR3.KeyOpt = npar[0];
    keygen = option_digit(QXPAR3.KeyOpt, 1000);
    run_generator(-1, xpar, npar);
  } else if (mode == 0) {
    // Wraps like the 32-bit counter it is instead of overflowing.
    nevg = static_cast<int32_t>(static_cast<uint32_t>(nevg) + 1u);
    run_generator(0, xpar, npar);
    qxclen();
  } else {
    run_generator(mode, xpar, npar);
  }
}

void quorix_results(double* xpar, int32_t* npar) {
  if (keygen == leading_log)
    dornav_results(xpar, npar);
  else
    run_generator(1, xpar, npar);
}

void quorix_running_cross_section(double& xsec, double& relative_error) {
  if (keygen == leading_log) {
    dornav_running_cross_section(xsec, relative_error);
    return;
  }
  double xpar[100];
  int32_t npar[100];
  run_generator(1, xpar, npar);
  xsec = xpar[9];
  relative_error = xpar[10];
}

void qxclen() {
  if (WGTALL.WTMAIN == 1.0) {
    for (double& w : WGTALL.WTVEC) w = 0.0;
    return;
  }
  if (WGTALL.WTCRUA * WGTALL.WTCRUB == 0.0) {
    for (int k = 0; k < 4; ++k) {
      MOMSET.P2[k] = 0.0;
      MOMSET.Q2[k] = 0.0;
    }
    MOMSET.NPHO = 0;
    for (auto& component : MOMSET.PHO)
      for (double& v : component) v = 0.0;
  }
}

void dumgen() {}

int32_t selected_generator() { return keygen; }
int32_t generation_calls() { return nevg; }

}  // namespace quorix
