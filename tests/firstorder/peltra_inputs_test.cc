// Inputs with which the first-order generator's formulas give no finite
// cross section stop at initialization with one line naming the input and
// its value; inputs the formulas can take run on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/firstorder/peltra_run.h"
#include "tests/support/child.h"

namespace {

using namespace quorix::testing;

struct bad_input {
  const char* name;
  double cmsene, thmin, thmax, xk0, xkmax, xkmin;
  const char* message;
};

// What each would do unguarded: an energy of 0 makes XM2 infinite (a
// negative one takes ln E in the soft correction), an angle of cosine 1 makes
// 1/(1 - cos) infinite, equal cosines give 0/0 in the relative errors, a cut
// or an upper photon limit <= 0 takes ln of it.
constexpr bad_input bad_inputs[] = {
    {"zero_energy", 0, 1.375, 3.323, 1e-3, 1, 0, "CMSENE =  0. (must be positive)"},
    {"negative_energy", -91.187, 1.375, 3.323, 1e-3, 1, 0, "CMSENE = -91.187 (must be positive)"},
    {"thmin_zero", 91.187, 0, 3.323, 1e-3, 1, 0, "THMIN =  0. (cosine is 1)"},
    {"thmax_zero", 91.187, 1.375, 0, 1e-3, 1, 0, "THMAX =  0. (cosine is 1)"},
    {"thmax_full_turn", 91.187, 1.375, 360, 1e-3, 1, 0, "THMAX =  360. (cosine is 1)"},
    {"equal_angles", 91.187, 3, 3, 1e-3, 1, 0, "THMAX =  3. (same cosine as THMIN)"},
    {"mirrored_angles", 91.187, 2, 358, 1e-3, 1, 0, "THMAX =  358. (same cosine as THMIN)"},
    {"zero_cut", 91.187, 1.375, 3.323, 0, 1, 0, "XK0 =  0. (must be positive)"},
    {"negative_cut", 91.187, 1.375, 3.323, -1e-3, 1, -1, "XK0 = -.001 (must be positive)"},
    {"zero_xkmax", 91.187, 1.375, 3.323, 1e-3, 0, 0, "XKMAX =  0. (must be positive)"},
};

void PrintTo(const bad_input& b, std::ostream* out) { *out << b.name; }

class PeltraBadInput : public ::testing::TestWithParam<bad_input> {};

TEST_P(PeltraBadInput, StopsAtInitialization) {
  const bad_input& b = GetParam();
  const child_result child = run_in_child([&] {
    peltra_inputs in = peltra_settings(b.cmsene, b.thmin, b.thmax, b.xk0, b.xkmax, b.xkmin);
    start_peltra(in);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_FALSE(child.returned);
  const std::string line = std::string("  ++++ PELTRA: wrong input ") + b.message + "\n";
  EXPECT_EQ(child.output, line);
  // The same line closes the report, after the input table.
  const std::string report = read_file("fort.16");
  ASSERT_GE(report.size(), line.size());
  EXPECT_EQ(report.substr(report.size() - line.size()), line);
  EXPECT_NE(report.find("PELTRA input"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PeltraBadInput, ::testing::ValuesIn(bad_inputs),
                         [](const auto& info) { return std::string(info.param.name); });

struct accepted_input {
  const char* name;
  double thmin, thmax, xk0, xkmax, xkmin;
};

// Inputs left to the formulas: a cut raised to a positive XKMIN, an upper
// photon limit at the cut (no hard photons), angles past 180 degrees (their
// cosine stands), a range given backwards (the cross sections change sign).
constexpr accepted_input accepted_inputs[] = {
    {"cut_from_xkmin", 1.375, 3.323, 0, 1, 1e-3},
    {"no_hard_photons", 1.375, 3.323, 1e-3, 1e-3, 0},
    {"thmax_past_180", 1.375, 200, 1e-3, 1, 0},
    {"backwards_range", 3.323, 1.375, 1e-3, 1, 0},
};

void PrintTo(const accepted_input& a, std::ostream* out) { *out << a.name; }

class PeltraAcceptedInput : public ::testing::TestWithParam<accepted_input> {};

TEST_P(PeltraAcceptedInput, RunsWithFiniteCrossSections) {
  const accepted_input& a = GetParam();
  peltra_inputs in = peltra_settings(91.187, a.thmin, a.thmax, a.xk0, a.xkmax, a.xkmin);
  start_peltra(in);
  capture_stdout([&] { generate(in, 2000); });
  quorix::peltra(1, in.xpar, in.npar);
  for (const int k : {9, 10, 11, 12, 13, 14, 15})
    EXPECT_TRUE(std::isfinite(in.xpar[k - 1])) << k << " " << in.xpar[k - 1];
  if (a.xkmax == a.xk0) {
    EXPECT_EQ(PARM02.NHTRY, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PeltraAcceptedInput, ::testing::ValuesIn(accepted_inputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
