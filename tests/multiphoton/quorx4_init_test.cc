// Initialization of the multiphoton generator: the input report against text
// composed from its layouts, the decoded option digits, the derived
// quantities, the monitors and weight histogram, repeated initialization and
// inputs left unchecked.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "quorix.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tests/support/host_settings.h"

namespace {

using quorix::quorx4_state;
using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

struct inputs {
  double xpar[100] = {};
  int32_t npar[100] = {};
};

// The run control's vectors: command-file values carry single precision, the
// transfers span 0.7 THETAMIN to 2 THETAMAX.
inputs host_inputs() {
  inputs in;
  quorix::host_inputs(quorix::testing::host_settings(), false, in.xpar, in.npar);
  return in;
}

inputs direct_inputs(double energy, double trmin, double trmax, double epscm,
                     int32_t key_opt = 3001, int32_t key_rad = 1022) {
  inputs in;
  in.xpar[0] = energy;
  in.xpar[1] = trmin;
  in.xpar[2] = trmax;
  in.xpar[3] = epscm;
  in.npar[0] = key_opt;
  in.npar[1] = key_rad;
  return in;
}

// Through the exported C symbol, as the dispatcher calls it.
void initialize(inputs& in) {
  const int32_t mode = -1;
  quorx4(&mode, in.xpar, in.npar);
}

void start_store_and_units(int32_t nout) {
  quorix::glimit(50000);
  INOUT.NOUT = nout;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Report row r (1..28) among the lines of one report.
const std::string& row(const std::vector<std::string>& lines, int r) { return lines.at(5 + r); }

// The expected texts were composed by an mpmath script (40 digits,
// scripts/reference/quorx4_init_test.py) from the layouts, independently of
// the package: values from the inputs above (the
// float32 command-file values for the host), Re Pi from the lepton loops with
// alpha/3pi = 0.0007742732094082256 and the hadronic fit evaluated with its
// float32 coefficients at the float32 energy; F editing writes no zero before
// the point, G17.8 is F13.(8-k) plus four blanks for 0.1 <= |x| < 1e8 (k
// digits before the point) and E17.8 (".ddddddddE-ee", no leading zero)
// otherwise.  No printed value lies within 1e-4 of its last digit from a
// rounding tie.
const char* const host_report = R"(

 ===========================================================================
 =               *********************************                         =
 =                 QUORX4: INPUT PARAMETRES                                =
 =               *********************************                         =
 =             3001                  OPTIONS   switch        KeyOpt        =
 =                1                  rand. numb. switch      KeyRnd        =
 =                0                  weighting switch        KeyWgt        =
 =                0                  photon removal  sw      KeyRem        =
 =             1022                  RADIATION switch        KeyRad        =
 =                2                  vac_pol   switch        KeyPia        =
 =                2                  QED mat. elm. type      KeyMod        =
 =                0                  Test switch, def=0      KeyUpd        =
 =                1                  Z contribution          KeyZet        =
 =      91.18699646                  CMS energy  [GeV]       CMSENE        =
 =    8315.0683                      CMSENE^2  [GeV^2]       SVAR          =
 =    .58669743                      trasf_min [GeV^2]       TRMIN         =
 =    27.940536                      trasf_max [GeV^2]       TRMAX         =
 =    .70558342E-04                  xi_min=TRMIN/SVAR       XIMIN         =
 =    .33602293E-02                  xi_max=TRMAX/SVAR       XIMAX         =
 =      16.80000015                  theta_min  [mrad]       THMIN         =
 =     115.99999666                  theta_max  [mrad]       THMAX         =
 =        .96256910                  theta_min   [deg]       THMIN         =
 =       6.64631023                  theta_max   [deg]       THMAX         =
 =    .10000000E-02                  eps_CM infr. cut        EPSCM         =
 =    .10000000E-04                  delta  infr. cut        DEL           =
 =       -.01472944                  RePi(transf_min)        REPI1         =
 =        .00006536                  error                   dREPI1        =
 =       -.02987780                  RePi(transf_max)        REPI2         =
 =        .00039654                  error                   dREPI2        =
 =      91.18700000                  Z-mass GeV              AMAZ          =
 =       2.49000000                  Z-width GeV             GAMMZ         =
 =        .23190000                  weak mixing angle       SINW2         =
 ===========================================================================

)";

// CMSENE 20, TRMIN 0.5, TRMAX 500 > svar = 400: row 13 and Re Pi(transf_max)
// use 400, XIMAX is 1.25, and the maximum angle arccos(1 - 2.5) does not
// exist (nan).
const char* const clamped_report = R"(

