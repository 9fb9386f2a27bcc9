// Tests of varran: the choice of generator by KeyRnd, the length and
// selector stops, and the redraw of a batch holding a number outside (0, 1).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::run_in_child;

constexpr double two_to_24 = 16777216.0;

template <size_t N>
std::array<int32_t, N> scaled(const std::array<double, N>& numbers) {
  std::array<int32_t, N> result{};
  for (size_t i = 0; i < N; ++i) result[i] = static_cast<int32_t>(numbers[i] * two_to_24);
  return result;
}

TEST(Varran, DrawsFromTheGeneratorChosenByKeyRnd) {
  RANPAR.KeyRnd = 1;
  std::array<double, 4> numbers{};
  std::string out = capture_stdout([&] { quorix::varran(numbers.data(), 4); });
  // Only the initialization line, nothing about skipping.
  EXPECT_EQ(out,
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=      1802      9373  54217137"
            "         0         0\n");
  // First numbers of each sequence times 2^24, from the independent Python
  // re-implementations of the generators (scripts/reference/varran_test.py).
  EXPECT_EQ(scaled(numbers), (std::array<int32_t, 4>{1952718, 16187443, 14813785, 7054599}));

  RANPAR.KeyRnd = 3;
  out = capture_stdout([&] { quorix::varran(numbers.data(), 4); });
  EXPECT_EQ(out, " CARRAN DEFAULT INITIALIZATION:    314159265\n");
  EXPECT_EQ(scaled(numbers), (std::array<int32_t, 4>{7720570, 4000519, 15765559, 3422507}));

  RANPAR.KeyRnd = 2;
  out = capture_stdout([&] { quorix::varran(numbers.data(), 4); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(numbers,
            (std::array<double, 4>{0x1.e31f32p-1, 0x1.d10f2ap-1, 0x1.2c6aaap-3, 0x1.078702p-1}));
  EXPECT_EQ(RANPAR.KeyRnd, 2);

  // Back to marran: it goes on where it stopped.
  RANPAR.KeyRnd = 1;
  quorix::varran(numbers.data(), 2);
  EXPECT_EQ(scaled(numbers)[0], 8319089);
  EXPECT_EQ(scaled(numbers)[1], 9686932);
}

TEST(Varran, FullBatchIsTheGeneratorsBatchWidened) {
  RANPAR.KeyRnd = 1;
  std::array<double, 1000> numbers{};
  capture_stdout([&] { quorix::varran(numbers.data(), 1000); });
  std::array<float, 1000> direct{};
  capture_stdout([&] { quorix::marini(54217137, 0, 0); });
  quorix::marran(direct.data(), 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(numbers[i], static_cast<double>(direct[i])) << i;
}

TEST(Varran, WrongLengthOrSelectorStops) {
  struct stop_case {
    int32_t key_rnd;
    int32_t len;
    const char* message;
  };
  const stop_case cases[] = {
      {1, 0, "  +++++ STOP IN VARRAN: LEN= 0\n"},
      {1, 1001, "  +++++ STOP IN VARRAN: LEN= 1001\n"},
      {2, -5, "  +++++ STOP IN VARRAN: LEN= -5\n"},
      {0, 10, "  +++++ STOP IN VARRAN: WRONG KEYRND 0\n"},
      {4, 10, "  +++++ STOP IN VARRAN: WRONG KEYRND 4\n"},
      {-3, 1000, "  +++++ STOP IN VARRAN: WRONG KEYRND -3\n"},
  };
  for (const stop_case& c : cases) {
    auto result = run_in_child([&] {
      RANPAR.KeyRnd = c.key_rnd;
      std::array<double, 1001> numbers{};
      quorix::varran(numbers.data(), c.len);
    });
    EXPECT_TRUE(result.exited);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, c.message) << c.key_rnd << " " << c.len;
  }
}

// A carran state, restored with carres after the default initialization, in
// which the third number is exactly 0: SEEDS(22) = SEEDS(8) + the borrow after
// two numbers.  Batches from the independent Python re-implementation
// (scripts/reference/varran_test.py):
// first 7720570, 4000519, 0, 3422508, 11638149 (times 2^-24), then
// 15388464, 5613313, 9047088, 1245860, 6389521.
TEST(Varran, BatchWithAZeroIsDrawnAgain) {
  RANPAR.KeyRnd = 3;
  std::array<double, 5> numbers{};
  capture_stdout([&] { quorix::varran(numbers.data(), 5); });
  // clang-format off
  const std::array<int32_t, 25> zero_third = {
      4031599,  9921521,  1105876,  12007997, 6889629,  777244,   14533998,
      14807319, 14111166, 7678474,  5872123,  5178407,  10354238, 3697467,
      10421120, 11167381, 10152965, 844095,   5500877,  12415394, 1179290,
      14807320, 1334469,  15399044, 10240};
  // clang-format on
  capture_stdout([&] { quorix::carres(zero_third); });
  std::string out = capture_stdout([&] { quorix::varran(numbers.data(), 5); });
  EXPECT_EQ(out, "  +++++ VARRAN: RVEC=  0.\n");
  EXPECT_EQ(scaled(numbers),
            (std::array<int32_t, 5>{15388464, 5613313, 9047088, 1245860, 6389521}));
}

}  // namespace
