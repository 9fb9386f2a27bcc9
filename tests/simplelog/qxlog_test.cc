// Drivers of the simple leading-log generators: the input tables byte for
// byte, the final modes (unit results, nothing printed), the slots of QXPCOL
// and WTVEC against geniek and geniak on the same uniform numbers, and the
// dispatcher's selectors 4 and 5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "quorix.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "simplelog/simplelog.h"
#include "tests/run/banner.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;

struct inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

inputs make_inputs(int32_t key_opt, int32_t key_rad, double cmsene, double trmin, double trmax,
                   double epscm) {
  inputs in;
  in.npar[0] = key_opt;
  in.npar[1] = key_rad;
  in.xpar[0] = cmsene;
  in.xpar[1] = trmin;
  in.xpar[2] = trmax;
  in.xpar[3] = epscm;
  return in;
}

// Through the exported C symbols, as a Fortran or C caller reaches them.
void call(void (*generator)(const int32_t*, double*, int32_t*), int32_t mode, inputs& in) {
  generator(&mode, in.xpar, in.npar);
}

// Composed from the layouts: F17.8 writes no zero before the point, G17.8 is
// F13.(8-k) and four blanks for 0.1 <= |x| < 1e8 (k digits before the
// point) and E17.8 below; descriptions, names and codes right-justified in
// A20, A12, A7.
const char* const qxlog4_table = R"(

 ===========================================================================
 =               *********************************                         =
 =                 QXLOG4: INPUT PARAMETRES                                =
 =               *********************************                         =
 =             4001                  options   switch        KEYOPT     N1 =
 =                1                  VARRAN    switch        KEYRND        =
 =                0                  radiation switch        KEYRAD     N2 =
 =      91.18700000                  CMS enegry  [GeV]       CMSENE     X1 =
 =    1.0000000                      trasf_min [GeV^2]       TRMIN      X2 =
 =    3.0000000                      trasf_max [GeV^2]       TRMAX      X3 =
 =    2.0000000                      trasfer   [GeV^2]       TRMAS      X3 =
 =        .00100000                  eps_CM infr. cut        EPSCM      X4 =
 ===========================================================================

)";

const char* const qxlog5_table = R"(

 ===========================================================================
 =               *********************************                         =
 =                 QXLOG5: INPUT PARAMETRES                                =
 =               *********************************                         =
 =            15003                  options   switch        KEYOPT     N1 =
 =                3                  VARRAN    switch        KEYRND        =
 =             1022                  radiation switch        KEYRAD     N2 =
 =      10.58000000                  CMS enegry  [GeV]       CMSENE     X1 =
 =    .50000000E-01                  trasf_min [GeV^2]       TRMIN      X2 =
 =    .25000000                      trasf_max [GeV^2]       TRMAX      X3 =
 =    .15000000                      trasfer   [GeV^2]       TRMAS      X3 =
 =        .01000000                  eps_CM infr. cut        EPSCM      X4 =
 ===========================================================================

)";

TEST(Qxlog4, InputTableAndParameters) {
  INOUT.NOUT = 16;
  inputs in = make_inputs(4001, 0, 91.187, 1.0, 3.0, 0.001);
  EXPECT_EQ(capture_stdout([&] { call(qxlog4, -1, in); }), "");
  EXPECT_EQ(read_file("fort.16"), qxlog4_table);
  EXPECT_EQ(RANPAR.KeyRnd, 1);
  EXPECT_EQ(QXPAR2.AMEL, 0.0005111);
  EXPECT_EQ(TRANSR.TRAN, 2.0);
  EXPECT_EQ(QXPAR3.KeyOpt, 4001);
  EXPECT_EQ(QXPAR1.DEL, 0.0);  // only qxlog5 sets the cut
}

TEST(Qxlog5, InputTableAndParameters) {
  INOUT.NOUT = 16;
  inputs in = make_inputs(15003, 1022, 10.58, 0.05, 0.25, 0.01);
  EXPECT_EQ(capture_stdout([&] { call(qxlog5, -1, in); }), "");
  EXPECT_EQ(read_file("fort.16"), qxlog5_table);
  EXPECT_EQ(RANPAR.KeyRnd, 3);
  EXPECT_EQ(TRANSR.TRAN, (0.05 + 0.25) / 2);
  EXPECT_EQ(QXPAR1.DEL, 0.01);
  EXPECT_EQ(QXPAR3.KeyRad, 1022);
}

