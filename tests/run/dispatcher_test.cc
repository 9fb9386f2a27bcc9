// The dispatcher: the banner byte for byte, the selector from KeyOpt with
// the reports that follow it, generation before any initialization, the
// counters, and the cleaning of events by their weights (qxclen).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hist/hist.h"
#include "quorix.h"
#include "run/run.h"
#include "tests/run/banner.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;

// Tests load the global event and weight records with known nonzero values, call the dispatcher or
// qxclen, and compare the records afterwards through the predicates below. Dispatcher runs also
// check fort.16, which grows with each initialization, and the call counters. Those counters and
// records are process-wide, so tests that expect values from before any initialization need a
// fresh process.
const std::string& banner = quorix::testing::expected_banner;

// A final state and weights that every clearing would show.
void fill_event() {
  for (int k = 0; k < 4; ++k) {
    MOMSET.P1[k] = 1 + k;
    MOMSET.Q1[k] = 5 + k;
    MOMSET.P2[k] = 9 + k;
    MOMSET.Q2[k] = 13 + k;
    // All 100 photon slots are filled although NPHO is 3, so a clearing that stopped at NPHO would
    // be noticed. The values are exact in binary, which lets the predicates compare with ==.
    for (int i = 0; i < 100; ++i) MOMSET.PHO[k][i] = 0.5 + i + k;
  }
  MOMSET.NPHO = 3;
  for (int i = 0; i < 300; ++i) WGTALL.WTVEC[i] = 1.0 + i;
}

bool final_state_cleared() {
  bool cleared = MOMSET.NPHO == 0;
  for (int k = 0; k < 4; ++k) {
    cleared = cleared && MOMSET.P2[k] == 0 && MOMSET.Q2[k] == 0;
    for (int i = 0; i < 100; ++i) cleared = cleared && MOMSET.PHO[k][i] == 0;
  }
  return cleared;
}
bool final_state_kept() {
  bool kept = MOMSET.NPHO == 3;
  for (int k = 0; k < 4; ++k) {
    kept = kept && MOMSET.P2[k] == 9 + k && MOMSET.Q2[k] == 13 + k;
    for (int i = 0; i < 100; ++i) kept = kept && MOMSET.PHO[k][i] == 0.5 + i + k;
  }
  return kept;
}
bool beams_kept() {
  bool kept = true;
  for (int k = 0; k < 4; ++k) kept = kept && MOMSET.P1[k] == 1 + k && MOMSET.Q1[k] == 5 + k;
  return kept;
}
bool weight_vector_zero() {
  for (double w : WGTALL.WTVEC)
    if (w != 0) return false;
  return true;
}
bool weight_vector_kept() {
  for (int i = 0; i < 300; ++i)
    if (WGTALL.WTVEC[i] != 1.0 + i) return false;
  return true;
}

// With WTMAIN exactly 1 the event stays and WTVEC is zeroed, whatever the crude factors. Otherwise
// WTVEC stays, and the final state is cleared when WTCRUA * WTCRUB is 0: 0.7, 2, 0 clears, 0.7, 2,
// 3 does not.
TEST(Qxclen, EventsByTheirWeights) {
  struct weight_case {
    double wtmain, wtcrua, wtcrub;
    bool cleared, weight_vector_cleared;
  };
  // clang-format off
  const weight_case cases[] = {
      {1.0, 0.0, 0.0, false, true},        // accepted unweighted event
      {1.0, 2.0, 3.0, false, true},
      {0.0, 0.0, 0.0, true, false},        // nothing generated
      {0.7, 2.0, 0.0, true, false},        // weighted, zero crude factor
      {0.7, 0.0, 3.0, true, false},
      {1.0 - 1e-16, 0.0, 1.0, true, false},  // WTMAIN must be exactly 1
      {0.7, 2.0, 3.0, false, false},
      {0.0, 1e-200, 1e-200, true, false},  // the product underflows to 0
  };
  // clang-format on
  for (const auto& c : cases) {
    // std::to_string prints six decimals, so the 1e-200 row is traced like the all-zero row.
    SCOPED_TRACE(std::to_string(c.wtmain) + " " + std::to_string(c.wtcrua) + " " +
                 std::to_string(c.wtcrub));
    fill_event();
    WGTALL.WTMAIN = c.wtmain;
    WGTALL.WTCRUA = c.wtcrua;
    WGTALL.WTCRUB = c.wtcrub;
    qxclen();
    EXPECT_TRUE(beams_kept());
    EXPECT_TRUE(c.cleared ? final_state_cleared() : final_state_kept());
    EXPECT_TRUE(c.weight_vector_cleared ? weight_vector_zero() : weight_vector_kept());
    EXPECT_EQ(WGTALL.WTMAIN, c.wtmain);
    EXPECT_EQ(WGTALL.WTCRUA, c.wtcrua);
  }
}

