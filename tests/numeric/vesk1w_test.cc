// Tests of the one-dimensional adaptive sampler: the grid and its tie rule on
// a flat function, integrals and distributions of shapes with known
// primitives, the draw stream against a left-to-right scan of the cumulative
// table, and the stops (negative, NaN and infinite values, no grid, wrong
// mode, intervals outside the tables).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

struct outputs {
  double x = -1, fn = -1, wt = -1;
};

outputs sampler(int32_t mode, quorix_function f) {
  outputs o;
  quorix::vesk1w(mode, f, o.x, o.fn, o.wt);
  return o;
}

// Random numbers from ecuran, which starts without printing.
void use_ecuran(int32_t seed1 = 12345, int32_t seed2 = 67890) {
  RANPAR.KeyRnd = 2;
  quorix::ecuini(seed1, seed2);
}

double flat(const double*) { return 1; }

TEST(Vesk1w, FlatFunctionGridWeightsAndResults) {
  const outputs init = sampler(-1, flat);
  EXPECT_EQ(CESK1W.NINTV, 257);
  EXPECT_EQ(CESK1W.ZSUM, 1.0);
  EXPECT_EQ(init.x, 1.0);
  EXPECT_EQ(init.fn, 1.0);
  EXPECT_EQ(init.wt, 1.0);
  // Sweeps give 16 intervals; then the first of the equal largest is halved
  // each time: 256 intervals of 1/256, and finally the first one halved.
  EXPECT_EQ(CESK1W.XGRID[0], 0.0);
  EXPECT_EQ(CESK1W.XGRID[1], 1.0 / 512);
  for (int j = 3; j <= 258; ++j) ASSERT_EQ(CESK1W.XGRID[j - 1], (j - 2) / 256.0) << j;
  EXPECT_EQ(CESK1W.ZCUM[256], 1.0);
  use_ecuran();
  for (int i = 0; i < 1000; ++i) {
    const outputs draw = sampler(0, flat);
    ASSERT_EQ(draw.wt, 1.0);
    ASSERT_EQ(draw.fn, 1.0);
    ASSERT_GT(draw.x, 0.0);
    ASSERT_LT(draw.x, 1.0);
  }
  const outputs results = sampler(1, flat);
  EXPECT_EQ(results.x, 1.0);
  EXPECT_EQ(results.fn, 0.0);
  EXPECT_EQ(results.wt, 1.0);
}

TEST(Vesk1w, ResultsBeforeAnyDrawAreZero) {
  sampler(-1, flat);
  const outputs results = sampler(1, flat);
  EXPECT_EQ(results.x, 0.0);
  EXPECT_EQ(results.fn, 0.0);
  EXPECT_EQ(results.wt, 1.0);
}

// ---- shapes with known primitives F: integral over [a, b] is F(b) - F(a).
constexpr double peak_centre = 0.37;
constexpr double peak_width = 0.01;
const double step_point = 1 / M_PI;

double root(const double* x) { return std::sqrt(*x); }
double root_primitive(double x) { return 2 * x * std::sqrt(x) / 3; }
double cube(const double* x) { return *x * *x * *x; }
double cube_primitive(double x) { return x * x * x * x / 4; }
double peak(const double* x) {
  const double u = (*x - peak_centre) / peak_width;
  return std::exp(-u * u / 2);
}
double peak_primitive(double x) {
  return peak_width * std::sqrt(M_PI / 2) * std::erf((x - peak_centre) / (peak_width * M_SQRT2));
}
// Zero below the step: intervals of zero majorant give repeated entries in
// the cumulative table.
double step(const double* x) { return *x < step_point ? 0.0 : 1.5; }
double step_primitive(double x) { return x < step_point ? 0.0 : 1.5 * (x - step_point); }
double hump_step(const double* x) { return *x < step_point ? 2.0 + *x : 0.5; }
double hump_step_primitive(double x) {
  const double below = std::min(x, step_point);
  return 2 * below + below * below / 2 + (x > step_point ? 0.5 * (x - step_point) : 0.0);
}

struct shape {
  const char* name;
  quorix_function f;
  double (*primitive)(double);
};

const shape shapes[] = {
    {"sqrt(x)", root, root_primitive},
    {"x^3", cube, cube_primitive},
    {"narrow peak", peak, peak_primitive},
    {"step from 0 to 1.5", step, step_primitive},
    {"step from 2 + x to 0.5", hump_step, hump_step_primitive},
};

