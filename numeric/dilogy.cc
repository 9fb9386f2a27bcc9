// Real dilogarithm Li2(x) for any real x.  The argument is mapped into
// [-1, 1/2] by the inversion x -> 1/x and the reflection x -> 1-x, and Li2
// there is summed as a 27-term Chebyshev series by Clenshaw's recurrence.
#include <cmath>

#include "numeric/numeric.h"

namespace quorix {
namespace {

constexpr double pi2_over_6 = 1.644934066848226;  // pi^2/6 = Li2(1)
constexpr double pi2_over_3 = 3.289868133696453;  // pi^2/3

// Chebyshev coefficients c1..c27 of the series in y = (8t+2)/3 on [-1, 1/2],
// smallest first.
// clang-format off
constexpr double series[27] = {
    1e-15,           4e-15,          1.1e-14,         3.7e-14,
    1.21e-13,        3.98e-13,       1.312e-12,       4.342e-12,
    1.4437e-11,      4.8274e-11,     1.62421e-10,     5.50291e-10,
    1.879117e-9,     6.474338e-9,    2.2536705e-8,    7.9387055e-8,
    2.83575385e-7,   1.029904264e-6, 3.816329463e-6,  1.4496300557e-5,
    5.6817822718e-5, 2.32002196094e-4, 1.001627496164e-3, 4.686361959447e-3,
    2.4879322924228e-2, 0.166073032927855, 1.935064300869969};
// clang-format on

// x mapped into [-1, 1/2]: Li2(x) = s t C(y(t)) + z with the Chebyshev sum
// C; at x = 1 the value pi**2/6 itself.
struct mapped_argument {
  double t, s, z;
  bool one;
};

mapped_argument map_argument(double x) {
  mapped_argument m{0.0, 0.0, 0.0, false};
  if (x < -1.0) {
    const double l = std::log(std::fabs(x));
    m.t = 1.0 / x;
    m.s = -0.5;
    m.z = -pi2_over_6 - 0.5 * (l * l);
  } else if (x <= 0.5) {
    m.t = x;
    m.s = 0.5;
    m.z = 0.0;
  } else if (x == 1.0) {
    m.one = true;
  } else if (x <= 2.0) {
    m.t = 1.0 - x;
    m.s = -0.5;
    m.z = pi2_over_6 - std::log(x) * std::log(std::fabs(m.t));
  } else {
    const double l = std::log(std::fabs(x));
    m.t = 1.0 / x;
    m.s = -0.5;
    m.z = pi2_over_3 - 0.5 * (l * l);
  }
  return m;
}

}  // namespace

double dilogy(double x) {
  const mapped_argument m = map_argument(x);
  if (m.one) return pi2_over_6;
  const double t = m.t;
  const double y = 2.666666666666667 * t + 0.666666666666667;
  // Clenshaw's recurrence with the two partial sums a and b taking turns.
  double b = series[0];
  double a = y * b + series[1];
  for (int k = 3; k <= 26; k += 2) {
    b = y * a - b + series[k - 1];
    a = y * b - a + series[k];
  }
  a = y * a - b + series[26];
  return m.s * t * (a - b) + m.z;
}

void dilogy4(const double (&x)[4], double (&li2)[4]) {
  mapped_argument m[4];
  double y[4], a[4], b[4];
  for (int i = 0; i < 4; ++i) {
    m[i] = map_argument(x[i]);
    y[i] = 2.666666666666667 * m[i].t + 0.666666666666667;
    b[i] = series[0];
    a[i] = y[i] * b[i] + series[1];
  }
  // The four recurrences are independent: step by step side by side, each
  // with dilogy's operations in dilogy's order.
  for (int k = 3; k <= 26; k += 2) {
    for (int i = 0; i < 4; ++i) b[i] = y[i] * a[i] - b[i] + series[k - 1];
    for (int i = 0; i < 4; ++i) a[i] = y[i] * b[i] - a[i] + series[k];
  }
  for (int i = 0; i < 4; ++i) {
    a[i] = y[i] * a[i] - b[i] + series[26];
    li2[i] = m[i].one ? pi2_over_6 : m[i].s * m[i].t * (a[i] - b[i]) + m[i].z;
  }
}

}  // namespace quorix
