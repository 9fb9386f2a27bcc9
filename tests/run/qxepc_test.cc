// HEPEVT from a hand-filled MOMSET (entry order, codes, untouched masses and
// entries beyond NHEP, the event counter), the photon-count guard, and the
// exact lines of dumps and dumpr.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "quorix.h"
#include "run/run.h"
#include "tests/support/child.h"

extern "C" void dumpr_(const int32_t* unit, const char* word, const double* p, const double* q,
                       size_t word_length);

namespace {

using quorix::testing::capture_stdout;

constexpr int32_t sentinel = -7;
constexpr double real_sentinel = 99.5;
constexpr int32_t filled_entries = 104;

void fill_hepevt_sentinels() {
  for (int e = 0; e < filled_entries; ++e) {
    HEPEVT.ISTHEP[e] = HEPEVT.IDHEP[e] = sentinel;
    for (int k = 0; k < 2; ++k) HEPEVT.JMOHEP[e][k] = HEPEVT.JDAHEP[e][k] = sentinel;
    for (int k = 0; k < 5; ++k) HEPEVT.PHEP[e][k] = real_sentinel;
    for (int k = 0; k < 4; ++k) HEPEVT.VHEP[e][k] = real_sentinel;
  }
}

void set_photon(int i, double px, double py, double pz, double e) {
  quorix::pho(MOMSET.PHO, i, 1) = px;
  quorix::pho(MOMSET.PHO, i, 2) = py;
  quorix::pho(MOMSET.PHO, i, 3) = pz;
  quorix::pho(MOMSET.PHO, i, 4) = e;
}

// Entry i (1-based) is a final-state particle id with momentum p, no links,
// no vertex, and the mass word as it was.
void expect_entry(int i, int32_t id, const double (&p)[4]) {
  SCOPED_TRACE("entry " + std::to_string(i));
  const int e = i - 1;
  EXPECT_EQ(HEPEVT.ISTHEP[e], 1);
  EXPECT_EQ(HEPEVT.IDHEP[e], id);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(HEPEVT.JMOHEP[e][k], 0);
    EXPECT_EQ(HEPEVT.JDAHEP[e][k], 0);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(HEPEVT.PHEP[e][k], p[k]);
    EXPECT_EQ(HEPEVT.VHEP[e][k], 0.0);
  }
  EXPECT_EQ(HEPEVT.PHEP[e][4], real_sentinel);
}

void expect_untouched(int i) {
  SCOPED_TRACE("entry " + std::to_string(i));
  const int e = i - 1;
  EXPECT_EQ(HEPEVT.ISTHEP[e], sentinel);
  EXPECT_EQ(HEPEVT.IDHEP[e], sentinel);
  EXPECT_EQ(HEPEVT.JDAHEP[e][1], sentinel);
  EXPECT_EQ(HEPEVT.PHEP[e][0], real_sentinel);
  EXPECT_EQ(HEPEVT.VHEP[e][3], real_sentinel);
}

TEST(Qxepc, EntriesFromMomsetAndWhatStaysBehind) {
  fill_hepevt_sentinels();
  const double p2[4] = {1, 2, 3, 4}, q2[4] = {-5, -6, -7, 8};
  const double k1[4] = {0.1, 0.2, 0.3, 0.4}, k2[4] = {-1, -2, -3, 4};
  std::memcpy(MOMSET.P1, k1, sizeof k1);  // beams are not converted
  std::memcpy(MOMSET.P2, p2, sizeof p2);
  std::memcpy(MOMSET.Q2, q2, sizeof q2);
  set_photon(1, k1[0], k1[1], k1[2], k1[3]);
  set_photon(2, k2[0], k2[1], k2[2], k2[3]);
  set_photon(3, 9, 9, 9, 9);  // stale row beyond NPHO
  MOMSET.NPHO = 2;

  qxepc();
  EXPECT_EQ(HEPEVT.NEVHEP, 1);
  EXPECT_EQ(HEPEVT.NHEP, 4);
  expect_entry(1, 11, p2);
  expect_entry(2, -11, q2);
  expect_entry(3, 22, k1);
  expect_entry(4, 22, k2);
  expect_untouched(5);

  // A shorter event leaves the photons of the longer one behind it.
  MOMSET.NPHO = 0;
  qxepc();
  EXPECT_EQ(HEPEVT.NEVHEP, 2);
  EXPECT_EQ(HEPEVT.NHEP, 2);
  expect_entry(3, 22, k1);
  expect_entry(4, 22, k2);

  // The largest photon count: entry 102 holds photon 100.
  for (int i = 1; i <= 100; ++i) set_photon(i, i, -i, 0.5 * i, 2.0 * i);
  MOMSET.NPHO = 100;
  qxepc();
  EXPECT_EQ(HEPEVT.NEVHEP, 3);
  EXPECT_EQ(HEPEVT.NHEP, 102);
  expect_entry(102, 22, {100, -100, 50, 200});
  expect_untouched(103);
}