 ===========================================================================
 =               *********************************                         =
 =                 QUORX4: INPUT PARAMETRES                                =
 =               *********************************                         =
 =             3001                  OPTIONS   switch        KeyOpt        =
 =                1                  rand. numb. switch      KeyRnd        =
 =                0                  weighting switch        KeyWgt        =
 =                0                  photon removal  sw      KeyRem        =
 =             1022                  RADIATION switch        KeyRad        =
 =                2                  vac_pol   switch        KeyPia        =
 =                2                  QED mat. elm. type      KeyMod        =
 =                0                  Test switch, def=0      KeyUpd        =
 =                1                  Z contribution          KeyZet        =
 =      20.00000000                  CMS energy  [GeV]       CMSENE        =
 =    400.00000                      CMSENE^2  [GeV^2]       SVAR          =
 =    .50000000                      trasf_min [GeV^2]       TRMIN         =
 =    400.00000                      trasf_max [GeV^2]       TRMAX         =
 =    .12500000E-02                  xi_min=TRMIN/SVAR       XIMIN         =
 =    1.2500000                      xi_max=TRMAX/SVAR       XIMAX         =
 =      70.72541780                  theta_min  [mrad]       THMIN         =
 =              nan                  theta_max  [mrad]       THMAX         =
 =       4.05226794                  theta_min   [deg]       THMIN         =
 =              nan                  theta_max   [deg]       THMAX         =
 =    .10000000E-02                  eps_CM infr. cut        EPSCM         =
 =    .10000000E-04                  delta  infr. cut        DEL           =
 =       -.01423763                  RePi(transf_min)        REPI1         =
 =        .00005805                  error                   dREPI1        =
 =       -.04335436                  RePi(transf_max)        REPI2         =
 =        .00055202                  error                   dREPI2        =
 =      91.18700000                  Z-mass GeV              AMAZ          =
 =       2.49000000                  Z-width GeV             GAMMZ         =
 =        .23190000                  weak mixing angle       SINW2         =
 ===========================================================================

)";

void expect_same_lines(const std::string& actual, const std::string& expected) {
  const auto a = lines_of(actual);
  const auto e = lines_of(expected);
  ASSERT_EQ(a.size(), e.size());
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(a[i], e[i]) << "line " << i + 1;
  EXPECT_EQ(actual, expected);
}

TEST(Quorx4Init, HostInputReport) {
  start_store_and_units(16);
  inputs in = host_inputs();
  const std::string out = capture_stdout([&] { initialize(in); });
  EXPECT_EQ(out, "");
  expect_same_lines(read_file("fort.16"), host_report);
}

TEST(Quorx4Init, TransferAboveSvarIsClampedAfterTheAnglesAreTaken) {
  start_store_and_units(16);
  inputs in = direct_inputs(20.0, 0.5, 500.0, 0.001);
  initialize(in);
  std::string report = read_file("fort.16");
  // The sign a C library gives the nan of arccos outside [-1, 1] varies.
  for (size_t at; (at = report.find("-nan")) != std::string::npos;) report.replace(at, 4, " nan");
  // Its smallest angle lies above the small-angle domain: one warning first.
  expect_same_lines(report,
                    " +++++QUORX4: WARNING, results not reliable: smallest angle 0.0707 rad, "
                    "above 0.07: large-angle physics\n" +
                        std::string(clamped_report));
  EXPECT_EQ(TRANSR.TRMAX, 400.0);
  EXPECT_EQ(quorx4_state().trmx2, 400.0);
  EXPECT_EQ(in.xpar[2], 500.0);
}

