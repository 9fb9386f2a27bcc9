// Events of the leading-log generator: energy-momentum conservation, the
// lepton angles against the sampled ones, the photon-fraction cut, the test
// mode's main weight, both xi samplings, the perturbative structure of the
// five orders on large weighted runs, window A against text rebuilt from the
// monitors, reruns, the dispatcher's digit 2, the silent results and the
// allocation count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "quorix.h"
#include "random/random.h"
#include "tests/leadlog/dornav_run.h"
#include "tests/support/child.h"

namespace {

using namespace quorix::testing;

double wtvec(int n) { return WGTALL.WTVEC[n - 1]; }

// Largest component of P2 + Q2 + photons - P1 - Q1, relative to CMSENE.
double imbalance() {
  double sum[4] = {};
  for (int k = 0; k < 4; ++k) sum[k] = MOMSET.P2[k] + MOMSET.Q2[k] - MOMSET.P1[k] - MOMSET.Q1[k];
  for (int i = 1; i <= MOMSET.NPHO; ++i)
    for (int k = 1; k <= 4; ++k) sum[k - 1] += quorix::pho(MOMSET.PHO, i, k);
  double worst = 0;
  for (double c : sum) worst = std::max(worst, std::fabs(c));
  return worst / PARBLO.CMSENE;
}

// (1 - cos theta)/2 of p against the axis +z (sign +1) or -z (-1).
double xi_of(const double* p, double sign) {
  const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  return (1 - sign * p[2] / length) / 2;
}

TEST(DornavLoop, EventsConserveFourMomentumAndKeepTheirAngles) {
  for (int32_t key_rad : {dornav_key_rad_initial, dornav_key_rad_final}) {
    SCOPED_TRACE(key_rad);
    dornav_inputs in = dornav_host_inputs(dornav_key_opt, key_rad);
    capture_stdout([&] { start_dornav(in); });
    const double ene = PARBLO.CMSENE / 2;
    int without_photons = 0, outside = 0;
    capture_stdout([&] {
      for (int n = 0; n < 20000; ++n) {
        generate(in, 1);
        ASSERT_LT(imbalance(), 1e-12);
        const double xia = PARFUN.XIA, xib = PARFUN.XIB;
        // The leptons leave at the angles the driver derived (the photons
        // do not change a lepton's direction).
        ASSERT_NEAR(xi_of(MOMSET.P2, 1), UTIBLO.XI1, 1e-9 * UTIBLO.XI1);
        ASSERT_NEAR(xi_of(MOMSET.Q2, -1), UTIBLO.XI2, 1e-9 * UTIBLO.XI2);
        ASSERT_GT(quorix::dornav_state().xicom, xia);
        ASSERT_LT(quorix::dornav_state().xicom, xib);
        ASSERT_EQ(WGTALL.WTCRUB, 1.0);
        if (WGTALL.WTCRUA == 0) {
          ++outside;
          ASSERT_EQ(WGTALL.WTMAIN, 0.0);
        } else {
          ASSERT_EQ(WGTALL.WTMAIN, WGTALL.WTCRUA * WGTALL.WTCRUB * wtvec(4));
        }
        if (UTIBLO.XX1 == 0 && UTIBLO.XX2 == 0 && UTIBLO.XX3 == 0 && UTIBLO.XX4 == 0) {
          ++without_photons;
          ASSERT_NEAR(MOMSET.P2[3], ene, 1e-13 * ene);
          ASSERT_NEAR(MOMSET.Q2[3], ene, 1e-13 * ene);
          for (int k = 0; k < 3; ++k) ASSERT_NEAR(MOMSET.P2[k] + MOMSET.Q2[k], 0, 1e-13 * ene);
        }
      }
    });
    EXPECT_GT(without_photons, 1000);
    EXPECT_GT(outside, 100);
  }
}

TEST(DornavLoop, NoInitialPhotonTakesMoreThanXkmaxOfABeam) {
  dornav_inputs in = dornav_host_inputs(dornav_key_opt, dornav_key_rad_final);
  in.xpar[4] = 0.3;
  capture_stdout([&] { start_dornav(in); });
  const double ene = PARBLO.CMSENE / 2;
  double largest = 0;
  capture_stdout([&] {
    for (int n = 0; n < 20000; ++n) {
      generate(in, 1);
      largest = std::max({largest, quorix::pho(MOMSET.PHO, 1, 4), quorix::pho(MOMSET.PHO, 2, 4)});
      ASSERT_LT(imbalance(), 1e-12);
    }
  });
  EXPECT_LE(largest, 0.3 * ene);
  EXPECT_GT(largest, 0.25 * ene);  // the cut is reached
}

TEST(DornavLoop, TestModeMainWeightIsTheCrudeWeight) {
  dornav_inputs in = dornav_host_inputs(dornav_key_opt, 113);
  capture_stdout([&] { start_dornav(in); });
  EXPECT_EQ(PARFUN.ETA, 0.5);
  int weighted = 0;
  capture_stdout([&] {
    for (int n = 0; n < 5000; ++n) {
      generate(in, 1);
      ASSERT_EQ(WGTALL.WTMAIN, WGTALL.WTCRUA * WGTALL.WTCRUB);
      // The simplified angle relation of test mode.
      const double z1 = 1 - UTIBLO.XX1, z2 = 1 - UTIBLO.XX2;
      if (z1 <= z2)
        ASSERT_EQ(UTIBLO.XI1, (z2 / z1) * (z2 / z1) * UTIBLO.XI2);
      else
        ASSERT_EQ(UTIBLO.XI2, (z1 / z2) * (z1 / z2) * UTIBLO.XI1);
      if (WGTALL.WTMAIN != 0) ++weighted;
    }
  });
  EXPECT_GT(weighted, 1000);
}

// KEYWGT 2 at 1 GeV, where the lower bound 2.61121e-5 GeV**2 on CMSENE**2
// XICOM cuts 18% of the flat part below XIA: those points are drawn again.
TEST(DornavLoop, ExtendedSamplingFlatPartAndItsLowerBound) {
  dornav_inputs in = dornav_host_inputs(2021);
  in.xpar[0] = 1.0;
  capture_stdout([&] { start_dornav(in); });
  const double xia = PARFUN.XIA, xib = PARFUN.XIB;
  const double prob1 = (1 / xia) / (2 / xia - 1 / xib);
  const double cut = 0.0000261121 / xia;  // share of the flat part below the bound
  const int events = 40000;
  int flat = 0;
  capture_stdout([&] {
    for (int n = 0; n < events; ++n) {
      generate(in, 1);
      const double xicom = quorix::dornav_state().xicom;
      ASSERT_GE(xicom, 0.0000261121);
      ASSERT_LT(xicom, xib);
      if (xicom < xia) {
        ++flat;
        ASSERT_EQ(WGTALL.WTCRUB, xia * xia / (xicom * xicom));
      } else {
        ASSERT_EQ(WGTALL.WTCRUB, 1.0);
      }
    }
  });
  const double expected = prob1 * (1 - cut) / (1 - prob1 * cut);
  EXPECT_NEAR(static_cast<double>(flat) / events, expected,
              5 * std::sqrt(expected * (1 - expected) / events));
  EXPECT_EQ(quorix::dornav_state().nevgen, events);
}

struct orders {
  double xs[6], ds[6];
  double born;
  double exponentiated, exponentiated_error;  // O(alf2) of mdlbhe, WTVEC(42)
};

// Cross-sections of the five orders from a final mode after a run in a child
// process: a second initialization in one process would add to the monitors
// of the first, which are booked only once.
orders run_orders(dornav_inputs in, int64_t events) {
  const auto result = run_in_child([&] {
    capture_stdout([&] { start_dornav(in); });
    double sum = 0, sum2 = 0;
    capture_stdout([&] {
      for (int64_t n = 0; n < events; ++n) {
        generate(in, 1);
        const double w = WGTALL.WTCRUA * WGTALL.WTCRUB * wtvec(42);
        sum += w;
        sum2 += w * w;
      }
      quorix::qxalog(1, in.xpar, in.npar);
    });
    const double n = static_cast<double>(events), xcru = in.xpar[19];
    for (int i = 1; i <= 5; ++i) {
      double average, error, largest;
      quorix::gmonit(1, 100 + i, average, error, largest);
      std::printf("%a %a\n", xcru * average, xcru * average * error);
    }
    std::printf("%a %a %a\n", in.xpar[21], xcru * sum / n,
                xcru * std::sqrt((sum2 / n - (sum / n) * (sum / n)) / n));
  });
  orders o{};
  EXPECT_TRUE(result.returned);
  std::istringstream values(result.output);
  auto next = [&] {
    std::string word;
    values >> word;
    return std::strtod(word.c_str(), nullptr);
  };
  for (int i = 1; i <= 5; ++i) {
    o.xs[i] = next();
    o.ds[i] = next();
  }
  o.born = next();
  o.exponentiated = next();
  o.exponentiated_error = next();
  return o;
}

void print_orders(const char* title, const orders& o) {
  std::printf("%s (Born %.6f nb)\n", title, o.born);
  for (int i = 1; i <= 5; ++i)
    std::printf("  XS0%d %12.6f +- %9.6f nb  step %+.6f\n", i, o.xs[i], o.ds[i],
                i > 1 ? o.xs[i] - o.xs[i - 1] : 0.0);
}

// The orders O(alf0) .. O(alf3) converge: each correction is smaller than
// the one before.
void expect_converging(const orders& o) {
  const double step1 = std::fabs(o.xs[2] - o.xs[1]);
  const double step2 = std::fabs(o.xs[3] - o.xs[2]);
  const double step3 = std::fabs(o.xs[4] - o.xs[3]);
  EXPECT_GT(step1, step2);
  EXPECT_GT(step2, step3);
  // The third-order step is below a part in 1e4 of the cross-section.
  EXPECT_LT(step3, 1e-4 * o.xs[4]);
}

TEST(DornavLoop, PerturbativeOrdersConvergeInitialStateOnly) {
  const orders o = run_orders(dornav_host_inputs(), 1000000);
  print_orders("initial-state radiation, 1e6 weighted events", o);
  expect_converging(o);
  // Radiation lowers the Born cross-section by a few per cent.
  EXPECT_LT(o.xs[4], o.born);
  EXPECT_GT(o.xs[4], 0.95 * o.born);
}

// With both beams' photons near XKMAX = 1 the reduced transfer falls below
// the electron mass and the exponent below zero, and the final photons' crude
// factors R**(1 - BETA/ETA) give weights without bound; photons of at most
// half a beam keep the weights finite.
TEST(DornavLoop, PerturbativeOrdersConvergeAndModelsAgreeWithFinalState) {
  dornav_inputs in = dornav_host_inputs(dornav_key_opt, dornav_key_rad_final);
  in.xpar[4] = 0.5;
  const orders o = run_orders(in, 1000000);
  print_orders("initial- and final-state radiation, XKMAX 0.5, 1e6 weighted events", o);
  std::printf("  exponentiated O(alf2) WTVEC(42) %12.6f +- %9.6f nb, minus XS03 %+.6f\n",
              o.exponentiated, o.exponentiated_error, o.exponentiated - o.xs[3]);
  expect_converging(o);
  // Both models sum the same leading logarithms; on the same events their
  // O(alf2) totals differ by terms beyond them, 4e-5 of the cross-section
  // at these settings.
  EXPECT_NEAR(o.exponentiated, o.xs[3], 2e-4 * o.xs[3]);
}

std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width)
                              : std::string(width - text.size(), ' ') + text;
}

