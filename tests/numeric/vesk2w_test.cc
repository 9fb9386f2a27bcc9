// Tests of the two-dimensional adaptive sampler: the tiling of the unit square
// and the axis of the first halvings, the grid built against the plain
// position-ordered halving through divskw, the integral of a peaked function,
// the draw stream against a left-to-right scan, the printed lines, and the
// stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::run_in_child;

// The -1 defaults are not a result of the calls below, so a check for 0, as after initialization,
// shows that the sampler really wrote that output.
struct outputs {
  double x = -1, y = -1, wt = -1;
};

// The same two points and weight serve all modes: negative modes build the grid, 0 draws a point,
// positive modes return the integral in x, its relative error in y and ZSUM in wt.
outputs sampler(int32_t mode, quorix_function2 f) {
  outputs o;
  quorix::vesk2w(mode, f, o.x, o.y, o.wt);
  return o;
}

// KeyRnd must select the generator before any number is drawn. Calling this again with equal seeds
// restarts the same stream, which the scan test relies on to replay its numbers.
void use_ecuran(int32_t seed1 = 12345, int32_t seed2 = 67890) {
  RANPAR.KeyRnd = 2;
  quorix::ecuini(seed1, seed2);
}

// Rises from 0 on both axes to 1 at (1, 1), so a cell's largest corner is its upper right one.
double product(const double* x, const double* y) { return *x * *y; }
double flat(const double*, const double*) { return 1; }
// Zero on the left half: cells there have majorant 0 and repeat the previous
// entry of the cumulative table.
double right_half(const double* x, const double* y) { return *x > 0.5 ? *x * (1 + *y) : 0.0; }

// Reference value from scripts/reference/vesk2w_test.py (mpmath, 20 digits).
constexpr double peak_integral = 10.390641895646895618;
// Largest at (0.3, 0.6), where the value is 1 / 0.01 = 100. That point is no dyadic fraction, so
// it never coincides with a cell corner.
double peak(const double* x, const double* y) {
  const double u = *x - 0.3, v = *y - 0.6;
  return 1 / (u * u + v * v + 0.01);
}

// Calls vinskw directly and inspects the finished record, first for geometry, then for the values
// stored with the cells.
TEST(Vinskw, ProductGridTilesTheSquare) {
  const std::string out = capture_stdout([] { quorix::vinskw(product); });
  const int n = VESW2.NCELL;
  ASSERT_EQ(n, 1000);
  double area = 0;
  for (int j = 0; j < n; ++j) {
    ASSERT_GE(VESW2.XLOW[j], 0.0);
    ASSERT_GE(VESW2.YLOW[j], 0.0);
    ASSERT_LE(VESW2.XLOW[j] + VESW2.XSIDE[j], 1.0);
    ASSERT_LE(VESW2.YLOW[j] + VESW2.YSIDE[j], 1.0);
    area += VESW2.XSIDE[j] * VESW2.YSIDE[j];
  }
  EXPECT_EQ(area, 1.0);  // dyadic sides: the sum is exact
  // No two cells overlap: with the areas summing to 1 the cells tile the square.
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      // Touching edges count as apart, hence <= and not <. Neighbours share coordinates exactly
      // because positions and sides are dyadic, so no tolerance is needed.
      const bool apart_in_x = VESW2.XLOW[a] + VESW2.XSIDE[a] <= VESW2.XLOW[b] ||
                              VESW2.XLOW[b] + VESW2.XSIDE[b] <= VESW2.XLOW[a];
      const bool apart_in_y = VESW2.YLOW[a] + VESW2.YSIDE[a] <= VESW2.YLOW[b] ||
                              VESW2.YLOW[b] + VESW2.YSIDE[b] <= VESW2.YLOW[a];
      ASSERT_TRUE(apart_in_x || apart_in_y) << a + 1 << " and " << b + 1;
    }
  // Corner values, largest corners and the cumulative table.
  for (int j = 0; j < n; ++j) {
    // Zero is a valid start for the maximum because product is never negative on the square.
    double top = 0;
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k) {
        const double x = VESW2.XLOW[j] + i * VESW2.XSIDE[j];
        const double y = VESW2.YLOW[j] + k * VESW2.YSIDE[j];
        // The corner index runs y first, then x, then the cell: WCORN[k][i][j] belongs to the
        // corner k sides up and i sides to the right.
        ASSERT_EQ(VESW2.WCORN[k][i][j], x * y);
        top = std::max(top, x * y);
      }
    // YYMAX is the divisor of the weight in a draw, so it has to be the largest of the four
    // corners and not their average.
    ASSERT_EQ(VESW2.YYMAX[j], top);
    ASSERT_LE(j == 0 ? 0.0 : VESW2.ZCUM[j - 1], VESW2.ZCUM[j]);
  }
  EXPECT_EQ(VESW2.ZCUM[n - 1], 1.0);
  // The ratio of the corner-average integral to the majorant's, below 1.
  ASSERT_EQ(out.substr(0, 21), " /////// ZSUM1/ZSUM= ");
  // 21 characters of text, a number 20 wide and the line end.
  ASSERT_EQ(out.size(), 21u + 20u + 1u);
  const double ratio = std::stod(out.substr(21));
  // An average of four corners cannot exceed the largest of them, and for product the corners of a
  // cell differ, so the ratio stays strictly below 1.
  EXPECT_LT(ratio, 1.0);
  EXPECT_GT(ratio, 0.9);
}