TEST(Qxepc, ClearedEventGivesTwoZeroEntries) {
  MOMSET = {};
  fill_hepevt_sentinels();
  quorix::qxepc();
  EXPECT_EQ(HEPEVT.NHEP, 2);
  expect_entry(1, 11, {0, 0, 0, 0});
  expect_entry(2, -11, {0, 0, 0, 0});
  expect_untouched(3);
}

TEST(Qxepc, PhotonCountOutsidePhoIsReportedAndLimited) {
  struct count_case {
    int32_t npho, nhep;
    std::string message;
  };
  const count_case cases[] = {
      {101, 102, " +++ MOMSET: NPHO outside 0..100: 101\n"},
      {-3, 2, " +++ MOMSET: NPHO outside 0..100: -3\n"},
  };
  for (const auto& c : cases) {
    MOMSET.NPHO = c.npho;
    fill_hepevt_sentinels();
    EXPECT_EQ(capture_stdout([] { quorix::qxepc(); }), c.message);
    EXPECT_EQ(HEPEVT.NHEP, c.nhep);
    expect_untouched(c.nhep + 1);
  }
}

// A line of (1X,A3,1X,5F18.13) with four values given as their F18.13 digits
// (the run-time writes no zero before the point).
std::string line(const char* label, std::initializer_list<std::string> values) {
  std::string text = std::string(" ") + label + " ";
  for (const auto& v : values) text += std::string(18 - v.size(), ' ') + v;
  return text + "\n";
}

TEST(Dumps, FinalStateAndPairLines) {
  // Binary fractions, so that the sum line is exact.
  const double p2[4] = {0.5, -45.25, 0.125, 45.75}, q2[4] = {-0.5, 45.25, -0.125, 45.5};
  std::memcpy(MOMSET.P1, p2, sizeof p2);
  std::memcpy(MOMSET.P2, p2, sizeof p2);
  std::memcpy(MOMSET.Q2, q2, sizeof q2);
  set_photon(1, 0.25, 0, -1.5, 1.75);
  MOMSET.NPHO = 1;
  const int32_t unit = 6;
  const std::string title = " =====================DUMPS====================\n";
  // clang-format off
  const std::string final_state =
                line(" P2", {".5000000000000", "-45.2500000000000", ".1250000000000",
                             "45.7500000000000"}) +
                line(" Q2", {"-.5000000000000", "45.2500000000000", "-.1250000000000",
                             "45.5000000000000"}) +
                line("PHO", {".2500000000000", ".0000000000000", "-1.5000000000000",
                             "1.7500000000000"}) +
                line("SUM", {".2500000000000", ".0000000000000", "-1.5000000000000",
                             "93.0000000000000"});
  EXPECT_EQ(capture_stdout([&] { dumps(&unit); }), title + final_state);
  // The run control's dump shows the beams first.
  EXPECT_EQ(capture_stdout([] { quorix::dump_event(6, true); }),
            title +
                line(" P1", {".5000000000000", "-45.2500000000000", ".1250000000000",
                             "45.7500000000000"}) +
                line(" Q1", {".0000000000000", ".0000000000000", ".0000000000000",
                             ".0000000000000"}) +
                final_state);
  // clang-format on

  // 2 p.q = 2 (40 - 0.5 + 2 - 6) = 71, (p + q)^2 = 14^2 - 1.5^2 - 1 - 25 = 167.75.
  const double p[4] = {1, 2, 3, 10}, q[4] = {0.5, -1, 2, 4};
  const std::string pair = "        71.0000000000       167.7500000000\n";
  EXPECT_EQ(capture_stdout([&] { dumpr(&unit, "PAIR", p, q); }), "     PAIR" + pair);
  EXPECT_EQ(capture_stdout([&] { dumpr(&unit, "ABCDEFGHIJ", p, q); }), " ABCDEFGH" + pair);
  auto word = std::make_unique<char[]>(4);
  std::memcpy(word.get(), "XYZW", 4);
  EXPECT_EQ(capture_stdout([&] { dumpr_(&unit, word.get(), p, q, 3); }), "      XYZ" + pair);
}

}  // namespace
