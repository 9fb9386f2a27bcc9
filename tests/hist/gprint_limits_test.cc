// Line-printer pictures with the display limits H5 (YMIN) and H6 (YMAX)
// switched on one at a time and together, compared byte for byte with
// pictures assembled from the print layouts and the linear scale formulas.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;

std::string blanks(int n) { return std::string(n, ' '); }
std::string xs(int n) { return std::string(n, 'X'); }

// Four bins on [0, 4] holding -2, 1, 4, 7, one fill at each bin centre;
// the limits lie inside the contents: H5 = -1, H6 = 5.
constexpr int hist_id = 5;
constexpr double contents[4] = {-2.0, 1.0, 4.0, 7.0};
constexpr double lower_limit = -1.0;
constexpr double upper_limit = 5.0;

// Layout "(a, f7.4,  a, d14.6,  132a1)": edge and the content as filled
// (not clamped), then the 67 columns.
std::string bin_line(const char* x, const char* content, const std::string& columns) {
  return std::string(" ") + x + " " + content + " " + columns + "\n";
}
const char* const edges[4] = {"  .0000", " 1.0000", " 2.0000", " 3.0000"};
const char* const values[4] = {"  -.200000E+01", "   .100000E+01", "   .400000E+01",
                               "   .700000E+01"};

struct limits_case {
  const char* name;
  std::vector<const char*> options;
  const char* bmin_bmax;   // the two E15.5 fields of the statistics record
  std::string columns[4];  // the bars of bins 1..4
};

// Columns from f = 66/(bmax - bmin), z = int(1.00001 - bmin f) and
// c = int((y - bmin) f + 1.0001) with y clamped to [bmin, bmax]; checked
// with mpmath at 40 digits (no value within 1e-4 of an integer;
// scripts/reference/gprint_limits_test.py).
const limits_case cases[] = {
    // bmin = H5 = -1, bmax = 7 from the contents: f = 8.25, z = 9,
    // c = 1, 17, 42, 67 (bin 1 clamped up to H5).
    {"Ymin",
     {"YMIN"},
     "    -.10000E+01     .70000E+01",
     {xs(8) + "0" + blanks(57) + "I", "I" + blanks(7) + "0" + xs(8) + blanks(49) + "I",
      "I" + blanks(7) + "0" + xs(33) + blanks(24) + "I", "I" + blanks(7) + "0" + xs(58)}},
    // bmin = -2 from the contents, bmax = H6 = 5: f = 66/7, z = 19,
    // c = 1, 29, 57, 67 (bin 4 clamped down to H6).
    {"Ymax",
     {"YMAX"},
     "    -.20000E+01     .50000E+01",
     {xs(18) + "0" + blanks(47) + "I", "I" + blanks(17) + "0" + xs(10) + blanks(37) + "I",
      "I" + blanks(17) + "0" + xs(38) + blanks(9) + "I", "I" + blanks(17) + "0" + xs(48)}},
    // bmin = H5 = -1, bmax = H6 = 5: f = 11, z = 12, c = 1, 23, 56, 67.
    {"Both",
     {"YMIN", "YMAX"},
     "    -.10000E+01     .50000E+01",
     {xs(11) + "0" + blanks(54) + "I", "I" + blanks(10) + "0" + xs(11) + blanks(43) + "I",
      "I" + blanks(10) + "0" + xs(44) + blanks(10) + "I", "I" + blanks(10) + "0" + xs(55)}},
};

// Short names in the test listing instead of a byte dump.
void PrintTo(const limits_case& limits, std::ostream* os) { *os << limits.name; }

class GprintLimits : public ::testing::TestWithParam<limits_case> {};

TEST_P(GprintLimits, PictureUsesTheStoredLimits) {
  const limits_case& limits = GetParam();
  quorix::glimit(50000);
  quorix::gbook1(hist_id, "limits$", 4, 0.0, 4.0);
  for (int k = 0; k < 4; ++k) quorix::gf1(hist_id, k + 0.5, contents[k]);
  const int32_t s = quorix::slot_start(1);
  quorix::store_word(s + 5) = lower_limit;
  quorix::store_word(s + 6) = upper_limit;
  for (const char* option : limits.options) quorix::gidopt(hist_id, option);

  EXPECT_EQ(capture_stdout([] { quorix::gprint(hist_id); }), "");
  // sum = -2(.5) + 1(1.5) + 4(2.5) + 7(3.5) = 35, avex = 35/4.
  // Title records "(a)" and "(1X,I6,10X,A)" with the 80-character title.
  std::string expected = "1\n" + blanks(6) + "5" + blanks(10) + "limits" + blanks(74) + "\n" +
                         "           nent            sum           bmin           bmax\n"
                         "              4     .35000E+02" +
                         limits.bmin_bmax + "\n" +
                         "           undf           ovef           avex\n"
                         "     .00000E+00     .00000E+00     .87500E+01\n";
  for (int k = 0; k < 4; ++k) expected += bin_line(edges[k], values[k], limits.columns[k]);
  EXPECT_EQ(read_file("fort.16"), expected);
}

INSTANTIATE_TEST_SUITE_P(Options, GprintLimits, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<limits_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
