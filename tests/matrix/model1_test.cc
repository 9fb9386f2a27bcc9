// First-order matrix element: its slots against independent values, the
// choice of the returned weight by KeyPia, and the soft-photon limit of the
// beta-bar-1 terms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "tests/matrix/events.h"

namespace {

using namespace quorix::matrix_events;

constexpr double two_alpha_over_pi = 0.004645637544456052;

double slot(int n) { return WGTALL.WTVEC[n - 1]; }

constexpr photon_setup electron_photon{0.021, 0.0004, 0.7};
constexpr photon_setup positron_photon{0.0003, 0.0082, 2.9};

// clang-format off
constexpr int checked_slots[16] = {11, 12, 20, 21, 22, 23, 24, 25,
                                   26, 27, 30, 31, 51, 52, 61, 62};
// clang-format on

struct model1_case {
  const char* name;
  std::vector<photon_setup> electron, positron;
  double expected[16];  // slots of checked_slots
};

// mpmath at 50 digits, from the four-momenta, Sudakov variables and transfers
// of the built events (92.3 GeV, TRAN = 4) and Re Pi of repi at t and s, with
// the formulas of the first-order matrix element coded afresh
// (scripts/reference/model1_test.py).
// clang-format off
const model1_case model1_cases[] = {
    {"no photons", {}, {},
     {9.9580720334676065e-1, 1.1158214320000708, 1.1197115877800738, 4.8002248717435592e-2,
      1.1163114091882991, -3.4001785917747845e-3, 1.1158214320000708, -4.8997718822821421e-4,
      1.1158214320000708, 0.0, -3.4001785917808162e-3, -3.4001785917778004e-3,
      9.9953058740863622e-1, 1.0717093390626382, 9.9953058753081418e-1, 1.071709339193639}},
    {"one photon on the electron line", {electron_photon}, {},
     {9.5046751095697411e-1, 1.0650172938723492, 1.0687303285531867, 4.5816672438646774e-2,
      1.0654849621086864, -3.245366444500391e-3, 1.0650172938723492, -4.6766823633710606e-4,
      1.065017420622381, -1.2675003172943823e-7, 4.5163110955733614e-4, 6.8773192546375588e-5,
      9.540213671348907e-1, 1.02291365611454, 9.7893201799986291e-1, 1.0292717975268031}},
    {"one photon on each line", {electron_photon}, {positron_photon},
     {9.470577594359634e-1, 1.0611964704195376, 1.0648961847864195, 4.5652301966179256e-2,
      1.0616624609210108, -3.2337238654087296e-3, 1.0611964704195376, -4.6599050147316198e-4,
      1.0611967274077189, -2.5698818127738736e-7, 2.694045981504833e-3, 6.9398606037500588e-4,
      9.5059886634431695e-1, 1.0192438828202403, 9.8672952046225294e-1, 1.0294119972605674}},
};
// clang-format on

void build(const std::vector<photon_setup>& electron, const std::vector<photon_setup>& positron,
           int32_t key_rad = 1011, bool (*builder)(const event_setup&) = build_event) {
  set_parameters(key_rad, 92.3);
  event_setup setup;
  setup.cmsene = 92.3;
  setup.tran = 4.0;
  setup.electron = electron;
  setup.positron = positron;
  ASSERT_TRUE(builder(setup));
}

TEST(Model1, SlotsAgainstIndependentValues) {
  for (const auto& c : model1_cases) {
    SCOPED_TRACE(c.name);
    build(c.electron, c.positron);
    quorix::model1(1);
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE(checked_slots[i]);
      // beta0 is close to 1; the beta-bar-1 terms are mass terms of 1e-7
      // computed with cancellation, hence the absolute part.
      EXPECT_NEAR(slot(checked_slots[i]), c.expected[i], 1e-11 * std::fabs(c.expected[i]) + 1e-12);
    }
    EXPECT_EQ(slot(13), 0.0);
    EXPECT_EQ(slot(53), 0.0);
    EXPECT_EQ(slot(63), 0.0);
  }
}

