// Crude density, Born integrals, final-state photon draw and collinear
// kinematics of the leading-log generator: independent Born integrals, the
// exact soft value and band of the density, the photon spectrum's
// normalization and mean, and energy-momentum conservation of built events.
#include <gtest/gtest.h>

#include <cmath>

#include "leadlog/leadlog.h"
#include "quorix.h"
#include "random/random.h"
#include "records/records.h"

namespace {

using quorix::chi;

// Run parameters near those of 91.187 GeV and the host's angles.
void set_run(double eta = 0.0356, int32_t keytes = 0) {
  PARBLO.CMSENE = 91.187;
  PARFUN.ETA = eta;
  PARFUN.ZMIN = 0.000511 / 91.187;
  PARFUN.XIA = 0.00014399;
  PARFUN.XIB = 0.00084076;
  PARBLO.RAXI = PARFUN.XIB / PARFUN.XIA;
  PARFUN.KEYTES = keytes;
  RANPAR.KeyRnd = 1;
}

// Integrals of chi(xi)/xi**2 by mpmath quadrature at 40 digits,
// scripts/reference/kinolt_test.py.
TEST(Fobor, BornIntegralsAgainstHighPrecisionQuadrature) {
  struct born_case {
    double xia, xib, integral;
  };
  const born_case cases[] = {
      {0.0001, 0.001, 8997.6978649070054959},
      {0.00014399, 0.00084076, 5753.7624504096119045},
      {0.01, 0.5, 94.33297699457185188},
      {0.1, 0.9999, 7.1473649020052870774},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xia);
    EXPECT_NEAR(quorix::fobor(c.xia, c.xib), c.integral, 1e-10 * c.integral);
    // The exported name, as a Fortran or C caller reaches it.
    EXPECT_EQ(fobor(&c.xia, &c.xib), quorix::fobor(c.xia, c.xib));
  }
  for (double xi : {1e-4, 0.3, 0.999}) EXPECT_EQ(quorix::fobor(xi, xi), 0.0);
}

TEST(Bornb, BornCrossSectionBetweenAnglesInNanobarn) {
  struct born_case {
    double cmsene, thmin, thmax, sigma;
  };
  const born_case cases[] = {
      {91.187, 0.024, 0.058, 180.29960177214244566},
      {10.0, 0.1, 1.0, 1020.3141551394495869},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(quorix::bornb(c.cmsene, c.thmin, c.thmax), c.sigma, 1e-10 * c.sigma);
  }
  // Its integrand under its own name is the Born integrand.
  for (double xi : {1e-3, 0.5}) {
    EXPECT_EQ(borxi(&xi), quorix::bornxf(xi));
    EXPECT_DOUBLE_EQ(quorix::bornxf(xi), chi(xi) / (xi * xi));
  }
}

TEST(Funski, SoftCornerBandAndStoredPoint) {
  set_run();
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  // At or below (1e-10)**ETA neither beam radiates: only the normalization
  // of the two spectra is left.
  const double soft = std::pow(1e-10, eta);
  for (double x : {soft, soft / 2, 1e-300}) {
    EXPECT_EQ(quorix::funski(x, x), std::pow(xmax, 2 * eta));
    EXPECT_EQ(PARFUN.R1, x);
    EXPECT_EQ(PARFUN.R2, x);
  }
  // Zero exactly where z1/z2 leaves [1/sqrt(RAXI), sqrt(RAXI)], which keeps
  // both leptons inside the angular range.
  const double sraxi = std::sqrt(PARFUN.XIB / PARFUN.XIA);
  int inside = 0, outside = 0;
  for (double x = 0.5; x < 1; x += 0.01) {
    for (double y : {0.3, 0.9, 0.99}) {
      const double z1 = 1 - xmax * std::exp(std::log(x) / eta);
      const double z2 = 1 - xmax * std::exp(std::log(y) / eta);
      const double f = quorix::funski(x, y);
      if (z1 / z2 > sraxi || z1 / z2 < 1 / sraxi) {
        EXPECT_EQ(f, 0.0) << x << " " << y;
        ++outside;
      } else {
        // s/s' times the two splitting factors and the jacobian.
        const double expected = std::pow(xmax, 2 * eta) / (z1 * z2) * std::min(z1 / z2, z2 / z1) *
                                (1 + z1 * z1) / 2 * (1 + z2 * z2) / 2;
        EXPECT_NEAR(f, expected, 1e-13 * expected) << x << " " << y;
        ++inside;
      }
    }
  }
  EXPECT_GT(inside, 10);
  EXPECT_GT(outside, 10);
  // Test mode drops the splitting factors.
  set_run(0.5, 1);
  const double z = 1 - (1 - PARFUN.ZMIN) * 0.25;  // x = y = 0.5, eta = 0.5
  EXPECT_NEAR(quorix::funski(0.5, 0.5), (1 - PARFUN.ZMIN) / (z * z), 1e-15);
}