// The weights are still zero from load, so the cleaning after generation empties the final state.
// The call is counted even though no generator is selected.
TEST(Quorix, GenerationBeforeInitializationOnlyCleansTheEvent) {
  fill_event();
  double xpar[100] = {};
  int32_t npar[100] = {};
  const int32_t generate = 0;
  const std::string out = capture_stdout([&] { quorix::quorix(&generate, xpar, npar); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(quorix::selected_generator(), 0);
  EXPECT_EQ(quorix::generation_calls(), 1);
  EXPECT_TRUE(beams_kept());
  EXPECT_TRUE(final_state_cleared());
  EXPECT_EQ(read_file("fort.16"), "");
  EXPECT_EQ(INOUT.NOUT, 0);
}

// Inputs of the multiphoton generator at the Z peak, 0.0168 to 0.116 rad.
void host_vectors(double (&xpar)[100], int32_t (&npar)[100], int32_t key_opt) {
  xpar[0] = 91.187;
  xpar[1] = 0.5869;
  xpar[2] = 27.94;
  xpar[3] = 0.001;
  npar[0] = key_opt;
  npar[1] = 1022;
}

// The expected selector is the signed thousands digit of KeyOpt: 13001 gives 3, 1 gives 0 and
// -3001 gives -3.
TEST(Quorix, KeyOptSelectsTheGeneratorAndItsReport) {
  quorix::glimit(50000);
  struct selection {
    int32_t key_opt, keygen;
    bool multiphoton_report;
  };
  // clang-format off
  const selection cases[] = {
      {3001, 3, true}, {13001, 3, true}, {6001, 6, false},
      {1, 0, true},      // selector 0 initializes the multiphoton generator too
      {-3001, -3, false},
  };
  // clang-format on
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("KeyOpt " + std::to_string(c.key_opt));
    double xpar[100] = {};
    int32_t npar[100] = {};
    host_vectors(xpar, npar, c.key_opt);
    const int32_t init = -1, generate = 0;
    capture_stdout([&] {
      quorix::quorix(&init, xpar, npar);
      quorix::quorix(&generate, xpar, npar);
      quorix::quorix(&generate, xpar, npar);
    });
    // Skips what earlier cases wrote, leaving the text of this case alone.
    const std::string written = read_file("fort.16").substr(seen);
    seen += written.size();
    EXPECT_EQ(written.substr(0, banner.size()), banner);
    // The min keeps substr from throwing when less than a banner was written.
    const std::string after_banner = written.substr(std::min(banner.size(), written.size()));
    EXPECT_EQ(after_banner.find("QUORX4: INPUT PARAMETRES") != std::string::npos,
              c.multiphoton_report);
    if (!c.multiphoton_report) {
      EXPECT_EQ(after_banner, "");
    }
    EXPECT_EQ(quorix::selected_generator(), c.keygen);
    // Two in every case, not a running total, because initialization restarts the count.
    EXPECT_EQ(quorix::generation_calls(), 2);
    EXPECT_EQ(QXPAR3.KeyOpt, c.key_opt);
    EXPECT_EQ(INOUT.NIN, 15);
    EXPECT_EQ(INOUT.NOUT, 16);
  }
}

// Zero weights would make qxclen clear this event, so its survival shows that modes 1 and 2 bypass
// the cleaning. They leave the generation count at 0 too.
TEST(Quorix, FinalModesDoNotCleanTheEvent) {
  fill_event();
  double xpar[100] = {};
  int32_t npar[100] = {};
  for (int32_t mode : {1, 2}) {
    quorix::quorix(&mode, xpar, npar);
    EXPECT_TRUE(final_state_kept());
    EXPECT_TRUE(weight_vector_kept());
  }
  EXPECT_EQ(quorix::generation_calls(), 0);
}

// The whole file is compared, so fort.16 must hold nothing from before.
TEST(Banner, ByteForByte) {
  quorix::print_banner(16);
  EXPECT_EQ(read_file("fort.16"), banner);
}

}  // namespace
