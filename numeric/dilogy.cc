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

namespace {

// Two lanes of doubles: elementwise IEEE operations, the same as two scalar
// ones (SSE2 on both x86-64 and i386).
typedef double lane_pair __attribute__((vector_size(16)));

// Li2 at 2*pairs arguments, the Chebyshev recurrences of all lanes stepped
// side by side, each with dilogy's operations in dilogy's order.  The
// recurrence of one argument is a chain of dependent multiplications and
// additions; running many chains at once keeps the arithmetic units busy.
template <int pairs>
void dilogy_lanes(const double* x, double* li2) {
  constexpr int n = 2 * pairs;
  mapped_argument m[n];
  lane_pair y[pairs], a[pairs], b[pairs];
  for (int i = 0; i < n; ++i) m[i] = map_argument(x[i]);
  for (int j = 0; j < pairs; ++j) {
    y[j] = lane_pair{2.666666666666667 * m[2 * j].t, 2.666666666666667 * m[2 * j + 1].t} +
           0.666666666666667;
    b[j] = lane_pair{series[0], series[0]};
    a[j] = y[j] * b[j] + series[1];
  }
  // Unrolled, so that the partial sums stay in registers.
  for (int k = 3; k <= 26; k += 2) {
#pragma GCC unroll 8
    for (int j = 0; j < pairs; ++j) b[j] = y[j] * a[j] - b[j] + series[k - 1];
#pragma GCC unroll 8
    for (int j = 0; j < pairs; ++j) a[j] = y[j] * b[j] - a[j] + series[k];
  }
  for (int j = 0; j < pairs; ++j) {
    a[j] = y[j] * a[j] - b[j] + series[26];
    const lane_pair d = a[j] - b[j];
    for (int h = 0; h < 2; ++h) {
      const mapped_argument& mi = m[2 * j + h];
      li2[2 * j + h] = mi.one ? pi2_over_6 : mi.s * mi.t * d[h] + mi.z;
    }
  }
}

}  // namespace

void dilogy4(const double (&x)[4], double (&li2)[4]) { dilogy_lanes<2>(x, li2); }

// Kept out of line (as dilogy_ahead), so that the benchmark of the floor sees
// these calls.
[[gnu::noinline]] void dilogy_side_by_side(const double* x, double* li2, int n) {
  double lanes[12] = {}, values[12];
  if (n <= 0) return;
  if (n > 12) {
    dilogy_side_by_side(x + 12, li2 + 12, n - 12);
    n = 12;
  }
  for (int i = 0; i < n; ++i) lanes[i] = x[i];
  switch ((n + 1) / 2) {
    case 1:
      dilogy_lanes<1>(lanes, values);
      break;
    case 2:
      dilogy_lanes<2>(lanes, values);
      break;
    case 3:
      dilogy_lanes<3>(lanes, values);
      break;
    case 4:
      dilogy_lanes<4>(lanes, values);
      break;
    case 5:
      dilogy_lanes<5>(lanes, values);
      break;
    default:
      dilogy_lanes<6>(lanes, values);
      break;
  }
  for (int i = 0; i < n; ++i) li2[i] = values[i];
}

[[gnu::noinline]] void dilogy_ahead(const double (*x)[4], double (*li2)[4], int groups) {
  if (groups < 1 || groups > 3) return;
  double lanes[12], values[12];
  for (int g = 0; g < groups; ++g)
    for (int i = 0; i < 4; ++i) lanes[4 * g + i] = x[g][i];
  if (groups == 3)
    dilogy_lanes<6>(lanes, values);
  else if (groups == 2)
    dilogy_lanes<4>(lanes, values);
  else
    dilogy_lanes<2>(lanes, values);
  for (int g = 0; g < groups; ++g)
    for (int i = 0; i < 4; ++i) li2[g][i] = values[4 * g + i];
}

}  // namespace quorix
