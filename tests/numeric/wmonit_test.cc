// Tests of the stand-alone weight monitors wmonit and wmoni2: small weight
// sequences with known results, the signed largest weight, uninitialized
// streams, the report blocks, separate state per monitor, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "numeric/numeric.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::read_file;
using quorix::testing::run_in_child;

using monitor_function = void (*)(int32_t, int32_t, double&, double&, double&);

// Lets one test body run over both monitors, pairing a function with the record in which it leaves
// its results.
struct monitor_kind {
  const char* name;  // as in the texts
  monitor_function monitor;
  quorix_cmonit* result;
};

const monitor_kind kinds[] = {{"WMONIT", quorix::wmonit, &CMONIT},
                              {"WMONI2", quorix::wmoni2, &CMONI2}};

// The monitor takes its numbers by reference, so the by-value parameters double as the variables
// it needs and the caller may pass constants.
void feed(const monitor_kind& m, int32_t id, double wt, double wtmax, double rn) {
  m.monitor(0, id, wt, wtmax, rn);
}

// Starts at -1 so that a zero result is known to have been written.
struct results {
  double averwt = -1, errela = -1, wwmx = -1;
};

// For modes 1 and 2 the three arguments of the monitor are outputs: average weight, relative error
// and largest weight.
results query(const monitor_kind& m, int32_t mode, int32_t id) {
  results r;
  m.monitor(mode, id, r.averwt, r.errela, r.wwmx);
  return r;
}

// The three values are only placeholders to bind the references; mode -1 clears the stream.
void initialize(const monitor_kind& m, int32_t id) {
  double a = 0, b = 0, c = 0;
  m.monitor(-1, id, a, b, c);
}

TEST(Wmonit, WeightsOneZeroTwo) {
  INOUT.NOUT = 16;
  for (const monitor_kind& m : kinds) {
    SCOPED_TRACE(m.name);
    initialize(m, 5);
    // The limit is 1.5 and the random number 0.5, so a weight is accepted from 0.5 * 1.5 = 0.75
    // upwards.
    for (double wt : {1.0, 0.0, 2.0}) feed(m, 5, wt, 1.5, 0.5);
    const results r = query(m, 1, 5);
    // sqrt(|5/9 - 1/3|) = sqrt(2)/3, mpmath: 0.47140452079103168293
    EXPECT_EQ(r.averwt, 1.0);
    // The 5 is the sum of squares 1 + 0 + 4, the 9 the squared sum of weights and the 3 the number
    // of weights.
    EXPECT_NEAR(r.errela, 0.47140452079103168293, 1e-16);
    EXPECT_EQ(r.wwmx, 2.0);
    EXPECT_EQ(m.result->AVERWT, 1.0);
    EXPECT_EQ(m.result->ERRELA, r.errela);
    EXPECT_EQ(m.result->NEVTOT, 3);
    EXPECT_EQ(m.result->NEVACC, 2);  // 0.75 <= 1 and 0.75 <= 2
    EXPECT_EQ(m.result->NEVNEG, 0);
    // Only the weight 2 exceeds the limit 1.5.
    EXPECT_EQ(m.result->NEVOVE, 1);
    EXPECT_EQ(m.result->NEVZER, 1);
  }
  // An initialized stream gives no warning, and mode 1 prints nothing.
  EXPECT_EQ(read_file("fort.16"), "");
}

TEST(Wmonit, NegativeWeightsAndTheSignedLargest) {
  for (const monitor_kind& m : kinds) {
    SCOPED_TRACE(m.name);
    initialize(m, 1);
    feed(m, 1, -1.0, 1.0, 0.5);
    const results r = query(m, 1, 1);
    EXPECT_EQ(m.result->NEVNEG, 1);
    EXPECT_EQ(m.result->NEVTOT, 1);
    // The largest weight starts at -1e-20 and is compared with its sign, so -1 does not replace
    // it.
    EXPECT_EQ(r.wwmx, -1e-20);
    EXPECT_EQ(r.averwt, -1.0);
    // One weight gives 1/1 - 1/1 = 0 under the root.
    EXPECT_EQ(r.errela, 0.0);
    // Initialization starts a stream afresh.
    initialize(m, 1);
    EXPECT_EQ(query(m, 1, 1).averwt, 0.0);
    EXPECT_EQ(m.result->NEVTOT, 0);
    EXPECT_EQ(m.result->NEVNEG, 0);
  }
}

TEST(Wmonit, UninitializedStreamWarnsOnceAndCountsFromMinusOne) {
  INOUT.NOUT = 16;
  for (const monitor_kind& m : kinds) {
    // Different streams for the two monitors show that the warning prints the right number; 100 is
    // also the highest one accepted.
    const int32_t id = m.result == &CMONIT ? 7 : 100;
    feed(m, id, 3.0, 1.0, 0.5);
    feed(m, id, 4.0, 1.0, 0.5);
    const results r = query(m, 1, id);
    // An unused stream has count -1, so two weights bring it to 1. The warning comes with the
    // first weight only.
    EXPECT_EQ(m.result->NEVTOT, 1) << m.name;
    EXPECT_EQ(r.averwt, 7.0) << m.name;  // both weights summed over a count of 1
    EXPECT_EQ(r.wwmx, 4.0) << m.name;
  }
  EXPECT_EQ(read_file("fort.16"),
            "  ==== WARNING FROM WMONIT: \n  LACK OF INITIALIZATION, ID= 7\n"
            "  ==== WARNING FROM WMONI2: \n  LACK OF INITIALIZATION, ID= 100\n");
}

