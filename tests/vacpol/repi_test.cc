// Leptonic loops with the two region fits of the hadronic part: values on
// both sides of the region bounds, and the first-call warnings byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quorix.h"
#include "tests/support/child.h"
#include "vacpol/vacpol.h"

namespace {

using quorix::testing::capture_stdout;

struct edge_case {
  double s;
  double value;
};

// mpmath at 50 digits (scripts/reference/repi_test.py), as in vacpol_test.cc:
// leptonic part from the loop integral (or its logarithmic form where
// 1000 m^2 < |s|) minus the fit with float32 coefficients.  s = -b and
// s = -nextafter(b, 0) at each bound b.
// clang-format off
constexpr edge_case repi_edges[] = {
    {-0.09, -0.010037127397025656},
    {-0.08999999999999998, -0.010036422922392691},
    {-9.0, -0.024945197432216159},
    {-8.999999999999998, -0.02493878583097736},
    {-10000.0, -0.06103978883331634},
    {-9999.999999999998, -0.061124520206193074},
};
// clang-format on
// Bound W**2 = 4 (the bound of the Z region has a test of its own).
constexpr edge_case repi95_edges[] = {
    {-4.0, -0.021492500740044661},
    {-3.9999999999999996, -0.021492498140589863},
};

TEST(Repi, RegionBoundsBelongToTheRegionAbove) {
  for (const auto& c : repi_edges) {
    SCOPED_TRACE(c.s);
    EXPECT_NEAR(repi(&c.s), c.value, 1e-13 * std::fabs(c.value));
  }
  for (const auto& c : repi95_edges) {
    SCOPED_TRACE(c.s);
    EXPECT_NEAR(repi95(&c.s), c.value, 1e-13 * std::fabs(c.value));
  }
}

TEST(Repi, Repi95BoundOfTheZRegionIsTheExactSquareOfFloat91_2) {
  // Just below the bound the fit of region 4 applies, at it that of region 5;
  // the two fits differ by 7e-9 there (values from mpmath as above).
  const double bound = double(91.2f) * double(91.2f);
  ASSERT_EQ(bound, 8317.439443359384);
  const double at = -bound, below = -std::nextafter(bound, 0.0);
  const double region4 = -0.059418246433412618, region5 = -0.059418239298237604;
  EXPECT_NEAR(repi95(&below), region4, 1e-15);
  EXPECT_NEAR(repi95(&at), region5, 1e-15);
}

const std::string upper_case = "0S=50.000 GEV**2\n VACUUM POLARIZATION MAY BE BADLY APPROXIMATED\n";
const std::string lower_case = "0S=50.000 GeV**2\n vacuum polarization may be badly approximated\n";

TEST(Repi, FirstCallWarnsOnlyForSBetween0And100) {
  struct routine {
    const char* name;
    double (*call)(const double*);
    std::string warning;
  };
  const routine routines[] = {
      {"repil", repil, upper_case}, {"repi", repi, upper_case}, {"repi95", repi95, lower_case}};
  struct sequence {
    double first, second;
    bool warns;
  };
  // Only the first call may warn; a first call outside (0, 100) uses it up.
  const sequence sequences[] = {
      {50.0, 50.0, true}, {-50.0, 50.0, false}, {100.0, 50.0, false}, {0.0, 50.0, false}};
  for (const auto& r : routines) {
    for (const auto& q : sequences) {
      SCOPED_TRACE(std::string(r.name) + " first s = " + std::to_string(q.first));
      auto child = quorix::testing::run_in_child([&] {
        r.call(&q.first);
        r.call(&q.second);
        r.call(&q.second);
      });
      EXPECT_TRUE(child.returned);
      EXPECT_EQ(child.output, q.warns ? r.warning : "");
    }
  }
}

TEST(Repi, EachRoutineHasItsOwnFlagAndSmallValuesPrintWithoutLeadingZero) {
  std::string out = capture_stdout([] {
    const double small = 0.25, tiny = 5.5e-4;
    repil(&small);
    repi(&tiny);
    repi95(&small);
  });
  EXPECT_EQ(out,
            "0S=  .250 GEV**2\n VACUUM POLARIZATION MAY BE BADLY APPROXIMATED\n"
            "0S=  .001 GEV**2\n VACUUM POLARIZATION MAY BE BADLY APPROXIMATED\n"
            "0S=  .250 GeV**2\n vacuum polarization may be badly approximated\n");
}

}  // namespace

// The leptonic loops through libf2c's complex square root and logarithm,
// as the loop function is written: the program's value must be these bits
// for every s, whether it took libf2c's calls or their real-argument form.
struct libf2c_complex {
  double r, i;
};
extern "C" void z_sqrt(libf2c_complex* result, libf2c_complex* z);
extern "C" void z_log(libf2c_complex* result, libf2c_complex* z);

double loop_function_through_libf2c(double s, double m) {
  const double m2 = m * m;
  if (1000.0 * m2 < std::fabs(s)) return -5.0 / 3.0 - std::log(std::fabs(m2 / s));
  libf2c_complex arg{1.0 - 4.0 * m2 / s, 0.0}, beta, log_ratio;
  z_sqrt(&beta, &arg);
  // Smith's division of (beta - 1) by (beta + 1).
  const libf2c_complex a{beta.r - 1.0, beta.i}, c{beta.r + 1.0, beta.i};
  libf2c_complex ratio;
  if (std::fabs(c.r) <= std::fabs(c.i)) {
    const double q = c.r / c.i, den = c.i * (1.0 + q * q);
    ratio = {(a.r * q + a.i) / den, (a.i * q - a.r) / den};
  } else {
    const double q = c.i / c.r, den = c.r * (1.0 + q * q);
    ratio = {(a.r + a.i * q) / den, (a.i - a.r * q) / den};
  }
  z_log(&log_ratio, &ratio);
  const double re_beta_log = beta.r * log_ratio.r - beta.i * log_ratio.i;
  return 1.0 / 3.0 - (1.0 + 2.0 * m2 / s) * (2.0 + re_beta_log);
}

TEST(Repi, LeptonicLoopsAreLibf2csBitsForEveryS) {
  constexpr double alpha_over_3pi = 0.0007742732094082256;
  constexpr double masses[3] = {0.00051099906, 0.10565839, 1.7841};
  std::vector<double> points;
  // Spacelike and timelike, through every lepton's threshold 4m**2, its
  // logarithmic form's bound 1000 m**2 and the region where the ratio of
  // libf2c's logarithm comes within 1 % of 1.
  for (double x = 1e-9; x < 1e5; x *= 1.0137) {
    points.push_back(x);
    points.push_back(-x);
  }
  for (double m : masses)
    for (double f : {4.0, 1000.0})
      for (int k = -3; k <= 3; ++k) {
        const double b = f * m * m;
        points.push_back(b + k * 1e-15 * b);
        points.push_back(-(b + k * 1e-15 * b));
      }
  for (double s : points) {
    double sum = 0.0;
    for (double m : masses) sum += loop_function_through_libf2c(s, m);
    const double expected = -alpha_over_3pi * sum;
    const double value = quorix::repi_leptonic(s);
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << s;
  }
}
