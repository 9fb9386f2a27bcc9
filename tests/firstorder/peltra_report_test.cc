// Printed output of the first-order generator: the banner and input table,
// both initialization blocks, windows A and B and the statistics of babinf,
// compared line for line with text rebuilt here from the returned numbers
// through the layouts (F editing without a zero before the point; the
// facility writes D editing with the letter E).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/firstorder/peltra_run.h"
#include "tests/support/child.h"
#include "tests/support/layouts.h"

namespace {

using namespace quorix::testing;

constexpr double twopi = 6.283185307179586;

// The frame is 76 characters wide: a blank and 75 stars here, and the rows below must add up to
// the same width. A framed text takes 2 + 48 + 25 + 1, a value row 2 for the edge, 33 for the
// value part and 41 for tail().
const std::string rule = " " + std::string(75, '*');
std::string framed(const std::string& text) {
  return " *" + right(text, 48) + std::string(25, ' ') + "*";
}
std::string tail(const std::string& description, const std::string& label,
                 const std::string& index) {
  return right(description, 20) + right(label, 12) + right(index, 7) + " *";
}
std::string integer_row(int value, const char* description, const char* label,
                        const char* index = "") {
  return " *" + right(std::to_string(value), 17) + std::string(16, ' ') +
         tail(description, label, index);
}
std::string fixed_row(double value, const char* description, const char* label,
                      const char* index = "") {
  return " *" + fixed(value, 17, 8) + std::string(16, ' ') + tail(description, label, index);
}
// Value and error share the 33 columns of the value part: 17 for the value, 4 for the sign, 11 for
// the error and 1 blank. The error printed is absolute, so callers multiply a relative error by
// its value first.
std::string pm_row(double value, double error, const char* description, const char* label,
                   const char* index) {
  return " *" + fixed(value, 17, 8) + "  +-" + fixed(error, 11, 8) + " " +
         tail(description, label, index);
}

// Blank lines are kept as empty strings, which the comparison needs because the boxes are spaced
// by them. The newline that ends the text adds no extra entry.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Four values a line in Dw.d fields after a leading text of each line.
void four_per_line(std::vector<std::string>& out, const std::string& lead,
                   const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); i += 4) {
    std::string line = lead;
    // The second bound lets the last line run short: 22 values give five lines of four and one of
    // two, while 20 values give five full lines and no empty one.
    for (size_t j = i; j < values.size() && j < i + 4; ++j) line += exponent(values[j], 15, 6);
    out.push_back(line);
  }
}

