// Line-printer pictures compared byte for byte with pictures assembled from
// the print layouts: linear, with errors, logarithmic, and each early return.
#include <gtest/gtest.h>

#include <string>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::read_file;

std::string blanks(int n) { return std::string(n, ' '); }
std::string xs(int n) { return std::string(n, 'X'); }

// Title records: new page, then 1X,I6,10X,A with the 80-character title.
std::string title_lines(const char* id6, const std::string& title) {
  // The title may have at most 80 characters; a longer one would make the unsigned difference
  // wrap.
  return "1\n " + std::string(id6) + blanks(10) + title + blanks(80 - title.size()) + "\n";
}

// One bin record: blank, F7.4 edge, blank, D14.6 content, blank, columns.
std::string bin_line(const char* x, const char* content, const std::string& columns) {
  return std::string(" ") + x + " " + content + " " + columns + "\n";
}

// The same with the D14.6 error between content and columns.
std::string error_line(const char* x, const char* content, const char* error,
                       const std::string& columns) {
  return std::string(" ") + x + " " + content + " " + error + " " + columns + "\n";
}

// Histogram id with four bins on [0, 4] holding 0, 1, 2, 3.
void book_ramp(int id, const char* option) {
  // Each fill at k + 0.5 has weight k, so contents and errors are both 0, 1, 2, 3. The fill of
  // weight 0 still counts, which gives four entries.
  quorix::glimit(50000);
  quorix::gbook1(id, "contents$", 4, 0.0, 4.0);
  if (option) quorix::gidopt(id, option);
  for (int k = 0; k < 4; ++k) quorix::gf1(id, k + 0.5, k);
}

const char* const edges[4] = {"  .0000", " 1.0000", " 2.0000", " 3.0000"};
const char* const values[4] = {"   .000000E+00", "   .100000E+01", "   .200000E+01",
                               "   .300000E+01"};

// The sum is 0*0.5 + 1*1.5 + 2*2.5 + 3*3.5 = 17. avex divides it by the number of fills, 17/4 =
// 4.25, not by the sum of weights.
const std::string statistics =
    "           nent            sum           bmin           bmax\n"
    "              4     .17000E+02     .00000E+00     .30000E+01\n"
    "           undf           ovef           avex\n"
    "     .00000E+00     .00000E+00     .42500E+01\n";

TEST(Gprint, LinearBarsEndAtColumnsOneTo67) {
  book_ramp(1, nullptr);
  quorix::gprint(1);
  // f = 66/3: the values 0, 1, 2, 3 reach columns 1, 23, 45, 67.
  const std::string expected = title_lines("     1", "contents") + statistics +
                               bin_line(edges[0], values[0], "0" + blanks(65) + "I") +
                               bin_line(edges[1], values[1], "0" + xs(22) + blanks(43) + "I") +
                               bin_line(edges[2], values[2], "0" + xs(44) + blanks(21) + "I") +
                               bin_line(edges[3], values[3], "0" + xs(66));
  EXPECT_EQ(read_file("fort.16"), expected);
}

// For the value 1, 53/3 + 1.0001 = 18.67 truncates to 18, so 17 X follow the 0. The values are
// passed twice because the error of a single fill is the root of its squared weight.
TEST(Gprint, ErrorOptionNarrowsThePictureTo54Columns) {
  book_ramp(2, "ERRO");
  quorix::gprint(2);
  // f = 53/3: columns 1, 18, 36, 54; the error of each bin is its weight.
  const std::string expected =
      title_lines("     2", "contents") + statistics +
      error_line(edges[0], values[0], values[0], "0" + blanks(52) + "I") +
      error_line(edges[1], values[1], values[1], "0" + xs(17) + blanks(35) + "I") +
      error_line(edges[2], values[2], values[2], "0" + xs(35) + blanks(17) + "I") +
      error_line(edges[3], values[3], values[3], "0" + xs(53));
  EXPECT_EQ(read_file("fort.16"), expected);
}

// The empty bin has no logarithm and is drawn at bmin, column 1, so its bar runs from there to the
// zero column at 59. The value 1 falls on the zero column itself and shows no X, while 2 reaches
// 64 with five.
TEST(Gprint, LogarithmicScaleFromBmaxOverTenThousand) {
  book_ramp(3, "LOGY");
  quorix::gprint(3);
  // bmin = 3e-4, f = 66/ln(1e4): the value 1 sits at column 59 (zero
  // column), 2 at 64, 3 at 67; mpmath: 1.00001 - ln(3e-4) f = 59.128,
  // ln(2/3e-4) f + 1.0001 = 64.095 (scripts/reference/gprint_test.py).
  const std::string expected =
      title_lines("     3", "contents") +
      "           nent            sum           bmin           bmax\n"
      "              4     .17000E+02     .30000E-03     .30000E+01\n"
      "           undf           ovef           avex\n"
      "     .00000E+00     .00000E+00     .42500E+01\n" +
      blanks(35) + "logarithmic scale\n" +
      bin_line(edges[0], values[0], xs(58) + "0" + blanks(7) + "I") +
      bin_line(edges[1], values[1], "I" + blanks(57) + "0" + blanks(7) + "I") +
      bin_line(edges[2], values[2], "I" + blanks(57) + "0" + xs(5) + blanks(2) + "I") +
      bin_line(edges[3], values[3], "I" + blanks(57) + "0" + xs(8));
  EXPECT_EQ(read_file("fort.16"), expected);
}