TEST(Vesk1w, ShapesIntegralsAndDistributions) {
  constexpr int draws = 400000;
  constexpr int bins = 20;
  // 99.9 % quantile of chi-square with 20 degrees of freedom.
  constexpr double chi_square_limit = 45.3;
  use_ecuran();
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const double exact = s.primitive(1) - s.primitive(0);
    const double zsum = sampler(-1, s.f).wt;
    std::vector<double> weight_sum(bins, 0.0), square_sum(bins, 0.0);
    double majorant_times_weight = 0;
    for (int i = 0; i < draws; ++i) {
      const outputs d = sampler(0, s.f);
      ASSERT_EQ(d.fn, s.f(&d.x));
      const int b = std::min(bins - 1, static_cast<int>(d.x * bins));
      weight_sum[b] += d.wt;
      square_sum[b] += d.wt * d.wt;
      majorant_times_weight += zsum * d.wt;
    }
    const outputs results = sampler(1, s.f);
    EXPECT_EQ(results.wt, zsum);
    EXPECT_GE(zsum, exact * (1 - 1e-3));  // the majorant is at least the function, nearly
    EXPECT_NEAR(results.x, exact, 4 * results.x * results.fn);
    EXPECT_LT(results.fn, 0.01);
    EXPECT_NEAR(majorant_times_weight / draws, results.x, 1e-12 * results.x);
    // Weighted histogram against the exact density: the expected weight sum of
    // bin b is draws * (integral over b) / zsum.
    double chi_square = 0;
    for (int b = 0; b < bins; ++b) {
      const double expected =
          draws * (s.primitive((b + 1.0) / bins) - s.primitive(double(b) / bins)) / zsum;
      if (square_sum[b] == 0) {  // no point fell there: less than one was due
        EXPECT_LT(expected, 1.0) << "bin " << b;
        continue;
      }
      chi_square += (weight_sum[b] - expected) * (weight_sum[b] - expected) / square_sum[b];
    }
    EXPECT_LT(chi_square, chi_square_limit);
  }
}

// The draw picks the first interval whose cumulative entry exceeds r, found
// here by a scan from the left as the reference; the points must agree bit
// for bit, ties of the zero-majorant intervals included.
TEST(Vesk1w, DrawStreamMatchesLeftToRightScan) {
  for (quorix_function f : {step, peak, root}) {
    sampler(-1, f);
    use_ecuran(4711, 815);
    std::vector<double> numbers(5000);
    for (double& r : numbers) quorix::varran(&r, 1);
    use_ecuran(4711, 815);
    for (double r : numbers) {
      int j = 1;
      while (!(CESK1W.ZCUM[j - 1] > r)) ++j;
      const double* z = CESK1W.ZCUM;
      const double d = j == 1 ? r / z[0] : (r - z[j - 2]) / (z[j - 1] - z[j - 2]);
      const double expected = (1 - d) * CESK1W.XGRID[j - 1] + d * CESK1W.XGRID[j];
      const double majorant = std::max(CESK1W.YGRID[j - 1], CESK1W.YGRID[j]);
      const outputs draw = sampler(0, f);
      ASSERT_EQ(draw.x, expected) << "r = " << r;
      ASSERT_EQ(draw.wt, draw.fn / majorant);
    }
  }
}

TEST(Vesk1w, GridIsOrderedAndHoldsTheFunction) {
  sampler(-1, peak);
  const int n = CESK1W.NINTV;
  ASSERT_EQ(n, 257);
  for (int j = 1; j <= n; ++j) {
    ASSERT_LT(CESK1W.XGRID[j - 1], CESK1W.XGRID[j]);
    ASSERT_EQ(CESK1W.YGRID[j - 1], peak(&CESK1W.XGRID[j - 1]));
    ASSERT_LE(j == 1 ? 0.0 : CESK1W.ZCUM[j - 2], CESK1W.ZCUM[j - 1]);
  }
  EXPECT_EQ(CESK1W.XGRID[n], 1.0);
  EXPECT_EQ(CESK1W.ZCUM[n - 1], 1.0);
  // Most of the grid sits on the peak: the halvings follow the area.
  int near_peak = 0;
  for (int j = 1; j <= n; ++j)
    if (std::fabs(CESK1W.XGRID[j - 1] - peak_centre) < 5 * peak_width) ++near_peak;
  EXPECT_GT(near_peak, 150);
}

