// Tests of the four-vector operations: boosts and their inverses, the boost
// into and out of a rest frame, rotations, invariance of Minkowski products,
// in-place use, the azimuth table, and the printed line of dumpt.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "quorix.h"
#include "random/random.h"
#include "tests/support/child.h"

extern "C" void dumpt_(const int32_t* unit, const char* word, const double* p, size_t len);

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;
using vec = std::array<double, 4>;

double minkowski(const vec& a, const vec& b) { return quorix::minkowski(a.data(), b.data()); }

void expect_near(const vec& got, const vec& want, double tolerance) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k + 1;
}

// m sinh(0.75), m cosh(0.75) for m = 2, and e^0.75 (mpmath, 40 digits;
// scripts/reference/lorentz_test.py).
constexpr double m_sinh = 1.644633463871659961407323;
constexpr double m_cosh = 2.589366569353689375683416;
constexpr double exe = 2.11700001661267466854537;

TEST(AxisBoosts, RestMassBoostedAndBack) {
  const vec rest = {0, 0, 0, 2};
  vec q{}, back{};
  quorix::bostd3(exe, rest.data(), q.data());
  expect_near(q, {0, 0, m_sinh, m_cosh}, 4e-16);
  quorix::bostd3(1 / exe, q.data(), back.data());
  expect_near(back, rest, 1e-15);

  quorix::bostd1(exe, rest.data(), q.data());
  expect_near(q, {m_sinh, 0, 0, m_cosh}, 4e-16);
  quorix::bostd1(1 / exe, q.data(), back.data());
  expect_near(back, rest, 1e-15);

  // exe = 1 leaves a vector unchanged; the transverse parts never change.
  const vec p = {0.3, -1.7, 2.5, 4.0};
  quorix::bostd3(1.0, p.data(), q.data());
  EXPECT_EQ(q, p);
  quorix::bostd1(exe, p.data(), q.data());
  EXPECT_EQ(q[1], p[1]);
  EXPECT_EQ(q[2], p[2]);
  quorix::bostd3(exe, p.data(), q.data());
  EXPECT_EQ(q[0], p[0]);
  EXPECT_EQ(q[1], p[1]);
}

TEST(RestFrameBoost, BothModes) {
  const vec qq = {1.0, -2.0, 3.0, 10.0};
  const double m = std::sqrt(86.0);  // 100 - 1 - 4 - 9
  vec r{};
  quorix::bostdq(1, qq.data(), qq.data(), r.data());
  expect_near(r, {0, 0, 0, m}, 1e-14);
  const vec rest = {0, 0, 0, m};
  quorix::bostdq(-1, qq.data(), rest.data(), r.data());
  expect_near(r, qq, 1e-14);

  // Into the rest frame and out again returns the vector.
  const vec p = {0.3, -0.2, 1.5, 4.0};
  vec there{}, back{};
  quorix::bostdq(1, qq.data(), p.data(), there.data());
  quorix::bostdq(-1, qq.data(), there.data(), back.data());
  expect_near(back, p, 1e-14);
}

TEST(RestFrameBoost, WrongModeStops) {
  for (int32_t mode : {0, 2, -2}) {
    auto result = run_in_child([mode] {
      const vec qq = {0, 0, 0, 1};
      vec r{};
      quorix::bostdq(mode, qq.data(), qq.data(), r.data());
    });
    EXPECT_TRUE(result.exited);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "  ++++++++ WRONG MODE IN BOOST3 \n") << mode;
  }
}

TEST(Rotations, QuarterTurnsAndInvariants) {
  const double half_pi = 1.570796326794896619231322;  // mpmath
  const vec p = {1, 0, 0, 5};
  vec q{};
  quorix::rotod3(half_pi, p.data(), q.data());
  expect_near(q, {0, 1, 0, 5}, 1e-16);
  const vec y = {0, 1, 0, 5};
  quorix::rotod1(half_pi, y.data(), q.data());
  expect_near(q, {0, 0, 1, 5}, 1e-16);
  const vec z = {0, 0, 1, 5};
  quorix::rotod2(half_pi, z.data(), q.data());
  expect_near(q, {1, 0, 0, 5}, 1e-16);
}

