// The structure-function sampler at TRAN = 2 GeV**2: the electron beam's
// fraction against the density gamma x**(gamma-1), the raised uniform
// numbers, the zeroed weights at X1 + X2 beyond its limit, and the means of
// the alternative radiator weights over 10**6 events against quadrature.
// Reference values: scripts/reference/geniek_test.py (mpmath, 20 digits).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "quorix.h"
#include "records/records.h"
#include "simplelog/simplelog.h"
#include "tests/support/child.h"

namespace {

using quorix::geniek_event;
using quorix::geniek_from_uniforms;
using quorix::testing::capture_stdout;

constexpr double tran = 2.0;
constexpr double gami = 0.034496269307470038;
constexpr double gamfac = 0.99903780864790632;
constexpr double fraction_limit = 0.9999998807907104;
constexpr int events = 1000000;

// Bins of X1 and the probability of each, the density integrated over it.
constexpr std::array<double, 12> edges = {0,    1e-30, 1e-20, 1e-12, 1e-8, 1e-5,
                                          1e-3, 1e-2,  0.1,   0.3,   0.6,  1};
constexpr std::array<double, 11> bin_probability = {
    0.09228092110091698,  0.11192795440519192,  0.18130922041323037,  0.14418174869919941,
    0.14253133699883418,  0.11574155619001798,  0.065142033000442086, 0.070527351882461513,
    0.035675967059206076, 0.023214684002583132, 0.017467226247916353};

// Means of WT0, W15, W12, W13, W14, W16 over the uniform numbers.
constexpr std::array<double, 6> mean_weight = {0.99807654310801068, 1.0000329029851324,
                                               0.99649003993322241, 0.99965130975823762,
                                               0.99651929544381157, 0.00044959651152446262};

std::array<double, 6> weights_of(const geniek_event& e) {
  return {e.wt0, e.w15, e.w12, e.w13, e.w14, e.w16};
}

bool same_bits(const geniek_event& a, const geniek_event& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// One run of 10**6 events through the exported geniek, shared by the tests.
struct run {
  std::vector<geniek_event> events;
};
const run& the_run() {
  static const run r = [] {
    run out;
    out.events.reserve(events);
    RANPAR.KeyRnd = 1;
    capture_stdout([&] {
      for (int i = 0; i < events; ++i) {
        geniek_event e{};
        ::geniek(&tran, &e.x1, &e.x2, &e.x, &e.wt0, &e.w15, &e.w12, &e.w13, &e.w14, &e.w16);
        out.events.push_back(e);
      }
    });
    return out;
  }();
  return r;
}

TEST(Geniek, FractionFollowsTheStructureFunction) {
  std::array<double, 11> count{};
  for (const geniek_event& e : the_run().events) {
    ASSERT_GT(e.x1, 0.0);
    ASSERT_LT(e.x1, 1.0);
    for (size_t b = 0; b < count.size(); ++b)
      if (e.x1 < edges[b + 1]) {
        count[b] += 1;
        break;
      }
  }
  double chi2 = 0;
  for (size_t b = 0; b < count.size(); ++b) {
    const double expected = events * bin_probability[b];
    chi2 += (count[b] - expected) * (count[b] - expected) / expected;
  }
  // 10 degrees of freedom: above 35.6 once in 10**4 runs.
  EXPECT_LT(chi2, 35.6);
}

TEST(Geniek, NormalisationIsTheSoftFactor) {
  const geniek_event e = geniek_from_uniforms(tran, 0.3, 0.7);
  EXPECT_NEAR(e.wt0, gamfac * gamfac, 1e-13);
  EXPECT_NEAR(e.x1, std::pow(0.3, 1 / gami), 1e-13 * e.x1);
  EXPECT_NEAR(e.x2, std::pow(0.7, 1 / gami), 1e-13 * e.x2);
  EXPECT_EQ(e.x, e.x1 + e.x2);
}

// A uniform number below 1e-10 is taken as 1e-10, so no fraction is zero.
TEST(Geniek, SmallUniformNumbersAreRaised) {
  struct pair {
    double r1, r2;
  };
  const double floor = 1e-10;
  const pair cases[] = {{1e-12, 0.5}, {0.5, 1e-300}, {9.9999e-11, 0.02}, {0.8, 5e-11}};
  for (const pair& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + " " + std::to_string(c.r2));
    const geniek_event raised = geniek_from_uniforms(tran, c.r1, c.r2);
    const geniek_event at_floor =
        geniek_from_uniforms(tran, c.r1 < floor ? floor : c.r1, c.r2 < floor ? floor : c.r2);
    EXPECT_TRUE(same_bits(raised, at_floor));
    EXPECT_GT(raised.x1, 0.0);
    EXPECT_GT(raised.x2, 0.0);
    for (double w : weights_of(raised)) EXPECT_TRUE(std::isfinite(w));
  }
  // Just above the floor the number is used as it is.
  EXPECT_FALSE(
      same_bits(geniek_from_uniforms(tran, 2e-10, 0.5), geniek_from_uniforms(tran, floor, 0.5)));
}

// Both fractions so small that their densities overflow in double
// precision: the weights are the ratios of the densities all the same.
TEST(Geniek, SoftCornerWeightsAreTheDensityRatios) {
  struct corner {
    double tran, r1, r2;
    std::array<double, 5> w;  // W15, W12, W13, W14, W16
  };
  // clang-format off
  const corner cases[] = {
      {2, 1e-10, 1e-10,
       {0.99807654310801068, 0.99807654310801068, 0.99807654310801068, 0.99807654310801068, 0.0}},
      {2, 1e-10, 0.001,
       {0.99807654310801068, 0.99807654310801068, 0.99807654310801068, 0.99807654310801068,
        8.4703294725430034e-22}},
      {0.01, 1e-10, 0.9,
       {0.99919904374165816, 0.98014150453015148, 0.98014150453015148, 0.98033114321717923,
        -0.018867900524478935}},
      {0.01, 1e-6, 0.999,
       {0.99919904374165816, 0.019239996029295366, 0.019239996029295366, 0.019264219761558153,
        -0.97993482398010001}},
  };
  // clang-format on
  for (const corner& c : cases) {
    SCOPED_TRACE(std::to_string(c.tran) + " " + std::to_string(c.r1) + " " + std::to_string(c.r2));
    const geniek_event e = geniek_from_uniforms(c.tran, c.r1, c.r2);
    const std::array<double, 5> w = {e.w15, e.w12, e.w13, e.w14, e.w16};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-12 * std::fabs(c.w[k]) + 1e-15);
  }
}