// ---- stops: message on the report unit, exit status 0.
double negative_at_zero(const double* x) { return *x - 0.25; }
double nan_at_half(const double* x) { return *x == 0.5 ? std::nan("") : 1.0; }
double infinite_at_quarter(const double* x) {
  return *x == 0.25 ? std::numeric_limits<double>::infinity() : 1.0;
}
bool turn_negative = false;
double negative_later(const double*) { return turn_negative ? -1.0 : 1.0; }

struct stop_case {
  const char* name;
  void (*body)();
  const char* message;
};

const stop_case stop_cases[] = {
    {"negative at 0", [] { sampler(-1, negative_at_zero); },
     "  **** STOP IN VESK8A, NEGATIVE VALUE OF FUNSKO \n"},
    {"NaN at a new point", [] { sampler(-1, nan_at_half); },
     "  **** STOP IN DESK1W, NEGATIVE VALUE OF FUNSKO \n"},
    {"infinity at a new point", [] { sampler(-1, infinite_at_quarter); },
     "  **** STOP IN DESK1W, NEGATIVE VALUE OF FUNSKO \n"},
    {"zero everywhere", [] { sampler(-1, [](const double*) { return 0.0; }); },
     "  **** STOP IN VESK8A, FUNSKO IS ZERO ON THE GRID\n"},
    {"draw before the grid", [] { sampler(0, flat); },
     "  **** STOP IN VESK8A, LACK OF INITIALISATION\n"},
    {"negative in a draw",
     [] {
       sampler(-1, negative_later);
       use_ecuran();
       turn_negative = true;
       sampler(0, negative_later);
     },
     "  **** STOP IN VESK8A, NEGATIVE VALUE OF FUNSKO \n"},
    {"mode 2", [] { sampler(2, flat); }, "  **** STOP IN VESK8A, WRONG MODE \n"},
    {"mode -2", [] { sampler(-2, flat); }, "  **** STOP IN VESK8A, WRONG MODE \n"},
    {"halving interval 0",
     [] {
       sampler(-1, flat);
       quorix::desk1w(flat, 0);
     },
     "  **** STOP IN DESK1W, NO INTERVAL J= 0\n"},
    {"halving past the last interval",
     [] {
       sampler(-1, flat);
       quorix::desk1w(flat, 258);
     },
     "  **** STOP IN DESK1W, NO INTERVAL J= 258\n"},
    {"halving a full table",
     [] {
       sampler(-1, flat);
       while (CESK1W.NINTV < 1024) quorix::desk1w(flat, 1);
       quorix::desk1w(flat, 1);
     },
     "  **** STOP IN DESK1W, NO INTERVAL J= 1\n"},
    {"damaged interval count",
     [] {
       sampler(-1, flat);
       CESK1W.NINTV = 5000;
       sampler(0, flat);
     },
     "  **** STOP IN VESK8A, LACK OF INITIALISATION\n"},
};

TEST(Vesk1w, StopsWithTheirMessages) {
  for (const stop_case& c : stop_cases) {
    const auto child = run_in_child([&] {
      INOUT.NOUT = 16;
      c.body();
    });
    EXPECT_TRUE(child.exited) << c.name;
    EXPECT_EQ(child.exit_status, 0) << c.name;
    EXPECT_FALSE(child.returned) << c.name;
    EXPECT_EQ(read_file("fort.16"), c.message) << c.name;
    std::remove("fort.16");
  }
}

TEST(Desk1w, HalvesInPlaceAndShiftsTheRest) {
  // A fresh grid of three intervals, then interval 2 halved directly.
  sampler(-1, cube);
  CESK1W.NINTV = 1;
  CESK1W.XGRID[1] = 1;
  CESK1W.YGRID[1] = 1;
  quorix::desk1w(cube, 1);  // 0, 1/2, 1
  quorix::desk1w(cube, 2);  // 0, 1/2, 3/4, 1
  ASSERT_EQ(CESK1W.NINTV, 3);
  const double x[4] = {0, 0.5, 0.75, 1};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(CESK1W.XGRID[j], x[j]);
    EXPECT_EQ(CESK1W.YGRID[j], x[j] * x[j] * x[j]);
  }
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(CESK1W.ZCUM[j],
              (x[j] * x[j] * x[j] + x[j + 1] * x[j + 1] * x[j + 1]) / 2 * (x[j + 1] - x[j]));
}

}  // namespace