// Fw.d as the formatted-output facility writes it: no zero before the point.
std::string fixed(double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, x);
  std::string s = buf;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (negative && s.find_first_not_of("0.") != std::string::npos) s = "-" + s;
  return right(s, w);
}

const std::string rule = " " + std::string(75, '*');
std::string framed(const std::string& text) {
  return " *" + right(text, 48) + std::string(25, ' ') + "*";
}
std::string row(const std::string& value, const std::string& description,
                const std::string& name = "", const std::string& code = "") {
  return " *" + value + right(description, 20) + right(name, 12) + right(code, 7) + " *";
}
std::string real(double x) { return fixed(x, 17, 8) + std::string(16, ' '); }
std::string real_error(double x, double e) {
  return fixed(x, 17, 8) + "  +-" + fixed(e, 11, 8) + " ";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(DornavLoop, WindowAFromTheMonitorsByteForByte) {
  dornav_inputs in = dornav_host_inputs(dornav_key_opt, dornav_key_rad_final);
  capture_stdout([&] {
    start_dornav(in);
    generate(in, 3000);
  });
  const size_t before = read_file("fort.16").size();
  // Mode 1 fills the vectors and prints nothing.
  capture_stdout([&] { quorix::qxalog(1, in.xpar, in.npar); });
  EXPECT_EQ(read_file("fort.16").size(), before);
  double again[100] = {};
  int32_t counts[100] = {};
  capture_stdout([&] { quorix::qxalog(2, again, counts); });
  const std::vector<std::string> written = lines_of(read_file("fort.16").substr(before));
  for (int k : {9, 10, 19, 20, 21, 24}) EXPECT_EQ(again[k], in.xpar[k]) << k;
  EXPECT_EQ(counts[9], 3000);
  EXPECT_EQ(counts[19], 3000);

  // The window rebuilt from the sampler's and the monitors' results.
  double awt, erel, zcrud;
  capture_stdout([&] {
    quorix::vesk2w(
        1, [](const double* x, const double* y) { return quorix::funski(*x, *y); }, awt, erel,
        zcrud);
  });
  const double xcru = in.xpar[19], born = in.xpar[21];
  EXPECT_EQ(xcru, zcrud * quorix::dornav_state().bornc);
  auto monitor = [](int id, double& average, double& error) {
    double largest;
    quorix::gmonit(1, id, average, error, largest);
  };
  std::vector<std::string> expected = {"", "", rule};
  for (const char* text :
       {"*********************************", "        OUTPUT FROM              ",
        "  DORNAV/QXALOG: WINDOW A        ", "*********************************",
        "   X.sect. in [nb] units         ", "   for total generated sample    "})
    expected.push_back(framed(text));
  expected.push_back(
      row(right("3000", 17) + std::string(16, ' '), "generated events   ", "NEVGEN", "A1"));
  expected.push_back(row(real_error(awt, awt * erel), "vesko2 int. estim. ", "AWT   ", "A2"));
  expected.push_back(row(real(xcru), "crude xsec (vesko2)", "XCRU  ", "A3"));
  expected.push_back(row(real(born), "Born xsection      ", "BORN  ", "A4"));
  const char* heads[] = {"", "O(alf0)", "O(alf1)", "O(alf2)", "O(alf3)", "O(alf3)"};
  const char* ratios[] = {"",
                          "O(alf0)/Born-1     ",
                          "O(alf1)/Born-1     ",
                          "O(alf2)/Born-1     ",
                          "O(alf3)/Born-1     ",
                          "O(alf3+prs)/Born-1 "};
  const char* steps[] = {"",
                         "",
                         "O(alf1-alf0)/Born  ",
                         "O(alf2-alf1)/Born  ",
                         "O(alf3-alf2)/Born  ",
                         "pairs/Born         "};
  for (int i = 1; i <= 5; ++i) {
    expected.push_back(framed(std::string("        ---  ") + heads[i] + "exp ---      "));
    if (i == 5) expected.push_back(framed("        ---  plus pairs ---      "));
    double a, e;
    monitor(100 + i, a, e);
    const double xs = xcru * a, ds = xcru * a * e;
    expected.push_back(row(real_error(xs, ds), "xsec. total        ",
                           "XS0" + std::to_string(i) + "  ", "A" + std::to_string(4 + i)));
    expected.push_back(row(real(ds / xs), "rel. error         "));
    expected.push_back(row(real(xs / born - 1), ratios[i]));
    if (i >= 2) {
      monitor(110 + i, a, e);
      expected.push_back(row(real_error(xcru * a / born, xcru * a * e / born), steps[i],
                             "RXS1" + std::to_string(i) + " "));
    }
  }
  expected.push_back(rule);
  expected.push_back("");
  EXPECT_EQ(written, expected);
}

// A rerun in a fresh process from the same seeds gives the same events to
// the last bit.
TEST(DornavLoop, RerunsAreBitIdentical) {
  auto run = [] {
    dornav_inputs in = dornav_host_inputs(dornav_key_opt, dornav_key_rad_final);
    capture_stdout([&] {
      start_dornav(in);
      generate(in, 2000);
    });
    std::printf("%a %a %a %a\n", WGTALL.WTMAIN, MOMSET.P2[0], wtvec(42), UTIBLO.XIHAT);
  };
  const auto first = run_in_child(run), second = run_in_child(run);
  EXPECT_TRUE(first.returned);
  EXPECT_EQ(first.output, second.output);
  EXPECT_GT(first.output.size(), 20u);
}

// Digit 2 of KeyOpt: the package banner, the generator's report, weighted
// events cleaned by the dispatcher, and window A at the final mode.
TEST(DornavLoop, DispatcherDigitTwoRunsTheLeadingLogGenerator) {
  dornav_inputs in = dornav_host_inputs();
  quorix::glimit(quorix::host_store_capacity);
  const int32_t init = -1, event = 0, report = 2;
  capture_stdout([&] { quorix::quorix(&init, in.xpar, in.npar); });
  EXPECT_EQ(quorix::selected_generator(), 2);
  const std::string opening = read_file("fort.16");
  EXPECT_NE(opening.find("QUORIX version 4.04"), std::string::npos);
  EXPECT_NE(opening.find("***   DORNAV  ***"), std::string::npos);
  int cleared = 0, kept = 0;
  capture_stdout([&] {
    for (int n = 0; n < 3000; ++n) {
      quorix::quorix(&event, in.xpar, in.npar);
      if (WGTALL.WTCRUA * WGTALL.WTCRUB == 0) {
        ++cleared;
        ASSERT_EQ(MOMSET.NPHO, 0);
        ASSERT_EQ(MOMSET.P2[3], 0.0);
        ASSERT_EQ(MOMSET.P1[3], PARBLO.CMSENE / 2);
      } else {
        ++kept;
        ASSERT_LT(imbalance(), 1e-12);
        ASSERT_NE(wtvec(4), 0.0);
      }
    }
    quorix::quorix(&report, in.xpar, in.npar);
  });
  EXPECT_GT(cleared, 10);
  EXPECT_GT(kept, 1000);
  EXPECT_EQ(in.npar[9], 3000);
  EXPECT_NE(read_file("fort.16").find("DORNAV/QXALOG: WINDOW A"), std::string::npos);
}

// The running cross-section through the dispatcher: quorix_results gives
// mode 1's words and CMONIT bit for bit, after any number of events, and
// prints nothing where mode 1 prints the sampler's line.
TEST(DornavLoop, SilentResultsAreModeOnesNumbers) {
  dornav_inputs in = dornav_host_inputs();
  quorix::glimit(quorix::host_store_capacity);
  const int32_t init = -1, event = 0, results = 1;
  capture_stdout([&] { quorix::quorix(&init, in.xpar, in.npar); });
  for (int n = 1; n <= 600; ++n) {
    capture_stdout([&] { quorix::quorix(&event, in.xpar, in.npar); });
    if (n % 150 != 0 && n != 1) continue;
    double silent[100] = {}, printed[100] = {};
    int32_t silent_counts[100] = {}, printed_counts[100] = {};
    const std::string nothing = capture_stdout([&] { quorix_results(silent, silent_counts); });
    const quorix_cmonit after_silent = CMONIT;
    const std::string line =
        capture_stdout([&] { quorix::quorix(&results, printed, printed_counts); });
    EXPECT_EQ(nothing, "");
    EXPECT_NE(line.find(" VESK2W: NEVS,NEVOV,WTMAX,WTMXX= "), std::string::npos);
    EXPECT_EQ(std::memcmp(silent, printed, sizeof silent), 0) << n;
    EXPECT_EQ(std::memcmp(silent_counts, printed_counts, sizeof silent_counts), 0) << n;
    EXPECT_EQ(std::memcmp(&after_silent, &CMONIT, sizeof CMONIT), 0) << n;
    EXPECT_EQ(silent_counts[9], n);
    EXPECT_GT(silent[9], 0.0);
  }
}

}  // namespace

