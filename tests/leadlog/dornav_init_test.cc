// Initialization of the leading-log generator: banner and input table
// against text composed from the layouts, the derived parameters of the
// replaced maximum angle, test mode and photon-fraction cut, the wrong
// weight switch, and the inputs refused before anything is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/leadlog/dornav_run.h"
#include "tests/support/child.h"

namespace {

using namespace quorix::testing;

// Blank lines are kept as empty strings, while the newline that ends the text adds no further
// line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// One blank and 75 asterisks make 76 characters, the width of a framed line as well.
const std::string rule = " " + std::string(75, '*');
std::string framed(const std::string& text) {
  // The text ends at column 50 whatever its length: 2 + 48 + 25 + 1 = 76 characters. It must not
  // exceed 48, since the unsigned subtraction would wrap round.
  return " *" + std::string(48 - text.size(), ' ') + text + std::string(25, ' ') + "*";
}

// Everything initialization writes on NOUT, with the table rows given.
std::vector<std::string> expected_report(const std::vector<std::string>& rows) {
  // The order is that of the output: two empty lines, the banner between two rules, then the table
  // between two more, with the given rows after the two starting lines.
  std::vector<std::string> lines = {"", "", rule};
  for (const char* text : {"*********************************", "*     *****************         *",
                           "*     ***   DORNAV  ***         *", "*     *****************         *",
                           "* This program is now part of   *", "*   QUORIX version 4.04         *",
                           "*********************************"})
    lines.push_back(framed(text));
  // The first rule closes the banner and the second opens the table, three empty lines apart.
  for (const std::string& line : {rule, std::string(), std::string(), std::string(), rule})
    lines.push_back(line);
  lines.push_back(framed("   ===== DORNAV/QXALOG  ======   "));
  lines.push_back(framed("   initialization starts....     "));
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back(framed("  end of initialization          "));
  lines.push_back(rule);
  lines.push_back("");
  return lines;
}

// The rows composed by scripts/reference/dornav_init_test.py at 40 digits
// from the test's inputs (32-bit command-file energy and angles).
const std::vector<std::string> host_rows = {
    " *             2011                  options   switch        KEYOPT     N1 *",
    " *                1                  VARRAN    switch        KEYRND        *",
    " *                1                  weight    switch        KEYWGT        *",
    " *                3                  radiation switch        KEYRAD     N2 *",
    " *                0                  KEYFIN                  KEYFIN        *",
    " *                0                  KEYTES                  KEYTES        *",
    " *                3                  KEYBLO                  KEYBLO        *",
    " *                1                  KEYRND                  KEYRND        *",
    " *      91.18699646                  CMSENE [GeV]            CMSENE     X1 *",
    " *       1.37509872                  TMIN  [degr.]           TMIN       X2 *",
    " *       3.32315512                  TMAX  [degr.]           TMAX       X3 *",
    " *        .00100000                  xk0 cut (no exp.)       XK0        X4 *",
    " *       1.00000000                  minimum sprim/s         XKMAX      X5 *",
    " *       5.83892056                  RAXI                    RAXI          *",
    " *        .00014399                  XIA=(1-cosTMINL)/2      XIA           *",
    " *        .00084076                  XIB=(1-cosTMAXL)/2      XIB           *",
    " *        .03562823                  ETA                                   *",
    " *        .00000560                  ZMIN                                  *",
    " *     180.35489403                  Born crude              BORNC         *",
    " *     180.29960985                  Born exact              BORNX         *",
    " *      91.18700000                  Z-mass GeV              AMAZ          *",
    " *       2.49000000                  Z-width GeV             GAMMZ         *",
    " *        .23190000                  weak mixing angle       SINW2         *",
};
// Compared with the host's table, KEYOPT 2021 gives KEYWGT 2 by its tens digit, and KEYRAD 113
// gives KEYFIN 1, KEYTES 1 and KEYBLO 3 digit by digit. RAXI is XIB/XIA, here 1/.00014399 or about
// 6945. ETA is .5 although XIA has not changed, and ZMIN is 1 - .3 = .7.
const std::vector<std::string> replaced_angle_rows = {
    " *             2021                  options   switch        KEYOPT     N1 *",
    " *                1                  VARRAN    switch        KEYRND        *",
    " *                2                  weight    switch        KEYWGT        *",
    " *              113                  radiation switch        KEYRAD     N2 *",
    " *                1                  KEYFIN                  KEYFIN        *",
    " *                1                  KEYTES                  KEYTES        *",
    " *                3                  KEYBLO                  KEYBLO        *",
    " *                1                  KEYRND                  KEYRND        *",
    " *      91.18699646                  CMSENE [GeV]            CMSENE     X1 *",
    " *       1.37509872                  TMIN  [degr.]           TMIN       X2 *",
    " *     179.99999990                  TMAX  [degr.]           TMAX       X3 *",
    " *        .00100000                  xk0 cut (no exp.)       XK0        X4 *",
    " *        .30000000                  minimum sprim/s         XKMAX      X5 *",
    " *    6944.77766665                  RAXI                    RAXI          *",
    " *        .00014399                  XIA=(1-cosTMINL)/2      XIA           *",
    " *       1.00000000                  XIB=(1-cosTMAXL)/2      XIB           *",
    " *        .50000000                  ETA                                   *",
    " *        .70000000                  ZMIN                                  *",
    " *     435.22189204                  Born crude              BORNC         *",
    " *     217.33374704                  Born exact              BORNX         *",
    " *      91.18700000                  Z-mass GeV              AMAZ          *",
    " *       2.49000000                  Z-width GeV             GAMMZ         *",
    " *        .23190000                  weak mixing angle       SINW2         *",
};

TEST(DornavInit, BannerAndInputTableByteForByte) {
  dornav_inputs in = dornav_host_inputs();
  // The text on standard output is dropped; the report under test is the one on unit 16.
  capture_stdout([&] { start_dornav(in); });
  EXPECT_EQ(lines_of(read_file("fort.16")), expected_report(host_rows));
  // The last digit of KEYOPT 2011 selects the random generator and has to reach its common block.
  EXPECT_EQ(RANPAR.KeyRnd, 1);
  EXPECT_EQ(quorix::dornav_state().nevgen, 0);
  // The electroweak constants, and the couplings from the mixing angle.
  EXPECT_EQ(QXPARZ.AMAZ, 91.187);
  // 0.7681 is 1 - 0.2319, which makes GA about -0.5923. GV is 0.0724 times that, about -0.0429.
  EXPECT_NEAR(QXPARZ.GA, -1 / (4 * std::sqrt(0.2319 * 0.7681)), 1e-15);
  EXPECT_NEAR(QXPARZ.GV, (1 - 4 * 0.2319) * QXPARZ.GA, 1e-15);
}

TEST(DornavInit, ReplacedMaximumAngleTestModeAndPhotonCut) {
  dornav_inputs in = dornav_host_inputs(2021, 113);
  // Indices count from 0, so xpar[2] is the input labelled X3, the maximum angle, and xpar[4] is
  // X5, the upper photon cut.
  in.xpar[2] = 180;
  in.xpar[4] = 0.3;
  capture_stdout([&] { start_dornav(in); });
  EXPECT_EQ(lines_of(read_file("fort.16")), expected_report(replaced_angle_rows));
  const auto& q = quorix::dornav_state();
  // An angle of 180 degrees is replaced by a value just below it, compared exactly because it is a
  // constant.
  EXPECT_EQ(q.tmaxl, 179.9999999);
  // (1 + cos 1.7e-9)/2 is 1 - 8e-19, which rounds to 1 in double precision.
  EXPECT_LE(PARFUN.XIB, 1.0);
  EXPECT_GT(PARFUN.XIB, 1 - 1e-15);
  EXPECT_EQ(PARFUN.ETA, 0.5);
  EXPECT_EQ(PARFUN.KEYTES, 1);
  EXPECT_DOUBLE_EQ(PARFUN.ZMIN, 0.7);
}

TEST(DornavInit, WrongWeightSwitchIsReportedAndTheRunGoesOn) {
  // The expected switch is the tens digit of key_opt: 2031 gives 3 and 2001 gives 0, neither of
  // which is accepted. The third case has the accepted value 2 and fails through its angles
  // instead: a maximum of 1.4 against a minimum of 1.375 degrees gives XIB/XIA of about
  // (1.4/1.375)**2 = 1.04, within the 10%.
  struct weight_case {
    int32_t key_opt;
    double tmaxl;  // 0: the host's
    int32_t keywgt;
  };
  // KEYWGT 2 needs XIB/XIA more than 10% away from 1.
  const weight_case cases[] = {{2031, 0, 3}, {2001, 0, 0}, {2021, 1.4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_opt);
    dornav_inputs in = dornav_host_inputs(c.key_opt);
    if (c.tmaxl > 0) in.xpar[2] = c.tmaxl;
    const std::string message = " +++++DORNAV: wrong KeyWgt=  " + std::to_string(c.keywgt) + "\n";
    const std::string init = capture_stdout([&] { start_dornav(in); });
    // Initialization may print other text around the message, so it is only searched for. The
    // events below must print the message and nothing else.
    EXPECT_NE(init.find(message), std::string::npos) << init;
    // Every event says it again; without a xi drawn the events weigh 0.
    const std::string events = capture_stdout([&] { generate(in, 3); });
    EXPECT_EQ(events, message + message + message);
    // The weights are those of the last of the three events. The event counter still advances, so
    // rejected events count as generated.
    EXPECT_EQ(WGTALL.WTCRUB, 0.0);
    EXPECT_EQ(WGTALL.WTMAIN, 0.0);
    EXPECT_EQ(quorix::dornav_state().nevgen, 3);
  }
}

// The first run's 100 events must leave no trace in the second: the counter is back at 0 after the
// second start, and the final call reports 10 events, not 110.
TEST(DornavInit, RepeatedInitializationStartsANewRun) {
  dornav_inputs in = dornav_host_inputs();
  capture_stdout([&] {
    start_dornav(in);
    generate(in, 100);
    start_dornav(in);
  });
  EXPECT_EQ(quorix::dornav_state().nevgen, 0);
  capture_stdout([&] { generate(in, 10); });
  // Mode 1 comes after the events and writes its results into npar, where both entries checked
  // here hold the number of events of the current run.
  quorix::qxalog(1, in.xpar, in.npar);
  EXPECT_EQ(in.npar[9], 10);
  EXPECT_EQ(in.npar[19], 10);
}

// Settings with which a formula would divide by zero or the sampler find
// nothing to sample stop before anything is printed, naming the input.
TEST(DornavInit, UnusableInputsStopWithOneLine) {
  // One input of the host's set is replaced per case, so the message can only be due to that
  // input. The value is a double for either array and is cast for KEYRAD.
  struct bad_input {
    int index;  // into xpar, or -1 for KEYRAD
    double value;
    const char* message;
  };
  // NAN needs a case of its own because a comparison such as CMSENE <= 0 is false for it. The
  // TMAXL of 1.0 lies below the host's minimum of about 1.375. In KEYRAD 203 the hundreds digit
  // gives KEYFIN 2. The last energy, 0.0005 GeV, is above 0 and passes the first rule, so it is
  // the one on ETA that stops it.
  const bad_input cases[] = {
      {0, 0, "CMSENE must be above 0 GeV, CMSENE="},
      {0, NAN, "CMSENE="},
      {1, 0, "TMINL must lie in (0, 180) degrees, TMINL="},
      {1, 200, "TMINL="},
      {2, 1.0, "TMAXL must be above TMINL, TMAXL="},
      {3, 0, "XK0 must be above 0, XK0="},
      {4, 0, "XKMAX must be above 0, XKMAX="},
      {-1, 203, "KEYFIN must be 0 or 1, KEYRAD="},
      {0, 0.0005, "ETA would not be above 0, (CMSENE/m)**2 XIA="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    dornav_inputs in = dornav_host_inputs();
    if (c.index >= 0)
      in.xpar[c.index] = c.value;
    else
      in.npar[1] = static_cast<int32_t>(c.value);
    // Without the removal, a report from an earlier case or test could be read back as if this one
    // had written it.
    std::remove("fort.16");
    // A refused input ends the process, so the call runs in a child. The expected end is a normal
    // exit with status 0, without start_dornav ever returning.
    const auto result = run_in_child([&] { start_dornav(in); });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_FALSE(result.returned);
    // rfind with position 0 tests for a prefix. Together with the single newline counted below it
    // shows that the message is the whole output and that no banner precedes it.
    EXPECT_EQ(result.output.rfind(" +++++DORNAV: ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    // Nothing but the same line on NOUT.
    EXPECT_EQ(read_file("fort.16"), result.output);
  }
}

}  // namespace
