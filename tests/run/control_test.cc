// Run control as the host drives it: without quorix.cmd, and with the host's
// settings (messages, banner and input report in fort.16, transfer range,
// the dumps of the first EVENTSTOPRINT events, HEPEVT, the closing line).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "quorix.h"
#include "run/run.h"
#include "tests/run/banner.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;

void write_file(const char* name, const std::string& content) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

// F18.13 as the run-time writes it: no zero before the point, no sign on a
// value that rounds to zero, asterisks when it does not fit.
std::string f18_13(double v) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.13f", v);
  std::string s = digits;
  if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  if (s.size() > 18) return std::string(18, '*');
  return std::string(18 - s.size(), ' ') + s;
}

std::string vector_line(const char* label, const double* p) {
  std::string line = std::string(" ") + label + " ";
  for (int k = 0; k < 4; ++k) line += f18_13(p[k]);
  return line + "\n";
}

// The dump of the event now in MOMSET, composed from its layout.
std::string expected_dump() {
  std::string text = " =====================DUMPS====================\n";
  text += vector_line(" P1", MOMSET.P1) + vector_line(" Q1", MOMSET.Q1) +
          vector_line(" P2", MOMSET.P2) + vector_line(" Q2", MOMSET.Q2);
  double sum[4];
  for (int k = 0; k < 4; ++k) sum[k] = MOMSET.P2[k] + MOMSET.Q2[k];
  for (int i = 1; i <= MOMSET.NPHO; ++i) {
    const double p[4] = {quorix::pho(MOMSET.PHO, i, 1), quorix::pho(MOMSET.PHO, i, 2),
                         quorix::pho(MOMSET.PHO, i, 3), quorix::pho(MOMSET.PHO, i, 4)};
    text += vector_line("PHO", p);
    for (int k = 0; k < 4; ++k) sum[k] += p[k];
  }
  return text + vector_line("SUM", sum);
}

// HEPEVT holds the final state of MOMSET: electron, positron, photons.
void expect_hepevt_from_momset() {
  ASSERT_EQ(HEPEVT.NHEP, MOMSET.NPHO + 2);
  const int32_t ids[2] = {11, -11};
  const double* leptons[2] = {MOMSET.P2, MOMSET.Q2};
  for (int e = 0; e < HEPEVT.NHEP; ++e) {
    SCOPED_TRACE("entry " + std::to_string(e + 1));
    EXPECT_EQ(HEPEVT.ISTHEP[e], 1);
    EXPECT_EQ(HEPEVT.IDHEP[e], e < 2 ? ids[e] : 22);
    for (int k = 0; k < 4; ++k) {
      const double p = e < 2 ? leptons[e][k] : quorix::pho(MOMSET.PHO, e - 1, k + 1);
      EXPECT_EQ(HEPEVT.PHEP[e][k], p);
      EXPECT_EQ(HEPEVT.VHEP[e][k], 0.0);
    }
    EXPECT_EQ(HEPEVT.PHEP[e][4], 0.0);
    EXPECT_EQ(HEPEVT.JMOHEP[e][0] | HEPEVT.JMOHEP[e][1] | HEPEVT.JDAHEP[e][0] | HEPEVT.JDAHEP[e][1],
              0);
  }
}

TEST(RunControl, WithoutCommandFile) {
  std::remove("quorix.cmd");
  EXPECT_EQ(capture_stdout([] { initialize(); }),
            " +++ quorix_read_cmd: could not open quorix.cmd ! ++\n"
            " +++ QUORIXGEN: Problems reading input! +++\n");
  EXPECT_EQ(read_file("fort.16"), "");
  EXPECT_EQ(capture_stdout([] {
              nextevent();
              nextevent();
            }),
            "");
  EXPECT_EQ(HEPEVT.NEVHEP, 2);
  EXPECT_EQ(HEPEVT.NHEP, 2);
  EXPECT_EQ(HEPEVT.IDHEP[0], 11);
  EXPECT_EQ(HEPEVT.IDHEP[1], -11);
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(HEPEVT.PHEP[e][k], 0.0);
  EXPECT_EQ(capture_stdout([] { finalize(); }), " QUORIX FINALIZE\n");
}

