// Structure-function models of the leading-log generator: the structure
// functions against independent high-precision values, their soft limit, the
// exponentiated weights of soft events against the closed form, which
// weights the unexponentiated models fill for soft and hard photons, and the
// wrong exponent and order switches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "leadlog/leadlog.h"
#include "quorix.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::chi;
using quorix::testing::capture_stdout;
using quorix::testing::run_in_child;

constexpr double alpha_over_pi = 0.002322818772228026;

double wtvec(int n) { return WGTALL.WTVEC[n - 1]; }

// A run at 91.187 GeV near the host's angles, KEYRAD = keyrad.
void set_run(int32_t keyrad = 3) {
  PARBLO.CMSENE = 91.187;
  PARBLO.XK0 = 0.001;
  PARBLO.KEYRAD = keyrad;
  PARFUN.ETA = 0.0356;
  PARFUN.ZMIN = 0.000511 / 91.187;
  PARFUN.XIA = 0.00014399;
  PARFUN.XIB = 0.00084076;
}

// The exponent of KEYBLO = 3 for the current UTIBLO.
double transfer_beta() {
  const double s = PARBLO.CMSENE * PARBLO.CMSENE * (1 - UTIBLO.XX1) * (1 - UTIBLO.XX2);
  return (std::log(s * UTIBLO.XIHAT / 2.61121e-7) - 1) * alpha_over_pi;
}

// G(beta) = exp((3/4 - Euler) beta) beta/Gamma(1 + beta), Gamma from the C
// library rather than the package's.
double normalization(double beta) {
  return std::exp(0.17278434 * beta) * beta / std::tgamma(1 + beta);
}

// mpmath at 40 digits, scripts/reference/strufu_test.py.
TEST(Strufu, AgainstHighPrecisionValues) {
  struct strufu_case {
    int32_t keydis;
    double beta, x, value;
  };
  const strufu_case cases[] = {
      {310, 0.04, 0.0, 0.041165004036822947511},   {311, 0.04, 0.0, 0.041165004036822947511},
      {312, 0.04, 0.0, 0.041165004036822947511},   {313, 0.04, 0.0, 0.041165004036822947511},
      {310, 0.04, 0.001, 0.041165004036822947511}, {311, 0.04, 0.001, 0.041123859615288142974},
      {312, 0.04, 0.001, 0.041124681680693294663}, {313, 0.04, 0.001, 0.041124681719097495664},
      {311, 0.04, 0.3, 0.030667928007433096215},   {312, 0.04, 0.3, 0.030812208693812288797},
      {313, 0.04, 0.3, 0.030815190206700130343},   {311, 0.04, 0.95, 0.020633958273457502531},
      {312, 0.04, 0.95, 0.020883665242613157828},  {313, 0.04, 0.95, 0.020899233523134689298},
      {310, 0.11, 0.0, 0.11833567357173131257},    {313, 0.11, 0.0, 0.11833567357173131257},
      {311, 0.11, 0.001, 0.11821739706599636712},  {312, 0.11, 0.001, 0.11822389576752004407},
      {313, 0.11, 0.001, 0.11822389660241463335},  {311, 0.11, 0.3, 0.088160076810939828785},
      {312, 0.11, 0.3, 0.089300663813547730297},   {313, 0.11, 0.3, 0.089365480914620890441},
      {311, 0.11, 0.95, 0.059315756377830320689},  {312, 0.11, 0.95, 0.06128977334868822193},
      {313, 0.11, 0.95, 0.061628222602493038772},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keydis) + " " + std::to_string(c.beta) + " " +
                 std::to_string(c.x));
    EXPECT_NEAR(quorix::strufu(c.keydis, c.beta, c.x), c.value, 1e-12 * c.value);
    EXPECT_EQ(strufu(&c.keydis, &c.beta, &c.x), quorix::strufu(c.keydis, c.beta, c.x));
  }
}

TEST(Strufu, WrongOrderStops) {
  const auto result = run_in_child([] { quorix::strufu(314, 0.04, 0.3); });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_status, 0);
  // A free-format record starts with one blank before the text.
  EXPECT_EQ(result.output, "  ===--->  WRONG KEYDIS IN STRUFU\n");
}

// beta = -1 puts the normalization's Gamma(1 + beta) on its pole: each call
// prints the Gamma function's message, a repeated argument too.
TEST(Strufu, ThePolesMessageOnEveryCall) {
  const std::string pole = capture_stdout([] { quorix::strufu(310, -1.0, 0.3); });
  ASSERT_NE(pole.find("DPGAMM ..... ARGUMENT IS A POLE."), std::string::npos);
  EXPECT_EQ(capture_stdout([] {
              quorix::strufu(310, -1.0, 0.3);
              quorix::strufu(310, -1.0, 0.3);
            }),
            pole + pole);
}