TEST(Brelos, NormalizationAndSpectrum) {
  set_run();
  // 1 - 1/3 + 1/10 at ETA = 0.5; the integral of eta x**(eta-1) chi(x) at
  // ETA = 0.0356 by mpmath quadrature (scripts/reference/kinolt_test.py).
  double r, x, wt;
  quorix::brelos(0.5, r, x, wt);
  EXPECT_NEAR(wt, 23.0 / 30.0, 1e-15);
  quorix::brelos(0.0356, r, x, wt);
  EXPECT_NEAR(wt, 0.97436814353029022754, 1e-15);

  // The accepted x follow eta x**(eta-1) chi(x)/wt: at ETA = 0.5 their mean
  // is (1/4)(2/7 - 4/5 + 4/3)/(23/30) = 0.26708...; x = r**(1/eta).
  const int draws = 200000;
  double sum = 0;
  for (int i = 0; i < draws; ++i) {
    quorix::brelos(0.5, r, x, wt);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 1);
    if (r > std::pow(1e-5, 0.5)) {
      ASSERT_NEAR(x, r * r, 1e-15);
    } else {
      ASSERT_EQ(x, 0);
    }
    sum += x;
  }
  const double mean = 0.25 * (2.0 / 7 - 4.0 / 5 + 4.0 / 3) / (23.0 / 30);
  EXPECT_NEAR(sum / draws, mean, 5 * 0.3 / std::sqrt(draws));
}

// Sum of P2, Q2 and the stored photons minus P1 + Q1, relative to the energy.
double imbalance() {
  double sum[4] = {};
  for (int k = 0; k < 4; ++k) sum[k] = MOMSET.P2[k] + MOMSET.Q2[k];
  for (int i = 1; i <= MOMSET.NPHO; ++i)
    for (int k = 1; k <= 4; ++k) sum[k - 1] += quorix::pho(MOMSET.PHO, i, k);
  double worst = 0;
  for (int k = 0; k < 4; ++k)
    worst = std::max(worst, std::fabs(sum[k] - MOMSET.P1[k] - MOMSET.Q1[k]));
  return worst / PARBLO.CMSENE;
}

TEST(Kinolt, ConservesFourMomentumWithAndWithoutFinalStatePhotons) {
  set_run();
  for (int32_t keyrad : {3, 103}) {
    PARBLO.KEYRAD = keyrad;
    for (int n = 0; n < 2000; ++n) {
      double r[5];
      quorix::varran(r, 5);
      UTIBLO.XX1 = 0.9 * r[0];
      UTIBLO.XX2 = 0.9 * r[1];
      UTIBLO.XX3 = keyrad == 103 ? 0.9 * r[2] : 0.0;
      UTIBLO.XX4 = keyrad == 103 ? 0.9 * r[3] : 0.0;
      UTIBLO.XIHAT = r[4];
      quorix::kinolt();
      ASSERT_EQ(MOMSET.NPHO, keyrad == 103 ? 4 : 2);
      ASSERT_LT(imbalance(), 1e-12);
      // Massless leptons and photons.
      const double e = MOMSET.P2[3];
      ASSERT_NEAR(quorix::minkowski(MOMSET.P2, MOMSET.P2), 0, 1e-12 * e * e);
      ASSERT_NEAR(
          TRANSR.TRAN,
          PARBLO.CMSENE * PARBLO.CMSENE * (1 - UTIBLO.XX1) * (1 - UTIBLO.XX2) * UTIBLO.XIHAT,
          1e-12 * TRANSR.TRAN);
    }
  }
}

TEST(Kinolt, WithoutInitialPhotonsLeptonsAreBackToBackAtTheBeamEnergy) {
  set_run();
  PARBLO.KEYRAD = 103;
  const double ene = PARBLO.CMSENE / 2;
  for (double xihat : {1e-4, 0.3, 0.9}) {
    UTIBLO.XX1 = UTIBLO.XX2 = 0;
    UTIBLO.XX3 = 0.25;
    UTIBLO.XX4 = 0;
    UTIBLO.XIHAT = xihat;
    quorix::kinolt();
    const double z3 = 0.75, cdot = 1 - 2 * xihat;
    EXPECT_NEAR(MOMSET.P2[3], ene * z3, 1e-13 * ene);
    EXPECT_NEAR(MOMSET.P2[2], ene * z3 * cdot, 1e-13 * ene);
    EXPECT_NEAR(MOMSET.Q2[3], ene, 1e-13 * ene);
    // The final photon carries the rest of the electron's energy along it.
    EXPECT_NEAR(quorix::pho(MOMSET.PHO, 3, 4), ene * 0.25, 1e-13 * ene);
    EXPECT_EQ(quorix::pho(MOMSET.PHO, 1, 4), 0.0);
    EXPECT_EQ(quorix::pho(MOMSET.PHO, 2, 4), 0.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(MOMSET.P2[k] / z3 + MOMSET.Q2[k], 0, 1e-13 * ene) << k;
  }
}

}  // namespace