void compare(const std::vector<std::string>& expected, const std::string& printed) {
  const std::vector<std::string> lines = lines_of(printed);
  // A differing line count ends compare() here, before the loop could index expected past its end.
  // The calling test still goes on to its remaining checks.
  ASSERT_EQ(lines.size(), expected.size()) << printed;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

struct report_case {
  const char* name;
  // The larger of the two is the photon cut the run works with, in units of the beam energy.
  double xk0, xkmin;
  // Both are read as decimal digits: keyopt 1011 has KEYRND 1 in the units and KEYWGT 1 in the
  // tens, and keyrad 13 has KEYSIN 3 and KEYMIR 1.
  int32_t keyopt, keyrad;
};

// GoogleTest finds this overload through the argument's type and shows the case name instead of
// the bytes of the struct.
void PrintTo(const report_case& c, std::ostream* out) { *out << c.name; }

class PeltraReport : public ::testing::TestWithParam<report_case> {};

TEST_P(PeltraReport, InputTableAndInitializationBlocks) {
  const report_case& c = GetParam();
  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, c.xk0, 1, c.xkmin, c.keyopt, c.keyrad);
  start_peltra(in);
  // The whole file is compared, so the expected lines have to start with the banner and follow the
  // printing order exactly.
  const std::string printed = read_file("fort.16");

  std::vector<std::string> expected;
  auto open = [&](std::initializer_list<const char*> texts) {
    // Two blank lines precede a box and close() adds one after it, so consecutive boxes stand
    // three blank lines apart.
    expected.insert(expected.end(), {"", "", rule});
    for (const char* text : texts) expected.push_back(framed(text));
  };
  auto close = [&] { expected.insert(expected.end(), {rule, ""}); };
  open({"     **********************      ", "     **    P E L T R A   **      ",
        "     **********************      ", " O(alpha) Monte Carlo Program    ",
        " for the small-angle Bhabha scat."});
  close();
  open({"*********************************", "* This program is part of       *",
        "*   QUORIX version 2.01         *", "*********************************"});
  close();
  open({"         PELTRA input            "});
  expected.push_back(integer_row(c.keyopt, " option    switch  ", "KEYOPT", "N1"));
  expected.push_back(integer_row(c.keyopt % 10, " VARRAN    switch  ", "KEYRND"));
  // The remainder drops the higher digits and the division drops the units: 1011 % 100 / 10 is 11
  // / 10 = 1, and 1001 gives 0.
  expected.push_back(integer_row(c.keyopt % 100 / 10, " weighting switch  ", "KEYWGT"));
  expected.push_back(integer_row(c.keyrad, " radiation switch  ", "KEYRAD", "N2"));
  expected.push_back(integer_row(c.keyrad % 10, " interf. s-chan.   ", "KEYSIN"));
  expected.push_back(integer_row(c.keyrad % 100 / 10, " QM emiss.only/test", "KEYMIR"));
  expected.push_back(fixed_row(91.187, " CMSENE            ", "CMSENE", "X1"));
  expected.push_back(fixed_row(1.375, " THMIN             ", "THMIN ", "X2"));
  expected.push_back(fixed_row(3.323, " THMAX             ", "THMAX ", "X3"));
  // The table shows the inputs as given. When XKMIN raises the cut, XK0 still prints as .00100000
  // here and the raised value appears in the initialization block.
  expected.push_back(fixed_row(c.xk0, " XK0               ", "XK0   ", "X4"));
  expected.push_back(fixed_row(1, " XKMAX             ", "XKMAX ", "X5"));
  expected.push_back(fixed_row(c.xkmin, " XKMIN             ", "XKMIN ", "X6"));
  close();

  // The derived quantities from the inputs and the returned records.
  const double ebeam = 91.187 / 2;
  // The mass is 0.000511 GeV here, while the kinematics of the soft-event test use 0.0005111. The
  // two change xm2 by about four parts in ten thousand, which is visible in the printed digits. At
  // this energy xm2 is about 1.256e-10 and xl2 about 23.49.
  const double xm2 = (0.000511 / ebeam) * (0.000511 / ebeam);
  const double cthmax = PARM01.CTHMAX, cthmin = PARM01.CTHMIN;
  // The names follow the angles, not the cosines: CTHMAX belongs to the larger angle and is the
  // smaller cosine. Hence dmin, about 595, comes from CTHMAX and dmax, about 3473, from CTHMIN.
  // Once checked, the record's own values feed the expected text.
  EXPECT_DOUBLE_EQ(cthmax, std::cos(3.323 * M_PI / 180));
  EXPECT_DOUBLE_EQ(cthmin, std::cos(1.375 * M_PI / 180));
  const double dmin = 1 / (1 - cthmax), dmax = 1 / (1 - cthmin);
  const double xl2 = std::log(2 / xm2);
  const bool raised = c.xkmin >= c.xk0;
  // With XK0 = 1e-3 and XKMIN = 2e-3 the cut is 2e-3. Equal inputs also count as raised, which
  // does not change the cut but does change the flag printed below.
  const double cut = raised ? c.xkmin : c.xk0;
  const quorix_parm02& p = PARM02;
  EXPECT_DOUBLE_EQ(p.XSCRUD, p.XSSOFT + p.XSHARD);
  expected.push_back("0" + std::string(50, '='));
  expected.push_back(" INITIALIZATION FOR BHABHA SCATTERING");
  // The order of these twenty values is the printing order, and they fill exactly five lines of
  // four.
  four_per_line(expected, " ",
                {xm2,
                 1 + xm2 / 2,
                 xl2,
                 twopi,
                 cthmax,
                 cthmin,
                 dmin,
                 dmax,
                 std::log(1 - cthmax) + xl2,
                 cut,
                 raised ? 0.0 : 1.0,
                 1 / cut,
                 2,
                 p.XSBORN,
                 p.XSHARD,
                 p.XSSOFT,
                 p.XSCRUD,
                 p.XSSOFT / p.XSCRUD,
                 (dmax - dmin) / p.XSSOFT * twopi,
                 p.XSCRUD / p.XSBORN - 1});
  // The sixth group of the layout starts with its blank before the values run out.
  expected.push_back(" ");
  expected.push_back("                        BEAM ENERGY =" + fixed(ebeam, 15, 6) + " GEV");
  expected.push_back("           MINIMUM SCATTERING ANGLE =" + fixed(1.375, 15, 6) + " DEGREES");
  expected.push_back("           MAXIMUM SCATTERING ANGLE =" + fixed(3.323, 15, 6) + " DEGREES");
  // This is the cut after a possible raise by XKMIN, as a fraction of the beam energy, unlike the
  // XK0 row of the input table.
  expected.push_back(" MINIMUM HARD BREMSSTRAHLUNG ENERGY =" + fixed(cut, 15, 6));
  expected.push_back(" MAXIMUM HARD BREMSSTRAHLUNG ENERGY =" + fixed(1, 15, 6));
  expected.push_back("         LOWEST ORDER CROSS SECTION =" + exponent(p.XSBORN, 15, 6) + " NB");
  expected.push_back(" APPROX. CROSS SECTION IN SOFT PART =" + exponent(p.XSSOFT, 15, 6) + " NB");
  expected.push_back(" APPROX. CROSS SECTION IN HARD PART =" + exponent(p.XSHARD, 15, 6) + " NB");
  expected.push_back("        APPROX. CROSS SECTION TOTAL =" + exponent(p.XSCRUD, 15, 6) + " NB");
  expected.push_back("           APPROX. TOTAL CORRECTION =" +
                     fixed(p.XSCRUD / p.XSBORN - 1, 15, 6));
  compare(expected, printed);

  // Crude cross sections: 8 pi alpha**2/s (1/(1-c) at both ends) for the
  // soft part, the logarithmic photon spectrum for the hard part.
  const double sigbs = 8 * M_PI / (137.03604 * 137.03604) / (91.187 * 91.187) * 389385;
  // The soft part depends on the energy and angles but not on the cut, so it is the same for all
  // three settings: about 0.06267 nb times (3473 - 595), or 180.4 nb.
  EXPECT_NEAR(p.XSSOFT, sigbs * (dmax - dmin), 1e-12 * p.XSSOFT);
  // The leading factor equals 1/(137.03604 pi), the coupling of sigbs over pi. The cut enters
  // through ln(1/cut), with XKMAX = 1 in these settings: the hard part is about 185 nb at a cut of
  // 1e-3 and two thirds of that at 1e-2, as ln 100 / ln 1000 = 2/3.
  const double hard =
      0.002322818772228026 * sigbs * 4 * std::log(1 / cut) *
      ((std::log(1 - cthmin) + xl2 + 1) * dmax - (std::log(1 - cthmax) + xl2 + 1) * dmin);
  EXPECT_NEAR(p.XSHARD, hard, 1e-12 * p.XSHARD);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, PeltraReport,
    ::testing::Values(report_case{"weighted", 1e-3, 0, 1011, 0},
                      report_case{"unweighted_mirrorless", 1e-2, 0, 1001, 13},
                      // XKMIN at or above XK0 raises the cut and prints XSOFT = 0.
                      report_case{"cut_raised_to_xkmin", 1e-3, 2e-3, 1011, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows A and B and the statistics after a short run, from the returned
// vectors, the monitors and PARM02.
class PeltraWindows : public ::testing::TestWithParam<int32_t> {};

TEST_P(PeltraWindows, WindowsAndStatistics) {
  const int32_t keyopt = GetParam();
  peltra_inputs in = peltra_settings(91.187, 1.375, 3.323, 1e-3, 1, 0, keyopt, 3);
  start_peltra(in);
  // The run must contain both soft and hard tries, because the ratios rebuilt below divide by both
  // counts.
  capture_stdout([&] { generate(in, 3000); });
  // The initialization text is already in the file; its length marks where the output of the final
  // mode begins.
  const size_t before = read_file("fort.16").size();
  quorix::peltra(2, in.xpar, in.npar);
  const std::string printed = read_file("fort.16").substr(before);

  const quorix_parm02& p = PARM02;
  // Monitors 70, 71 and 72 hold the main weight for all, soft and hard tries. The pairs 41/51 and
  // 42/52 hold the soft and hard weights of the KSIN=1 and KSIN=2 alternatives.
  const monitor all = query(70), soft = query(71), hard = query(72);
  const monitor soft1 = query(41), hard1 = query(51), soft2 = query(42), hard2 = query(52);
  // A cross section is the crude one times the average weight. The monitor's error is relative, so
  // it is multiplied by the result to become absolute.
  const double xss = p.XSSOFT * soft.average, dxss = xss * soft.error;
  const double xsh = p.XSHARD * hard.average, dxsh = xsh * hard.error;
  // The straight estimate averages over all tries at once, so it also fluctuates with how many of
  // them fell into the soft or the hard part.
  const double xst = p.XSCRUD * all.average, dxst = xst * all.error;
  // The clever estimate takes the known crude size of each part and adds the two errors in
  // quadrature. This is the total returned in xpar[9].
  const double xst2 = xss + xsh, dxst2 = std::hypot(dxss, dxsh);
  const double a1 = p.XSSOFT * soft1.average, a1h = p.XSHARD * hard1.average;
  const double a2 = p.XSSOFT * soft2.average, a2h = p.XSHARD * hard2.average;
  const double xsa1 = a1 + a1h, dxsa1 = std::hypot(a1 * soft1.error, a1h * hard1.error);
  const double xsa2 = a2 + a2h, dxsa2 = std::hypot(a2 * soft2.error, a2h * hard2.error);
  EXPECT_EQ(in.npar[9], 3000);
  EXPECT_EQ(in.npar[19], 3000);
  EXPECT_EQ(in.xpar[8], p.XSBORN);
  EXPECT_DOUBLE_EQ(in.xpar[9], xst2);
  // The returned error is relative, while window A prints the absolute dxst2.
  EXPECT_DOUBLE_EQ(in.xpar[10], dxst2 / xst2);
  EXPECT_DOUBLE_EQ(in.xpar[40], xsa1);
  EXPECT_DOUBLE_EQ(in.xpar[41], xsa2);
  // These two entries are the parts that make up the KSIN=1 total; their sum is what is checked
  // here.
  EXPECT_DOUBLE_EQ(in.xpar[59] + in.xpar[60], xsa1);
  // Unweighted runs repeat the exact numbers where the crude ones stand.
  if (keyopt == 1001) {
    // Entries 19 to 24 repeat 9 to 14 one for one, so 19 equals 9 and 24 equals 14, bit for bit.
    for (int k = 19; k <= 24; ++k) EXPECT_EQ(in.xpar[k], in.xpar[k - 10]) << k;
  } else {
    // Values and errors alternate from entry 19 on: total, soft and hard crude cross sections at
    // 19, 21 and 23, with their errors at 20, 22 and 24. The crude numbers are known exactly,
    // hence the zero errors.
    EXPECT_EQ(in.xpar[19], p.XSCRUD);
    EXPECT_EQ(in.xpar[21], p.XSSOFT);
    EXPECT_EQ(in.xpar[23], p.XSHARD);
    EXPECT_EQ(in.xpar[20] + in.xpar[22] + in.xpar[24], 0.0);
  }

  std::vector<std::string> expected;
  const char* stars = "*********************************";
  auto open = [&](std::initializer_list<const char*> texts) {
    expected.insert(expected.end(), {"", "", rule});
    for (const char* text : texts) expected.push_back(framed(text));
  };
  auto close = [&] { expected.insert(expected.end(), {rule, ""}); };
  open({stars, "        OUTPUT FROM              ", "  PELTRA:        WINDOW A        ", stars,
        "   X.sect. in [nb] units         "});
  expected.push_back(integer_row(3000, " generated events  ", "NEVGEN", "A0"));
  expected.push_back(pm_row(xss, dxss, "Xsec.      soft    ", "", "A1"));
  expected.push_back(pm_row(xsh, dxsh, "Xsec.      hard    ", "", "A2"));
  expected.push_back(pm_row(xst, dxst, "Xsec. straight     ", " total", "A3"));
  expected.push_back(pm_row(xst2, dxst2, "Xsec. clever       ", " total", "A4"));
  expected.push_back(framed("   More on weights etc...        "));
  expected.push_back(fixed_row(p.XSSOFT, "crude Xs. soft     ", "", "A5"));
  expected.push_back(fixed_row(p.XSHARD, "crude Xs. hard     ", "", "A6"));
  // The average weight times the crude cross section of row A5 gives row A1; likewise A8 times A6
  // gives A2.
  expected.push_back(
      pm_row(soft.average, soft.error * soft.average, "aver. wt. soft     ", "", "A7"));
  expected.push_back(
      pm_row(hard.average, hard.error * hard.average, "aver. wt. hard     ", "", "A8"));
  expected.push_back(fixed_row(p.XSBORN, "Born  Xs.          ", "", "A9"));
  close();
  open({"  PELTRA:        WINDOW B        ", "     auxiliary information       "});
  expected.push_back(pm_row(xsa1, dxsa1, "KSIN=1, no interf. ", " total", "B1"));
  expected.push_back(pm_row(xsa2, dxsa2, "KSIN=2, with interf", " total", "B2"));
  close();

  // babinf: ratios to the Born cross section from the sums of PARM02.
  expected.push_back("0" + std::string(90, '-'));
  expected.push_back(" BHABHA SAMPLE STATISTICS");
  std::vector<double> words = {p.XSBORN, p.XSHARD, p.XSSOFT, p.XSCRUD};
  // Words 5 to 22 are taken by their position counted from XSBORN as word 1, so reordering the
  // fields of PARM02 changes what is compared. The first four are named because their printing
  // order is fixed above.
  const double* record = &p.XSBORN;
  for (int k = 5; k <= 22; ++k) words.push_back(record[k - 1]);
  four_per_line(expected, "", words);
  const double sighe = p.XSHARD * p.SUMWH / p.NHTRY;
  // This is the crude cross section times the standard error of the mean weight, formed from the
  // sum of weights, the sum of their squares and the number of tries.
  const double dsighe = std::sqrt(p.SUMWH2 - p.SUMWH * p.SUMWH / p.NHTRY) * p.XSHARD / p.NHTRY;
  // For example, a crude cross section of 100 with 4 tries, a weight sum of 2 and a sum of squares
  // of 1.5 gives 100 * 2 / 4 = 50, with an error of sqrt(1.5 - 1) * 100 / 4, about 17.7.
  const double sigse = p.XSSOFT * p.SUMWS / p.NSTRY;
  const double dsigse = std::sqrt(p.SUMWS2 - p.SUMWS * p.SUMWS / p.NSTRY) * p.XSSOFT / p.NSTRY;
  const double b = p.XSBORN;
  auto f = [](double x) { return fixed(x, 15, 6); };
  // Cross sections are printed in units of the Born one, so 50 over a Born value of 180 prints as
  // .277778. The three arrow lines multiply the ratios by b again to return to nanobarns. Counts
  // go through the same six-decimal format as the ratios.
  const std::vector<std::string> ratios = {
      "          LOWEST ORDER CROSS SECTION =" + exponent(b, 15, 6) + " NB = UNIT",
      "   APPROXIMATED HARD PHOTON XSECTION =" + f(p.XSHARD / b),
      "          EXACT HARD PHOTON XSECTION =" + f(sighe / b),
      "                         UNCERTAINTY =" + f(dsighe / b),
      " W.R.P EFFICIENCY IN INTERNAL C LOOP =" + f(p.NHTRY / p.NCTRY),
      "         OF C/CT RESTRICTION =" + f(p.SUMWTK / p.NHTRY),
      "            FOR HARD WEIGHTS =" + f(p.NHACC / p.SUMWTK),
      "   APPROXIMATED SOFT PHOTON XSECTION =" + f(p.XSSOFT / b),
      "          EXACT SOFT PHOTON XSECTION =" + f(sigse / b),
      "                         UNCERTAINTY =" + f(dsigse / b),
      "  W.R.P. EFFICIENCY FOR SOFT WEIGHTS =" + f(p.NSACC / p.NSTRY),
      "    APPROXIMATED TOTAL CROSS SECTION =" + f(p.XSCRUD / b),
      "           EXACT TOTAL CROSS SECTION =" + f(sighe / b + sigse / b),
      "                         UNCERTAINTY =" + f(std::hypot(dsighe / b, dsigse / b)),
      " ----------> TOTAL CROSS SECTION =====" + exponent((sighe / b + sigse / b) * b, 15, 6) +
          " NB",
      " ---------->  SOFT CROSS SECTION =====" + exponent(sigse / b * b, 15, 6) + " NB",
      " ---------->  HARD CROSS SECTION =====" + exponent(sighe / b * b, 15, 6) + " NB",
      "0 GENERATED WEIGHTS:",
      "          < 0 IN HARD PART =" + f(p.NHNEG),
      "       > WMAX IN HARD PART =" + f(p.NHOVER),
      "      MINIMUM IN HARD PART =" + f(p.WHMIN),
      "      MAXIMUM IN HARD PART =" + f(p.WHMAX),
      "          < 0 IN SOFT PART =" + f(p.NSNEG),
      "       > WMAX IN SOFT PART =" + f(p.NSOVER),
      "      MINIMUM IN SOFT PART =" + f(p.WSMIN),
      "      MAXIMUM IN SOFT PART =" + f(p.WSMAX)};
  expected.insert(expected.end(), ratios.begin(), ratios.end());
  compare(expected, printed);
  // The exact parts of babinf are the windows' soft and hard numbers.
  EXPECT_NEAR(sighe, xsh, 1e-9 * xsh);
  // The monitors and the sums in PARM02 are separate accumulations of the same weights, so they
  // may differ by rounding. The absolute value keeps the tolerance positive should the soft part
  // come out negative.
  EXPECT_NEAR(sigse, xss, 1e-9 * std::fabs(xss));
}

// Weighted (KEYWGT 1) and unweighted (KEYWGT 0) events.
INSTANTIATE_TEST_SUITE_P(Weighting, PeltraWindows, ::testing::Values(1011, 1001));

}  // namespace
