#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "numeric/numeric.h"

namespace {

struct dilog_case {
  double x;
  double li2;        // Re Li2(x)
  // Follows the size of the result: 1e-13 where |Li2| is near 97, 2e-18 where it is near 0.001.
  // The 0.0 at x = 0 demands an exact zero.
  double tolerance;  // absolute
};

// Re Li2(x) from mpmath: re(polylog(2, mpf(x))) with mp.dps = 40
// (scripts/reference/dilogy_test.py).
constexpr dilog_case dilog_cases[] = {
    {-1e6, -97.079099055459640626, 1e-13},
    {-100.0, -12.238755177314938922, 2e-14},
    {-3.0, -1.9393754207667089531, 2e-15},
    {-1.5, -1.1473806603755707541, 2e-15},
    {-1.0, -0.82246703342411321824, 2e-15},
    {-0.999, -0.82177378964724064318, 2e-15},
    {-0.5, -0.44841420692364620244, 2e-15},
    {-1e-3, -0.00099975011104865110416, 2e-18},
    {0.0, 0.0, 0.0},
    {1e-10, 1.0000000000250000364e-10, 2e-25},
    {0.25, 0.26765263908273260692, 2e-15},
    {0.4999, 0.58210190316544191783, 2e-15},
    {0.5, 0.5822405264650125059, 2e-15},
    {0.5001, 0.58237916203869598373, 2e-15},
    {0.75, 0.97846939293030610374, 2e-15},
    {0.999999, 1.6449192513305103149, 2e-15},
    {1.0 - 0x1p-40, 1.6449340668221003942, 2e-15},
    {1.0 + 0x1p-40, 1.6449340668743524787, 2e-15},
    {1.5, 2.3743952702724802007, 2e-15},
    {1.999, 2.4674008501055687547, 2e-15},
    {2.0, 2.4674011002723396547, 2e-15},
    {2.001, 2.4674008504389022214, 2e-15},
    {3.0, 2.3201804233130983964, 2e-15},
    {10.0, 0.53630128735786273655, 2e-15},
    {1e6, -92.144298854914961317, 1e-13},
};

TEST(Dilogy, AgreesWithLi2OverTheWholeLine) {
  for (const auto& c : dilog_cases) {
    EXPECT_NEAR(quorix::dilogy(c.x), c.li2, c.tolerance) << "x = " << c.x;
  }
}

TEST(Dilogy, OneIsExactlyPiSquaredOverSix) { EXPECT_EQ(quorix::dilogy(1.0), 1.644934066848226); }

// On the two sides of -1 and of 2 the series is evaluated at the same t with
// opposite signs, so its truncation error of about 1.6e-15 appears twice.
TEST(Dilogy, ContinuousAcrossTheBranchPoints) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (double point : {-1.0, 0.5, 2.0}) {
    // One ulp to either side Li2 itself moves by less than 3e-16, so a larger gap comes from the
    // change of formula. The limit of 4e-15 leaves room for twice the truncation error, 3.2e-15.
    const double below = quorix::dilogy(std::nextafter(point, -inf));
    const double above = quorix::dilogy(std::nextafter(point, inf));
    EXPECT_NEAR(below, above, 4e-15) << "at " << point;
    EXPECT_NEAR(quorix::dilogy(point), above, 4e-15) << "at " << point;
  }
}

}  // namespace

// Four at once give dilogy's bits in every lane, whatever branch each lane
// takes: the branch points themselves, both sides of them, far out, and the
// arguments of one lane in any position among the others'.
TEST(Dilogy, FourAtOnceAreDilogysBitsInEveryLane) {
  const double arguments[] = {-1e6,        -3.7, -1.0 - 1e-15, -1.0,        -0.3, 0.0,
                              1e-300,      0.25, 0.5,          0.5 + 1e-16, 0.9,  1.0,
                              1.0 + 1e-15, 1.7,  2.0,          2.0 + 1e-15, 15.0, 1e12};
  const int n = sizeof arguments / sizeof arguments[0];
  for (int first = 0; first < n; ++first) {
    const double x[4] = {arguments[first], arguments[(first + 5) % n], arguments[(first + 11) % n],
                         arguments[(first + 13) % n]};
    double li2[4];
    quorix::dilogy4(x, li2);
    for (int i = 0; i < 4; ++i) {
      const double expected = quorix::dilogy(x[i]);
      EXPECT_EQ(std::memcmp(&li2[i], &expected, sizeof expected), 0) << x[i];
    }
  }
}

// Groups evaluated ahead, one to three side by side, are dilogy's bits in
// every lane, and only the groups asked for are written.
TEST(Dilogy, GroupsEvaluatedAheadAreDilogysBits) {
  const double arguments[] = {-1e6, -3.7, -1.0, -0.3, 0.0,  1e-300, 0.25, 0.5,
                              0.9,  1.0,  1.7,  2.0,  15.0, 1e12,   -2.5, 0.7};
  const int n = sizeof arguments / sizeof arguments[0];
  for (int groups = 0; groups <= 4; ++groups) {
    for (int first = 0; first < n; ++first) {
      double x[4][4];
      for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 4; ++i) x[g][i] = arguments[(first + 5 * g + 3 * i) % n];
      double ahead[4][4];
      for (auto& group : ahead)
        for (double& v : group) v = 42.0;
      quorix::dilogy_ahead(x, ahead, groups);
      const int written = groups <= 3 ? groups : 0;
      for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 4; ++i) {
          const double expected = g < written ? quorix::dilogy(x[g][i]) : 42.0;
          EXPECT_EQ(std::memcmp(&ahead[g][i], &expected, sizeof expected), 0)
              << groups << " " << x[g][i];
        }
      }
    }
  }
}

// Any number of arguments side by side, odd counts and more than twelve
// among them, are dilogy's bits, and nothing is written past the n values.
TEST(Dilogy, AnyNumberSideBySideAreDilogysBits) {
  const double arguments[] = {-1e6, -3.7, -1.0, -0.3, 0.0,  1e-300, 0.25, 0.5, 0.9,
                              1.0,  1.7,  2.0,  15.0, 1e12, -2.5,   0.7,  0.1};
  const int most = sizeof arguments / sizeof arguments[0];
  for (int n = 0; n <= most; ++n) {
    double li2[most + 1];
    for (double& v : li2) v = 42.0;
    quorix::dilogy_side_by_side(arguments, li2, n);
    for (int i = 0; i < n; ++i) {
      const double expected = quorix::dilogy(arguments[i]);
      EXPECT_EQ(std::memcmp(&li2[i], &expected, sizeof expected), 0) << n << " " << arguments[i];
    }
    for (int i = n; i <= most; ++i) EXPECT_EQ(li2[i], 42.0) << n;
  }
}
