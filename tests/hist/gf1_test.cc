// Filling and reading single bins: where each fill lands, the running sums,
// the bin memos of gi and gie, and the stops for bad requests or a damaged
// index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::gi;
using quorix::gie;
using quorix::store_word;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

TEST(Fill, EachRegionCollectsItsWeights) {
  quorix::glimit(50000);
  quorix::gbook1(7, "fills$", 10, 0.0, 1.0);
  struct fill_case {
    double x, wt;
    int bin;  // 0 underflow, 11 overflow
  };
  // Weights are powers of two so every sum below is exact.
  const fill_case fills[] = {{0.0, 1, 1},     // at xl: first bin
                             {0.5, 2, 6},     // inside
                             {1.0, 4, 10},    // at xu: last bin
                             {-0.25, 8, 0},   // below xl
                             {1.5, 16, 11}};  // above xu
  for (const auto& f : fills) quorix::gf1(7, f.x, f.wt);
  EXPECT_EQ(quorix::slot_nent(1), 5);
  EXPECT_EQ(store_word(18), 5.0);
  EXPECT_EQ(store_word(19), 0 + 1 + 4 - 2 + 24.0);      // sum w*x
  EXPECT_EQ(store_word(20), 0 + 0.5 + 4 + 0.5 + 36.0);  // sum w*x*x
  EXPECT_EQ(store_word(12), 8.0);
  EXPECT_EQ(store_word(13), 7.0);
  EXPECT_EQ(store_word(14), 16.0);
  EXPECT_EQ(store_word(15), 64.0);
  EXPECT_EQ(store_word(16), 21.0);
  EXPECT_EQ(store_word(17), 256.0);
  for (const auto& f : fills) {
    EXPECT_EQ(gi(7, f.bin), f.wt) << "bin " << f.bin;
    EXPECT_EQ(gie(7, f.bin), f.wt) << "bin " << f.bin;
  }
  for (int bin : {2, 3, 4, 5, 7, 8, 9}) EXPECT_EQ(gi(7, bin), 0.0);
  EXPECT_EQ(store_word(45), 0.0);  // spare word
}

TEST(Fill, ErrorIsRootOfTheSquaredWeights) {
  quorix::glimit(50000);
  quorix::gbook1(1, "e$", 2, 0.0, 2.0);
  quorix::gfill(1, 0.5, 99.0, 3.0);
  quorix::gf1(1, 0.5, -4.0);
  EXPECT_EQ(gi(1, 1), -1.0);
  EXPECT_EQ(gie(1, 1), 5.0);
}

TEST(Fill, MissingIdAndNonNumberPositionsTouchNothingOutside) {
  quorix::glimit(50000);
  quorix::gbook1(1, "n$", 4, 0.0, 1.0);
  quorix::gf1(2, 0.5, 1.0);
  EXPECT_EQ(quorix::slot_nent(1), 0);
  // A NaN position is neither below nor above the range: it is counted in
  // the first bin and no word past the histogram changes.
  quorix::gf1(1, std::numeric_limits<double>::quiet_NaN(), 1.0);
  EXPECT_EQ(gi(1, 1), 1.0);
  EXPECT_EQ(store_word(34), 0.0);
}

TEST(Fill, ReversedRangeSendsEveryFillOutside) {
  quorix::glimit(50000);
  quorix::gbook1(1, "r$", 4, 1.0, 0.0);
  EXPECT_EQ(store_word(11), -4.0);
  quorix::gf1(1, 0.5, 1.0);
  quorix::gf1(1, 2.0, 2.0);
  EXPECT_EQ(gi(1, 0), 1.0);
  EXPECT_EQ(gi(1, 5), 2.0);
}

TEST(BinMemo, NeverServesAHistogramThatMoved) {
  quorix::glimit(50000);
  quorix::gbook1(1, "a$", 2, 0.0, 2.0);
  quorix::gf1(1, 0.5, 5.0);
  EXPECT_EQ(gi(1, 1), 5.0);
  EXPECT_EQ(gie(1, 1), 5.0);
  quorix::gflush();
  quorix::gbook1(2, "b$", 2, 0.0, 2.0);
  quorix::gbook1(1, "a$", 2, 0.0, 2.0);  // now slot 2, start 29
  quorix::gf1(1, 0.5, 3.0);
  EXPECT_EQ(gi(1, 1), 3.0);
  EXPECT_EQ(gie(1, 1), 3.0);
}

struct stop_case {
  const char* name;
  std::function<void()> body;
  std::string line;  // free-format line on fort.16 and on unit 6
};

TEST(BinRequests, StopWithTheirMessages) {
  auto book = [] {
    quorix::glimit(50000);
    quorix::gbook1(3, "s$", 4, 0.0, 1.0);
  };
  // clang-format off
  const stop_case cases[] = {
      {"gi missing", [&] { book(); gi(8, 1); }, "  gi: nonexisting histo id= 8\n"},
      {"gi above", [&] { book(); gi(3, 6); }, "  gi: wrong binning id,ib= 3 6\n"},
      {"gi below", [&] { book(); gi(3, -1); }, "  gi: wrong binning id,ib= 3 -1\n"},
      {"gie missing", [&] { book(); gie(8, 1); }, "  gie: nonexisting histo id= 8\n"},
      {"gie above", [&] { book(); gie(3, 6); }, "  gie: wrong binning id, ib= 3 6\n"},
      {"gi not one-dim",
       [&] { book(); store_word(4) = quorix::code_word(2); gi(3, 1); },
       "  gi: 1-dim histos only !!! id= 3\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::remove("fort.16");
    auto result = run_in_child(c.body);
    EXPECT_FALSE(result.returned) << c.name;
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_EQ(result.output, c.line) << c.name;
    EXPECT_EQ(read_file("fort.16"), c.line) << c.name;
  }
}

TEST(DamagedIndex, FillStopsInsteadOfWritingOutsideTheStore) {
  // The index and header are exported records: a start offset or bin count
  // that would reach past BSTORE ends the program with the fatal box.
  const std::string box_line(54, '+');
  const std::string message =
      "+  gf1: damaged histogram, id=" + std::string(12, ' ') + "         1 +\n";
  auto damaged_start = run_in_child([] {
    quorix::glimit(50000);
    quorix::gbook1(1, "d$", 4, 0.0, 1.0);
    quorix::slot_start(1) = 49990;
    quorix::gf1(1, 0.5, 1.0);
  });
  EXPECT_EQ(damaged_start.output, box_line + "\n" + message + box_line + "\n");
  auto damaged_bins = run_in_child([] {
    quorix::glimit(50000);
    quorix::gbook1(1, "d$", 4, 0.0, 1.0);
    store_word(8) = 30000;
    quorix::gf1(1, 0.5, 1.0);
  });
  EXPECT_EQ(damaged_bins.output, box_line + "\n" + message + box_line + "\n");
  EXPECT_EQ(damaged_bins.exit_status, 0);
}

}  // namespace