// Sets up a single cell by hand and halves it twice, which shows both the choice of axis and where
// the new cells are stored.
TEST(Divskw, FirstHalvingAlongYThenAlongX) {
  VESW2.NCELL = 1;
  VESW2.XSIDE[0] = VESW2.YSIDE[0] = 1;
  // The level picks the axis: a cell of level 1 is halved along y and its halves get level 2,
  // which are then halved along x.
  VESW2.LEVEL[0] = 1;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) VESW2.WCORN[k][i][0] = i * k;
  // Cell numbers passed to divskw start at 1, while the record's arrays are indexed from 0.
  quorix::divskw(1, product);
  ASSERT_EQ(VESW2.NCELL, 2);
  EXPECT_EQ(VESW2.YSIDE[0], 0.5);
  EXPECT_EQ(VESW2.YSIDE[1], 0.5);
  EXPECT_EQ(VESW2.YLOW[1], 0.5);
  EXPECT_EQ(VESW2.XSIDE[1], 1.0);
  EXPECT_EQ(VESW2.LEVEL[0], 2);
  EXPECT_EQ(VESW2.LEVEL[1], 2);
  // Lower cell: corners 0, 0, 0, 1/2; upper: 0, 0, 1/2, 1.
  EXPECT_EQ(VESW2.WCORN[1][1][0], 0.5);
  EXPECT_EQ(VESW2.WCORN[0][1][1], 0.5);
  // While the grid grows, ZCUM holds the cell's own corner-average area, not a running sum. Lower
  // half: corner sum 0.5, area 0.5, giving 0.0625; upper half: corner sum 1.5, giving 0.1875.
  // Together they make 0.25, the integral of x * y.
  EXPECT_EQ(VESW2.ZCUM[0], 0.5 * 0.5 / 4);
  EXPECT_EQ(VESW2.ZCUM[1], 1.5 * 0.5 / 4);
  quorix::divskw(1, product);  // the lower half, along x
  ASSERT_EQ(VESW2.NCELL, 3);
  EXPECT_EQ(VESW2.XSIDE[0], 0.5);
  // The two halves occupy the halved cell's place and the one after it, so array entries 0 and 1
  // now differ in x only.
  EXPECT_EQ(VESW2.XLOW[1], 0.5);
  EXPECT_EQ(VESW2.YSIDE[1], 0.5);
  EXPECT_EQ(VESW2.YLOW[2], 0.5);  // the upper half moved up, untouched
  EXPECT_EQ(VESW2.LEVEL[2], 2);
  EXPECT_EQ(VESW2.ZCUM[2], 1.5 * 0.5 / 4);
}

