// Tests of the combined congruential generator: the numbers and seeds from
// the default seeds, setting and reading the seeds.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "random/random.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;

struct seeds {
  int32_t iseed1, iseed2;
  bool operator==(const seeds&) const = default;
};

seeds ecuout_now() {
  seeds s{};
  quorix::ecuout(s.iseed1, s.iseed2);
  return s;
}

// Reference values: an independent Python re-implementation of the two
// congruences (scripts/reference/ecuran_test.py); each number is
// z = 2026359911, 1950599823, ... rounded to single precision and times
// 2^-31, written as hexadecimal floats.
TEST(Ecuran, DefaultSeedsGiveTheCongruences) {
  EXPECT_EQ(ecuout_now(), (seeds{12345, 67890}));
  std::array<float, 5> numbers{};
  EXPECT_EQ(capture_stdout([&] { quorix::ecuran(numbers.data(), 5); }), "");
  EXPECT_EQ(numbers, (std::array<float, 5>{0x1.e31f32p-1f, 0x1.d10f2ap-1f, 0x1.2c6aaap-3f,
                                           0x1.078702p-1f, 0x1.9f8c8ep-2f}));
  EXPECT_EQ(ecuout_now(), (seeds{866180343, 2142194370}));
  std::array<float, 995> more{};
  quorix::ecuran(more.data(), 995);
  EXPECT_EQ(ecuout_now(), (seeds{540593668, 1220816231}));
}

TEST(Ecuran, SeedsSetAndReadBack) {
  quorix::ecuini(1, 2147483398);
  EXPECT_EQ(ecuout_now(), (seeds{1, 2147483398}));
  std::array<float, 3> numbers{};
  quorix::ecuran(numbers.data(), 3);
  EXPECT_EQ(numbers, (std::array<float, 3>{0x1.3be5p-15f, 0x1.088506p-1f, 0x1.367efap-1f}));
  EXPECT_EQ(ecuout_now(), (seeds{1346387765, 44073136}));

  // Restarting from saved seeds repeats the sequence.
  const seeds saved = ecuout_now();
  std::array<float, 50> first{}, again{};
  quorix::ecuran(first.data(), 50);
  quorix::ecuini(saved.iseed1, saved.iseed2);
  quorix::ecuran(again.data(), 50);
  EXPECT_EQ(first, again);
}

// Seeds whose next values are equal (both 1000) give the largest z,
// 2147483562, which rounds to 2^31 - 128 in single precision: 1 - 2^-24, not 1.
// Seeds from the modular inverses of the multipliers (Python).
TEST(Ecuran, LargestNumberStaysBelowOne) {
  quorix::ecuini(1150326453, 1699959089);
  float x = 0;
  quorix::ecuran(&x, 1);
  EXPECT_EQ(x, 0x1.fffffep-1f);
  EXPECT_EQ(ecuout_now(), (seeds{1000, 1000}));
}

}  // namespace