// At X1 + X2 >= 0.9999998807907104 every weight after WT0 is zero; below it
// they are finite and not all zero.
TEST(Geniek, WeightsVanishBeyondTheFractionLimit) {
  struct fractions {
    double x1, x2;
  };
  const fractions cases[] = {{0.5, 0.5},       {0.6, 0.4},        {0.9, 0.2},
                             {0.5, 0.4999999}, {0.5, 0.49999985}, {0.99999999, 1e-12},
                             {0.5, 0.4999998}, {0.3, 0.3},        {0.9999, 1e-30}};
  for (const fractions& c : cases) {
    const geniek_event e = geniek_from_uniforms(tran, std::pow(c.x1, gami), std::pow(c.x2, gami));
    SCOPED_TRACE(e.x);
    EXPECT_NEAR(e.wt0, gamfac * gamfac, 1e-13);
    const std::array<double, 6> w = weights_of(e);
    if (e.x >= fraction_limit) {
      for (int k = 1; k < 6; ++k) EXPECT_EQ(w[k], 0.0);
    } else {
      for (int k = 1; k < 6; ++k) EXPECT_TRUE(std::isfinite(w[k]));
      EXPECT_GT(e.w15, 1.0);
    }
  }
  long beyond = 0;
  for (const geniek_event& e : the_run().events) {
    if (e.x < fraction_limit) continue;
    ++beyond;
    const std::array<double, 6> w = weights_of(e);
    for (int k = 1; k < 6; ++k) ASSERT_EQ(w[k], 0.0);
  }
  EXPECT_GT(beyond, 100);  // about 1 in 10**3 events reach it
}

// Every alternative weight averages, within 4.5 standard errors, to the
// integral of the density it stands for.
TEST(Geniek, WeightsAverageToTheirIntegrals) {
  const auto& all = the_run().events;
  std::array<double, 6> sum{}, sum2{};
  for (const geniek_event& e : all) {
    const std::array<double, 6> w = weights_of(e);
    for (int k = 0; k < 6; ++k) {
      ASSERT_TRUE(std::isfinite(w[k]));
      sum[k] += w[k];
      sum2[k] += w[k] * w[k];
    }
  }
  const char* names[] = {"WT0", "W15", "W12", "W13", "W14", "W16"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    const double n = static_cast<double>(all.size());
    const double mean = sum[k] / n;
    const double error = std::sqrt(std::max(sum2[k] / n - mean * mean, 0.0) / n);
    EXPECT_NEAR(mean, mean_weight[k], 4.5 * error + 1e-14);
  }
}

}  // namespace
