// Numerical library: special functions (real dilogarithm, gamma function),
// Gauss-Legendre quadrature of one-dimensional functions, adaptive samplers
// on the unit interval and the unit square, two-piece power mappings and
// stand-alone weight monitors.
#pragma once

#include <bit>
#include <cstdint>

#include "quorix.h"

namespace quorix {

// The last n values of a function of one double, kept with the bits of
// their arguments, for callers that ask for the same argument more than once
// an event: a value asked again for the same argument bits is the one the
// function gave (a pure function: the same bits).  The entries are replaced
// in turn; a lost one is taken again.  The caller holds the instance.
template <int n>
class kept_values {
 public:
  template <class F>
  double operator()(double x, F f) {
    const uint64_t key = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < n; ++i)
      if (keys_[i] == key && known_[i]) return values_[i];
    const double value = f(x);
    const int i = next_;
    next_ = next_ + 1 == n ? 0 : next_ + 1;
    keys_[i] = key;
    values_[i] = value;
    known_[i] = true;
    return value;
  }

 private:
  uint64_t keys_[n] = {};
  double values_[n] = {};
  bool known_[n] = {};
  int next_ = 0;
};

// Real part of the dilogarithm Li2(x) = -int_0^x ln(1-t)/t dt.
double dilogy(double x);
// Li2 at four arguments at once, each the same bits as dilogy's: the four
// Chebyshev recurrences run side by side.
void dilogy4(const double (&x)[4], double (&li2)[4]);
// Li2 at n independent arguments, their recurrences side by side, each
// value dilogy's bits.
void dilogy_side_by_side(const double* x, double* li2, int n);
// Groups (1 to 3) of four arguments side by side, their values into li2
// (another count leaves li2 as it is): a multiphoton attempt's
// dilogarithms, evaluated together ahead of their use.
void dilogy_ahead(const double (*x)[4], double (*li2)[4], int groups);

// Gamma function; prints a message on unit 6 and returns 0 at a pole or when
// the value is beyond e^174.
double dpgamm(double x);

// Integral of fun over [a, b] by 8- against 16-point Gauss-Legendre rules on
// a uniform subdivision refined by halving.  eeps > 0: absolute request,
// eeps <= 0: relative request |eeps|.
double gausjd(quorix_function fun, double a, double b, double eeps);

// Integral of fun over [a, b] by panels walked from a to b with step halving.
// eeps < 0: relative request |eeps|, eeps >= 0: absolute request.
double gaus(quorix_function fun, double a, double b, double eeps);

// ---- adaptive samplers.  The grids live in CESK1W and VESW2.

// One-dimensional sampler of funsko >= 0 on [0, 1].  mode -1: build the grid
// of 257 intervals (x, fn, wt = integral of the majorant); mode 0: one point
// x, fn = funsko(x), weight wt; mode 1: integral estimate, its relative error
// and the majorant's integral.
void vesk1w(int32_t mode, quorix_function funsko, double& x, double& fn, double& wt);
// Halves interval j of CESK1W (one evaluation).
void desk1w(quorix_function funsko, int32_t j);

// Two-dimensional sampler of funsko >= 0 on the unit square; mode < 0 builds
// the grid of 1000 cells (wt = 0), mode 0 draws (x, y) with weight wt, mode > 0
// returns the integral estimate, its relative error and the majorant's
// integral, and prints the weight line on unit 6.
void vesk2w(int32_t mode, quorix_function2 funsko, double& x, double& y, double& wt);
// The numbers of vesk2w's mode > 0 without its line: the estimate, its
// relative error and the majorant's integral.
void vesk2w_results(double& x, double& y, double& wt);
// Builds the grid of VESW2 and prints the ratio of the corner-average
// integral to the majorant's on unit 6.
void vinskw(quorix_function2 funsko);
// Halves cell j of VESW2 along y for odd LEVEL(j), along x for even.
void divskw(int32_t j, quorix_function2 funsko);

// x in (0, xmax) for the density x^(alf-1) (1-x)^(bet-1), taken as two power
// pieces joined at a split point; djac = dx/dr.
void chbin1(double r, double alf, double bet, double xmax, double& x, double& djac);
// The same on (0, 1) with xprim = 1 - x computed without cancellation.
void chbin3(double r, double alf, double bet, double& x, double& xprim, double& djac);

// ---- weight monitors of 100 streams each; results in CMONIT (wmonit) and
// CMONI2 (wmoni2) and in wt (average), wtmax (relative error), rn (largest).
void wmonit(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn);
void wmoni2(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn);

}  // namespace quorix
