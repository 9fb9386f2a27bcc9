// Real part of the photon vacuum polarization Re Pi(s): the one-loop electron,
// muon and tau loops, exact or in their large-|s| logarithmic form, minus a
// fit a + b ln(1 + c|s|) of the hadronic part over regions of |s|.
#include <cmath>
#include <cstdint>

#include "io/io.h"
#include "numeric/numeric.h"
#include "vacpol/vacpol.h"

// Complex square root and principal logarithm of libf2c.
struct doublecomplex_t {
  double r, i;
};
extern "C" void z_sqrt(doublecomplex_t* result, doublecomplex_t* z);
extern "C" void z_log(doublecomplex_t* result, doublecomplex_t* z);

namespace quorix {
namespace {

constexpr double alpha_over_3pi = 0.0007742732094082256;  // alpha = 1/137.0359895
// Electron, muon and tau masses (GeV).
constexpr double lepton_masses[3] = {0.00051099906, 0.10565839, 1.7841};

// repi: hadronic fit a + b ln(1 + c t), t = |s| in GeV**2, single-precision
// coefficients, regions t < 0.09, < 9, < 10000 and above.
constexpr double repi_bounds[3] = {0.09, 9.0, 10000.0};
constexpr float repi_a[4] = {0.0f, 0.0f, 0.00165f, 0.00221f};
constexpr float repi_b[4] = {0.00835f, 0.00238f, 0.003f, 0.00293f};
constexpr float repi_c[4] = {1.0f, 3.927f, 1.0f, 1.0f};

// repi95: region k is the first with t < W(k)**2 (W in GeV, single precision;
// the square is taken of the single-precision value), else the last.
constexpr float repi95_w[5] = {-2.0f, -4.0f, -10.0f, 91.2f, 100000.0f};
constexpr float repi95_a[5] = {0.0f, 0.0f, 0.0f, 0.0012227f, 0.00164178f};
constexpr float repi95_b[5] = {0.0022877f, 0.00251507f, 0.00279328f, 0.00296694f, 0.00292051f};
constexpr float repi95_c[5] = {4.0804143f, 3.0962448f, 2.0746312f, 1.0f, 1.0f};

constexpr const char* upper_case_warning =
    "(3H0S=,F6.3,7H GEV**2,/,                                   "
    "46H VACUUM POLARIZATION MAY BE BADLY APPROXIMATED)";
constexpr const char* lower_case_warning =
    "(3H0S=,F6.3,7H GeV**2,/,                                   "
    "46H vacuum polarization may be badly approximated)";

bool repil_called = false;
bool repi_called = false;
bool repi95_called = false;

// On the first call only: warn for 0 < s < 100, where the fits are poor.
void warn_on_first_call(bool& called, const char* layout, double s) {
  if (called) return;
  called = true;
  if (s > 0.0 && s < 100.0) io::write(6, layout, s);
}

doublecomplex_t divide(const doublecomplex_t& a, const doublecomplex_t& c) {
  // Smith's division, scaled by the larger component of the divisor.
  doublecomplex_t q;
  if (std::fabs(c.r) <= std::fabs(c.i)) {
    const double ratio = c.r / c.i;
    const double den = c.i * (1.0 + ratio * ratio);
    q.r = (a.r * ratio + a.i) / den;
    q.i = (a.i * ratio - a.r) / den;
  } else {
    const double ratio = c.i / c.r;
    const double den = c.r * (1.0 + ratio * ratio);
    q.r = (a.r + a.i * ratio) / den;
    q.i = (a.i - a.r * ratio) / den;
  }
  return q;
}

#if defined(__x86_64__)
// On x86-64 libf2c computes in double precision, and for a real argument
// (imaginary part +0) its square root and logarithm reduce to these
// operations: sqrt(r) with +0 (|z| = r, sqrt(0.5 (|z| + r))), and ln|r| with
// atan2(+0, r), where libf2c takes its plain logarithm (|r| more than 0.01
// from 1).  The same bits without the complex calls; any other argument
// goes to libf2c.
bool real_argument(const doublecomplex_t& z) {
  return z.i == 0.0 && !std::signbit(z.i) && std::isfinite(z.r);
}
void square_root(doublecomplex_t* result, doublecomplex_t* z) {
  if (real_argument(*z) && z->r > 0.0 && z->r < 1e300) {
    *result = {std::sqrt(z->r), 0.0};
    return;
  }
  z_sqrt(result, z);
}
void logarithm(doublecomplex_t* result, doublecomplex_t* z) {
  if (real_argument(*z) && z->r != 0.0) {
    const double magnitude = std::fabs(z->r);
    double distance = magnitude - 1.0;
    if (distance < 0) distance = -distance;
    if (distance > 0.01) {
      *result = {std::log(magnitude), z->r > 0.0 ? 0.0 : std::atan2(0.0, z->r)};
      return;
    }
  }
  z_log(result, z);
}
#else
void square_root(doublecomplex_t* result, doublecomplex_t* z) { z_sqrt(result, z); }
void logarithm(doublecomplex_t* result, doublecomplex_t* z) { z_log(result, z); }
#endif

// Loop function F(s, m) of one lepton: Re Pi_lep = -(alpha/3pi) sum F.
double loop_function(double s, double m) {
  const double m2 = m * m;
  if (1000.0 * m2 < std::fabs(s)) return -5.0 / 3.0 - std::log(std::fabs(m2 / s));
  // beta = sqrt(1 - 4m**2/s), imaginary below threshold 0 < s < 4m**2.
  doublecomplex_t arg{1.0 - 4.0 * m2 / s, 0.0};
  doublecomplex_t beta;
  square_root(&beta, &arg);
  doublecomplex_t ratio = divide({beta.r - 1.0, beta.i}, {beta.r + 1.0, beta.i});
  doublecomplex_t log_ratio;
  logarithm(&log_ratio, &ratio);
  const double re_beta_log = beta.r * log_ratio.r - beta.i * log_ratio.i;
  return 1.0 / 3.0 - (1.0 + 2.0 * m2 / s) * (2.0 + re_beta_log);
}

}  // namespace

// An event asks for the same arguments more than once (the transfer for two
// fits, the fixed s): the last four values of each function are kept.
double repi_leptonic(double s) {
  static kept_values<4> kept;
  return kept(s, [](double x) {
    double sum = 0.0;
    for (double m : lepton_masses) sum += loop_function(x, m);
    return -alpha_over_3pi * sum;
  });
}

double repil(double s) {
  warn_on_first_call(repil_called, upper_case_warning, s);
  return repi_leptonic(s);
}

double repi(double s) {
  warn_on_first_call(repi_called, upper_case_warning, s);
  static kept_values<4> kept;
  return kept(s, [](double x) {
    const double t = std::fabs(x);
    int k = 3;  // t >= 10000, and also a NaN t
    if (t < repi_bounds[0]) {
      k = 0;
    } else if (t < repi_bounds[1]) {
      k = 1;
    } else if (t < repi_bounds[2]) {
      k = 2;
    }
    const double hadronic =
        double(repi_a[k]) + double(repi_b[k]) * std::log(1.0 + double(repi_c[k]) * t);
    return repi_leptonic(x) - hadronic;
  });
}

double repi95(double s) {
  warn_on_first_call(repi95_called, lower_case_warning, s);
  const double t = std::fabs(s);
  int k = 4;
  for (int j = 0; j < 5; ++j) {
    const double w = repi95_w[j];
    if (t < w * w) {
      k = j;
      break;
    }
  }
  const double hadronic =
      double(repi95_a[k]) + double(repi95_b[k]) * std::log(1.0 + double(repi95_c[k]) * t);
  return repi_leptonic(s) - hadronic;
}

}  // namespace quorix
