// Tests of the subtract-with-borrow generator: the default initialization,
// seeding from one integer, saving and restoring the 25-integer state, and
// the guard on the lag positions given to carres.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "random/random.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::run_in_child;
using state = std::array<int32_t, 25>;

constexpr float two_to_24 = 16777216.0f;

// Reference values below come from an independent Python re-implementation
// of the seeding (Schrage steps) and of the lagged subtraction, in integer
// units of 2^-24 (scripts/reference/carran_test.py).
// clang-format off
constexpr state default_state = {
    4031599,  9921521,  1105876,  12007997, 6889629,  777244,   14533998,
    14807319, 14111166, 7678474,  5872123,  5178407,  10354238, 3697467,
    10421120, 11167381, 10152965, 844095,   5500877,  12415394, 1179290,
    13795663, 1334469,  15399044, 10240};
// clang-format on
constexpr std::array<int32_t, 10> default_first_ten = {
    7720570, 4000519, 15765559, 3422507, 11638149, 15388464, 5613313, 9047088, 1245860, 6389521};
// clang-format off
constexpr state seed_one_state = {
    40014,    7284676,  4210485, 3676113, 10829570, 13638787, 16510540, 2644362, 15497102,
    1306227,  9025083,  3113667, 2749897, 12270135, 8911706,  11025635, 9452444, 5295677,
    5627483,  12107466, 9301038, 3457589, 7553450,  2213960,  10241};
// clang-format on

template <size_t N>
std::array<int32_t, N> draw_scaled() {
  std::array<float, N> numbers{};
  quorix::carran(numbers.data(), static_cast<int32_t>(N));
  std::array<int32_t, N> scaled{};
  for (size_t i = 0; i < N; ++i) scaled[i] = static_cast<int32_t>(numbers[i] * two_to_24);
  return scaled;
}

// The two records carres prints, built from the layouts (A) and (5X,5I12).
std::string carres_lines(const state& istate) {
  std::string lines = " FULL INITIALIZATION OF CARRAN WITH 25 INTEGERS:\n";
  for (int row = 0; row < 5; ++row) {
    lines += "     ";
    for (int col = 0; col < 5; ++col) {
      std::string number = std::to_string(istate[row * 5 + col]);
      lines += std::string(12 - number.size(), ' ') + number;
    }
    lines += "\n";
  }
  return lines;
}

state carout_now() {
  state s{};
  quorix::carout(s);
  return s;
}

TEST(Carran, StateAtLoad) {
  state expected{};
  expected[24] = 10240;
  EXPECT_EQ(carout_now(), expected);
}

TEST(Carran, DefaultInitializationLineAndSequence) {
  std::array<int32_t, 5> head{};
  std::string out = capture_stdout([&] { head = draw_scaled<5>(); });
  EXPECT_EQ(out, " CARRAN DEFAULT INITIALIZATION:    314159265\n");
  std::array<int32_t, 5> tail{};
  EXPECT_EQ(capture_stdout([&] { tail = draw_scaled<5>(); }), "");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(head[i], default_first_ten[i]) << i;
    EXPECT_EQ(tail[i], default_first_ten[5 + i]) << i;
  }
  // After ten numbers lags 24 down to 15 hold them; I24 = 14, J24 = 24, no borrow.
  state expected = default_state;
  for (int i = 0; i < 10; ++i) expected[23 - i] = default_first_ten[i];
  expected[24] = 24140;
  EXPECT_EQ(carout_now(), expected);
}

TEST(Carini, SeedsTheStateButDefaultInitializationStillComes) {
  std::string out = capture_stdout([] { quorix::carini(1); });
  EXPECT_EQ(out, " CARRAN INITIALIZED FROM SEED            1\n");
  EXPECT_EQ(carout_now(), seed_one_state);
  // carini leaves the default initialization pending: it replaces the state.
  std::array<int32_t, 3> first{};
  out = capture_stdout([&] { first = draw_scaled<3>(); });
  EXPECT_EQ(out, " CARRAN DEFAULT INITIALIZATION:    314159265\n");
  EXPECT_EQ(first, (std::array<int32_t, 3>{7720570, 4000519, 15765559}));
}

TEST(Carini, AfterDefaultInitializationRestartsFromTheSeed) {
  capture_stdout([] { draw_scaled<3>(); });
  capture_stdout([] { quorix::carini(987654321); });
  EXPECT_EQ(carout_now()[24], 10241);
  EXPECT_EQ(draw_scaled<3>(), (std::array<int32_t, 3>{5730896, 14966033, 2619693}));
}

TEST(Carres, RoundTripWithCarout) {
  capture_stdout([] { draw_scaled<7>(); });
  const state saved = carout_now();
  const std::array<int32_t, 40> expected = draw_scaled<40>();
  EXPECT_EQ(capture_stdout([&] { quorix::carres(saved); }), carres_lines(saved));
  EXPECT_EQ(carout_now(), saved);
  EXPECT_EQ(draw_scaled<40>(), expected);
}

TEST(Carres, PrintedLinesForTheDefaultState) {
  std::string out = capture_stdout([] { quorix::carres(default_state); });
  EXPECT_EQ(out,
            " FULL INITIALIZATION OF CARRAN WITH 25 INTEGERS:\n"
            "          4031599     9921521     1105876    12007997     6889629\n"
            "           777244    14533998    14807319    14111166     7678474\n"
            "          5872123     5178407    10354238     3697467    10421120\n"
            "         11167381    10152965      844095     5500877    12415394\n"
            "          1179290    13795663     1334469    15399044       10240\n");
}

TEST(Carres, LagPositionsOutsideTheTableStop) {
  struct position_case {
    int32_t packed;
    const char* message;
  };
  const position_case cases[] = {
      {250, "  +++++ STOP IN CARRES: I24,J24 OUTSIDE 1..24: 25 0\n"},
      {10000, "  +++++ STOP IN CARRES: I24,J24 OUTSIDE 1..24: 0 10\n"},
      {25240, "  +++++ STOP IN CARRES: I24,J24 OUTSIDE 1..24: 24 25\n"},
      {-10240, "  +++++ STOP IN CARRES: I24,J24 OUTSIDE 1..24: -24 -10\n"},
  };
  for (const position_case& c : cases) {
    state bad{};
    bad[24] = c.packed;
    auto result = run_in_child([&] { quorix::carres(bad); });
    EXPECT_TRUE(result.exited);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    // The two lines show what was given; the stop message follows them.
    EXPECT_EQ(result.output, carres_lines(bad) + c.message) << c.packed;
  }
}

}  // namespace
