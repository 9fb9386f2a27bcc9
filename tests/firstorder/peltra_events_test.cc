// Events of the first-order generator: four-momentum balance and the photon
// energy range of hard events, back-to-back soft events, the mirror images,
// unweighted events against weighted ones, the independence of the total
// cross section from the soft/hard cut, the dispatcher's selector 1, the
// stop on a wrong KEYSIN and the absence of heap allocations per event.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run/run.h"
#include "tests/firstorder/peltra_run.h"
#include "tests/support/child.h"
#include "tests/support/heap_count.h"

namespace {

using namespace quorix::testing;

constexpr double ebeam = 91.187 / 2;

// The final state of MOMSET as 16 numbers (P2, Q2, photon 1), photon
// zero for a soft event.
std::vector<double> final_state() {
  std::vector<double> v(12, 0.0);
  for (int k = 0; k < 4; ++k) {
    v[k] = MOMSET.P2[k];
    v[4 + k] = MOMSET.Q2[k];
    if (MOMSET.NPHO == 1) v[8 + k] = quorix::pho(MOMSET.PHO, 1, k + 1);
  }
  return v;
}

// Cross section and its error of a run in a child process, read back from
// its standard output.
struct total {
  double xst2, error;
};
total total_in_child(peltra_inputs in, int events) {
  const child_result child = run_in_child([&] {
    start_peltra(in);
    capture_stdout([&] { generate(in, events); });
    quorix::peltra(1, in.xpar, in.npar);
    std::printf("%a %a\n", in.xpar[9], in.xpar[9] * in.xpar[10]);
    std::fflush(stdout);
  });
  total t{0, 0};
  EXPECT_TRUE(child.returned);
  std::istringstream line(
      child.output.substr(child.output.rfind('\n', child.output.size() - 2) + 1));
  std::string a, b;
  line >> a >> b;
  t.xst2 = std::strtod(a.c_str(), nullptr);
  t.error = std::strtod(b.c_str(), nullptr);
  return t;
}

TEST(PeltraEvents, HardEventsBalanceAndSoftEventsAreBackToBack) {
  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 0);
  start_peltra(in);
  int hard = 0, soft = 0;
  // The random generator announces itself on the first draw.
  capture_stdout([&] { generate(in, 1); });
  if (MOMSET.NPHO == 1)
    ++hard;
  else
    ++soft;
  {
    for (int i = 1; i < 20000; ++i) {
      quorix::peltra(0, in.xpar, in.npar);
      const double* p2 = MOMSET.P2;
      const double* q2 = MOMSET.Q2;
      ASSERT_EQ(MOMSET.P1[3] + MOMSET.Q1[3], 2 * ebeam);
      ASSERT_EQ(MOMSET.P1[2] + MOMSET.Q1[2], 0);
      if (MOMSET.NPHO == 1) {
        ++hard;
        double k[4];
        quorix::photon_row(MOMSET.PHO, 1, k);
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(p2[c] + q2[c] + k[c], 0, 1e-12 * 2 * ebeam);
        ASSERT_NEAR(p2[3] + q2[3] + k[3], 2 * ebeam, 1e-12 * 2 * ebeam);
        ASSERT_GE(k[3], 1e-3 * ebeam * (1 - 1e-14));
        ASSERT_LE(k[3], ebeam * (1 + 1e-14));
        // The photon is massless.
        ASSERT_NEAR(std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]), k[3], 1e-12 * k[3]);
        ASSERT_EQ(MOMBAB.WTLIST[1], MOMBAB.WTLIST[9]);
      } else {
        ASSERT_EQ(MOMSET.NPHO, 0);
        ++soft;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(p2[c], -q2[c]);
        ASSERT_EQ(p2[3], ebeam);
        ASSERT_EQ(q2[3], ebeam);
        ASSERT_NEAR(std::hypot(p2[0], p2[1], p2[2]), ebeam, 1e-13 * ebeam);
        // The electron inside the angular range.
        const double c = p2[2] / ebeam;
        ASSERT_GE(c, PARM01.CTHMAX - 1e-15);
        ASSERT_LE(c, PARM01.CTHMIN + 1e-15);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(MOMBAB.PGA[k], 0);
        ASSERT_NEAR(TRANSR.TRAN, 2 * ebeam * ebeam * (1 - MOMBAB.PEL[2] / ebeam),
                    1e-10 * TRANSR.TRAN);
      }
      ASSERT_EQ(WGTALL.WTMAIN, MOMBAB.WTEV);
      for (int k = 0; k < 20; ++k) ASSERT_EQ(WGTALL.WTVEC[k], MOMBAB.WTLIST[k]);
    }
  }
  // Soft tries make up YSOFT of all tries.
  const double ysoft = PARM02.XSSOFT / PARM02.XSCRUD;
  EXPECT_NEAR(soft / 20000.0, ysoft, 4 * std::sqrt(ysoft * (1 - ysoft) / 20000));
  EXPECT_EQ(hard + soft, 20000);
  EXPECT_EQ(PARM02.NHTRY, hard);
  EXPECT_EQ(PARM02.NSTRY, soft);
}