// Every boost and rotation keeps the Minkowski product of two vectors, and
// gives bit for bit the same result when the output is the input array.
TEST(Transformations, KeepMinkowskiProductsAndWorkInPlace) {
  const vec qq = {0.4, 1.1, -2.0, 6.0};
  using transform = std::function<void(const double*, double*)>;
  const transform transforms[] = {
      [](const double* p, double* q) { quorix::bostd1(0.37, p, q); },
      [](const double* p, double* q) { quorix::bostd3(5.2, p, q); },
      [&](const double* p, double* q) { quorix::bostdq(1, qq.data(), p, q); },
      [&](const double* p, double* q) { quorix::bostdq(-1, qq.data(), p, q); },
      [](const double* p, double* q) { quorix::rotod1(0.9, p, q); },
      [](const double* p, double* q) { quorix::rotod2(-2.3, p, q); },
      [](const double* p, double* q) { quorix::rotod3(4.1, p, q); },
  };
  const vec a = {0.3, -1.2, 2.2, 3.0};
  const vec b = {-0.5, 0.25, -4.0, 4.5};
  int index = 0;
  for (const transform& t : transforms) {
    vec ta{}, tb{};
    t(a.data(), ta.data());
    t(b.data(), tb.data());
    EXPECT_NEAR(minkowski(ta, tb), minkowski(a, b), 1e-13) << index;
    EXPECT_NEAR(minkowski(ta, ta), minkowski(a, a), 1e-13) << index;
    vec in_place = a;
    t(in_place.data(), in_place.data());
    EXPECT_EQ(in_place, ta) << index;
    ++index;
  }
  // bostdq with the output in the array that defines the boost.
  vec separate{}, defining = qq;
  quorix::bostdq(1, qq.data(), a.data(), separate.data());
  quorix::bostdq(1, defining.data(), a.data(), defining.data());
  EXPECT_EQ(defining, separate);
}

TEST(Angfi, QuadrantsAndTheLastStepBelowTwoPi) {
  // Angles from mpmath (40 digits; scripts/reference/lorentz_test.py).
  struct angle_case {
    double x, y, angle;
  };
  const angle_case cases[] = {
      {1, 0, 0.0},
      {0, 1, 1.570796326794896619231322},
      {-1, 0, 3.141592653589793238462643},
      {0, -1, 4.712388980384689857693965},
      {1, -0.001, 6.282185307512919610258763},
      {-2, -2, 3.926990816987241548078304},  // 5 pi / 4, through arccos
      {3, 4, 0.9272952180016122324285125},   // atan2(4, 3), through arccos
  };
  for (const angle_case& c : cases) {
    EXPECT_NEAR(quorix::angfi(c.x, c.y), c.angle, 1e-15) << c.x << " " << c.y;
  }
  EXPECT_LT(quorix::angfi(1, -0.001), 2 * 3.141592653589793);
  EXPECT_TRUE(std::isnan(quorix::angfi(0, 0)));
}

// Lines built from the layout (A4,4(1X,F15.11),1X,F10.8); the run-time's F
// editing writes no zero before the point.  sqrt(3.1875) = 1.78535710713...
TEST(Dumpt, LinesForTimeLightAndSpaceLikeVectors) {
  struct line_case {
    const char* word;
    vec p;
    const char* line;
  };
  // clang-format off
  const line_case cases[] = {
      {"PHOT", {0.5, -1.25, 2.0, 3.0},
       "PHOT    .50000000000  -1.25000000000   2.00000000000   3.00000000000 1.78535711\n"},
      {"Q1", {3, 0, -4, 5},
       "  Q1   3.00000000000    .00000000000  -4.00000000000   5.00000000000  .00000000\n"},
      {"ELECTRON", {1, 0, 0, 0.5},
       "ELEC   1.00000000000    .00000000000    .00000000000    .50000000000 -.75000000\n"},
      {"", {2, 0, 0, 0},
       "       2.00000000000    .00000000000    .00000000000    .00000000000 **********\n"},
  };
  // clang-format on
  for (const line_case& c : cases) {
    std::string out = capture_stdout([&] {
      const int32_t unit = 6;
      dumpt(&unit, c.word, c.p.data());
    });
    EXPECT_EQ(out, c.line) << c.word;
  }
}

TEST(Dumpt, TextWidthAndUnits) {
  const vec p = {0, 0, 0, 1};
  const std::string tail =
      "    .00000000000    .00000000000    .00000000000   1.00000000000 1.00000000\n";
  const int32_t unit = 6;
  // The C name stops at a NUL; the Fortran name reads only the given length.
  EXPECT_EQ(capture_stdout([&] { dumpt(&unit, "AB\0XY", p.data()); }), "  AB" + tail);
  EXPECT_EQ(capture_stdout([&] { dumpt_(&unit, "ABCDEF", p.data(), 2); }), "  AB" + tail);
  EXPECT_EQ(capture_stdout([&] { dumpt_(&unit, "ABCDEF", p.data(), 6); }), "ABCD" + tail);
  EXPECT_EQ(capture_stdout([&] { dumpt_(&unit, "ABCDEF", p.data(), 0); }), "    " + tail);
  const int32_t report_unit = 16;
  dumpt(&report_unit, "P2", p.data());
  EXPECT_EQ(read_file("fort.16"), "  P2" + tail);
}

}  // namespace
