/*
 * Checks dpgamm on its ordinary range and at its edges. Integers must give factorials and other
 * arguments must match reference values within a relative bound. Poles and too large arguments
 * must print a fixed message and return 0, tiny arguments return 0, and NaN passes through. The
 * edge tests capture standard output, because 0 alone does not tell a pole from an overflow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numeric/numeric.h"
#include "tests/support/child.h"

namespace {

using quorix::dpgamm;
using quorix::testing::capture_stdout;

// Compared as whole strings, so the five newlines before the text and the six after it are part of
// what dpgamm must print.
const std::string too_large_message = "\n\n\n\n\n  DPGAMM ..... ARGUMENT TOO LARGE.\n\n\n\n\n\n";
const std::string pole_message = "\n\n\n\n\n  DPGAMM ..... ARGUMENT IS A POLE.\n\n\n\n\n\n";

// Gamma(n) is (n-1)!, so x = 23 must give 22! to the last bit. At 57 the bound is about 7 ulp
// instead.
TEST(Dpgamm, IntegersAreExactFactorials) {
  // clang-format off
  struct {
    double x;
    double factorial;
  } cases[] = {{1.0, 1.0},
               {2.0, 1.0},
               {3.0, 2.0},
               {5.0, 24.0},
               {10.0, 362880.0},
               {23.0, 1124000727777607680000.0}};  // 22!, exactly a double
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(dpgamm(c.x), c.factorial) << "x = " << c.x;
  // 56! = 710998587804863451854045647463724949736497978881168458687447040000000000000
  EXPECT_NEAR(dpgamm(57.0), 7.1099858780486345185e+74, 1e-15 * 7.11e74);
}

struct gamma_case {
  double x;
  double gamma;
  // Multiplied by |gamma| in the test, so one scale serves results from 1e-65 to 1e76. The 2e-16
  // of the last rows allows about one ulp.
  double relative_tolerance;
};

// Gamma(x) from mpmath: gamma(mpf(x)) with mp.dps = 40
// (scripts/reference/dpgamm_test.py).  The shift to w >= 19 costs up to
// about 40 ulp where ln Gamma(w) and ln p nearly cancel.
constexpr gamma_case gamma_cases[] = {
    {0.5, 1.7724538509055160273, 1e-14},
    {1.5, 0.88622692545275801365, 1e-14},
    {2.5, 1.3293403881791370205, 1e-14},
    {10.5, 1133278.3889487855673, 1e-14},
    {20.5, 540624298233507504.47, 1e-14},
    {-0.5, -3.5449077018110320546, 1e-14},
    {-1.5, 2.3632718012073547031, 1e-14},
    {-10.5, -2.6401218205477163162e-7, 1e-14},
    {-0.3, -4.3268511088251927205, 2e-14},
    {-2.7, -0.93108278483896396546, 2e-14},
    {-20.2, -1.1995681949848198344e-18, 2e-14},
    {-50.5, -1.4499543939077479278e-65, 2e-14},
    {0.1, 9.5135076986687312858, 2e-14},
    {3.7, 4.1706517837966040301, 2e-14},
    {18.9, 4783393655002514.5686, 2e-14},
    {19.3, 15401352721427834.89, 2e-14},
    {25.25, 1.3821549138373969086e+24, 2e-14},
    {56.99, 6.8288658504648032149e+74, 5e-14},
    {57.4, 3.5752289048289350058e+75, 5e-14},
    {1e-5, 99999.422794225559493, 2e-14},
    {-1e-5, -100000.57722555554405, 2e-14},
    {1e-20, 1.0000000000000000548e+20, 2e-14},
    {-1e-20, -1.0000000000000000549e+20, 2e-14},
    {-1.0000000000000002, 4503599627370495.5772, 1e-14},
    {1e-30, 9.9999999999999991666e+29, 2e-16},
    {-1e-30, -9.9999999999999991666e+29, 2e-16},
    {2e-77, 5.0000000000000003652e+76, 2e-16},
};

TEST(Dpgamm, AgreesWithGammaOffTheIntegers) {
  for (const auto& c : gamma_cases) {
    EXPECT_NEAR(dpgamm(c.x), c.gamma, c.relative_tolerance * std::fabs(c.gamma)) << "x = " << c.x;
  }
}

// The true values here are near 1e80 and -2e77, so the zero is a convention and not an
// approximation. With 2e-77 in the table above still giving 5e76, the cutoff in |x| is held
// between 5e-78 and 2e-77.
TEST(Dpgamm, BelowTenToTheMinus77IsZero) {
  EXPECT_EQ(dpgamm(1e-80), 0.0);
  EXPECT_EQ(dpgamm(-5e-78), 0.0);
}

TEST(Dpgamm, PolesAndOverflowPrintTheirMessageAndReturnZero) {
  struct {
    double x;
    const std::string* message;
  } cases[] = {
      {0.0, &pole_message},
      {-3.0, &pole_message},
      {-1e300, &pole_message},  // every double this large is an integer
      {58.0, &too_large_message},
      {57.45, &too_large_message},  // ln Gamma(57.45) = 174.17
      {std::numeric_limits<double>::infinity(), &too_large_message},
  };
  for (const auto& c : cases) {
    // Starts at a value dpgamm must overwrite, so that the 0.0 checked below is really its return
    // value.
    double value = -1.0;
    EXPECT_EQ(capture_stdout([&] { value = dpgamm(c.x); }), *c.message) << "x = " << c.x;
    EXPECT_EQ(value, 0.0) << "x = " << c.x;
  }
}

// Brackets the limit together with the 57.45 case: ln Gamma(57.4) is about 173.97 and must still
// give a value, while 174.17 is refused.
TEST(Dpgamm, JustBelowTheLimitIsSilent) {
  double value = 0.0;
  EXPECT_EQ(capture_stdout([&] { value = dpgamm(57.4); }), "");
  EXPECT_GT(value, 3.5e75);
}

// NaN fails every ordered comparison, so this guards against it falling into a branch that returns
// 0.
TEST(Dpgamm, NotANumberComesBack) { EXPECT_TRUE(std::isnan(dpgamm(std::nan("")))); }

}  // namespace
