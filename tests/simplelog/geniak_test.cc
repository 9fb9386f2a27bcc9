// The soft-photon sampler at TRAN = 2 GeV**2: the event without photons, the
// Poisson multiplicity and the spectrum of the photons per beam, W4 at
// X1 + X2 >= 1, and the means of the alternative radiator weights over 10**6
// calls against their Poisson averages (quadrature).
// Reference values: scripts/reference/geniak_test.py (mpmath, 20 digits).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "quorix.h"
#include "random/random.h"
#include "records/records.h"
#include "simplelog/simplelog.h"
#include "tests/support/child.h"

namespace {

using quorix::geniak_event;
using quorix::testing::capture_stdout;

constexpr double tran = 2.0;
constexpr double amel = 0.0005111;
constexpr int calls = 1000000;

constexpr double exp_c1 = 1.0123413754856021;   // W4 without photons
constexpr double exp_c2 = 0.99618640655861476;  // W1, and W2 = W3 without photons

// Per cut: the Poisson mean per beam, the chance of no photon on a beam and
// the means of W2, W3 (and W4, where computed; 0 marks none).
struct cut_case {
  double del, aver, no_photon, w2, w3, w4;
};
constexpr cut_case cuts[] = {
    {0.001, 0.23829178641386562, 0.78797273780739084, 0.99999767660296393, 0.99999403590066513, 0},
    {0.1, 0.079430595471288541, 0.92364212269029444, 0.99976166587456095, 0.99975846185547479,
     1.0156115844718436},
};

// Mean and standard error of a running sum.
struct average {
  double sum = 0, sum2 = 0;
  long n = 0;
  void add(double v) {
    sum += v;
    sum2 += v * v;
    ++n;
  }
  double mean() const { return sum / n; }
  double error() const { return std::sqrt(std::max(sum2 / n - mean() * mean(), 0.0) / n); }
};

void start_random() {
  RANPAR.KeyRnd = 1;
  double r;
  capture_stdout([&] { quorix::varran(&r, 1); });
}

TEST(Geniak, EventWithoutPhotons) {
  start_random();
  int found = 0;
  for (int i = 0; i < 100 && found < 5; ++i) {
    double x1, x2, w1, w2, w3, w4;
    const double del = 0.001;
    ::geniak(&tran, &amel, &del, &x1, &x2, &w1, &w2, &w3, &w4);
    const quorix::geniak_beams& beams = quorix::geniak_photons();
    EXPECT_EQ(x1 == 0, beams.n1 == 0);
    EXPECT_EQ(x2 == 0, beams.n2 == 0);
    if (beams.n1 != 0 || beams.n2 != 0) continue;
    ++found;
    EXPECT_NEAR(w1, exp_c2, 2e-16);
    EXPECT_NEAR(w2, exp_c2, 2e-16);
    EXPECT_NEAR(w3, exp_c2, 2e-16);
    EXPECT_NEAR(w4, exp_c1, 4e-16);
  }
  EXPECT_EQ(found, 5);
}

// Per beam: mean multiplicity, the share of events without photons, and
// ln y / ln DEL uniform in (0, 1) (mean 1/2, variance 1/12).
TEST(Geniak, PoissonPhotonsPerBeam) {
  start_random();
  for (const cut_case& c : cuts) {
    SCOPED_TRACE("DEL " + std::to_string(c.del));
    average multiplicity[2], empty[2], position;
    for (int i = 0; i < calls; ++i) {
      const geniak_event e = quorix::geniak(tran, amel, c.del);
      const quorix::geniak_beams& b = quorix::geniak_photons();
      const int32_t n[2] = {b.n1, b.n2};
      const double* y[2] = {b.y1, b.y2};
      const double x[2] = {e.x1, e.x2};
      for (int beam = 0; beam < 2; ++beam) {
        multiplicity[beam].add(n[beam]);
        empty[beam].add(n[beam] == 0 ? 1.0 : 0.0);
        double sum = 0;
        for (int k = 0; k < n[beam]; ++k) {
          ASSERT_GT(y[beam][k], c.del);
          ASSERT_LT(y[beam][k], 1.0);
          position.add(std::log(y[beam][k]) / std::log(c.del));
          sum += y[beam][k];
        }
        ASSERT_EQ(x[beam], sum);
      }
    }
    for (int beam = 0; beam < 2; ++beam) {
      EXPECT_NEAR(multiplicity[beam].mean(), c.aver, 4.5 * multiplicity[beam].error());
      EXPECT_NEAR(empty[beam].mean(), c.no_photon, 4.5 * empty[beam].error());
    }
    EXPECT_NEAR(position.mean(), 0.5, 4.5 * position.error());
    EXPECT_NEAR(position.sum2 / position.n, 1.0 / 3.0, 4.5 * std::sqrt(4.0 / 45.0 / position.n));
  }
}

// W4 is zero once the photons of both beams take the whole energy; W1, W2
// and W3 are kept.
TEST(Geniak, ReducedTransferWeightVanishesAtFullEnergy) {
  start_random();
  long full = 0;
  for (int i = 0; i < calls && full < 200; ++i) {
    const geniak_event e = quorix::geniak(tran, amel, 0.1);
    if (e.x1 + e.x2 < 1) {
      ASSERT_TRUE(std::isfinite(e.w4));
      continue;
    }
    ++full;
    EXPECT_EQ(e.w4, 0.0);
    EXPECT_NEAR(e.w1, exp_c2, 2e-16);
    EXPECT_GT(e.w2, 0.0);
    EXPECT_GT(e.w3, 0.0);
  }
  EXPECT_EQ(full, 200);
}

// The weights average, within 4.5 standard errors, to their Poisson means.
TEST(Geniak, WeightsAverageToTheirPoissonMeans) {
  start_random();
  for (const cut_case& c : cuts) {
    SCOPED_TRACE("DEL " + std::to_string(c.del));
    average w1, w2, w3, w4;
    for (int i = 0; i < calls; ++i) {
      const geniak_event e = quorix::geniak(tran, amel, c.del);
      w1.add(e.w1);
      w2.add(e.w2);
      w3.add(e.w3);
      w4.add(e.w4);
    }
    EXPECT_NEAR(w1.mean(), exp_c2, 1e-9);  // a constant, summed 10**6 times
    EXPECT_NEAR(w2.mean(), c.w2, 4.5 * w2.error());
    EXPECT_NEAR(w3.mean(), c.w3, 4.5 * w3.error());
    if (c.w4 != 0) {
      EXPECT_NEAR(w4.mean(), c.w4, 4.5 * w4.error());
    }
  }
}

}  // namespace
