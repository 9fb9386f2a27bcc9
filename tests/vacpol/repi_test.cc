// Leptonic loops with the two region fits of the hadronic part: values on
// both sides of the region bounds, and the first-call warnings byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quorix.h"
#include "tests/support/child.h"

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
