// PELTRA's and DORNAV's measured domains through the program (refused with
// one line and nothing written, or warned about), the largest weight's
// share of a run, results that are not finite, and the selections of a
// generator made of two parts.
#include "tools/validity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "records/records.h"
#include "tests/tools/program.h"
#include "tools/selection.h"

namespace {

using quorix::testing::program_result;
using quorix::testing::run_program;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string settings(const std::string& energy, const std::string& theta_min, const std::string& ir_cut) {
  return "ENERGY=" + energy + "\nTHETAMIN=" + theta_min + "\nTHETAMAX=0.058\nIRCUT=" + ir_cut + "\n";
}

// The cases the domains were measured on: each refusal is one line naming
// the settings and the measured reason, with status 1, and no summary.
TEST(GeneratorValidity, NonsenseSettingsAreRefusedWithTheirReason) {
  struct refused_case {
    const char* generator;
    std::string file;
    std::vector<std::string> more;
    std::string message;
  };
  const std::string wrong = " results are wrong\n";
  const refused_case cases[] = {
      {"peltra", settings("1e5", "0.024", "0.001"), {},
       "quorix: t.cmd: ENERGY=100000 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001: CMS energy 1e+05 GeV, above 3e+04 "
       "GeV: PELTRA's hard weights overflow (-inf nb from 4e4 GeV), where PELTRA's" + wrong},
      {"peltra", settings("91.187", "0.024", "1e-12"), {},
       "quorix: t.cmd: ENERGY=91.187 THETAMIN=0.024 THETAMAX=0.058 IRCUT=1e-12: infrared cut 1e-12, below 1e-08: "
       "PELTRA's soft and hard parts fall short (-2 % at 1e-8, -19 % at 1e-12, negative from 1e-16), where "
       "PELTRA's" + wrong},
      {"peltra", settings("91.187", "0.024", "1e-30"), {}, ""},
      {"peltra", settings("0.0005", "0.024", "0.001"), {},
       "quorix: t.cmd: ENERGY=0.0005 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001: CMS energy 0.0005 GeV, not above "
       "the pair threshold 2 m_e = 0.001022 GeV, where PELTRA's" + wrong},
      {"peltra", settings("91.187", "1e-5", "0.001"), {},
       "quorix: t.cmd: ENERGY=91.187 THETAMIN=1e-05 THETAMAX=0.058 IRCUT=0.001: smallest transfer 0.39 electron "
       "masses squared, below 2: PELTRA's massless formulas rise (+5 % at 0.4, +13 % at 0.1), where PELTRA's" +
           wrong},
      {"dornav", settings("91.187", "1e-4", "0.001"), {},
       "quorix: t.cmd: ENERGY=91.187 THETAMIN=0.0001 THETAMAX=0.058 IRCUT=0.001: smallest transfer 1.02e-05 "
       "GeV**2, below 0.1 with every photon fraction up to 1: single DORNAV weights decide the result (21 times "
       "the Born cross-section at 0.1 GeV**2, 1e19 nb at 1e-4 rad; bare selections with zmin > 0 limit the "
       "fraction), where DORNAV's" + wrong},
      {"dornav", settings("0.3", "0.024", "0.001"), {"--select", "bare", "--zmin", "0.01"},
       "quorix: t.cmd: ENERGY=0.3 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001: smallest transfer 1.05e-05 GeV**2, "
       "below 1e-04 with photon fractions up to 0.991: single DORNAV weights decide the result (up to 1e12 times "
       "the Born cross-section; bare selections from zmin 0.05 on avoid them), where DORNAV's" + wrong},
      {"dornav", settings("0.05", "0.024", "0.001"), {"--select", "bare"},
       "quorix: t.cmd: ENERGY=0.05 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001: smallest transfer 1.12 electron "
       "masses squared, below 4: DORNAV's leading logarithm ln(|t|/m**2) is not large, where DORNAV's" + wrong},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.file);
    write_text("t.cmd", c.file);
    std::vector<std::string> args = {"--generator", c.generator, "--weighted", "--cmd", "t.cmd",
                                      "--events", "10", "--summary", "s.json"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 1);
    if (!c.message.empty())
      EXPECT_EQ(r.err, c.message);
    else
      EXPECT_NE(r.err.find("PELTRA's soft and hard parts fall short"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("QUORIX result"), std::string::npos);
    EXPECT_FALSE(exists("s.json"));
  }
}

// Where the results degrade the run goes on with one warning line; inside
// the domain there is none.  DORNAV's bare selections limit its photon
// fractions, so the warning about the whole range goes.
TEST(GeneratorValidity, DegradedSettingsAreWarnedAbout) {
  struct warned_case {
    const char* generator;
    std::string file;
    std::vector<std::string> more;
    std::string warning;  // "" for none
  };
  const warned_case cases[] = {
      {"peltra", settings("91.187", "0.024", "1e-7"), {},
       "quorix: warning: t.cmd: PELTRA's results may be off: infrared cut 1e-07, below 1e-06: the cross-section "
       "is low by 0.1-2 %\n"},
      {"peltra", settings("91.187", "0.024", "0.05"), {},
       "quorix: warning: t.cmd: PELTRA's results may be off: infrared cut 0.05, above 0.01: the soft "
       "approximation takes hard photons (+1.2 % at 0.1)\n"},
      {"peltra", settings("91.187", "3e-5", "0.001"), {},
       "quorix: warning: t.cmd: PELTRA's results may be off: smallest transfer 3.51 electron masses squared, below "
       "10: PELTRA's massless formulas turn upward\n"},
      {"peltra", settings("91.187", "0.024", "0.001"), {}, ""},
      {"dornav", settings("91.187", "0.024", "0.001"), {"--select", "bare", "--zmin", "0.1"}, ""},
      {"dornav", settings("0.3", "0.024", "0.001"), {"--select", "bare", "--zmin", "0.05"}, ""},
      {"dornav", settings("2.5", "0.024", "0.001"), {"--select", "bare", "--zmin", "0.01"},
       "quorix: warning: t.cmd: DORNAV's results may be off: smallest transfer 0.000729 GeV**2, below 1e-03 with "
       "photon fractions up to 0.991: rare huge weights\n"},
      {"dornav", settings("91.187", "0.024", "0.001"), {"--select", "calo"},
       "quorix: warning: t.cmd: DORNAV's results may be off: every photon fraction up to 1: rare huge weights of "
       "events that radiate almost all the energy make the generated range's cross-section unstable (1.04-1.78 "
       "times the Born one over three seeds at 91 GeV; bare selections with zmin > 0 limit the fraction)\n"},
  };
  for (const warned_case& c : cases) {
    SCOPED_TRACE(c.file + (c.more.empty() ? "" : c.more.back()));
    write_text("t.cmd", c.file);
    std::vector<std::string> args = {"--generator", c.generator, "--weighted", "--cmd", "t.cmd", "--events", "200"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.warning);
  }
}

// DORNAV's photon fractions follow the bare selections' smallest zmin
// (1 - 0.9 zmin); a calorimetric selection keeps them all.
TEST(GeneratorValidity, DornavPhotonFractionFollowsTheBareSelections) {
  double xpar[100] = {91.187, 1, 4, 0.001, 1};
  using quorix::tools::generator;
  quorix::tools::limit_photon_fraction(generator::dornav, true, 0.2, xpar);
  EXPECT_EQ(xpar[4], 1 - 0.9 * 0.2);
  xpar[4] = 1;
  quorix::tools::limit_photon_fraction(generator::dornav, false, 0.2, xpar);
  EXPECT_EQ(xpar[4], 1.0);
  quorix::tools::limit_photon_fraction(generator::dornav, true, 0, xpar);
  EXPECT_EQ(xpar[4], 1.0);
  quorix::tools::limit_photon_fraction(generator::peltra, true, 0.5, xpar);
  EXPECT_EQ(xpar[4], 1.0);
}

// A run whose largest weight carries a percent of the sum and is a thousand
// times the mean is said to rest on a few events; ordinary spreads are not.
TEST(GeneratorValidity, LargestWeightShareOfTheRun) {
  quorix::tools::weight_dominance even;
  for (int64_t n = 1; n <= 100000; ++n) even.event(n, n % 7 == 0 ? 12.0 : 1.0);
  EXPECT_EQ(even.warning(), "");
  EXPECT_EQ(even.largest(), 12.0);

  quorix::tools::weight_dominance ruled;
  for (int64_t n = 1; n <= 100000; ++n) ruled.event(n, n == 4242 ? 5000.0 : (n % 3 == 0 ? -1.0 : 1.0));
  EXPECT_EQ(ruled.largest_event(), 4242);
  EXPECT_DOUBLE_EQ(ruled.share(), 5000.0 / (5000.0 + 66667));
  EXPECT_EQ(ruled.warning(),
            "the largest weight (5000, event 4242) is 0.0698 of the sum of weights: the result rests on a few "
            "events and its error does not hold");

  // A short run's largest weight is a large share without being rare.
  quorix::tools::weight_dominance short_run;
  for (int64_t n = 1; n <= 20; ++n) short_run.event(n, n == 3 ? 10.0 : 1.0);
  EXPECT_GT(short_run.share(), 0.3);
  EXPECT_EQ(short_run.warning(), "");
}

// DORNAV over its whole range at 91 GeV: one event of seed 301 carries more
// than half the sum of weights, and the run says so; with a bare selection
// from zmin 0.01 its photon fractions are limited and no weight dominates.
TEST(GeneratorValidity, DornavRunRestingOnOneWeightSaysSo) {
  const program_result whole = run_program({"--generator", "dornav", "--events", "100000", "--seed", "301"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.err.find("\nquorix: warning: the largest weight (1.485e+05, event 24149) is 0.577 of the sum of "
                           "weights: the result rests on a few events and its error does not hold\n"),
            std::string::npos)
      << whole.err;
  const program_result limited = run_program(
      {"--generator", "dornav", "--events", "100000", "--seed", "301", "--select", "bare", "--zmin", "0.01"});
  ASSERT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
}

TEST(GeneratorValidity, ResultsThatAreNotFiniteAreNoResults) {
  EXPECT_EQ(quorix::tools::non_finite_result("PELTRA", 450.1, 0.3), "");
  EXPECT_EQ(quorix::tools::non_finite_result("PELTRA", -INFINITY, NAN),
            "PELTRA gave a cross-section that is not finite (-inf +- nan nb): no result");
  EXPECT_EQ(quorix::tools::non_finite_result("DORNAV", 2.6e19, INFINITY),
            "DORNAV gave a cross-section that is not finite (2.6e+19 +- inf nb): no result");
}

quorix_momset event_with_photons(int32_t photons) {
  quorix_momset m{};
  const double beam = 45.6;
  m.P1[2] = beam;
  m.P1[3] = beam;
  m.Q1[2] = -beam;
  m.Q1[3] = beam;
  // Leptons at 0.03 rad from their beams, back to back.
  m.P2[0] = beam * std::sin(0.03);
  m.P2[2] = beam * std::cos(0.03);
  m.P2[3] = beam;
  m.Q2[0] = -m.P2[0];
  m.Q2[2] = -m.P2[2];
  m.Q2[3] = beam;
  m.NPHO = photons;
  return m;
}

// Each part estimated from its own events and weights, added, errors in
// quadrature: a selection of every event gives back the sum of the parts'
// cross-sections, and a part's error is that of its own weights' spread.
TEST(GeneratorValidity, SelectionsOfAGeneratorMadeOfTwoParts) {
  quorix::tools::selection_cuts all;
  all.kind = quorix::tools::selection_kind::bare;
  all.theta = {0.0, 3.2};
  quorix::tools::event_selections s({all}, {0.0});
  const quorix_momset soft = event_with_photons(0), hard = event_with_photons(1);
  // Soft weights 1 and 3, hard weights 2, 2, 2 and 6.
  for (double w : {1.0, 3.0}) s.add(soft, w);
  for (double w : {2.0, 2.0, 2.0, 6.0}) s.add(hard, w);
  s.stratify(100.0, 40.0);
  const auto r = s.results(true, 140.0, 1.0, 6, 16.0);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].events, 6);
  EXPECT_DOUBLE_EQ(r[0].cross_section_nb, 140.0);
  // Soft: mean 2, variance 1, C = 100 * 2 / 4 = 50: error 50 sqrt(1/2).
  // Hard: mean 3, variance 3, C = 40 * 4 / 12: error 40/3 sqrt(3/4).
  const double soft_error = 50 * std::sqrt(0.5), hard_error = 40.0 / 3 * std::sqrt(0.75);
  EXPECT_DOUBLE_EQ(r[0].error_nb, std::hypot(soft_error, hard_error));

  const quorix::tools::selection_part parts[2] = {{100.0, 2, 4.0, 4.0, 10.0}, {40.0, 4, 12.0, 12.0, 48.0}};
  const auto e = quorix::tools::stratified_selection_estimate(parts, 2);
  EXPECT_DOUBLE_EQ(e.cross_section_nb, 140.0);
  EXPECT_DOUBLE_EQ(e.error_nb, r[0].error_nb);
}

}  // namespace
