// Final report of the multiphoton generator: after a short unweighted run the
// weight histogram and windows A, B and C on unit 16 are compared line for
// line with text rebuilt here from the monitor results through the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/multiphoton/quorx4_run.h"
#include "tests/support/layouts.h"

namespace {

using namespace quorix::testing;

// Width of every framed row: one blank plus 75 characters, 76 in all. The row builders below must
// add up to the same 76, as the report is compared character by character.
const std::string rule = " " + std::string(75, '=');
// A header row: 2 + 48 + 25 + 1 = 76 characters, with the text in a 48-wide field.
std::string framed(const std::string& text) {
  return " =" + right(text, 48) + std::string(25, ' ') + "=";
}
// The 41 characters that close a value row: fields of 20, 12 and 7, then the frame. The
// descriptions passed in are 19 characters long with their trailing blanks, so those blanks are
// part of the expected text.
std::string tail(const std::string& description, const std::string& label,
                 const std::string& index) {
  return right(description, 20) + right(label, 12) + right(index, 7) + " =";
}
// The 16 blanks stand where the rows with an error print theirs (4 + 11 + 1), which keeps the
// descriptions aligned: 2 + 17 + 16 + 41 = 76.
std::string integer_row(int value, const char* description, const char* label, const char* index) {
  return " =" + right(std::to_string(value), 17) + std::string(16, ' ') +
         tail(description, label, index);
}
std::string fixed_row(double value, const char* description, const char* label, const char* index) {
  return " =" + fixed(value, 17, 8) + std::string(16, ' ') + tail(description, label, index);
}
// Prints the error exactly as given, so the caller decides whether it is relative or absolute.
std::string fixed_pm_row(double value, double error, const char* description, const char* label,
                         const char* index) {
  return " =" + fixed(value, 17, 8) + "  +-" + fixed(error, 11, 8) + " " +
         tail(description, label, index);
}
std::string general_pm_row(double value, double error, const char* description, const char* label,
                           const char* index) {
  return " =" + general17(value) + "  +-" + fixed(error, 11, 8) + " " +
         tail(description, label, index);
}

struct monitor {
  double average, error;
  int nevtot, nevneg, nevove;
};
// gmonit returns the average and error through its arguments but leaves the counts in the shared
// CMONIT record, so they are copied out here before another query replaces them. The error is
// relative to the average.
monitor query(int id) {
  double average, error, largest;
  quorix::gmonit(1, id, average, error, largest);
  return {average, error, CMONIT.NEVTOT, CMONIT.NEVNEG, CMONIT.NEVOVE};
}

// The line-printer picture of histogram 9001 (40 bins on [-1, 7], 67
// columns, linear scale), from its bin contents and the total-weight monitor.
std::vector<std::string> weight_histogram_lines(const monitor& total) {
  constexpr int id = 9001, bins = 40, width = 67;
  constexpr double low = -1.0, high = 7.0;
  std::vector<std::string> lines;
  lines.push_back("1");
  const std::string title = " quorx4, weight distribution ";
  lines.push_back(" " + right(std::to_string(id), 6) + std::string(10, ' ') + title +
                  std::string(80 - title.size(), ' '));
  // Entry 0 is the underflow, 1 to 40 are the bins and 41 is the overflow. Only the bins enter the
  // scale below; the other two are just printed.
  std::vector<double> content(bins + 2);
  for (int k = 0; k <= bins + 1; ++k) content[k] = quorix::gi(id, k);
  double bmin = content[1];
  // The small relative step keeps bmax above bmin when all bins hold the same nonzero content,
  // since the column scale divides by their difference.
  double bmax = bmin + 1e-5 * std::fabs(bmin);
  for (int k = 1; k <= bins; ++k) {
    bmax = std::max(bmax, content[k]);
    bmin = std::min(bmin, content[k]);
  }
  // Sum of weights recovered from the monitor as mean times count, so it also covers weights
  // outside the histogram range.
  const double sum = total.average * total.nevtot;
  lines.push_back(right("nent", 15) + right("sum", 15) + right("bmin", 15) + right("bmax", 15));
  lines.push_back(right(std::to_string(total.nevtot), 15) + exponent(sum, 15, 5) +
                  exponent(bmin, 15, 5) + exponent(bmax, 15, 5));
  lines.push_back(right("undf", 15) + right("ovef", 15) + right("avex", 15));
  lines.push_back(exponent(content[0], 15, 5) + exponent(content[bins + 1], 15, 5) +
                  exponent(sum / total.nevtot, 15, 5));
  const double f = (width - 1) / (bmax - bmin);
  // Column of the zero line. With bmin = 0 this is column 1; with bmin * f = 0.5 the value 0.50001
  // truncates to 0, meaning that zero lies left of the picture and no mark is drawn.
  const int z = std::clamp(static_cast<int>(1.00001 - bmin * f), 0, width);
  for (int k = 1; k <= bins; ++k) {
    std::string columns(width, ' ');
    columns[0] = columns[width - 1] = 'I';
    // Maps bmin to column 1 and bmax to column 67. For bmin = 0 and bmax = 660, f is 0.1 and a
    // content of 330 gives 34.0001, so column 34. The small excess over 1 keeps rounding from
    // dropping a value into the column before.
    const int c = static_cast<int>((content[k] - bmin) * f + 1.0001);
    // The bar runs between the zero column and c, whichever comes first, and is kept within
    // columns 1 to 67. It overwrites the frame letters, and the zero mark in turn overwrites the
    // bar, so this order matters.
    for (int col = std::max(std::min(c, z), 1); col <= std::min(std::max({c, z, 1}), width); ++col)
      columns[col - 1] = 'X';
    if (z >= 1) columns[z - 1] = '0';
    // Lower edge of the bin, not its centre: bins are 0.2 wide, so k = 1 prints -1.0 and k = 40
    // prints 6.8.
    const double x = low + (k - 1) * (high - low) / bins;
    lines.push_back(" " + fixed(x, 7, 4) + " " + exponent(content[k], 14, 6) + " " + columns);
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Quorx4Report, HistogramAndWindowsFollowTheLayouts) {
  quorx4_inputs in = host_inputs();
  start_quorx4(in);
  // Initialization has already written its input report to the same unit, so only the text beyond
  // this size belongs to the final report.
  const size_t report_size = read_file("fort.16").size();
  capture_stdout([&] { generate(in, 5000); });
  quorix::quorx4(2, in.xpar, in.npar);
  const std::string printed = read_file("fort.16").substr(report_size);

  const auto& state = quorix::quorx4_state();
  const monitor total = query(70), lines_weight = query(51), kinematics = query(53),
                form_factor = query(54), above = query(68), negative = query(69);
  // Monitor 70 counts rejected attempts too, so its average is per attempt, which is what the
  // cross-section on the next line needs.
  ASSERT_EQ(total.nevtot, state.ievent);
  const double xsecnb = state.sig0nb * total.average;

  std::vector<std::string> expected = weight_histogram_lines(total);
  const std::string stars = "*********************************";
  // Each window opens with two blank lines and closes with one, so three blank lines separate
  // neighbouring windows.
  auto open = [&](std::initializer_list<const char*> header) {
    expected.insert(expected.end(), {"", "", rule});
    for (const char* text : header) expected.push_back(framed(text));
  };
  auto close = [&] { expected.insert(expected.end(), {rule, ""}); };

  open({stars.c_str(), "  QUORX4:        WINDOW A        ", stars.c_str()});
  expected.push_back(integer_row(state.nevgen, " Accepted total    ", "NEVGEN", "A1"));
  expected.push_back(integer_row(state.ievent, " Raw prior reject. ", "IEVENT", "A2"));
  // Here the relative error is turned into nb: a cross-section of 100 nb with error 0.01 shows +-
  // 1. Row A5 and most rows of windows B and C print the relative error unchanged beside the
  // average.
  expected.push_back(
      general_pm_row(xsecnb, xsecnb * total.error, " Xsec M.C. [nb]    ", "XSECMC", "A3"));
  expected.push_back(fixed_row(total.error, " relat. error      ", "ERELMC", "A4"));
  expected.push_back(
      fixed_pm_row(total.average, total.error, " weight  M.C.      ", "AWT   ", "A5"));
  expected.push_back(integer_row(total.nevneg, " WT<0              ", "NEVNEG", "A6"));
  expected.push_back(integer_row(total.nevove, " WT>WTMAX          ", "NEVOVE", "A7"));
  expected.push_back(fixed_row(3.0, " Maximum WT        ", "WWMX  ", "A8"));
  close();

  open({stars.c_str(), "  QUORX4:        WINDOW B        ", stars.c_str()});
  expected.push_back(fixed_pm_row(lines_weight.average, lines_weight.error, "WT1*WT2*T/TP*T/TQ  ",
                                  "      ", "B1"));
  expected.push_back(
      fixed_pm_row(kinematics.average, kinematics.error, "WT3 from KINO4     ", "      ", "B2"));
  expected.push_back(
      fixed_pm_row(form_factor.average, form_factor.error, "YFS formfac        ", "WT    ", "B4"));
  expected.push_back(
      fixed_pm_row(total.average, total.error, "TOTAL              ", "      ", "B5"));
  // Share of the total carried by the excess above the maximum weight. Its error scales only the
  // excess monitor's relative error; that of the total is not included. Row B7 is built the same
  // way.
  const double above_ratio = above.average / total.average;
  expected.push_back(
      fixed_pm_row(above_ratio, above_ratio * above.error, "xsec/xtot: WT>WTMAX", "WT    ", "B6"));
  const double negative_ratio = negative.average / total.average;
  expected.push_back(fixed_pm_row(negative_ratio, negative_ratio * negative.error,
                                  "xsec/xtot: WT<0    ", "WT    ", "B7"));
  close();

  open({stars.c_str(), "            WINDOW C             ", "Built-in average control weights.",
        "Should equal one +- statist. err.", stars.c_str()});
  const char* const descriptions[6] = {"<WCTA1>            ", "<WCTA2>            ",
                                       "<WCTA1*WCTA2>      ", "<WCTB1>            ",
                                       "<WCTB2>            ", "<WCTB1*WCTB2>      "};
  // Monitors 91 to 96 supply rows C1 to C6 in the order of the descriptions.
  for (int k = 1; k <= 6; ++k) {
    const monitor control = query(90 + k);
    const std::string index = "C" + std::to_string(k);
    expected.push_back(
        fixed_pm_row(control.average, control.error, descriptions[k - 1], "      ", index.c_str()));
  }
  close();

  // Compares the whole text at once, so a missing blank line or an extra row fails as well as a
  // wrong number.
  EXPECT_EQ(printed, joined(expected));
  // The run reaches the negative-weight rows.
  EXPECT_GT(total.nevneg, 0);
}

// A run beyond the 32-bit counts: the returned event counts stop at the
// largest 32-bit value, window A shows the true counts as reals (E form of
// G17.8), and the cross-section follows from the monitor's own count.
TEST(Quorx4Report, CountsBeyond32BitsShowAsReals) {
  quorx4_inputs in = host_inputs();
  start_quorx4(in);
  capture_stdout([&] { generate(in, 20); });
  // The counters are set by hand after 20 real events, while the monitors keep their own small
  // counts. Both values exceed 2147483647, the limit of the 32-bit npar entries.
  auto& state = const_cast<quorix::quorx4_quantities&>(quorix::quorx4_state());
  state.nevgen = 3000000000;
  state.ievent = 8700000000;
  const size_t report_size = read_file("fort.16").size();
  quorix::quorx4(2, in.xpar, in.npar);
  EXPECT_EQ(in.npar[9], 2147483647);
  EXPECT_EQ(in.npar[19], 2147483647);
  const std::string printed = read_file("fort.16").substr(report_size);
  const std::string a1 = " =" + exponent(3e9, 17, 8) + std::string(16, ' ') +
                         tail(" Accepted total    ", "NEVGEN", "A1") + "\n";
  const std::string a2 = " =" + exponent(8.7e9, 17, 8) + std::string(16, ' ') +
                         tail(" Raw prior reject. ", "IEVENT", "A2") + "\n";
  // Searching for the two rows joined together also requires A2 to follow A1 directly; the rest of
  // the report is not compared here.
  EXPECT_NE(printed.find(a1 + a2), std::string::npos) << printed;
}

}  // namespace
