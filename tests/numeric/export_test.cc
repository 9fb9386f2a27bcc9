#include <gtest/gtest.h>

#include "numeric/numeric.h"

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

}  // namespace
