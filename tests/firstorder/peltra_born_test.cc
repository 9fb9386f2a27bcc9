// Lowest-order cross section of the first-order generator against an
// independent numerical integral of the Born differential cross section over
// the angular range, at two energies and two angular ranges.
#include <gtest/gtest.h>

#include "tests/firstorder/peltra_run.h"

namespace {

using namespace quorix::testing;

struct born_case {
  double cmsene, thmin, thmax, xsborn;
};

// alpha**2/(4 s) (9 + 6c**2 + c**4)/(1 - c)**2 integrated over the solid
// angle by mpmath quadrature at 40 digits, in nb:
// scripts/reference/peltra_born_test.py.
constexpr born_case born_cases[] = {
    {91.187, 1.375, 3.323, 180.27212270692051901},
    {91.187, 10.0, 60.0, 3.8020357319952514453},
    {10.58, 1.375, 3.323, 13391.310900619236363},
    {10.58, 10.0, 60.0, 282.42992747795101279},
};

void PrintTo(const born_case& c, std::ostream* out) {
  *out << c.cmsene << " GeV, " << c.thmin << "-" << c.thmax << " degrees";
}

class PeltraBorn : public ::testing::TestWithParam<born_case> {};

TEST_P(PeltraBorn, MatchesTheIntegralOfTheDifferentialCrossSection) {
  const born_case& c = GetParam();
  peltra_inputs in = peltra_settings(c.cmsene, c.thmin, c.thmax);
  start_peltra(in);
  EXPECT_NEAR(PARM02.XSBORN, c.xsborn, 1e-10 * c.xsborn);
  quorix::peltra(1, in.xpar, in.npar);
  EXPECT_EQ(in.xpar[8], PARM02.XSBORN);
}

INSTANTIATE_TEST_SUITE_P(EnergiesAndRanges, PeltraBorn, ::testing::ValuesIn(born_cases));

}  // namespace
