// Two-dimensional histograms: layout of the header and cells, fills into
// cells and into the 3 x 3 table of regions, the printed map and the
// booking faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::store_word;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

TEST(Gbook2, LayoutAndFills) {
  quorix::glimit(50000);
  quorix::gbook2(5, "map$", 3, 0.0, 3.0, 2, 0.0, 2.0);
  EXPECT_EQ(GIND.LENGTH, 3 * 2 + 25);
  EXPECT_EQ(store_word(2), 9000000000059.0);
  EXPECT_EQ(store_word(4), 9000000000029.0);
  EXPECT_EQ(store_word(8), 3.0);
  EXPECT_EQ(store_word(11), 1.0);
  EXPECT_EQ(store_word(12), 2.0);
  EXPECT_EQ(store_word(15), 1.0);
  quorix::gbook1(6, "next$", 1, 0.0, 1.0);
  EXPECT_EQ(quorix::slot_start(2), 31);

  struct fill_case {
    double x, y, wt;
    int word;  // H word that receives the weight
  };
  const fill_case fills[] = {
      {0.5, 0.5, 1, 25},    // cell (1, 1)
      {3.0, 2.0, 2, 30},    // upper edges: cell (3, 2) = H(24 + 3 + 3)
      {-1.0, 0.5, 4, 19},   // x below, y inside: region (1, 2)
      {5.0, 5.0, 8, 24},    // both above: region (3, 3)
      {1.5, -2.0, 16, 17},  // x inside, y below: region (2, 1)
  };
  for (const auto& f : fills) quorix::gfill(5, f.x, f.y, f.wt);
  for (const auto& f : fills) EXPECT_EQ(store_word(f.word), f.wt) << "H" << f.word;
  EXPECT_EQ(store_word(20), 3.0);  // region (2, 2) sums the cell fills
  EXPECT_EQ(quorix::slot_nent(1), 5);
  // gf1 leaves a two-dimensional histogram alone.
  quorix::gf1(5, 0.5, 100.0);
  EXPECT_EQ(store_word(25), 1.0);
  EXPECT_EQ(quorix::slot_nent(1), 5);
}

TEST(Gbook2, MapSymbolsCountTheContent) {
  quorix::glimit(50000);
  quorix::gbook2(7, "symbols$", 2, 0.0, 2.0, 5, 0.0, 5.0);
  const double row_one[5] = {0, 0.5, 1, 10, 25};
  for (int iy = 0; iy < 5; ++iy) quorix::gfill(7, 0.5, iy + 0.5, row_one[iy]);
  quorix::gfill(7, 1.5, 0.5, -3);
  quorix::gprint(7);
  const std::string frame = " " + std::string(10, ' ') + "xxXXXXX\n";
  EXPECT_EQ(read_file("fort.16"), "1\n      7          symbols" + std::string(73, ' ') + "\n" +
                                      frame +
                                      "           x 11A*X\n"
                                      "           x     X\n" +
                                      frame);
}

TEST(Gbook2, BookingFaults) {
  struct fault_case {
    std::function<void()> body;
    std::string message_line;  // middle record of the fatal box
  };
  // clang-format off
  const fault_case cases[] = {
      {[] { quorix::glimit(100); quorix::gbook2(1, "t$", 10, 0, 1, 10, 0, 1); },
       "+  GBOOK2: TO LITLE STORAGE!!!!" + std::string(11, ' ') + "       100 +"},
      {[] { quorix::glimit(50000); quorix::gbook2(1, "t$", 2, 0, 1, 0, 0, 1); },
       "+  gbook2: wrong number of bins, nchy=" + std::string(4, ' ') + "         0 +"},
      {[] { quorix::glimit(50000); quorix::gbook2(1, "t$", 2, 0, 1, 2, 1, 1); },
       "+   gbook2:    yl=yu,               id=" + std::string(3, ' ') + "         1 +"},
  };
  // clang-format on
  const std::string plus(54, '+');
  for (const auto& c : cases) {
    auto result = run_in_child(c.body);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, plus + "\n" + c.message_line + "\n" + plus + "\n");
  }
  quorix::glimit(50000);
  quorix::gbook2(3, "t$", 2, 0, 1, 2, 0, 1);
  std::string out =
      quorix::testing::capture_stdout([] { quorix::gbook2(3, "u$", 4, 0, 1, 4, 0, 1); });
  EXPECT_EQ(out, "  GBOOK2: HISTO ALREADY EXISTS!!!! ID= 3\n");
  EXPECT_EQ(GIND.LENGTH, 29);
}

}  // namespace