// The grid as the plain algorithm builds it: cells kept in position order,
// halved through divskw in sweeps up to 64 cells, then always the first of
// the cells with the largest corner-average area.
void plain_grid(quorix_function2 f) {
  // Resets the first cell to the whole square, since the record still holds the grid that vinskw
  // built.
  VESW2.NCELL = 1;
  VESW2.XLOW[0] = VESW2.YLOW[0] = 0;
  VESW2.XSIDE[0] = VESW2.YSIDE[0] = 1;
  VESW2.LEVEL[0] = 1;
  double sum = 0;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      const double x = i, y = k;
      VESW2.WCORN[k][i][0] = f(&x, &y);
      sum += VESW2.WCORN[k][i][0];
    }
  // The area is 1, so the corner average is already the cell's share.
  VESW2.ZCUM[0] = sum / 4;
  int j = 1;
  // One halving adds one cell: 999 of them lead from 1 cell to 1000.
  for (int step = 0; step < 999; ++step) {
    if (VESW2.NCELL <= 63) {
      quorix::divskw(j, f);
      // The halves now sit at j and j + 1, so the next cell not yet halved in this sweep is j + 2.
      // With two cells, halving 1 gives three and moves on to 3; halving that gives four, j
      // becomes 5 and the sweep restarts at 1.
      j += 2;
      if (j > VESW2.NCELL) j = 1;
    } else {
      // The strict comparison below keeps the earliest of equal cells. With >= the last would win
      // and the cell order would differ for functions with ties, such as flat.
      int largest = 1;
      for (int c = 2; c <= VESW2.NCELL; ++c)
        if (VESW2.ZCUM[c - 1] > VESW2.ZCUM[largest - 1]) largest = c;
      quorix::divskw(largest, f);
    }
  }
}

// flat and right_half bring many equal areas, so they test the tie rule as well as the choice of
// the largest cell. ZCUM is left out of the comparison because plain_grid never turns it into a
// cumulative table.
TEST(Vinskw, SameCellsInTheSameOrderAsPlainHalving) {
  for (quorix_function2 f : {product, peak, flat, right_half}) {
    capture_stdout([&] { quorix::vinskw(f); });
    // A copy, because plain_grid overwrites VESW2.
    const quorix_vesw2 built = VESW2;
    plain_grid(f);
    ASSERT_EQ(VESW2.NCELL, built.NCELL);
    for (int j = 0; j < built.NCELL; ++j) {
      ASSERT_EQ(VESW2.XLOW[j], built.XLOW[j]) << j + 1;
      ASSERT_EQ(VESW2.YLOW[j], built.YLOW[j]) << j + 1;
      ASSERT_EQ(VESW2.XSIDE[j], built.XSIDE[j]) << j + 1;
      ASSERT_EQ(VESW2.YSIDE[j], built.YSIDE[j]) << j + 1;
      ASSERT_EQ(VESW2.LEVEL[j], built.LEVEL[j]) << j + 1;
      for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) ASSERT_EQ(VESW2.WCORN[k][i][j], built.WCORN[k][i][j]);
    }
  }
}

