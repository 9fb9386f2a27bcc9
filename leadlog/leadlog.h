// The leading-log generator DORNAV: weighted events with one collinear photon
// per beam and, on request, one per outgoing lepton; the crude density of the
// two-dimensional sampler, the Born integrals and the collinear kinematics;
// the structure-function and the exponentiated model weights.
#pragma once

#include <cmath>
#include <cstdint>

#include "quorix.h"

namespace quorix {

// ---- the driver (dornav.cc)

// mode -1 initializes from xpar(1..5) = CMSENE, TMINL, TMAXL, XK0, XKMAX and
// npar(1..2) = KEYOPT, KEYRAD and prints the input table on NOUT; mode 0
// generates one weighted event into MOMSET and WGTALL; any other mode returns
// the O(alf3) cross-section in xpar(10), xpar(11), the crude one in xpar(20),
// BORN and DSIG0 in xpar(22), xpar(25), the events in npar(10), npar(20), and
// all but mode 1 print window A.
void qxalog(int32_t mode, double* xpar, int32_t* npar);
// The dispatcher's name of the same generator.
void dornav(int32_t mode, double* xpar, int32_t* npar);
// Exactly the numbers and records of mode 1, without the sampler's line on
// unit 6: for a running cross-section after every event.
void dornav_results(double* xpar, int32_t* npar);
// Of those, the running cross-section (nb) and its relative error, xpar(10)
// and xpar(11), with the store's lookups of mode 1; nothing else is set.
void dornav_running_cross_section(double& xsec, double& relative_error);

// Persistent quantities of the driver that tests and benchmarks read.
struct dornav_quantities {
  double tmaxl;  // maximum angle after the 180-degree replacement (deg)
  double xkmax;
  double dsig0;  // 4 pi alpha**2/s (nb)
  double bornc;  // crude Born cross-section (nb)
  double born;   // exact Born cross-section (nb)
  double sigtz;  // crude cross-section of the grid (nb)
  double xicom;  // the sampled xi of the last event
  double wtxi;   // its weight
  int32_t keyopt, keywgt, keyfin, keyblo, keytes;
  int64_t nevgen;
};
const dornav_quantities& dornav_state();

// ---- crude density, Born integrals, collinear kinematics (kinolt.cc)

// base**exponent of run constants (ETA, XK0, ZMIN), remembered between
// calls: the per-event formulas take powers of numbers that change only at
// initialization, and the same power need not be taken again (same value,
// same rounding).  One instance per power in the formulas.
class power_of_constant {
 public:
  double operator()(double base, double exponent) {
    if (base != base_ || exponent != exponent_ || !known_) {
      base_ = base;
      exponent_ = exponent;
      value_ = std::pow(base, exponent);
      known_ = true;
    }
    return value_;
  }

 private:
  double base_ = 0, exponent_ = 0, value_ = 0;
  bool known_ = false;
};

// The event's values that several models take, kept (bit for bit the
// function's): ln(s' xihat/m**2) of the radiators' exponent, and Gamma(x) of
// the structure functions' normalization.
double radiator_log(double x);
double normalization_gamma(double x);

// Splitting factor ((1 - x)**2 + 1)/2 of one collinear photon.
inline double chi(double x) { return ((1 - x) * (1 - x) + 1) / 2; }

// Crude density of the two initial photon fractions on the unit square
// (stores x, y in PARFUN.R1, R2).
double funski(double x, double y);
// chi(xi)/xi**2, the Born integrand in xi = (1 - cos theta)/2.
double bornxf(double xi);
// Integral of bornxf from xia to xib (relative precision 1e-6).
double fobor(double xia, double xib);
// Born cross-section (nb) between angles thmin and thmax (radians).
double bornb(double cmsene, double thmin, double thmax);
// One final-state photon fraction x from ETA x**(ETA-1) chi(x) on (0, 1),
// with its accepted uniform number r and the normalization wt.
void brelos(double eta, double& r, double& x, double& wt);
// The event's four-momenta in MOMSET and its transfer in TRANSR from UTIBLO.
void kinolt();

// ---- structure-function models (strufu.cc)

// Leading-log structure function without its factor x**(beta-1), orders
// keydis = 310 .. 313; any other keydis stops.
double strufu(int32_t keydis, double beta, double x);
void mdline();
void mdlinu();
void mdlife(double wtfin3, double wtfin4);
void mdlifu(double wtfin3, double wtfin4);

// ---- exponentiated models (mdlbhe.cc)

double rri1(double g, double v);
double rrf1(double g, double v);
double rri2(double g, double v);
double rrf2(double g, double v);
double rri2u(double g, double v);
double rrf2u(double g, double v);
double b2ii(double g, double v);
double wif(double v, double w);
double xkif(double v, double w);
void mdlbhe(double wtfin3, double wtfin4);
void mdlbhu(double wtfin3, double wtfin4);

}  // namespace quorix
