// Model dispatcher and second-order assembly: the model weight and slots 1-3
// for each KeyPia/KeyZet combination, the stops for a wrong KeyMod or KeyZet,
// and the Born-like factors of variants A and B.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "tests/matrix/events.h"
#include "tests/support/child.h"
#include "vacpol/vacpol.h"

namespace {

using namespace quorix::matrix_events;
using quorix::testing::run_in_child;

double slot(int n) { return WGTALL.WTVEC[n - 1]; }

constexpr photon_setup electron_photon{0.021, 0.0004, 0.7};
constexpr photon_setup positron_photon{0.0003, 0.0082, 2.9};

void build(int32_t key_rad, const std::vector<photon_setup>& electron,
           const std::vector<photon_setup>& positron) {
  set_parameters(key_rad, 92.3);
  event_setup setup;
  setup.tran = 4.0;
  setup.electron = electron;
  setup.positron = positron;
  ASSERT_TRUE(build_event(setup));
}

// Weight = slot 142, times the t-channel vacuum polarization of the event's
// KeyPia and the s-channel factor when KeyPia is not 0, plus the Z slot
// that matches (12 with, 11 without vacuum polarization) when KeyZet = 1.
// Slot 2 is always the factor of switch 3, slot 3 the s-channel factor.
TEST(Model2, WeightAndSlotsOneToThree) {
  // TRAN = 4, SVAR = 92.3**2: 1 + t/s + 1.5 (t/s)**2 with t = -4 (mpmath,
  // scripts/reference/model_test.py).
  const double one_plus_delta_s = 0.99953080798237527;
  struct key_case {
    int32_t key_rad;
    int32_t key_pia;
    bool with_z;
  };
  // clang-format off
  const key_case cases[] = {{1022, 2, true}, {1021, 1, true}, {1023, 3, true},
                            {22, 2, false}, {1020, 0, true}, {20, 0, false}};
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_rad);
    build(c.key_rad, {electron_photon}, {positron_photon});
    double wt = -1.0;
    quorix::model(1, wt);
    double pi_t = 0, pi3 = 0, error = 0;
    quorix::vacpol(c.key_pia, -4.0, 0.2319, pi_t, error);
    quorix::vacpol(3, -4.0, 0.2319, pi3, error);
    double expected = slot(142);
    if (c.key_pia != 0) {
      expected *= one_plus_delta_s / ((1 + pi_t) * (1 + pi_t));
    }
    if (c.with_z) {
      expected += slot(c.key_pia != 0 ? 12 : 11);
    }
    EXPECT_EQ(wt, slot(1));
    EXPECT_NEAR(slot(1), expected, 1e-14 * std::fabs(expected));
    if (c.key_pia == 0 && !c.with_z) {
      EXPECT_EQ(slot(1), slot(142));
    }
    EXPECT_NEAR(slot(2), 1 / ((1 + pi3) * (1 + pi3)), 1e-15);
    EXPECT_NEAR(slot(3), one_plus_delta_s, 1e-15);
  }
}

TEST(Model, WrongKeyModStops) {
  struct key_case {
    int32_t key_rad;
    int32_t key_mod;
  };
  for (const key_case c : {key_case{1052, 5}, key_case{1002, 0}, key_case{1092, 9}}) {
    SCOPED_TRACE(c.key_rad);
    auto child = run_in_child([c] {
      build(c.key_rad, {}, {});
      INOUT.NOUT = 6;
      double wt = 0;
      quorix::model(1, wt);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_FALSE(child.returned);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_EQ(child.output, "  +++++ MODEL: wrong keyMod= " + std::to_string(c.key_mod) + "\n");
  }
}

// A wrong KeyZet stops after the three matrix elements have filled their
// slots and before slots 1-3 are written.
TEST(Model, WrongKeyZetStops) {
  auto child = run_in_child([] {
    build(2022, {}, {});
    INOUT.NOUT = 6;
    for (int n : {1, 2, 3, 12, 142}) WGTALL.WTVEC[n - 1] = 77.0;
    std::atexit([] {
      const bool matrix_elements_done = slot(12) != 77.0 && slot(142) != 77.0;
      const bool assembly_untouched = slot(1) == 77.0 && slot(2) == 77.0 && slot(3) == 77.0;
      // The units may be closed by now: after the buffered message, straight
      // to the descriptor.
      std::fflush(stdout);
      const char* verdict =
          matrix_elements_done && assembly_untouched ? "order kept\n" : "order broken\n";
      if (::write(STDOUT_FILENO, verdict, std::strlen(verdict)) < 0) std::_Exit(3);
    });
    double wt = 0;
    quorix::model(1, wt);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_FALSE(child.returned);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.output, "  +++++ MODEL: wrong keyZet= 2\norder kept\n");
}

// Without photons the Born-like factors of variants A and B agree up to mass
// terms; with hard photons they differ.
TEST(Model2, VariantsAAndB) {
  build(1022, {}, {});
  double wt;
  quorix::model(1, wt);
  EXPECT_NEAR(slot(30), slot(130), 1e-6 * std::fabs(slot(130)));
  EXPECT_NEAR(slot(40), slot(140), 1e-6 * std::fabs(slot(140)));
  build(1022, {{0.21, 0.004, 0.7}}, {{0.003, 0.082, 2.9}});
  quorix::model(1, wt);
  EXPECT_GT(std::fabs(slot(30) - slot(130)), 1e-4 * std::fabs(slot(130)));
  EXPECT_GT(std::fabs(slot(40) - slot(140)), 1e-4 * std::fabs(slot(140)));
}

}  // namespace