TEST(Vesk2w, PeakIntegralAgreesWithReference) {
  // Initialization returns weight 0 here; the integral of the majorant is read from VESW2.ZSUM
  // instead.
  capture_stdout([] { EXPECT_EQ(sampler(-1, peak).wt, 0.0); });
  use_ecuran();
  constexpr int draws = 400000;
  double weight_sum = 0, largest = 0;
  for (int i = 0; i < draws; ++i) {
    const outputs d = sampler(0, peak);
    ASSERT_GT(d.x, 0.0);
    ASSERT_LT(d.x, 1.0);
    ASSERT_GT(d.y, 0.0);
    ASSERT_LT(d.y, 1.0);
    weight_sum += d.wt;
    largest = std::max(largest, d.wt);
  }
  outputs results;
  const std::string line = capture_stdout([&] { results = sampler(1, peak); });
  // results.y is a relative error, so it is multiplied by the estimate; the margin is four
  // standard deviations.
  EXPECT_NEAR(results.x, peak_integral, 4 * results.x * results.y);
  EXPECT_LT(results.y, 3e-3);
  // Bit-for-bit equality holds only while this loop adds the weights in the same order as the
  // sampler and the factors are applied in this order.
  EXPECT_EQ(results.x, VESW2.ZSUM * weight_sum / draws);
  EXPECT_EQ(results.wt, VESW2.ZSUM);
  char expected[80];
  // The last field starts from 1, as the report without draws shows, so the largest weight appears
  // there only if it exceeds 1.
  std::snprintf(expected, sizeof expected,
                " VESK2W: NEVS,NEVOV,WTMAX,WTMXX=  400000      0  1.000%7.3f\n",
                std::max(1.0, largest));
  EXPECT_EQ(line, expected);
}

TEST(Vesk2w, FlatFunctionLines) {
  const std::string grid = capture_stdout([] { sampler(-1, flat); });
  EXPECT_EQ(grid, " /////// ZSUM1/ZSUM=           1.00000000\n");
  use_ecuran();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(sampler(0, flat).wt, 1.0);
  outputs results;
  // Mode 7 gives the report just as mode 1 does.
  const std::string line = capture_stdout([&] { results = sampler(7, flat); });
  EXPECT_EQ(line, " VESK2W: NEVS,NEVOV,WTMAX,WTMXX=       5      0  1.000  1.000\n");
  EXPECT_EQ(results.x, 1.0);
  // All weights are equal, so their spread and the error vanish.
  EXPECT_EQ(results.y, 0.0);
  EXPECT_EQ(results.wt, 1.0);
}

TEST(Vesk2w, ResultsWithoutDrawsAreZero) {
  // Mode -3 builds the grid just as -1 does.
  capture_stdout([] { sampler(-3, product); });
  outputs results;
  const std::string line = capture_stdout([&] { results = sampler(1, product); });
  // With no draws the averages come back as 0 and not as the NaN of a division by zero.
  EXPECT_EQ(results.x, 0.0);
  EXPECT_EQ(results.y, 0.0);
  EXPECT_EQ(results.wt, VESW2.ZSUM);
  EXPECT_EQ(line, " VESK2W: NEVS,NEVOV,WTMAX,WTMXX=       0      0  1.000  1.000\n");
}

// The draw takes the first cell whose cumulative entry exceeds r1, found here
// by a scan from the left; points and weights must agree bit for bit.
TEST(Vesk2w, DrawStreamMatchesLeftToRightScan) {
  for (quorix_function2 f : {product, peak, right_half}) {
    capture_stdout([&] { sampler(-1, f); });
    int repeated = 0;
    for (int j = 1; j < VESW2.NCELL; ++j) repeated += VESW2.ZCUM[j] == VESW2.ZCUM[j - 1];
    // Makes sure the tie case really occurs; otherwise the scan below would say nothing about
    // repeated entries.
    if (f == right_half) {
      EXPECT_GT(repeated, 10);
    }
    use_ecuran(4711, 815);
    std::vector<double> numbers(3 * 5000);
    // Numbers are fetched three at a time, as one draw uses them: the first picks the cell, the
    // second places x and the third y.
    for (size_t i = 0; i < numbers.size(); i += 3) quorix::varran(&numbers[i], 3);
    use_ecuran(4711, 815);
    for (size_t i = 0; i < numbers.size(); i += 3) {
      // A cell that repeats the previous entry is never chosen: with entries 0, 0.2, 0.2, 0.5 the
      // number 0.1 stops at index 1 and 0.2 at index 3. The division by YYMAX below therefore
      // never meets a zero majorant.
      int j = 0;
      while (!(VESW2.ZCUM[j] > numbers[i])) ++j;
      const double x = VESW2.XLOW[j] + VESW2.XSIDE[j] * numbers[i + 1];
      const double y = VESW2.YLOW[j] + VESW2.YSIDE[j] * numbers[i + 2];
      const outputs d = sampler(0, f);
      ASSERT_EQ(d.x, x);
      ASSERT_EQ(d.y, y);
      ASSERT_EQ(d.wt, f(&x, &y) / VESW2.YYMAX[j]);
    }
  }
}

