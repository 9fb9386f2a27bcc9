// Display options: each name switches its own digit of the coded word on.
#include <gtest/gtest.h>

#include "hist/hist.h"

namespace {

using quorix::store_word;

TEST(Options, EachNameSwitchesItsDigit) {
  struct option_case {
    const char* name;
    double word;    // coded options word afterwards
    int digits[5];  // IOPLOG, IOPSLA, IOPERB, IOPSC1, IOPSC2
  };
  // clang-format off
  const option_case cases[] = {
      {"LOGY", 9000000111129.0, {2, 1, 1, 1, 1}},
      {"SLAN", 9000000111219.0, {1, 2, 1, 1, 1}},
      {"ERROR", 9000000112119.0, {1, 1, 2, 1, 1}},  // first four characters count
      {"YMIN", 9000000121119.0, {1, 1, 1, 2, 1}},
      {"YMAX", 9000000211119.0, {1, 1, 1, 1, 2}},
      {"LOG", 9000000111119.0, {1, 1, 1, 1, 1}},    // not a name: unchanged
  };
  // clang-format on
  quorix::glimit(50000);
  int id = 0;
  for (const auto& c : cases) {
    ++id;
    quorix::gbook1(id, "o$", 1, 0.0, 1.0);
    const int32_t s = quorix::slot_start(id);
    EXPECT_EQ(store_word(s + 3), 9000000111119.0);
    quorix::gidopt(id, c.name);
    quorix::gidopt(id, c.name);  // switching on twice keeps it on
    EXPECT_EQ(store_word(s + 3), c.word) << c.name;
    int32_t d[5] = {0, 0, 0, 0, 0};
    quorix::goptou(id, d[0], d[1], d[2], d[3], d[4]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], c.digits[i]) << c.name << " digit " << i;
  }
}

TEST(Options, MissingIdIsIgnored) {
  quorix::glimit(50000);
  quorix::gidopt(5, "LOGY");
  int32_t d[5] = {-1, -1, -1, -1, -1};
  quorix::goptou(5, d[0], d[1], d[2], d[3], d[4]);
  for (int v : d) EXPECT_EQ(v, -1);
}

}  // namespace