// A command file without ENERGY or the angles, an empty one, a CRLF one (it
// now reads) and impossible values: initialization stops with one line
// naming the setting, before the generator is started.
TEST(RunControl, UnusableSettingsStopAtInitialization) {
  struct settings_case {
    const char* file;
    const char* line;  // the last line on standard output; empty: no stop
  };
  const settings_case cases[] = {
      {"", " +++ QUORIXGEN: ENERGY must be above 0 GeV, ENERGY=  0.\n"},
      {"THETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n",
       " +++ QUORIXGEN: ENERGY must be above 0 GeV, ENERGY=  0.\n"},
      {"ENERGY=-91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n",
       " +++ QUORIXGEN: ENERGY must be above 0 GeV, ENERGY= -91.1869965\n"},
      {"ENERGY=91.187\nTHETAMAX=0.058\nIRCUT=0.001\n",
       " +++ QUORIXGEN: THETAMIN must be above 0 rad, THETAMIN=  0.\n"},
      {"ENERGY=91.187\nTHETAMIN=0.024\nIRCUT=0.001\n",
       " +++ QUORIXGEN: THETAMAX must be above THETAMIN, THETAMAX=  0.\n"},
      {"ENERGY=91.187\nTHETAMIN=0.06\nTHETAMAX=0.058\nIRCUT=0.001\n",
       " +++ QUORIXGEN: THETAMAX must be above THETAMIN, THETAMAX=  .0579999983\n"},
      {"ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=1\n",
       " +++ QUORIXGEN: IRCUT must lie in (0, 1), IRCUT=  1.\n"},
      {"ENERGY=91.187\r\nTHETAMIN=0.024\r\nTHETAMAX=0.058\r\nIRCUT=0.001\r\n", ""},
  };
  for (const settings_case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("quorix.cmd", c.file);
    const auto child = quorix::testing::run_in_child([] { initialize(); });
    EXPECT_TRUE(child.exited);
    const std::string line = c.line;
    EXPECT_EQ(child.returned, line.empty());
    if (!line.empty()) {
      EXPECT_EQ(child.exit_status, 0);
      ASSERT_GE(child.output.size(), line.size());
      EXPECT_EQ(child.output.substr(child.output.size() - line.size()), line);
    }
  }
}

TEST(RunControl, HostSettings) {
  write_file("quorix.cmd",
             "! host settings\n"
             "ENERGY = 91.187\n"
             "THETAMIN = 0.024\n"
             "THETAMAX = 0.058\n"
             "IRCUT = 0.001\n"
             "EVENTSTOPRINT = 3\n");
  EXPECT_EQ(capture_stdout([] { initialize(); }),
            " +++ quorix.cmd: Do not recognize variable!HOSTSETTINGS\n"
            " Set ENERGY        to   91.1869965\n"
            " Set THETAMIN      to   .0240000002\n"
            " Set THETAMAX      to   .0579999983\n"
            " Set IRCUT         to   .00100000005\n"
            " Set EVENTSTOPRINT to  3\n");

  // The banner, then the generator's input report.
  const std::string report = read_file("fort.16");
  const std::string& banner = quorix::testing::expected_banner;
  EXPECT_EQ(report.substr(0, banner.size()), banner);
  EXPECT_EQ(report.find("\n\n " + std::string(75, '=') + "\n", banner.size()), banner.size());
  EXPECT_NE(report.find("QUORX4: INPUT PARAMETRES", banner.size()), std::string::npos);

  // Transfers of 0.7 THETAMIN and 2 THETAMAX with the 32-bit command-file
  // values (mpmath, 40 digits: (1 - cos(a)) E^2 / 2; scripts/reference/control_test.py).
  EXPECT_NEAR(TRANSR.TRMIN, 0.5866974317795436306508964, 1e-12 * 0.5867);
  EXPECT_NEAR(TRANSR.TRMAX, 27.94053648648374575549978, 1e-13 * 27.94);
  EXPECT_EQ(QXPAR2.CMSENE, 91.18699645996094);
  EXPECT_EQ(QXPAR1.EPSCM, 0.0010000000474974513);
  EXPECT_EQ(QXPAR3.KeyOpt, 3001);
  EXPECT_EQ(QXPAR3.KeyRad, 1022);

  // The first three events are dumped, every event goes into HEPEVT.  The
  // first draw of random numbers may print the generator's own line first.
  for (int event = 1; event <= 4; ++event) {
    SCOPED_TRACE("event " + std::to_string(event));
    const std::string out = capture_stdout([] { nextevent(); });
    const std::string dump = event <= 3 ? expected_dump() : "";
    const size_t start = out.find(" =====================DUMPS");
    EXPECT_EQ(start == std::string::npos ? "" : out.substr(start), dump);
    if (event > 1) {
      EXPECT_EQ(out, dump);
    }
    EXPECT_EQ(HEPEVT.NEVHEP, event);
    expect_hepevt_from_momset();
  }
  EXPECT_EQ(quorix::nextevent_calls(), 4);
  EXPECT_EQ(capture_stdout([] { finalize(); }), " QUORIX FINALIZE\n");
}

TEST(RunControl, DumpsCountFromLoadNotFromInitialization) {
  write_file("quorix.cmd",
             "ENERGY=91.187;\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\nEVENTSTOPRINT=2\n");
  capture_stdout([] { initialize(); });
  const std::string title = " =====================DUMPS====================\n";
  auto dumped = [&] {
    return capture_stdout([] { nextevent(); }).find(title) != std::string::npos;
  };
  EXPECT_TRUE(dumped());
  capture_stdout([] { initialize(); });
  EXPECT_TRUE(dumped());
  EXPECT_FALSE(dumped());
}

}  // namespace
