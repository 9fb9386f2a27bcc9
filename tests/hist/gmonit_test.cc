// The weight monitor: results for small weight sequences, the sign rule of
// the largest weight, initialization binning, report blocks, warnings and
// stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::gmonit;
using quorix::store_word;
using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

void monitor(int mode, int id, double wt, double wtmax, double rn) {
  gmonit(mode, id, wt, wtmax, rn);
}

struct results {
  double averwt, errela, wwmax;
};

results query(int mode, int id) {
  results r{-1, -1, -1};
  gmonit(mode, id, r.averwt, r.errela, r.wwmax);
  return r;
}

TEST(Gmonit, WeightsOneZeroTwo) {
  quorix::glimit(50000);
  monitor(-1, 1, 0, 1, 1);
  for (double wt : {1.0, 0.0, 2.0}) monitor(0, 1, wt, 1.5, 0.5);
  const results r = query(1, 1);
  // sqrt(5/9 - 1/3) = sqrt(2/9), mpmath: 0.47140452079103168293
  // (scripts/reference/gmonit_test.py)
  EXPECT_EQ(r.averwt, 1.0);
  EXPECT_NEAR(r.errela, 0.47140452079103168293, 1e-16);
  EXPECT_EQ(r.wwmax, 2.0);
  EXPECT_EQ(CMONIT.AVERWT, 1.0);
  EXPECT_EQ(CMONIT.ERRELA, r.errela);
  EXPECT_EQ(CMONIT.NEVTOT, 3);
  EXPECT_EQ(CMONIT.NEVACC, 2);  // 0.75 <= 1 and 0.75 <= 2
  EXPECT_EQ(CMONIT.NEVNEG, 0);
  EXPECT_EQ(CMONIT.NEVOVE, 1);
  EXPECT_EQ(CMONIT.NEVZER, 1);
  // Results leave the sums as they were.
  EXPECT_EQ(query(1, 1).averwt, 1.0);
  EXPECT_EQ(store_word(18), 3.0);
}

TEST(Gmonit, LargestWeightKeepsItsSizeAndTakesTheLatestSign) {
  quorix::glimit(50000);
  monitor(-1, 2, 0, 1, 1);
  struct step {
    double wt, wwmax;
  };
  const step steps[] = {{2, 2}, {-3, -3}, {1, 3}, {0, 3}, {-0.5, -3}};
  for (const auto& s : steps) {
    monitor(0, 2, s.wt, 10, 0.5);
    EXPECT_EQ(query(1, 2).wwmax, s.wwmax) << "after " << s.wt;
  }
  EXPECT_EQ(CMONIT.NEVNEG, 2);  // -3 and -0.5 below the range [0, 1]
}

TEST(Gmonit, NoWeightsGiveZeroResults) {
  quorix::glimit(50000);
  monitor(-1, 3, 0, 1, 1);
  const results r = query(1, 3);
  EXPECT_EQ(r.averwt, 0.0);
  EXPECT_EQ(r.errela, 0.0);
  EXPECT_EQ(CMONIT.NEVTOT, 0);
}

TEST(Gmonit, InitializationBinning) {
  struct binning_case {
    double wt, wtmax, rn;
    double nchx, xl, xu;
  };
  const binning_case cases[] = {
      {0, 2, 0.4, 1, 0, 2},    // rounds to 0: one bin
      {0, 2, 250, 100, 0, 2},  // at most 100 bins
      {0, 2, -2.5, 3, 0, 2},   // |RN|, halves away from zero
      {3, 3, 10, 10, 0, 1},    // WTMAX = WT: [0, 1]
      {-1, 4, 5, 5, -1, 4},
  };
  quorix::glimit(50000);
  int id = 0;
  for (const auto& c : cases) {
    ++id;
    monitor(-1, id, c.wt, c.wtmax, c.rn);
    const int32_t k = quorix::jadre2(-id);
    ASSERT_NE(k, 0);
    const int32_t s = quorix::slot_start(k);
    EXPECT_EQ(store_word(s + 8), c.nchx) << "case " << id;
    EXPECT_EQ(store_word(s + 9), c.xl) << "case " << id;
    EXPECT_EQ(store_word(s + 10), c.xu) << "case " << id;
    EXPECT_EQ(std::string(quorix::slot_title(k), 8), " gmonit ");
  }
}