// KEYMIR = 1 and KEYMIR = 0 draw the same numbers, so their events are the
// same or, for the mirrored ones, the mirror image (electron <-> positron,
// three-momenta reversed); about half of the hard events are mirrored.
TEST(PeltraEvents, MirrorImagesOfHalfTheHardEvents) {
  constexpr int events = 4000;
  const child_result child = run_in_child([&] {
    peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 10);
    start_peltra(in);
    std::string lines;
    capture_stdout([&] { generate(in, 1); });
    for (int i = 1; i < events; ++i) {
      capture_stdout([&] { quorix::peltra(0, in.xpar, in.npar); });
      for (const double v : final_state()) std::printf("%a ", v);
      std::printf("\n");
    }
    std::fflush(stdout);
  });
  ASSERT_TRUE(child.returned);
  std::istringstream unmirrored(child.output);

  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 0);
  start_peltra(in);
  capture_stdout([&] { generate(in, 1); });
  int hard = 0, mirrored = 0;
  for (int i = 1; i < events; ++i) {
    capture_stdout([&] { quorix::peltra(0, in.xpar, in.npar); });
    std::vector<double> reference(12);
    for (double& v : reference) {
      std::string word;
      unmirrored >> word;
      v = std::strtod(word.c_str(), nullptr);
    }
    const std::vector<double> event = final_state();
    // Unmirrored: electron inside the range in the KEYMIR = 1 run.
    const double c = reference[2] / std::hypot(reference[0], reference[1], reference[2]);
    ASSERT_GE(c, PARM01.CTHMAX - 1e-12);
    ASSERT_LE(c, PARM01.CTHMIN + 1e-12);
    if (MOMSET.NPHO == 0) {
      ASSERT_EQ(event, reference) << i;
      continue;
    }
    ++hard;
    if (event == reference) continue;
    ++mirrored;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(event[k], -reference[4 + k]) << i;
      ASSERT_EQ(event[4 + k], -reference[k]) << i;
      ASSERT_EQ(event[8 + k], -reference[8 + k]) << i;
    }
    ASSERT_EQ(event[3], reference[7]);
    ASSERT_EQ(event[7], reference[3]);
  }
  ASSERT_GT(hard, 1000);
  std::printf("%d of %d hard events mirrored\n", mirrored, hard);
  EXPECT_NEAR(mirrored, hard / 2.0, 4 * std::sqrt(hard / 4.0)) << mirrored << " of " << hard;
}

// Unweighted events carry weight 1 and, in WTLIST(2), the weight before
// the rejection; their cross section agrees with the weighted one.
TEST(PeltraEvents, UnweightedAgreesWithWeighted) {
  const total weighted = total_in_child(peltra_settings(), 400000);
  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1001, 0);
  start_peltra(in);
  double smallest = 2;
  capture_stdout([&] {
    for (int i = 0; i < 200000; ++i) {
      quorix::peltra(0, in.xpar, in.npar);
      ASSERT_EQ(MOMBAB.WTEV, 1);
      ASSERT_EQ(WGTALL.WTMAIN, 1);
      ASSERT_EQ(MOMBAB.WTLIST[1], MOMBAB.WTLIST[9]);
      smallest = std::min(smallest, MOMBAB.WTLIST[1]);
    }
  });
  EXPECT_LT(smallest, 0.5);
  EXPECT_GT(PARM02.NHTRY + PARM02.NSTRY, 200000 * 1.5);
  quorix::peltra(1, in.xpar, in.npar);
  const double unweighted = in.xpar[9], error = in.xpar[9] * in.xpar[10];
  std::printf("weighted %.5f +- %.5f nb, unweighted %.5f +- %.5f nb\n", weighted.xst2,
              weighted.error, unweighted, error);
  EXPECT_NEAR(unweighted, weighted.xst2, 3 * std::hypot(error, weighted.error));
}

