// The lookup's learned prediction: after one pass through a repeating order
// of ids, every lookup is answered without scanning the index.
#include <gtest/gtest.h>

#include "hist/hist.h"
#include "tests/support/child.h"

namespace {

using quorix::jadres;
using quorix::jadres_full_scans;
using quorix::store_word;

void book_three() {
  quorix::glimit(50000);
  quorix::gbook1(11, "a$", 1, 0.0, 1.0);  // slot 1, start 0
  quorix::gbook1(22, "b$", 1, 0.0, 1.0);  // slot 2, start 27
  quorix::gbook1(33, "c$", 1, 0.0, 1.0);  // slot 3, start 54
}

void one_pass() {
  EXPECT_EQ(jadres(11), 1);
  EXPECT_EQ(jadres(22), 2);
  EXPECT_EQ(jadres(33), 3);
}

TEST(Jadres, RepeatingOrderIsAnsweredFromThePrediction) {
  book_three();
  one_pass();
  one_pass();  // its first lookup learns the wrap-around from 33 to 11
  const int64_t scans = jadres_full_scans();
  for (int pass = 0; pass < 5; ++pass) one_pass();
  EXPECT_EQ(jadres_full_scans(), scans);
  // Each histogram's H7 names the slot looked up after it, the first one too.
  EXPECT_EQ(store_word(0 + 7), 2.0);
  EXPECT_EQ(store_word(27 + 7), 3.0);
  EXPECT_EQ(store_word(54 + 7), 1.0);
}

TEST(Jadres, MissingIdLeavesThePredictionIntact) {
  book_three();
  for (int pass = 0; pass < 2; ++pass) one_pass();
  const int64_t scans = jadres_full_scans();
  EXPECT_EQ(jadres(44), 0);
  EXPECT_EQ(jadres_full_scans(), scans + 1);
  EXPECT_EQ(jadres(11), 1);
  EXPECT_EQ(jadres(22), 2);
  EXPECT_EQ(jadres(33), 3);
  EXPECT_EQ(jadres_full_scans(), scans + 1);
  EXPECT_EQ(store_word(54 + 7), 1.0);
  EXPECT_FALSE(quorix::gexist(44));
  EXPECT_EQ(quorix::jadre2(33), 3);
}

TEST(Jadres, IdZeroGivesTheFirstFreeSlotOrStops) {
  book_three();
  EXPECT_EQ(jadres(0), 4);
  auto full = quorix::testing::run_in_child([] {
    for (int id = 1004; id <= 1400; ++id) quorix::gbook1(id, "t$", 1, 0.0, 1.0);
    jadres(0);
  });
  EXPECT_FALSE(full.returned);
  EXPECT_EQ(full.exit_status, 0);
  EXPECT_EQ(full.output, " +++++jadres: STOP index to short\n");
}

TEST(Jadres, DamagedPredictionWordIsReportedAndScannedPast) {
  book_three();
  for (int pass = 0; pass < 2; ++pass) one_pass();
  store_word(27 + 7) = 1e300;  // H7 of id 22, read when 22 is found
  std::string out = quorix::testing::capture_stdout([] {
    EXPECT_EQ(jadres(22), 2);
    EXPECT_EQ(jadres(33), 3);
  });
  EXPECT_EQ(out, " +++++ jadres: iguess= 2147483647\n");
}

}  // namespace