// Modes 1 and 2 give unit cross-sections and the event count and print
// nothing; other modes leave the vectors alone.
TEST(SimpleLeadingLog, FinalModes) {
  INOUT.NOUT = 16;
  for (auto generator : {qxlog4, qxlog5}) {
    inputs in = make_inputs(4001, 0, 91.187, 1.0, 3.0, 0.001);
    capture_stdout([&] {
      call(generator, -1, in);
      for (int i = 0; i < 7; ++i) call(generator, 0, in);
    });
    const std::string report = read_file("fort.16");
    for (int32_t mode : {1, 2}) {
      inputs out;
      out.xpar[10] = out.xpar[20] = 5;
      const std::string printed = capture_stdout([&] { call(generator, mode, out); });
      EXPECT_EQ(printed, "");
      EXPECT_EQ(read_file("fort.16"), report);
      EXPECT_EQ(out.xpar[9], 1.0);
      EXPECT_EQ(out.xpar[10], 0.0);
      EXPECT_EQ(out.xpar[19], 1.0);
      EXPECT_EQ(out.xpar[20], 0.0);
      EXPECT_EQ(out.npar[9], 7);
      EXPECT_EQ(out.npar[19], 7);
    }
    for (int32_t mode : {3, -2}) {
      inputs out;
      call(generator, mode, out);
      for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(out.xpar[i], 0.0);
        EXPECT_EQ(out.npar[i], 0);
      }
    }
    call(generator, -1, in);  // a new initialization starts the count again
    inputs out;
    call(generator, 2, out);
    EXPECT_EQ(out.npar[9], 0);
  }
}

struct marran_state {
  int32_t ijkl, ntot, ntot2;
};
marran_state save_marran() {
  marran_state s{};
  quorix::marout(s.ijkl, s.ntot, s.ntot2);
  return s;
}
void restore_marran(const marran_state& s) {
  capture_stdout([&] { quorix::marini(s.ijkl, s.ntot, s.ntot2); });
}

constexpr double untouched = -77.0;

// WTVEC(10), (12)..(16) and QXPCOL hold geniek's event on the same two
// uniform numbers; WTVEC(11) and the rest stay as they were.
TEST(Qxlog4, EventSlotsHoldGeniekOnTheSameNumbers) {
  INOUT.NOUT = 16;
  inputs in = make_inputs(4001, 0, 91.187, 1.0, 3.0, 0.001);
  capture_stdout([&] {
    call(qxlog4, -1, in);
    call(qxlog4, 0, in);  // the generator prints its start
  });
  for (int event = 0; event < 50; ++event) {
    for (double& w : WGTALL.WTVEC) w = untouched;
    QXPCOL.XP3 = QXPCOL.XP4 = untouched;
    const marran_state before = save_marran();
    call(qxlog4, 0, in);
    restore_marran(before);
    double r[2];
    quorix::varran(r, 2);
    const quorix::geniek_event e = quorix::geniek_from_uniforms(2.0, r[0], r[1]);
    EXPECT_EQ(QXPCOL.XP1, e.x1);
    EXPECT_EQ(QXPCOL.XP2, e.x2);
    EXPECT_EQ(QXPCOL.XP3, 0.0);
    EXPECT_EQ(QXPCOL.XP4, untouched);
    const double expected[] = {e.wt0, untouched, e.w12, e.w13, e.w14, e.w15, e.w16};
    for (int slot = 10; slot <= 16; ++slot) EXPECT_EQ(WGTALL.WTVEC[slot - 1], expected[slot - 10]);
    for (int slot = 1; slot <= 300; ++slot)
      if (slot < 10 || slot > 16) {
        EXPECT_EQ(WGTALL.WTVEC[slot - 1], untouched);
      }
  }
  EXPECT_EQ(quorix::qxlog4_events(), 51);
}

