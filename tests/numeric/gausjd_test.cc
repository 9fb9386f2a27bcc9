#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "tests/support/child.h"

namespace {

using quorix::gaus;
using quorix::gausjd;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

// Every integrand counts its evaluations and may record where it was called.
int calls = 0;
std::vector<double>* visited = nullptr;

void count(double x) {
  ++calls;
  if (visited != nullptr) visited->push_back(x);
}

double polynomial15(const double* x) {  // x^15 - 3 x^7 + 2
  count(*x);
  const double x7 = std::pow(*x, 7);
  return x7 * x7 * *x - 3 * x7 + 2;
}
double exponential(const double* x) {
  count(*x);
  return std::exp(*x);
}
double reciprocal(const double* x) {  // 1/(1+x)
  count(*x);
  return 1 / (1 + *x);
}
double cosine(const double* x) {
  count(*x);
  return std::cos(*x);
}
double one(const double* x) {
  count(*x);
  return 1;
}
double zero(const double* x) {
  count(*x);
  return 0;
}
// 1 at the first node of the 8-point rule on [-1, 1], 0 elsewhere.
double first_node_spike(const double* x) {
  count(*x);
  return *x == 0.9602898359298706 ? 1 : 0;
}

struct quadrature_case {
  quorix_function fun;
  double a, b, eeps;
  double integral;
  double tolerance;
};

// Exact integrals: int_{-1/2}^{2} (x^15 - 3x^7 + 2) = 4199548415/1048576 (python
// fractions); e - 1, ln 2 and 1 from mpmath at 30 digits
// (scripts/reference/gausjd_test.py).
constexpr double e_minus_1 = 1.7182818284590452354;
constexpr double ln_2 = 0.69314718055994530942;
constexpr double half_pi = 1.5707963267948966192;

TEST(Gausjd, PolynomialOfDegree15IsExactInTheFirstIteration) {
  calls = 0;
  EXPECT_NEAR(gausjd(polynomial15, -0.5, 2.0, -1e-10), 4199548415.0 / 1048576.0, 1e-11);
  EXPECT_EQ(calls, 24);
}

TEST(Gausjd, MeetsAbsoluteAndRelativeRequests) {
  const quadrature_case cases[] = {
      {exponential, 0.0, 1.0, 1e-10, e_minus_1, 1e-10},
      {exponential, 1.0, 0.0, 1e-10, -e_minus_1, 1e-10},
      {reciprocal, 0.0, 1.0, -1e-12, ln_2, 1e-12 * ln_2},
      {cosine, 0.0, half_pi, -1e-14, 1.0, 1e-14},
      {reciprocal, 0.0, 1000.0, 1e-8, std::log(1001.0), 1e-8},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(gausjd(c.fun, c.a, c.b, c.eeps), c.integral, c.tolerance)
        << "[" << c.a << ", " << c.b << "] eeps = " << c.eeps;
  }
}

TEST(Gausjd, ZeroRequestRunsAllIterationsAndReportsOnNout) {
  INOUT.NOUT = 16;
  calls = 0;
  const double result = gausjd(reciprocal, 0.0, 1.0, 0.0);
  EXPECT_NEAR(result, ln_2, 1e-15);
  EXPECT_EQ(calls, 24 * (32768 - 1));  // 1 + 2 + ... + 16384 subintervals

  const std::string report = read_file("fort.16");
  const std::string first = "  +++++ GAUSJD:  REQUIRED PRECISION TO HIGH!\n";
  const std::string second = "  +++++ GAUSJD:  ITER,ERELA= 16  ";
  ASSERT_EQ(report.substr(0, first.size() + second.size()), first + second);
  const double relative = std::stod(report.substr(first.size() + second.size()));
  EXPECT_GT(relative, 0.0);
  EXPECT_LT(relative, 1e-13);
}

TEST(Gausjd, ZeroIntegrandReportsAZeroRelativeEstimate) {
  INOUT.NOUT = 16;
  const double a = 0.0, b = 1.0, eeps = 0.0;
  double result = -1;
  ::gausjd(zero, &a, &b, &eeps, &result);  // through the exported C symbol
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(read_file("fort.16"),
            "  +++++ GAUSJD:  REQUIRED PRECISION TO HIGH!\n"
            "  +++++ GAUSJD:  ITER,ERELA= 16  0.\n");
}

TEST(Gaus, MeetsAbsoluteAndRelativeRequests) {
  const quadrature_case cases[] = {
      {exponential, 0.0, 1.0, 1e-6, e_minus_1, 1e-6},
      {exponential, 1.0, 0.0, 1e-6, -e_minus_1, 1e-6},
      {reciprocal, 0.0, 1.0, -1e-6, ln_2, 1e-6 * ln_2},
      {cosine, 0.0, half_pi, -1e-7, 1.0, 1e-7},
      {reciprocal, 0.0, 1000.0, -1e-6, std::log(1001.0), 1e-6 * std::log(1001.0)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(gaus(c.fun, c.a, c.b, c.eeps), c.integral, c.tolerance)
        << "[" << c.a << ", " << c.b << "] eeps = " << c.eeps;
  }
}

TEST(Gaus, EqualLimitsReturnZeroWithoutEvaluating) {
  calls = 0;
  EXPECT_EQ(gaus(exponential, 0.0, 0.0, 1e-6), 0.0);
  EXPECT_EQ(gaus(exponential, 3.0, 3.0, -1e-6), 0.0);
  EXPECT_EQ(calls, 0);
}

TEST(Gaus, EvaluatesAtSinglePrecisionNodesPlusThenMinus) {
  // The 12 nodes of the two rules rounded to single precision (python struct
  // round trip through 'f').
  // clang-format off
  const double nodes[12] = {0.9602898359298706,  0.7966665029525757, 0.5255324244499207,
                            0.1834346354007721,  0.9894009232521057, 0.9445750117301941,
                            0.8656312227249146,  0.7554044127464294, 0.6178762316703796,
                            0.4580167829990387,  0.28160354495048523, 0.09501250833272934};
  // clang-format on
  std::vector<double> points;
  visited = &points;
  gaus(exponential, -1.0, 1.0, 1.0);
  visited = nullptr;
  ASSERT_EQ(points.size(), 24u);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(points[2 * k], nodes[k]) << "node " << k + 1;
    EXPECT_EQ(points[2 * k + 1], -nodes[k]) << "node " << k + 1;
  }
}

TEST(Gaus, FirstWeightIsRoundedToSinglePrecision) {
  // On [-1, 1] a spike at the first node gives s8 = W(1) and s16 = 0, so the
  // first panel passes an absolute request exactly when eeps >= W(1); below
  // it the panel is halved and the two halves (which miss the spike) pass.
  const double w1 = 0.10122853517532349;  // float(0.101228536290376)
  struct {
    double eeps;
    int calls;
  } cases[] = {{w1, 24}, {std::nextafter(w1, 0.0), 72}};
  for (const auto& c : cases) {
    calls = 0;
    EXPECT_EQ(gaus(first_node_spike, -1.0, 1.0, c.eeps), 0.0);
    EXPECT_EQ(calls, c.calls) << "eeps = " << c.eeps;
  }
}

TEST(Gaus, UnreachableAccuracyPrintsItsRecordAndReturnsZero) {
  INOUT.NOUT = 16;
  calls = 0;
  EXPECT_EQ(gaus(exponential, 0.0, 1.0, 0.0), 0.0);
  // Steps 1, 1/2, ..., 2^-63 are tried; 2^-64 is below 1e-19 |b - a|.
  EXPECT_EQ(calls, 64 * 24);
  EXPECT_EQ(read_file("fort.16"), " GAUS  ... TOO HIGH ACCURACY REQUIRED\n");
}

TEST(Gaus, WalkThatCannotAdvanceEndsWithItsRecord) {
  // At 1e16 the spacing of doubles is 2: a step of 1 leaves the lower point
  // where it is, and the panel of zero width would be accepted forever.
  const auto child = run_in_child([] {
    alarm(10);
    INOUT.NOUT = 6;
    if (gaus(one, 1e16, 1e16 + 4, 0.0) != 0.0) std::abort();
  });
  EXPECT_TRUE(child.returned);
  EXPECT_EQ(child.output, " GAUS  ... TOO HIGH ACCURACY REQUIRED\n");
}

}  // namespace

namespace {
double root_times_thousand(const double* x) {  // 1000 sqrt(x): slow convergence at 0
  count(*x);
  return 1000 * std::sqrt(*x);
}
}  // namespace

// An absolute and a relative request of the same size stop at different
// subdivisions for an integrand of size 1000: iteration i costs 24*2^(i-1)
// evaluations and the whole interval is recomputed in each, so the counts
// tell which test ended the refinement.
TEST(Gausjd, AbsoluteAndRelativeRequestsStopAtTheirOwnIterations) {
  struct request {
    double eeps;
    int evaluations;
  };
  for (const request& r :
       {request{1e-6, 196584}, request{-1e-6, 3048}, request{1e-3, 1512}, request{-1e-3, 24}}) {
    calls = 0;
    const double result = gausjd(root_times_thousand, 0.0, 1.0, r.eeps);
    EXPECT_EQ(calls, r.evaluations) << "eeps " << r.eeps;
    EXPECT_NEAR(result, 2000.0 / 3.0, 2000.0 / 3.0 * 1e-4) << "eeps " << r.eeps;
  }
}
