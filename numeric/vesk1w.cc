// One-dimensional adaptive sampler: a grid on [0, 1] refined by halving,
// first in systematic sweeps and then always the interval of largest
// trapezoid area; points are drawn from the piecewise-constant majorant
// max(f(left), f(right)) and carry the weight f/majorant.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "io/io.h"
#include "numeric/guide_table.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/export.h"

QX_RECORD(quorix_cesk1w, CESK1W, cesk1w_)

static_assert(offsetof(quorix_cesk1w, ZSUM) == 3075 * 8);
static_assert(offsetof(quorix_cesk1w, NINTV) == 3076 * 8);

namespace quorix {
namespace {

constexpr int32_t JLIM1 = 16;   // below this many intervals the grid is swept
constexpr int32_t JLIM2 = 257;  // intervals of the finished grid
constexpr int32_t table_size = 1025;
constexpr int32_t most_intervals = table_size - 1;

int32_t IWARM = 0;  // 1 once a grid has been built
double SWT = 0;
double SSWT = 0;
int64_t NEVS = 0;  // 64 bits: a 32-bit count would overflow in minutes of draws

constexpr const char* negative_message = " **** STOP IN VESK8A, NEGATIVE VALUE OF FUNSKO ";

// NaN and infinity are refused with the negative values: a grid built on
// them would sample nonsense.
bool unusable(double f) { return !(f >= 0.0 && f <= DBL_MAX); }

[[noreturn]] void stop_with(const char* message) {
  io::write_list(INOUT.NOUT, message);
  io::stop();
}

double& xgrid(int32_t j) { return CESK1W.XGRID[j - 1]; }
double& ygrid(int32_t j) { return CESK1W.YGRID[j - 1]; }
double& zcum(int32_t j) { return CESK1W.ZCUM[j - 1]; }

double trapezoid(int32_t j) { return (ygrid(j) + ygrid(j + 1)) / 2 * (xgrid(j + 1) - xgrid(j)); }

double majorant(int32_t j) { return std::max(ygrid(j), ygrid(j + 1)); }

// Start points of the search for the first interval whose cumulative ZCUM
// exceeds r: the same interval as a scan from the left.
constinit guide_table<1024> guide;

int32_t interval_of(double r, int32_t n) { return guide.first_above(r, CESK1W.ZCUM, n) + 1; }

void build(quorix_function funsko, double& x, double& fn, double& wt) {
  IWARM = 1;
  SWT = 0;
  SSWT = 0;
  NEVS = 0;
  CESK1W.NINTV = 1;
  xgrid(1) = 0;
  xgrid(2) = 1;
  ygrid(1) = funsko(&xgrid(1));
  ygrid(2) = funsko(&xgrid(2));
  if (unusable(ygrid(1)) || unusable(ygrid(2))) stop_with(negative_message);
  zcum(1) = trapezoid(1);

  int32_t j = 1;
  for (int32_t step = 1; step <= JLIM2 - 1; ++step) {
    if (CESK1W.NINTV < JLIM1) {
      desk1w(funsko, j);
      j += 2;
      if (j > CESK1W.NINTV) j = 1;
    } else {
      int32_t largest = 1;
      for (int32_t k = 2; k <= CESK1W.NINTV; ++k)
        if (zcum(k) > zcum(largest)) largest = k;
      desk1w(funsko, largest);
    }
  }

  const int32_t n = CESK1W.NINTV;
  CESK1W.ZSUM = 0;
  for (int32_t k = 1; k <= n; ++k) {
    zcum(k) = (xgrid(k + 1) - xgrid(k)) * majorant(k);
    CESK1W.ZSUM += zcum(k);
  }
  // A function zero at every grid point leaves nothing to sample (0/0 below).
  if (!(CESK1W.ZSUM > 0)) stop_with(" **** STOP IN VESK8A, FUNSKO IS ZERO ON THE GRID");
  double running = 0;
  for (int32_t k = 1; k <= n; ++k) {
    running += zcum(k);
    zcum(k) = running / CESK1W.ZSUM;
  }
  guide.build(CESK1W.ZCUM, n);
  x = fn = wt = CESK1W.ZSUM;
}

void draw(quorix_function funsko, double& x, double& fn, double& wt) {
  const int32_t n = CESK1W.NINTV;
  // A grid count outside the tables (a damaged CESK1W) is no grid either.
  if (IWARM != 1 || n < 1 || n > most_intervals)
    stop_with(" **** STOP IN VESK8A, LACK OF INITIALISATION");
  double r;
  varran(&r, 1);
  const int32_t j = interval_of(r, n);
  const double d = j == 1 ? r / zcum(1) : (r - zcum(j - 1)) / (zcum(j) - zcum(j - 1));
  x = (1 - d) * xgrid(j) + d * xgrid(j + 1);
  fn = funsko(&x);
  if (unusable(fn)) stop_with(negative_message);
  wt = fn / majorant(j);
  NEVS += 1;
  SWT += wt;
  SSWT += wt * wt;
}

}  // namespace

void desk1w(quorix_function funsko, int32_t j) {
  const int32_t n = CESK1W.NINTV;
  // The halved grid needs n + 2 end points within the 1025 of the tables.
  if (j < 1 || j > n || n > most_intervals - 1) {
    io::write_list(INOUT.NOUT, " **** STOP IN DESK1W, NO INTERVAL J=", j);
    io::stop();
  }
  // Entries j+1..n+1 of the end points and j..n of the areas move up by one.
  double* const xs = CESK1W.XGRID;
  double* const ys = CESK1W.YGRID;
  double* const zs = CESK1W.ZCUM;
  std::copy_backward(xs + j, xs + n + 1, xs + n + 2);
  std::copy_backward(ys + j, ys + n + 1, ys + n + 2);
  std::copy_backward(zs + j - 1, zs + n, zs + n + 1);
  xgrid(j + 1) = (xgrid(j) + xgrid(j + 2)) / 2;
  ygrid(j + 1) = funsko(&xgrid(j + 1));
  if (unusable(ygrid(j + 1))) stop_with(" **** STOP IN DESK1W, NEGATIVE VALUE OF FUNSKO ");
  zcum(j) = trapezoid(j);
  zcum(j + 1) = trapezoid(j + 1);
  CESK1W.NINTV = n + 1;
  guide.forget();
}

void vesk1w(int32_t mode, quorix_function funsko, double& x, double& fn, double& wt) {
  switch (mode) {
    case -1:
      build(funsko, x, fn, wt);
      return;
    case 0:
      draw(funsko, x, fn, wt);
      return;
    case 1:
      x = 0;
      fn = 0;
      if (NEVS > 0) {
        const double n = static_cast<double>(NEVS);
        x = CESK1W.ZSUM * SWT / n;
        // Zero weights only, or a variance rounded below zero, give error 0
        // rather than NaN.
        if (SWT != 0) fn = std::sqrt(std::max(0.0, SSWT / (SWT * SWT) - 1 / n));
      }
      wt = CESK1W.ZSUM;
      return;
    default:
      stop_with(" **** STOP IN VESK8A, WRONG MODE ");
  }
}

}  // namespace quorix