TEST(Quorx4Init, OptionDigits) {
  struct digits_case {
    int32_t key_opt, key_rad;
    int32_t rnd, wgt, rem, pia, mod, upd, zet;
  };
  // Words wider than four digits keep only their own digit in each field.
  const digits_case cases[] = {
      {3001, 1022, 1, 0, 0, 2, 2, 0, 1},
      {12345, 19873, 5, 4, 3, 3, 7, 8, 9},
      {3120, 2210, 0, 2, 1, 0, 1, 2, 2},
  };
  start_store_and_units(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_opt);
    inputs in = direct_inputs(91.187, 0.5, 27.94, 0.001, c.key_opt, c.key_rad);
    const auto lines = lines_of(capture_stdout([&] { initialize(in); }));
    ASSERT_GE(lines.size(), 36u);
    // Integer rows: " =", I17, 16X, the description in A20, the label in A12,
    // two blanks in A7, 1X, "=".
    const struct {
      int32_t value;
      const char* text;
    } rows[] = {{c.key_opt, "  OPTIONS   switch        KeyOpt"},
                {c.rnd, "  rand. numb. switch      KeyRnd"},
                {c.wgt, "  weighting switch        KeyWgt"},
                {c.rem, "  photon removal  sw      KeyRem"},
                {c.key_rad, "  RADIATION switch        KeyRad"},
                {c.pia, "  vac_pol   switch        KeyPia"},
                {c.mod, "  QED mat. elm. type      KeyMod"},
                {c.upd, "  Test switch, def=0      KeyUpd"},
                {c.zet, "  Z contribution          KeyZet"}};
    for (int r = 1; r <= 9; ++r) {
      std::string value = std::to_string(rows[r - 1].value);
      value.insert(0, 17 - value.size(), ' ');
      EXPECT_EQ(row(lines, r),
                " =" + value + std::string(16, ' ') + rows[r - 1].text + std::string(8, ' ') + "=");
    }
    EXPECT_EQ(QXPAR3.KeyOpt, c.key_opt);
    EXPECT_EQ(QXPAR3.KeyRad, c.key_rad);
    EXPECT_EQ(RANPAR.KeyRnd, c.rnd);
    EXPECT_EQ(quorx4_state().keywgt, c.wgt);
    EXPECT_EQ(quorx4_state().keyrem, c.rem);
    EXPECT_EQ(quorx4_state().keyupd, c.upd);
  }
}

TEST(Quorx4Init, ParameterRecordsAndRemovalEnergy) {
  start_store_and_units(16);
  inputs host = host_inputs();
  initialize(host);
  // mpmath (scripts/reference/quorx4_init_test.py): 0.7 * float32(0.024) * 180/pi;
  // acos near 1 costs about 1e-12.
  EXPECT_NEAR(QXPAR1.THMIN, 0.962569104186764724, 1e-11);
  EXPECT_EQ(QXPAR2.CMSENE, double(91.187f));
  EXPECT_EQ(TRANSR.TRMIN, host.xpar[1]);
  EXPECT_EQ(TRANSR.TRMAX, host.xpar[2]);
  EXPECT_EQ(quorx4_state().trmx2, host.xpar[2]);
  EXPECT_EQ(quorx4_state().svar, host.xpar[0] * host.xpar[0]);

  inputs in = direct_inputs(91.187, 0.5, 27.94, 0.001);
  initialize(in);
  EXPECT_EQ(QXPAR1.EPSCM, 0.001);
  EXPECT_NEAR(QXPAR1.DEL, 0.00001, 1e-21);
  EXPECT_NEAR(quorx4_state().emin, 0.0005 * 91.187, 1e-17);
  EXPECT_EQ(QXPAR2.AMEL, 0.0005111);
  EXPECT_EQ(QXPARZ.AMAZ, 91.187);
  EXPECT_EQ(QXPARZ.GAMMZ, 2.49);
  EXPECT_EQ(QXPARZ.SINW2, 0.2319);
  // mpmath (scripts/reference/quorx4_init_test.py): -1/(4 sqrt(0.2319 * 0.7681))
  // and (1 - 4 * 0.2319) times it.
  EXPECT_NEAR(QXPARZ.GA, -0.59235321754172035041, 1e-15);
  EXPECT_NEAR(QXPARZ.GV, -0.042886372950020565155, 1e-16);
  EXPECT_EQ(quorx4_state().wtmax, 3.0);
  EXPECT_EQ(quorx4_state().idgen, 3);
  EXPECT_EQ(quorx4_state().ida, 50);
  EXPECT_EQ(quorx4_state().idc, 90);
}