// ---- stops: message on unit 6, exit status 0.
double negative_corner(const double* x, const double* y) { return *x + *y - 0.5; }
// The centre is not a corner of the square, so the first check passes. The point becomes a corner
// at the second halving, along x, after the first one has put an edge at y = 0.5.
double nan_inside(const double* x, const double* y) {
  return *x == 0.5 && *y == 0.5 ? std::nan("") : 1.0;
}
// Reached at once, since the first halving is along y at 0.5.
double infinite_edge(const double*, const double* y) {
  return *y == 0.5 ? std::numeric_limits<double>::infinity() : 1.0;
}
// Kept outside the functions because the case bodies are plain function pointers and their lambdas
// cannot capture.
bool turn_negative = false;
double negative_later(const double*, const double*) { return turn_negative ? -1.0 : 1.0; }

// The message is the whole expected output, so cases that finish a grid before stopping also list
// the ratio line.
struct stop_case {
  const char* name;
  void (*body)();
  const char* message;
};

const stop_case stop_cases[] = {
    {"negative corner", [] { sampler(-1, negative_corner); },
     "  **** STOP IN VINSKW, NEGATIVE VALUE OF FUNSKO \n"},
    {"NaN at a new corner", [] { sampler(-1, nan_inside); },
     "  **** STOP IN DIVSKW, NEGATIVE VALUE OF FUNSKO \n"},
    {"infinity at a new corner", [] { sampler(-1, infinite_edge); },
     "  **** STOP IN DIVSKW, NEGATIVE VALUE OF FUNSKO \n"},
    {"zero everywhere", [] { sampler(-1, [](const double*, const double*) { return 0.0; }); },
     "  **** STOP IN VINSKW, FUNSKO IS ZERO ON THE GRID\n"},
    {"draw before the grid", [] { sampler(0, flat); },
     "  **** STOP IN VESK2W, LACK OF INITIALISATION   \n"},
    {"negative in a draw",
     [] {
       sampler(-1, negative_later);
       use_ecuran();
       // Switched only after the grid is built with the value 1, so that the draw itself meets the
       // negative value.
       turn_negative = true;
       sampler(0, negative_later);
     },
     " /////// ZSUM1/ZSUM=           1.00000000\n"
     "  **** STOP IN VESK2W, NEGATIVE VALUE OF FUNSKO \n"},
    {"halving cell 0", [] { quorix::divskw(0, flat); }, "  **** STOP IN DIVSKW, NO CELL J= 0\n"},
    {"halving a full grid",
     [] {
       sampler(-1, flat);
       // Cell 1 exists, but the grid already holds 1000 cells and has no room for another half.
       quorix::divskw(1, flat);
     },
     " /////// ZSUM1/ZSUM=           1.00000000\n  **** STOP IN DIVSKW, NO CELL J= 1\n"},
    {"damaged cell count",
     [] {
       sampler(-1, flat);
       // One more than the 1000 cells of a full grid, the smallest count above the limit.
       VESW2.NCELL = 1001;
       sampler(0, flat);
     },
     " /////// ZSUM1/ZSUM=           1.00000000\n"
     "  **** STOP IN VESK2W, LACK OF INITIALISATION   \n"},
};

TEST(Vesk2w, StopsWithTheirMessages) {
  for (const stop_case& c : stop_cases) {
    const auto child = run_in_child(c.body);
    EXPECT_TRUE(child.exited) << c.name;
    EXPECT_EQ(child.exit_status, 0) << c.name;
    // The stop must end the process inside the call; returning to the body would count as a
    // failure even with the right text.
    EXPECT_FALSE(child.returned) << c.name;
    EXPECT_EQ(child.output, c.message) << c.name;
  }
}

}  // namespace