// The running cross-section alone: after every event it is xpar(10) and
// xpar(11) of quorix_results bit for bit, and a run that asks for it after
// every event leaves the histogram store (with the lookups' predictions) and
// its index word for word as a run asking quorix_results does.
TEST(DornavLoop, RunningCrossSectionIsModeOnesAndLeavesTheStoreAsModeOneDoes) {
  auto run = [](bool running_only) {
    return run_in_child([running_only] {
      dornav_inputs in = dornav_host_inputs();
      quorix::glimit(quorix::host_store_capacity);
      const int32_t init = -1, event = 0;
      capture_stdout([&] { quorix::quorix(&init, in.xpar, in.npar); });
      std::string text;
      for (int n = 1; n <= 400; ++n) {
        capture_stdout([&] { quorix::quorix(&event, in.xpar, in.npar); });
        double xpar[100] = {}, xsec = 0, relative_error = 0;
        int32_t npar[100] = {};
        if (running_only) {
          quorix_running_cross_section(&xsec, &relative_error);
        } else {
          quorix_results(xpar, npar);
          xsec = xpar[9];
          relative_error = xpar[10];
        }
        char line[64];
        std::snprintf(line, sizeof line, "%a %a\n", xsec, relative_error);
        text += line;
      }
      uint64_t hash = 1469598103934665603u;  // FNV-1a of the store and its index
      auto add = [&hash](const void* p, size_t size) {
        for (size_t i = 0; i < size; ++i)
          hash = (hash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211u;
      };
      add(&CGLIB, sizeof CGLIB);
      add(&GIND, sizeof GIND);
      std::printf("%s%llx\n", text.c_str(), static_cast<unsigned long long>(hash));
    });
  };
  const child_result running = run(true), results = run(false);
  ASSERT_TRUE(running.returned) << running.output;
  ASSERT_TRUE(results.returned) << results.output;
  EXPECT_EQ(running.output, results.output);
  EXPECT_GT(running.output.size(), 400u * 10);
}
