// Tests of the two-piece power mappings: the Jacobian against finite
// differences of the mapping, the weighted integral of the exact density
// against high-precision values, the flat case, and the wrong-parameter stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "numeric/numeric.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::read_file;
using quorix::testing::run_in_child;

struct mapping_case {
  double alf, bet, xmax, integral;
};

// Integral of x^(alf-1) (1-x)^(bet-1) over (0, xmax), from
// scripts/reference/chbin_test.py (mpmath, 20 digits).  Exponents near 0.05
// to 0.11 are those of the leading-log photon spectra.
constexpr mapping_case chbin3_cases[] = {
    {0.05, 1, 1, 20.0},
    {0.11, 1, 1, 9.0909090909090909091},
    {0.11, 0.11, 1, 17.872231356385727055},
    {0.5, 2, 1, 1.3333333333333333333},
    {2, 0.7, 1, 0.84033613445378151261},
    {3, 3, 1, 0.033333333333333333333},
    {0.02, 2.5, 1, 48.746998444963302757},
};
constexpr mapping_case chbin1_cases[] = {
    {0.05, 1, 0.9, 19.894916518610621128},
    {0.11, 1, 1, 9.0909090909090909091},
    {0.11, 0.5, 0.9, 9.7558326064590207691},
    {0.11, 1.5, 0.99, 8.5306363581042773973},
    {2, 3, 1, 0.083333333333333333333},
    {1.5, 0.8, 0.7, 0.44078420990919408919},
    {1, 1, 0.6, 0.6},
};

struct point {
  double x, xprim, djac;
};

point map3(double r, const mapping_case& c) {
  point p{};
  quorix::chbin3(r, c.alf, c.bet, p.x, p.xprim, p.djac);
  return p;
}
point map1(double r, const mapping_case& c) {
  point p{};
  quorix::chbin1(r, c.alf, c.bet, c.xmax, p.x, p.djac);
  p.xprim = 1 - p.x;
  return p;
}

double density(const point& p, const mapping_case& c) {
  return std::pow(p.x, c.alf - 1) * std::pow(p.xprim, c.bet - 1);
}

// Over r in (0, 1): x stays in (0, xmax) and grows with r, x + xprim = 1, djac is dx/dr by
// central differences, and the mean of density(x) djac over a midpoint grid
// in r is the integral of the density.
void check_mapping(const mapping_case& c, point (*map)(double, const mapping_case&)) {
  constexpr int points = 200000;
  double integral = 0;
  double previous = 0;
  for (int i = 0; i < points; ++i) {
    const double r = (i + 0.5) / points;
    const point p = map(r, c);
    ASSERT_GE(p.x, previous) << r;
    ASSERT_LE(p.x, c.xmax) << r;
    ASSERT_NEAR(p.x + p.xprim, 1.0, 2e-16) << r;
    previous = p.x;
    integral += density(p, c) * p.djac / points;
    if (i % 997 == 0 && r > 1e-3 && r < 1 - 1e-3) {
      const double h = 1e-7;
      // Near x = 1 the difference of xprim keeps the digits that x loses.
      const double slope = p.x < 0.5 ? (map(r + h, c).x - map(r - h, c).x) / (2 * h)
                                     : (map(r - h, c).xprim - map(r + h, c).xprim) / (2 * h);
      ASSERT_NEAR(p.djac, slope, 1e-5 * slope + 1e-12) << "r = " << r;
    }
  }
  EXPECT_NEAR(integral, c.integral, 2e-4 * c.integral);
}

TEST(Chbin3, JacobianAndIntegral) {
  for (const mapping_case& c : chbin3_cases) {
    SCOPED_TRACE(::testing::Message() << "alf " << c.alf << " bet " << c.bet);
    check_mapping(c, map3);
  }
}

TEST(Chbin1, JacobianAndIntegral) {
  for (const mapping_case& c : chbin1_cases) {
    SCOPED_TRACE(::testing::Message() << "alf " << c.alf << " bet " << c.bet << " xmax " << c.xmax);
    check_mapping(c, map1);
  }
}