// WTVEC(10..13) hold the first geniak call, WTVEC(20..23) the products with
// the second; QXPCOL the fractions of both calls.
TEST(Qxlog5, EventSlotsHoldTwoGeniakCalls) {
  INOUT.NOUT = 16;
  inputs in = make_inputs(5001, 0, 91.187, 1.0, 3.0, 0.001);
  capture_stdout([&] {
    call(qxlog5, -1, in);
    call(qxlog5, 0, in);
  });
  int with_photons = 0;
  for (int event = 0; event < 200; ++event) {
    for (double& w : WGTALL.WTVEC) w = untouched;
    const marran_state before = save_marran();
    call(qxlog5, 0, in);
    restore_marran(before);
    const quorix::geniak_event w = quorix::geniak(2.0, 0.0005111, 0.001);
    const quorix::geniak_event v = quorix::geniak(2.0, 0.0005111, 0.001);
    EXPECT_EQ(QXPCOL.XP1, w.x1);
    EXPECT_EQ(QXPCOL.XP2, w.x2);
    EXPECT_EQ(QXPCOL.XP3, v.x1);
    EXPECT_EQ(QXPCOL.XP4, v.x2);
    if (w.x1 + w.x2 > 0 && v.x1 + v.x2 > 0) ++with_photons;
    const double first[] = {w.w1, w.w2, w.w3, w.w4};
    const double products[] = {w.w1 * v.w1, w.w2 * v.w2, w.w3 * v.w3, w.w4 * v.w4};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(WGTALL.WTVEC[9 + k], first[k]);
      EXPECT_EQ(WGTALL.WTVEC[19 + k], products[k]);
    }
    for (int slot = 1; slot <= 300; ++slot)
      if ((slot < 10 || slot > 13) && (slot < 20 || slot > 23)) {
        EXPECT_EQ(WGTALL.WTVEC[slot - 1], untouched);
      }
  }
  EXPECT_GT(with_photons, 10);  // photons in both calls: about 1 event in 7
  EXPECT_EQ(quorix::qxlog5_events(), 201);
}

// The thousands digit 4 or 5 of KeyOpt selects the generator: its table
// follows the banner, generation fills QXPCOL and WTVEC, and qxclen (WTMAIN
// and the crude weights are 0) clears only the final-state momenta.
TEST(SimpleLeadingLog, DispatcherSelectors) {
  // WTVEC(10) is constant at TRAN = 2: GAMFAC**2 and exp(C2) (from
  // scripts/reference/geniek_test.py and geniak_test.py).
  struct selection {
    int32_t key_opt, keygen;
    const char* title;
    double wtvec10;
    int slots_last;
  };
  const selection cases[] = {{4001, 4, "QXLOG4: INPUT PARAMETRES", 0.99807654310801068, 16},
                             {15002, 5, "QXLOG5: INPUT PARAMETRES", 0.99618640655861476, 13}};
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_opt);
    inputs in = make_inputs(c.key_opt, 0, 91.187, 1.0, 3.0, 0.001);
    const int32_t init = -1, generate = 0, report = 2;
    capture_stdout([&] { quorix::quorix(&init, in.xpar, in.npar); });
    const std::string written = read_file("fort.16").substr(seen);
    seen += written.size();
    const std::string& banner = quorix::testing::expected_banner;
    ASSERT_EQ(written.substr(0, banner.size()), banner);
    EXPECT_NE(written.find(c.title, banner.size()), std::string::npos);
    EXPECT_EQ(quorix::selected_generator(), c.keygen);
    for (double& w : WGTALL.WTVEC) w = untouched;
    MOMSET.NPHO = 4;
    MOMSET.P1[3] = 45.0;
    capture_stdout([&] {
      for (int i = 0; i < 3; ++i) quorix::quorix(&generate, in.xpar, in.npar);
    });
    EXPECT_NEAR(WGTALL.WTVEC[9], c.wtvec10, 1e-13);
    EXPECT_NE(WGTALL.WTVEC[c.slots_last - 1], untouched);
    EXPECT_EQ(MOMSET.NPHO, 0);
    EXPECT_EQ(MOMSET.P1[3], 45.0);
    quorix::quorix(&report, in.xpar, in.npar);
    EXPECT_EQ(read_file("fort.16").size(), seen);
    EXPECT_EQ(in.npar[9], 3);
    EXPECT_EQ(in.xpar[9], 1.0);
    EXPECT_EQ(quorix::generation_calls(), 3);
  }
}

}  // namespace
