// Choice of the vacuum polarization by KeyPia against independent values of
// the leptonic loops and the hadronic fits, and the stop for a wrong KeyPia.
#include <gtest/gtest.h>

#include <cmath>

#include "quorix.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::run_in_child;

struct vacpol_case {
  double s;
  double repi;    // KeyPia = 1
  double repil;   // leptonic part alone
  double der;     // hadronic part of KeyPia = 2 (hadr5 at E in float32)
  double errder;  // its error, dRePi of KeyPia = 2
  double repi95;  // KeyPia = 3
};

// mpmath at 50 digits (scripts/reference/vacpol_test.py).  Leptonic part:
// -(alpha/3pi) sum F with F from the integral
// 6 int_0^1 x(1-x) ln|1 - x(1-x) s/m^2| dx (checked against the closed form
// with complex beta to 1e-30), or -5/3 - ln|m^2/s| where 1000 m^2 < |s|.
// Hadronic fits with every coefficient, E = s/sqrt|s| and sin2thetaW = 0.2319
// rounded to float32.
// clang-format off
constexpr vacpol_case table[] = {
    // s = -1: electron loop asymptotic, muon and tau exact; hadr5 interval 4.
    {-1.0, -0.016527715981881252, -0.01273225794596348, 0.0037348086534574216, 0.000095849483694456355, -0.016450669202920396},
    // E = -2 and E = -2.00000001 (float32 -2): hadr5 interval 4, not 3.
    {-4.0, -0.021669887094484344, -0.014968074577247627, 0.0065041515653209073, 0.0002062200996738221, -0.021492500740044661},
    {-4.00000004, -0.021669887133755821, -0.014968074594143572, 0.0065041515653209073, 0.0002062200996738221, -0.021492500780212281},
    // Either side of 1000 m_mu^2 = 11.1637: muon loop exact, then asymptotic.
    {-11.16, -0.025926991643681794, -0.016782535957864041, 0.0089213938207354075, 0.00031005126097375714, -0.025763989575342034},
    {-11.17, -0.025926511891281588, -0.016779590114058155, 0.0089236276070672657, 0.00031013623123367311, -0.02576323303883353},
    // Hadr5 intervals 3 and 2.
    {-30.0, -0.030660794377174329, -0.018708832683111392, 0.011506399657958684, 0.0004030997231026331, -0.030292341682923668},
    {-1000.0, -0.048885467502135085, -0.0265092029929703, 0.021673504958388828, 0.00059883631265777162, -0.048229763461909367},
    // Timelike: below the tau threshold 4 m_tau^2 (imaginary beta), and
    // 0.25 < E < 40 where the hadronic fit of KeyPia = 2 is zero.
    {10.0, -0.024206817115698911, -0.015363131243714504, 0.0, 0.0, -0.024076746162101481},
    {50.0, -0.032620792611288674, -0.01917531561952605, 0.0, 0.0, -0.032167979372125716},
    {1000.0, -0.048855891212671271, -0.026479626703506486, 0.0, 0.0, -0.048200187172445553},
    // Near the Z and above: hadr5 interval 8.
    {8000.0, -0.059936842317091222, -0.031324876653118867, 0.027925775453887473, 0.00065407572022617118, -0.059212420666256325},
    {8315.0, -0.060142393123952767, -0.031414582950590113, 0.02803966868683476, 0.0006536527921833009, -0.059416694863208275},
    {40000.0, -0.068321523270419613, -0.035063310626529744, 0.032661851199343103, 0.0006461066059054061, -0.067652741518175852},
};
// clang-format on

TEST(Vacpol, EachKeyPiaAgainstIndependentValues) {
  const double sinw2 = 0.2319;
  for (const auto& c : table) {
    SCOPED_TRACE(c.s);
    double result[4], error[4];
    for (int32_t key = 0; key <= 3; ++key) {
      result[key] = error[key] = 99.0;
      vacpol(&key, &c.s, &sinw2, &result[key], &error[key]);
    }
    EXPECT_EQ(result[0], 0.0);
    EXPECT_EQ(error[0], 0.0);
    EXPECT_NEAR(result[1], c.repi, 1e-13 * std::fabs(c.repi));
    EXPECT_EQ(error[1], 0.0);
    // The hadronic part is single precision: a few float ulps of it.
    EXPECT_NEAR(result[2], c.repil - c.der, 1e-13 * std::fabs(c.repil) + 1e-6 * c.der);
    EXPECT_NEAR(error[2], c.errder, 1e-6 * c.errder);
    EXPECT_NEAR(result[3], c.repi95, 1e-13 * std::fabs(c.repi95));
    EXPECT_EQ(error[3], 0.0);
    EXPECT_NEAR(repil(&c.s), c.repil, 1e-13 * std::fabs(c.repil));
  }
}

TEST(Vacpol, WrongKeyPiaStops) {
  for (int32_t key : {4, -1}) {
    auto child = run_in_child([key] {
      double s = -1.0, sinw2 = 0.2319, result = 0, error = 0;
      vacpol(&key, &s, &sinw2, &result, &error);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_FALSE(child.returned);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_EQ(child.output, " STOP in VACPOL ++++ WRONG KeyPia= " + std::to_string(key) + "\n");
  }
}

}  // namespace