TEST(Chbin3, FlatDensityIsTheIdentity) {
  for (double r : {1e-9, 0.0005, 0.001, 0.3, 0.5, 0.999, 1 - 1e-12}) {
    const point p = map3(r, {1, 1, 1, 1});
    EXPECT_DOUBLE_EQ(p.x, r);
    EXPECT_EQ(p.xprim, 1 - p.x);
    EXPECT_DOUBLE_EQ(p.djac, 1.0);
  }
}

TEST(Chbin3, SecondPieceKeepsXprimAccurate) {
  // Near x = 1, xprim comes from the power of (1 - r), not from 1 - x.
  const point p = map3(1 - 1e-12, {2, 0.5, 1, 0});
  EXPECT_GT(p.xprim, 0.0);
  EXPECT_LT(p.xprim, 1e-20);
}

struct stop_case {
  const char* name;
  void (*body)();
  const char* report;  // on unit NOUT
  const char* output;  // on unit 6
};

// clang-format off
const stop_case stop_cases[] = {
    {"chbin3 alf 0", [] { map3(0.5, {0, 1, 1, 0}); },
     "  ++++ STOP IN CHBIN3: wrong parameters\n", "  ++++ STOP IN CHBIN3: wrong parameters\n"},
    {"chbin3 bet above 3", [] { map3(0.5, {1, 3.5, 1, 0}); },
     "  ++++ STOP IN CHBIN3: wrong parameters\n", "  ++++ STOP IN CHBIN3: wrong parameters\n"},
    {"chbin3 alf 1e-10", [] { map3(0.5, {1e-10, 1, 1, 0}); },
     "  ++++ STOP IN CHBIN3: wrong parameters\n", "  ++++ STOP IN CHBIN3: wrong parameters\n"},
    {"chbin3 bet NaN", [] { map3(0.5, {1, std::nan(""), 1, 0}); },
     "  ++++ STOP IN CHBIN3: wrong parameters\n", "  ++++ STOP IN CHBIN3: wrong parameters\n"},
    {"chbin1 alf 0", [] { map1(0.5, {0, 1, 1, 0}); }, "  ========= STOP IN CHBIN1: WRONG PARAMS\n",
     ""},
    {"chbin1 alf negative", [] { map1(0.5, {-1, 1, 1, 0}); },
     "  ========= STOP IN CHBIN1: WRONG PARAMS\n", ""},
    {"chbin1 bet 0", [] { map1(0.5, {0.5, 0, 0.5, 0}); },
     "  ========= STOP IN CHBIN1: WRONG PARAMS\n", ""},
    {"chbin1 xmax above 1", [] { map1(0.5, {0.5, 1, 1.5, 0}); },
     "  ========= STOP IN CHBIN1: WRONG PARAMS\n", ""},
    {"chbin1 xmax 0", [] { map1(0.5, {0.5, 1, 0, 0}); },
     "  ========= STOP IN CHBIN1: WRONG PARAMS\n", ""},
    {"chbin1 split point at 0 with alf < 1", [] { map1(0.5, {0.1, 2, 1, 0}); },
     "  ========= STOP IN CHBIN1: WRONG PARAMS\n", ""},
};
// clang-format on

TEST(Chbin, WrongParametersStop) {
  for (const stop_case& c : stop_cases) {
    const auto child = run_in_child([&] {
      INOUT.NOUT = 16;
      c.body();
    });
    EXPECT_TRUE(child.exited) << c.name;
    EXPECT_EQ(child.exit_status, 0) << c.name;
    EXPECT_FALSE(child.returned) << c.name;
    EXPECT_EQ(read_file("fort.16"), c.report) << c.name;
    EXPECT_EQ(child.output, c.output) << c.name;
    std::remove("fort.16");
  }
}

}  // namespace