// Stream 3 is used by no other test here. That matters because the monitors keep their state
// between calls, and an earlier use in the same process would suppress the warning.
TEST(Wmonit, ResultsOfANeverUsedStreamWarn) {
  INOUT.NOUT = 16;
  const results r = query(kinds[0], 1, 3);
  EXPECT_EQ(r.averwt, 0.0);
  EXPECT_EQ(r.errela, 0.0);
  EXPECT_EQ(r.wwmx, -1e-20);
  // The count -1 marks a stream that was never initialized; the averages are still returned as 0.
  EXPECT_EQ(CMONIT.NEVTOT, -1);
  EXPECT_EQ(read_file("fort.16"),
            "  ==== WARNING FROM WMONIT: \n  LACK OF INITIALIZATION, ID= 3\n");
}

// Both monitors use stream 9, so shared storage would mix the weights 2, 5 and 7 and spoil both
// averages.
TEST(Wmonit, MonitorsKeepSeparateStatistics) {
  initialize(kinds[0], 9);
  initialize(kinds[1], 9);
  feed(kinds[0], 9, 2.0, 3.0, 0.5);
  for (double wt : {5.0, 7.0}) feed(kinds[1], 9, wt, 6.0, 0.5);
  EXPECT_EQ(query(kinds[0], 1, 9).averwt, 2.0);
  EXPECT_EQ(query(kinds[1], 1, 9).averwt, 6.0);
  // The records are read after both queries, which also shows that querying the second monitor
  // leaves the first one's record alone.
  EXPECT_EQ(CMONIT.NEVTOT, 1);
  EXPECT_EQ(CMONIT.AVERWT, 2.0);
  EXPECT_EQ(CMONI2.NEVTOT, 2);
  // Of 5 and 7 only the second exceeds the limit 6.
  EXPECT_EQ(CMONI2.NEVOVE, 1);
  EXPECT_EQ(CMONI2.AVERWT, 6.0);
}

TEST(Wmonit, ReportBlocks) {
  INOUT.NOUT = 16;
  for (const monitor_kind& m : kinds) {
    initialize(m, 5);
    for (double wt : {1.0, 0.0, 2.0}) feed(m, 5, wt, 1.5, 0.5);
    *m.result = quorix_cmonit{};
    // Mode 2 returns the same values as mode 1 and also prints the block.
    const results r = query(m, 2, 5);
    EXPECT_EQ(r.averwt, 1.0);
    EXPECT_EQ(r.wwmx, 2.0);
    EXPECT_EQ(m.result->AVERWT, 1.0);
    EXPECT_EQ(m.result->NEVTOT, 0) << "the report leaves the counts of the record alone";
  }
  // The printed counts 3, 2, 0, 1, 1 come from the monitor's own sums, as the record's counts were
  // cleared just before.
  const std::string block =
      "    5     .1000000E+01     .471404521     .2000000E+01\n"
      " -----------------------------------------------------------\n"
      "      NEVTOT      NEVACC      NEVNEG      NEVOVE      NEVZER\n"
      "           3           2           0           1           1\n";
  EXPECT_EQ(read_file("fort.16"),
            " =======================WMONIT========================\n"
            "   ID           AVERWT         ERRELA            WWMAX\n" +
                block +
                " =======================WMONI2========================\n"
                "   ID           AVERWT         ERRELA            WWMAX\n" +
                block);
}

// Mode and stream are given together so that a case has just one of them wrong.
struct stop_case {
  int32_t mode, id;
  const char* text;  // after the monitor's name
};

// Streams 0, 101 and -5 lie outside 1 to 100 and are tried with valid modes; modes 3 and -2 are
// tried with the valid stream 1.
const stop_case stop_cases[] = {
    {0, 0, "WRONG ID 0"},   {1, 101, "WRONG ID 101"}, {-1, -5, "WRONG ID -5"},
    {3, 1, "WRONG MODE 3"}, {-2, 1, "WRONG MODE -2"},
};

TEST(Wmonit, WrongIdAndModeStop) {
  for (const monitor_kind& m : kinds)
    for (const stop_case& c : stop_cases) {
      const auto child = run_in_child([&] {
        // Set inside the child, so the message goes to fort.16, where the check below reads it.
        INOUT.NOUT = 16;
        double a = 1, b = 1, r = 0.5;
        m.monitor(c.mode, c.id, a, b, r);
      });
      const std::string expected = std::string("  =====") + m.name + ": " + c.text + "\n";
      EXPECT_TRUE(child.exited) << expected;
      EXPECT_EQ(child.exit_status, 0) << expected;
      EXPECT_FALSE(child.returned) << expected;
      EXPECT_EQ(read_file("fort.16"), expected);
      // Removed after reading so that the next case finds only its own message.
      std::remove("fort.16");
    }
}

}  // namespace