TEST(Gprint, EarlyReturnsPrintTheirLines) {
  quorix::glimit(50000);
  quorix::gbook1(1, "empty$", 2, 0.0, 1.0);
  quorix::gbook1(2, "zeros$", 2, 0.0, 1.0);
  // A fill of weight 0 passes the check for no fills but leaves all contents 0, which leads to the
  // bmin.eq.bmax return.
  quorix::gf1(2, 0.25, 0.0);
  quorix::gbook1(3, "limits$", 2, 0.0, 1.0);
  quorix::gf1(3, 0.25, 1.0);
  quorix::gidopt(3, "YMIN");
  quorix::gidopt(3, "YMAX");
  const int32_t s = quorix::slot_start(3);
  // H5 and H6 are written straight into the store; with YMIN and YMAX on, equal limits leave no
  // range to scale.
  quorix::store_word(s + 5) = 5.0;
  quorix::store_word(s + 6) = 5.0;

  std::string out = capture_stdout([] {
    quorix::gprint(9);
    quorix::gprint(1);
    quorix::gprint(2);
    quorix::gprint(3);
  });
  const std::string missing = "  +++GPRINT: NONEXISTING HISTO 9\n";
  const std::string no_fills = "  +++GPRINT: nent.eq.0 1\n";
  const std::string flat = "  +++GPRINT: bmin.eq.bmax 2  0.\n";
  const std::string limits = "  +++GPRINT: wrong plotting limits 3  5.  5.\n";
  EXPECT_EQ(out, missing + no_fills + flat + limits);
  // fort.16 has titles for histograms 2 and 3 only: a missing id and an empty histogram return
  // before the title, the two scale checks after it. Standard output gets the messages without
  // titles.
  EXPECT_EQ(read_file("fort.16"), missing + no_fills + title_lines("     2", "zeros") + flat +
                                      title_lines("     3", "limits") + limits);
}

TEST(Gprint, StoredIdDifferentFromTheSlotIsReportedAndPrinted) {
  quorix::glimit(50000);
  quorix::gbook1(1, "t$", 1, 0.0, 1.0);
  quorix::gf1(1, 0.5, 2.0);
  // Word 2 is the coded id in the header of the first histogram. Changing it makes the header
  // disagree with the slot table, which still says 1.
  quorix::store_word(2) = quorix::code_word(8);
  std::string out = capture_stdout([] { quorix::gprint(1); });
  // The mismatch is reported but does not stop the print, and the title record carries the id that
  // was asked for.
  EXPECT_EQ(out, " ++++GPRINT: PANIC! ID,IDEC= 1 8\n");
  // One bin: bmin = 2 puts the zero column left of the frame (clamped to 0,
  // no "0" drawn) and the bar is the single column 1.
  EXPECT_EQ(read_file("fort.16"),
            title_lines("     1", "t") +
                "           nent            sum           bmin           bmax\n"
                "              1     .10000E+01     .20000E+01     .20000E+01\n"
                "           undf           ovef           avex\n"
                "     .00000E+00     .00000E+00     .10000E+01\n" +
                bin_line("  .0000", "   .200000E+01", "X" + blanks(65) + "I"));
}

TEST(Gistdo, PrintsPositiveIdsOnly) {
  quorix::glimit(50000);
  double wt = 0, wtmax = 1, rn = 1;
  // Mode -1 sets up monitor 4 and mode 0 adds a weight, so the store is not limited to the ramp
  // when gistdo runs.
  quorix::gmonit(-1, 4, wt, wtmax, rn);
  wt = 0.5;
  quorix::gmonit(0, 4, wt, wtmax, rn);
  book_ramp(1, nullptr);
  quorix::gistdo();
  const std::string all = read_file("fort.16");
  quorix::gprint(1);
  // Output is appended to fort.16, so a gprint(1) that exactly doubles the text shows that gistdo
  // printed histogram 1 and nothing else.
  EXPECT_EQ(read_file("fort.16"), all + all);
  EXPECT_EQ(all.find("gmonit"), std::string::npos);
}

}  // namespace