TEST(Quorx4Init, CrudeCrossSection) {
  struct sigma_case {
    int32_t key_opt;
    double trmin, trmax;
    double sig0, sig0nb;  // mpmath with 4 pi alpha**2 = 0.0006691758570173132
  };
  const sigma_case cases[] = {
      // Unweighted and weighted: 4 pi alpha**2 (1/TRMIN - 1/TRMAX).
      {3001, 0.5, 27.94, 0.001314401253869368176, 511.8081322379239272},
      {3011, 0.5, 27.94, 0.001314401253869368176, 511.8081322379239272},
      // Extended sampling: 4 pi alpha**2 (2/TRMIN - 1/TRMAX).
      {3021, 0.5, 27.94, 0.0026527529679039945173, 1032.9422144072969051},
      // Extended sampling asked for a range of only 5%: the ordinary form.
      {3021, 2.0, 2.1, 0.000015932758500412231826, 6.2039771686830168897},
  };
  start_store_and_units(16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_opt);
    inputs in = direct_inputs(91.187, c.trmin, c.trmax, 0.001, c.key_opt);
    initialize(in);
    EXPECT_NEAR(quorx4_state().sig0, c.sig0, 1e-15 * c.sig0);
    EXPECT_NEAR(quorx4_state().sig0nb, c.sig0nb, 1e-15 * c.sig0nb);
  }
}

// Booked range and bin count of histogram id, from its header words.
struct booked {
  double bins, low, high;
};
booked booked_histogram(int32_t id) {
  const int32_t k = quorix::jadre2(id);
  EXPECT_NE(k, 0) << "id " << id;
  if (k == 0) return {0, 0, 0};
  const int32_t s = quorix::slot_start(k);
  return {quorix::store_word(s + 8), quorix::store_word(s + 9), quorix::store_word(s + 10)};
}

TEST(Quorx4Init, MonitorsAndWeightHistogram) {
  start_store_and_units(16);
  inputs in = host_inputs();
  initialize(in);
  const booked cross_section = booked_histogram(-3);
  EXPECT_EQ(cross_section.bins, 1);
  EXPECT_EQ(cross_section.low, 0);
  EXPECT_EQ(cross_section.high, quorx4_state().sig0nb * 3.0);
  for (int32_t id : {51, 52, 53, 54, 68, 69, 70, 91, 92, 93, 94, 95, 96}) {
    SCOPED_TRACE(id);
    const booked monitor = booked_histogram(-id);
    EXPECT_EQ(monitor.bins, 1);
    EXPECT_EQ(monitor.low, 0);
    EXPECT_EQ(monitor.high, 1);
  }
  for (int32_t id : {50, 55, 67, 71, 90, 97}) EXPECT_FALSE(quorix::gexist(-id)) << id;

  const booked weights = booked_histogram(9001);
  EXPECT_EQ(weights.bins, 40);
  EXPECT_EQ(weights.low, -1.0);
  EXPECT_EQ(weights.high, 7.0);
  const std::string title(quorix::slot_title(quorix::jadre2(9001)), 80);
  EXPECT_EQ(title, " quorx4, weight distribution" + std::string(52, ' '));
  // 15 histograms: 14 monitors of one bin and the weight histogram.
  EXPECT_EQ(GIND.LENGTH, 14 * 27 + 105);
}

TEST(Quorx4Init, SecondInitializationWarnsAndRestartsCounters) {
  start_store_and_units(16);
  inputs in = host_inputs();
  initialize(in);
  double wt = 0.5, wtmax = 1.0, rn = 0.0005;
  quorix::gmonit(0, 51, wt, wtmax, rn);
  auto& counters = const_cast<quorix::quorx4_quantities&>(quorx4_state());
  counters.nevgen = 7;
  counters.ievent = 11;

  const std::string out = capture_stdout([&] { initialize(in); });
  std::string warnings;
  for (int id : {3, 51, 52, 53, 54, 68, 69, 70, 91, 92, 93, 94, 95, 96})
    warnings += "  WARNING gmonit: exists, id= " + std::to_string(id) + "\n";
  warnings += "  WARNING gbook1: already exists id= 9001\n";
  EXPECT_EQ(out, warnings);
  // The first initialization books silently.
  EXPECT_EQ(read_file("fort.16"), std::string(host_report) + host_report + warnings);
  EXPECT_EQ(quorx4_state().nevgen, 0);
  EXPECT_EQ(quorx4_state().ievent, 0);
  // The monitor keeps its sums.
  double averwt = 0, errela = 0, wwmax = 0;
  quorix::gmonit(1, 51, averwt, errela, wwmax);
  EXPECT_EQ(CMONIT.NEVTOT, 1);
  EXPECT_EQ(averwt, 0.5);
}