// Without photons the beta-bar-1 sums vanish, f = 1/2 and s' = s, so both
// Z variants coincide with beta0 dZ Vt.
TEST(Model1, EventWithoutPhotons) {
  build({}, {});
  quorix::model1(1);
  EXPECT_EQ(slot(27), 0.0);
  EXPECT_NEAR(slot(31), slot(30), 1e-10 * std::fabs(slot(30)));
  EXPECT_NEAR(slot(23), slot(30), 1e-10 * std::fabs(slot(30)));
}

// KeyPia = 0 returns the pure QED slot 52 (no vacuum polarization, Z or
// s-channel photon); any other KeyPia returns slot 12 with all three.  KeyZet
// and the value of a non-zero KeyPia change nothing.
TEST(Model1, ReturnedWeightByKeyPia) {
  struct key_case {
    int32_t key_rad;
    int copied_from;  // first of the three slots copied into 1..3
  };
  const key_case cases[] = {{1011, 11}, {11, 11}, {9012, 11}, {2013, 11}, {1010, 51}, {10, 51}};
  double reference[300];
  std::memset(WGTALL.WTVEC, 0, sizeof WGTALL.WTVEC);
  build({electron_photon}, {positron_photon}, 1011);
  quorix::model1(1);
  std::memcpy(reference, WGTALL.WTVEC, sizeof reference);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_rad);
    std::memset(WGTALL.WTVEC, 0, sizeof WGTALL.WTVEC);
    build({electron_photon}, {positron_photon}, c.key_rad);
    double wt = -1.0;
    quorix::model(1, wt);
    EXPECT_EQ(wt, slot(c.copied_from + 1));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(slot(1 + k), slot(c.copied_from + k));
    for (int n = 4; n <= 300; ++n) ASSERT_EQ(slot(n), reference[n - 1]) << "slot " << n;
  }
}

// Soft limit at a fixed ratio a/b: the photon's beta-bar-1 term stays finite
// while its eikonal factor grows as 1/lambda**2.  The exact term goes to the
// mass term -m**2/(p1.q1) of beta0 quadratically in lambda, the leading-log
// term to zero linearly.  Two directions, wide angle and close to the beam,
// on events placed by the tetrads and by the generator's kinematics.
TEST(Model1, SoftPhotonBetaBarOneVanishes) {
  const photon_setup directions[] = {{0.021, 0.0004, 0.7}, {0.3, 3e-8, 1.9}};
  struct placement {
    const char* name;
    bool (*builder)(const event_setup&);
  };
  const placement placements[] = {{"tetrads", build_event}, {"kino4", build_event_with_kino4}};
  for (const auto& d : directions) {
    for (const auto& where : placements) {
      SCOPED_TRACE(std::to_string(d.alf / d.bet) + " " + where.name);
      double last_exact = 0.0, last_leading_log = 0.0;
      for (double lambda : {1.0, 1e-1, 1e-2, 1e-3}) {
        SCOPED_TRACE(lambda);
        build({{d.alf * lambda, d.bet * lambda, d.phi}}, {}, 1011, where.builder);
        quorix::model1(1);
        const double m2 = QXPAR2.AMEL * QXPAR2.AMEL;
        const double p1q1 = MOMS1.PIN[3] * MOMS1.POUT[3] - MOMS1.PIN[0] * MOMS1.POUT[0] -
                            MOMS1.PIN[1] * MOMS1.POUT[1] - MOMS1.PIN[2] * MOMS1.POUT[2];
        const double vt = slot(20) / slot(52);
        const double beta0 = slot(51), beta0l = slot(61);
        const double gam = two_alpha_over_pi * (std::log(TRANSR.TRAN / m2) - 1.0);
        const double exact = slot(27) / vt / beta0 + m2 / p1q1;
        const double leading_log = (slot(62) - beta0l * (1.0 + gam)) / beta0l;
        if (lambda < 1.0) {
          EXPECT_LE(std::fabs(exact), 0.012 * std::fabs(last_exact) + 1e-12);
          EXPECT_LE(std::fabs(leading_log), 0.12 * std::fabs(last_leading_log) + 1e-12);
        }
        last_exact = exact;
        last_leading_log = leading_log;
      }
      EXPECT_LT(std::fabs(last_leading_log), 1e-3);
    }
  }
}

}  // namespace