TEST(Mdline, SoftEventsGiveTheClosedForm) {
  set_run();
  const double eta = PARFUN.ETA, xmax = 1 - PARFUN.ZMIN;
  for (double xihat : {0.0002, 0.0007}) {
    UTIBLO.XX1 = UTIBLO.XX2 = 0;
    UTIBLO.XIHAT = xihat;
    PARFUN.R1 = 0.3;
    PARFUN.R2 = 0.6;
    quorix::mdline();
    const double beta = transfer_beta();
    const double g = normalization(beta);
    const double crude = eta * eta * std::pow(xmax, 2 * (eta - beta)) *
                         std::pow(PARFUN.R1 * PARFUN.R2, 1 - beta / eta);
    // Without photons every order is G**2 over the crude density.
    for (int k = 1; k <= 4; ++k)
      EXPECT_NEAR(wtvec(k), g * g / crude * chi(xihat), 1e-12 * wtvec(k)) << k;
    const double betr = -3 * std::log(1 - beta / 3);
    const double gr = normalization(betr);
    const double crude_r = eta * eta * std::pow(xmax, 2 * (eta - betr)) *
                           std::pow(PARFUN.R1 * PARFUN.R2, 1 - betr / eta);
    EXPECT_NEAR(wtvec(5), gr * gr / crude_r * chi(xihat), 1e-12 * wtvec(5));
  }
}

TEST(Mdlife, HardPhotonsOrderByOrderAndTheElectronLineEntry) {
  set_run(103);
  const double eta = PARFUN.ETA, xmax = 1 - PARFUN.ZMIN;
  UTIBLO.XX1 = 0.1;
  UTIBLO.XX2 = 0;
  UTIBLO.XX3 = 0.02;
  UTIBLO.XX4 = 0.4;
  UTIBLO.XIHAT = 0.0004;
  PARFUN.R1 = std::pow(0.1 / xmax, eta);
  PARFUN.R2 = 0.2;
  PARFUN.R3 = std::pow(0.02, eta);
  PARFUN.R4 = std::pow(0.4, eta);
  const double wtfin3 = 0.95, wtfin4 = 0.96;
  quorix::mdlife(wtfin3, wtfin4);
  const double beta = transfer_beta();
  const double xx[4] = {0.1, 0, 0.02, 0.4};
  const double crude = std::pow(eta, 4) * chi(0.1) * chi(0) * chi(0.02) * chi(0.4) *
                       std::pow(xmax, 2 * (eta - beta)) *
                       std::pow(PARFUN.R1 * PARFUN.R2 * PARFUN.R3 * PARFUN.R4, 1 - beta / eta);
  const double factor = chi(0.0004) * wtfin3 * wtfin4 / crude;
  for (int k = 0; k < 4; ++k) {
    double product = 1;
    for (double x : xx) product *= quorix::strufu(310 + k, beta, x);
    EXPECT_NEAR(wtvec(1 + k), product * factor, 1e-13 * wtvec(1 + k)) << k;
  }
  EXPECT_NEAR(
      wtvec(6),
      beta * beta * quorix::strufu(313, beta, 0.1) * quorix::strufu(313, beta, 0.02) * factor,
      1e-13 * wtvec(6));
  // The orders converge: each correction smaller than the last.
  EXPECT_GT(std::fabs(wtvec(2) - wtvec(1)), std::fabs(wtvec(3) - wtvec(2)));
  EXPECT_GT(std::fabs(wtvec(3) - wtvec(2)), std::fabs(wtvec(4) - wtvec(3)));
}

// Which of WTVEC(11..13) the unexponentiated models fill: r below the soft
// threshold is a soft photon.
TEST(Mdlinu, SoftAndHardPhotonsFillTheirOrders) {
  set_run();
  const double eta = PARFUN.ETA, xmax = 1 - PARFUN.ZMIN;
  const double t0 = std::pow(PARBLO.XK0 / xmax, eta);
  UTIBLO.XX1 = UTIBLO.XX2 = 0;
  UTIBLO.XIHAT = 0.0004;
  struct fill_case {
    double r1, r2;
    bool w11, w12, w13;
  };
  const fill_case cases[] = {
      {t0 / 2, t0 / 3, true, true, true},  // both soft
      {t0 / 2, 0.9, false, true, true},    // one hard
      {0.95, t0 / 2, false, true, true},
      {0.9, 0.95, false, false, true},  // both hard
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + " " + std::to_string(c.r2));
    PARFUN.R1 = c.r1;
    PARFUN.R2 = c.r2;
    quorix::mdlinu();
    EXPECT_EQ(wtvec(11) != 0, c.w11);
    EXPECT_EQ(wtvec(12) != 0, c.w12);
    EXPECT_EQ(wtvec(13) != 0, c.w13);
  }
  // Both soft: the zeroth order is the Born factor over XK0**(2 ETA).
  PARFUN.R1 = PARFUN.R2 = t0 / 2;
  quorix::mdlinu();
  EXPECT_NEAR(wtvec(11), chi(0.0004) / std::pow(PARBLO.XK0, 2 * eta), 1e-13 * wtvec(11));
}