TEST(Gmonit, WarningsForSecondInitializationAndMissingInitialization) {
  quorix::glimit(50000);
  monitor(-1, 4, 0, 2, 4);
  const std::string out = capture_stdout([] {
    monitor(-1, 4, 0, 1, 9);
    monitor(0, 5, 0.25, 1, 0.5);
  });
  const std::string lines =
      "  WARNING gmonit: exists, id= 4\n"
      "  *****> Gmonit: uninitialized, id= 5\n";
  EXPECT_EQ(out, lines);
  EXPECT_EQ(read_file("fort.16"), lines);
  EXPECT_EQ(store_word(8), 4.0);  // the first monitor is unchanged
  // The weight went into a one-bin monitor on [0, 1].
  const int32_t s = quorix::slot_start(quorix::jadre2(-5));
  EXPECT_EQ(store_word(s + 8), 1.0);
  EXPECT_EQ(store_word(s + 10), 1.0);
  EXPECT_EQ(store_word(s + 25), 1.0);
  EXPECT_EQ(query(1, 5).averwt, 0.25);
}

TEST(Gmonit, ReportBlocks) {
  quorix::glimit(50000);
  monitor(-1, 1, 0, 1, 1);
  for (double wt : {1.0, 0.0, 2.0}) monitor(0, 1, wt, 1.5, 0.5);
  query(2, 1);
  const std::string blocks =
      " =======================gmonit========================\n"
      "   id           averwt         errela            wwmax\n"
      "    1     .1000000E+01     .471404521     .2000000E+01\n"
      " -----------------------------------------------------------\n"
      "      nevtot      nevacc      nevneg      nevove      nevzer\n"
      "           3           2           0           1           1\n";
  EXPECT_EQ(read_file("fort.16"), blocks);
  // Mode 3 adds the picture of the monitor histogram -1.
  query(3, 1);
  const std::string file = read_file("fort.16");
  EXPECT_EQ(file.substr(0, 2 * blocks.size()), blocks + blocks);
  const std::string title = "1\n     -1           gmonit ";
  EXPECT_EQ(file.substr(2 * blocks.size(), title.size()), title);
}

TEST(Gmonit, StopsWithTheirMessages) {
  struct stop_case {
    const char* name;
    std::function<void()> body;
    std::string lines;  // on fort.16 and on unit 6
  };
  const stop_case cases[] = {
      {"id zero", [] { monitor(0, 0, 1, 1, 1); }, "  =====> Gmonit: wrong id= 0\n"},
      {"id negative", [] { monitor(-1, -2, 0, 1, 1); }, "  =====> Gmonit: wrong id= -2\n"},
      {"wrong mode", [] { monitor(4, 1, 0, 1, 1); }, "  =====gmonit: wrong mode 4\n"},
      {"results uninitialized", [] { query(2, 6); },
       "  +++++++++ STOP in  gmonit ++++++++++++++\n  lack of initialization, id= 6\n"},
  };
  for (const auto& c : cases) {
    std::remove("fort.16");
    auto result = run_in_child([&] {
      quorix::glimit(50000);
      c.body();
    });
    EXPECT_FALSE(result.returned) << c.name;
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_EQ(result.output, c.lines) << c.name;
    EXPECT_EQ(read_file("fort.16"), c.lines) << c.name;
  }
}

}  // namespace

namespace {

// A long run: more weights than a 32-bit count holds (the sums as 3e9
// weights of 0.5 leave them).  The mean and its error come from the true
// count; NEVTOT shows the largest 32-bit value and the report says so.
TEST(Gmonit, CountsBeyond32Bits) {
  quorix::glimit(50000);
  INOUT.NOUT = 16;
  monitor(-1, 1, 0, 1, 1);
  monitor(0, 1, 0.5, 1.0, 0.5);
  const double n = 3e9;
  store_word(18) = n;
  store_word(19) = 0.5 * n;
  store_word(20) = 0.25 * n;
  const results r = query(1, 1);
  EXPECT_EQ(r.averwt, 0.5);
  EXPECT_EQ(r.errela, 0.0);
  EXPECT_EQ(CMONIT.NEVTOT, 2147483647);
  query(2, 1);
  const std::string report = read_file("fort.16");
  EXPECT_NE(report.find("\n  2147483647"), std::string::npos) << report;
  EXPECT_NE(report.find("\n   nevtot beyond 32 bits, true count:         3000000000.\n"),
            std::string::npos)
      << report;
}

}  // namespace