// Inputs with which the formulas divide by zero, take logarithms of
// non-positive numbers or find no event stop before anything is printed,
// with one line naming the input.
TEST(Quorx4Init, UnusableInputsStopWithOneLine) {
  struct bad_case {
    double energy, trmin, trmax, epscm;
    const char* line;
  };
  // The run control's vectors for a zero energy carry zero transfers.
  const bad_case cases[] = {
      {91.187, 30.0, 0.5, 0.001, " +++++QUORX4: transfer TRMAX must be above TRMIN, TRMAX=  .5"},
      {91.187, 0.5, 0.5, 0.001, " +++++QUORX4: transfer TRMAX must be above TRMIN, TRMAX=  .5"},
      {91.187, 0.0, 27.94, 0.001,
       " +++++QUORX4: transfer TRMIN must be above 0 GeV**2, TRMIN=  0."},
      {0.0, 0.0, 0.0, 0.001, " +++++QUORX4: CMS energy must be above 0 GeV, CMSENE=  0."},
      {-91.187, 0.5, 27.94, 0.001, " +++++QUORX4: CMS energy must be above 0 GeV, CMSENE= -91.187"},
      {91.187, 0.5, 27.94, 0.0, " +++++QUORX4: infrared cut EPSCM must lie in (0, 1), EPSCM=  0."},
      {91.187, 0.5, 27.94, 1.0, " +++++QUORX4: infrared cut EPSCM must lie in (0, 1), EPSCM=  1."},
      {91.187, 0.5, 27.94, -0.5, " +++++QUORX4: infrared cut EPSCM must lie in (0, 1), EPSCM= -.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto child = run_in_child([&] {
      start_store_and_units(6);
      inputs in = direct_inputs(c.energy, c.trmin, c.trmax, c.epscm);
      initialize(in);
    });
    EXPECT_FALSE(child.returned);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_EQ(child.output, std::string(c.line) + "\n");
  }
}

// The validity domain of the generator's inputs: refusals where the results
// are wrong, warnings where they may be off by more than 0.1 %, nothing at
// the host's settings; the library warns once per process.
TEST(Quorx4Init, ValidityDomain) {
  constexpr double m2 = 0.0005111 * 0.0005111;
  struct domain_case {
    double energy, trmin, trmax, epscm;
    int32_t key_opt;
    const char* refusal;
    const char* warning;
  };
  const domain_case cases[] = {
      {91.187, 0.5867, 27.94, 0.001, 3001, "", ""},
      {10, 999 * m2, 0.5, 0.001, 3001, "smallest transfer 999 electron masses squared, below 1000",
       ""},
      {10, 1001 * m2, 0.5, 0.001, 3001, "",
       "smallest transfer 1e+03 electron masses squared, below 30000: rare huge weights"},
      {2e6, 1e3, 1e5, 0.001, 3001, "CMS energy 2e+06 GeV, above the 1e+06 GeV checked",
       "largest transfer 1e+05 GeV**2, above 1000: weights above the maximum, no t-channel Z"},
      {91.187, 0.5867, 1001, 0.001, 3001, "",
       "largest transfer 1001 GeV**2, above 1000: weights above the maximum, no t-channel Z"},
      {10, 0.25, 2, 0.001, 3001, "", "smallest angle 0.1 rad, above 0.07: large-angle physics"},
      {91.187, 0.5867, 27.94, 0.01, 3001, "",
       "infrared cut 0.01 with photon removal, above 0.005: the total shifts by about 0.14 %"},
      // Without photon removal the cut does not shift the total.
      {91.187, 0.5867, 27.94, 0.01, 3101, "", ""},
  };
  for (const domain_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.energy) + " " + std::to_string(c.trmin));
    inputs in = direct_inputs(c.energy, c.trmin, c.trmax, c.epscm);
    in.npar[0] = c.key_opt;
    const quorix::quorx4_validity v = quorix::quorx4_validity_of(in.xpar, in.npar);
    EXPECT_EQ(v.refusal, c.refusal);
    EXPECT_EQ(v.warning, c.warning);
  }
  start_store_and_units(16);
  inputs in = direct_inputs(91.187, 0.5867, 27.94, 0.01);
  const std::string out = capture_stdout([&] {
    initialize(in);
    initialize(in);
  });
  const std::string warning =
      " +++++QUORX4: WARNING, results not reliable: infrared cut 0.01 with photon removal, above "
      "0.005: the total shifts by about 0.14 %\n";
  EXPECT_EQ(out.find(warning), 0u) << out;
  EXPECT_EQ(out.find(warning, 1), std::string::npos) << out;
}

}  // namespace
