/*
 * Calls the global C symbols, which take their arguments by address, and compares them with the
 * quorix:: functions or with the shared records they leave behind. The sampler and monitor calls
 * depend on their order: build or initialise, then draw or record, then ask for results.
 */
#include <gtest/gtest.h>

#include "numeric/numeric.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

double square(const double* x) { return *x * *x; }

TEST(NumericExports, CSymbolsPassTheirArgumentsThrough) {
  const double x = 2.0, minus_half = -0.5, a = 0.0, b = 3.0, eeps = 1e-10;
  EXPECT_EQ(::dilogy(&x), quorix::dilogy(2.0));
  EXPECT_EQ(::dpgamm(&minus_half), quorix::dpgamm(-0.5));
  EXPECT_EQ(::gaus(square, &a, &b, &eeps), quorix::gaus(square, 0.0, 3.0, 1e-10));
  double result = 0;
  ::gausjd(square, &a, &b, &eeps, &result);
  EXPECT_NEAR(result, 9.0, 1e-13);
}

double ramp(const double* x) { return 1 + *x; }
double plane(const double* x, const double* y) { return 1 + *x + 2 * *y; }

// Each C symbol against the C++ operation on the same state.
TEST(NumericExports, SamplersMappingsAndMonitorsThroughTheirCSymbols) {
  RANPAR.KeyRnd = 2;
  // The first argument selects the action: -1 sets up, 0 draws or records, 1 returns results.
  const int32_t build = -1, draw = 0, results = 1, first = 1;
  double x = 0, y = 0, fn = 0, wt = 0;
  ::vesk1w(&build, ramp, &x, &fn, &wt);
  EXPECT_EQ(CESK1W.NINTV, 257);
  EXPECT_EQ(wt, CESK1W.ZSUM);
  ::vesk1w(&draw, ramp, &x, &fn, &wt);
  EXPECT_EQ(fn, 1 + x);
  // Saved because the results call overwrites wt with ZSUM. After a single draw the mean weight is
  // this weight, so x must come back as ZSUM times it.
  const double one_weight = wt;
  ::vesk1w(&results, ramp, &x, &fn, &wt);
  EXPECT_EQ(x, CESK1W.ZSUM * one_weight);
  EXPECT_EQ(wt, CESK1W.ZSUM);
  ::desk1w(ramp, &first);
  EXPECT_EQ(CESK1W.NINTV, 258);

  quorix::testing::capture_stdout([&] { ::vinskw(plane); });
  EXPECT_EQ(VESW2.NCELL, 1000);
  // A copy, since VESW2 is shared and the build call below works on it again; the same density
  // must give the same ZSUM.
  const quorix_vesw2 built = VESW2;
  quorix::testing::capture_stdout([&] { ::vesk2w(&build, plane, &x, &y, &wt); });
  EXPECT_EQ(VESW2.ZSUM, built.ZSUM);
  ::vesk2w(&draw, plane, &x, &y, &wt);
  EXPECT_GT(wt, 0.0);
  EXPECT_LE(wt, 1.0);  // a plane lies below its largest corner
  // With the count set to 1, one division must give 2 cells.
  VESW2.NCELL = 1;
  ::divskw(&first, plane);
  EXPECT_EQ(VESW2.NCELL, 2);

  const double r = 0.3, alf = 1.5, bet = 3, xmax = 0.8;
  double x1 = 0, djac1 = 0, x2 = 0, djac2 = 0, xprim = 0, xprim2 = 0;
  ::chbin1(&r, &alf, &bet, &xmax, &x1, &djac1);
  quorix::chbin1(r, alf, bet, xmax, x2, djac2);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(djac1, djac2);
  ::chbin3(&r, &alf, &bet, &x1, &xprim, &djac1);
  quorix::chbin3(r, alf, bet, x2, xprim2, djac2);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(xprim, xprim2);
  EXPECT_EQ(djac1, djac2);

  const int32_t id = 4, init = -1, record = 0;
  double w = 2, wmax = 3, rn = 0.5;
  ::wmonit(&init, &id, &w, &wmax, &rn);
  ::wmoni2(&init, &id, &w, &wmax, &rn);
  ::wmonit(&record, &id, &w, &wmax, &rn);
  // The same id now gets 4 in the second monitor after 2 in the first, so a mix-up of their
  // records would show in the averages. Each results call must also replace w, which holds the
  // other monitor's value just before it.
  w = 4;
  ::wmoni2(&record, &id, &w, &wmax, &rn);
  ::wmonit(&results, &id, &w, &wmax, &rn);
  EXPECT_EQ(w, 2.0);
  ::wmoni2(&results, &id, &w, &wmax, &rn);
  EXPECT_EQ(w, 4.0);
  EXPECT_EQ(CMONIT.AVERWT, 2.0);
  EXPECT_EQ(CMONI2.AVERWT, 4.0);
}

}  // namespace