// The total does not depend on where the soft/hard cut lies, to the
// neglected O(XK0) terms of the soft-photon approximation.
TEST(PeltraEvents, TotalDoesNotDependOnTheCut) {
  constexpr int events = 1000000;
  for (const int32_t keyrad : {3, 0}) {
    total t[3];
    const double cuts[3] = {1e-4, 1e-3, 1e-2};
    for (int i = 0; i < 3; ++i) {
      t[i] = total_in_child(peltra_settings(91.187, 1.375, 3.323, cuts[i], 1, 0, 1011, keyrad),
                            events);
      std::printf("KEYSIN %d  XK0 %g: XST2 = %.5f +- %.5f nb\n", keyrad, cuts[i], t[i].xst2,
                  t[i].error);
    }
    EXPECT_NEAR(t[0].xst2, t[1].xst2, 3 * std::hypot(t[0].error, t[1].error));
    // At XK0 = 0.01 the photons between 0.001 and 0.01 beam energies are
    // taken in the soft limit, whose relative error is of order XK0 on
    // that band (about 0.1 percent of the total here).
    EXPECT_NEAR(t[2].xst2, t[1].xst2, 3 * std::hypot(t[2].error, t[1].error) + 1.5e-3 * t[1].xst2);
  }
}

// Selector 1 of the dispatcher runs this generator.
TEST(PeltraEvents, DispatcherSelectorOne) {
  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 0);
  quorix::glimit(50000);
  const int32_t init = -1, one = 0, results = 1;
  quorix::quorix(&init, in.xpar, in.npar);
  EXPECT_EQ(quorix::selected_generator(), 1);
  EXPECT_EQ(INOUT.NOUT, 16);
  EXPECT_NE(quorix::testing::read_file("fort.16").find("PELTRA input"), std::string::npos);
  capture_stdout([&] {
    for (int i = 0; i < 100; ++i) quorix::quorix(&one, in.xpar, in.npar);
  });
  EXPECT_EQ(MOMSET.P2[3] + MOMSET.Q2[3] + (MOMSET.NPHO ? MOMSET.PHO[3][0] : 0.0),
            MOMSET.P1[3] + MOMSET.Q1[3]);
  quorix::quorix(&results, in.xpar, in.npar);
  EXPECT_EQ(in.npar[9], 100);
  EXPECT_GT(in.xpar[9], 0);
}

TEST(PeltraEvents, NoHeapAllocationPerEvent) {
  peltra_inputs in = peltra_settings();
  start_peltra(in);
  capture_stdout([&] { generate(in, 10); });
  start_counting_allocations();
  counting_allocations = true;
  generate(in, 10000);
  counting_allocations = false;
  EXPECT_EQ(allocations.load(), 0);
}

// A KEYSIN outside 0..3 stops the run at the first hard event, with its
// message on NOUT; the soft events before it are generated.  The weighted
// run with KEYSIN = 0 draws the same numbers and shows where that is.
TEST(PeltraEvents, WrongKeysinStopsAtTheFirstHardEvent) {
  const child_result child = run_in_child([] {
    peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 7);
    start_peltra(in);
    for (int i = 0;; ++i) {
      capture_stdout([&] { quorix::peltra(0, in.xpar, in.npar); });
      std::printf("event %d\n", i + 1);
      std::fflush(stdout);
    }
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_FALSE(child.returned);
  const std::string report = read_file("fort.16");
  const size_t at = report.find(" ++++ WRONG KEYSIN ");
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.substr(at).find_first_not_of(' ', 19), report.substr(at).find('7'));
  EXPECT_EQ(report.substr(at).find('\n'), report.size() - at - 1);

  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, 1011, 0);
  start_peltra(in);
  int soft_events = 0;
  capture_stdout([&] {
    while (true) {
      quorix::peltra(0, in.xpar, in.npar);
      if (PARM02.NHTRY > 0) break;
      ++soft_events;
    }
  });
  std::string printed;
  for (int i = 1; i <= soft_events; ++i) printed += "event " + std::to_string(i) + "\n";
  EXPECT_EQ(child.output, printed);
}

}  // namespace
