// Gamma function of a real argument.  Integers are products, tiny arguments
// 1/x; otherwise ln Gamma comes from the Stirling series after shifting the
// argument above 19, with the reflection formula for negative arguments.
#include <cmath>

#include "io/io.h"
#include "numeric/numeric.h"

namespace quorix {
namespace {

constexpr double PI = 3.141592653589793;
constexpr double ln_sqrt_2pi = 0.9189385332046728;  // ln sqrt(2 pi)

constexpr double largest_argument = 57.5;  // Gamma(57.5) ~ e^174
constexpr double largest_log = 174.0;      // largest ln|Gamma| returned
constexpr double shift_target = 19.0;      // Stirling series used for w >= 19
constexpr double series_converged = 1e-28;
constexpr double tiny_argument = 1e-29;  // Gamma(x) = 1/x below this
constexpr double zero_argument = 1e-77;  // and 0 below this

// Stirling series coefficients C(k) = B(2k) / (2k (2k-1)), B Bernoulli numbers.
// clang-format off
constexpr double C[20] = {
    0.083333333333333329,   -0.0027777777777777779, 0.00079365079365079365,
    -0.00059523809523809529, 0.00084175084175084171, -0.0019175269175269176,
    0.00641025641025641,    -0.029550653594771242,  0.17964437236883057,
    -1.3924322169059011,    13.402864044168393,     -156.84828462600203,
    2193.1033333333335,     -36108.77125372499,     691472.26885131304,
    -15238221.539407415,    382900751.39141417,     -10882266035.784391,
    347320283765.00226,     -12369602142269.275};
// clang-format on

double too_large() {
  io::write(6, "(/,/,/,/,/,2X,32HDPGAMM ..... ARGUMENT TOO LARGE.,/,/,/,/,/)");
  return 0.0;
}

double pole() {
  io::write(6, "(/,/,/,/,/,2X,32HDPGAMM ..... ARGUMENT IS A POLE.,/,/,/,/,/)");
  return 0.0;
}

}  // namespace

double dpgamm(double x) {
  if (x > largest_argument) return too_large();

  // n is kept in double precision: a large negative x truncated to an
  // integer type would overflow.
  const double n = std::trunc(x);
  if (x - n == 0.0) {
    if (x <= 0.0) return pole();
    if (x <= 2.0) return 1.0;
    double y = x;
    double g = 1.0;
    while (y > 2.0) {
      y = y - 1.0;
      g = g * y;
    }
    return g;
  }

  if (std::fabs(x) < tiny_argument) {
    if (std::fabs(x) < zero_argument) return 0.0;
    return 1.0 / x;
  }

  const bool positive = x > 0.0;
  const double z = positive ? x : 1.0 - x;

  // Gamma(z) = Gamma(w) / (z (z+1) ... (w-1)) with w >= 19.
  double w = z;
  double shift_log = 0.0;
  if (!(z > shift_target)) {
    double p = z;
    do {
      w = w + 1.0;
      if (w < shift_target) p = p * w;
    } while (w < shift_target);
    shift_log = -std::log(p);
  }

  double v = (w - 0.5) * std::log(w) - w + ln_sqrt_2pi;
  double u = v;
  double d = w;
  const double w2 = w * w;
  for (int k = 0; k < 20; ++k) {
    u = v + C[k] / d;
    if (std::fabs(u - v) < series_converged) break;
    v = u;
    d = d * w2;
  }
  const double lambda = shift_log + u;  // ln Gamma(z)

  if (positive) {
    if (lambda > largest_log) return too_large();
    return std::exp(lambda);
  }

  // Gamma(x) = pi / (sin(pi x) Gamma(1-x)); the sign alternates between the
  // negative integers.
  const double f = std::fabs(x - n);
  const double phi = f * PI;
  const double mu = phi < 1e-15 ? -std::log(f) : std::log(PI / std::sin(phi)) - lambda;
  if (mu > largest_log) return too_large();
  const double r = std::exp(mu);
  return std::fmod(std::trunc(std::fabs(x)), 2.0) == 1.0 ? r : -r;
}

}  // namespace quorix