TEST(Mdlifu, ThreeHardPhotonsGiveNoWeight) {
  set_run(103);
  const double eta = PARFUN.ETA, xmax = 1 - PARFUN.ZMIN;
  const double t0i = std::pow(PARBLO.XK0 / xmax, eta), t0f = std::pow(PARBLO.XK0, eta);
  UTIBLO.XIHAT = 0.0004;
  struct fill_case {
    double r[4];
    bool w11, w12, w13;
  };
  const fill_case cases[] = {
      {{t0i / 2, t0i / 2, t0f / 2, t0f / 2}, true, true, true},
      {{0.9, t0i / 2, t0f / 2, t0f / 2}, false, true, true},
      {{t0i / 2, t0i / 2, 0.9, 0.95}, false, false, true},
      {{0.9, 0.95, 0.9, t0f / 2}, false, false, false},
      {{0.9, 0.95, 0.9, 0.95}, false, false, false},
  };
  for (const auto& c : cases) {
    PARFUN.R1 = c.r[0];
    PARFUN.R2 = c.r[1];
    PARFUN.R3 = c.r[2];
    PARFUN.R4 = c.r[3];
    quorix::mdlifu(0.95, 0.96);
    EXPECT_EQ(wtvec(11) != 0, c.w11);
    EXPECT_EQ(wtvec(12) != 0, c.w12);
    EXPECT_EQ(wtvec(13) != 0, c.w13);
  }
  // All soft: Born factor and final-state normalizations over XK0**(4 ETA).
  PARFUN.R1 = PARFUN.R2 = t0i / 2;
  PARFUN.R3 = PARFUN.R4 = t0f / 2;
  quorix::mdlifu(0.95, 0.96);
  EXPECT_NEAR(wtvec(11), chi(0.0004) * 0.95 * 0.96 / std::pow(PARBLO.XK0, 4 * eta),
              1e-13 * wtvec(11));
}

TEST(Models, WrongKeybloIsReportedOnEveryCallAndKeepsTheLastExponent) {
  set_run(103);
  UTIBLO.XX1 = 0.1;
  UTIBLO.XX2 = 0.05;
  UTIBLO.XX3 = UTIBLO.XX4 = 0;
  UTIBLO.XIHAT = 0.0004;
  PARFUN.R1 = 0.99;
  PARFUN.R2 = 0.98;
  PARFUN.R3 = PARFUN.R4 = 0.5;
  quorix::mdline();
  quorix::mdlife(1, 1);
  double before[6];
  for (int k = 1; k <= 6; ++k) before[k - 1] = wtvec(k);
  PARBLO.KEYRAD = 107;
  const std::string output = capture_stdout([] {
    quorix::mdline();
    quorix::mdlinu();
    quorix::mdlife(1, 1);
    quorix::mdlifu(1, 1);
  });
  const std::string line = "  WRONG KEYBLO= 7\n";
  EXPECT_EQ(output, line + line + line + line);
  // mdlife ran last with the exponent of its previous call.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(wtvec(k), before[k - 1]) << k;
  // KEYBLO 4: the fixed exponent ln((CMSENE/m)**2 XIA) alpha/pi.
  PARBLO.KEYRAD = 4;
  UTIBLO.XX1 = UTIBLO.XX2 = 0;
  quorix::mdline();
  const double ratio = PARBLO.CMSENE / 0.000511;
  const double beta = std::log(ratio * ratio * PARFUN.XIA) * alpha_over_pi;
  const double g = normalization(beta);
  const double eta = PARFUN.ETA, xmax = 1 - PARFUN.ZMIN;
  const double crude = eta * eta * std::pow(xmax, 2 * (eta - beta)) *
                       std::pow(PARFUN.R1 * PARFUN.R2, 1 - beta / eta);
  EXPECT_NEAR(wtvec(1), g * g / crude * chi(0.0004), 1e-12 * wtvec(1));
}

}  // namespace
