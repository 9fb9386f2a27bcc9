// Tests of the lagged-Fibonacci generator: default and explicit seeding, the
// published check values, skipping and the 10^9 counter, zero exclusion and
// the guard on the lag positions of RASET1.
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

constexpr int32_t default_seed = 54217137;
constexpr float two_to_24 = 16777216.0f;

// First ten numbers of the default sequence times 2^24, from an independent
// Python re-implementation in exact integer arithmetic (units of 2^-24;
// scripts/reference/marran_test.py).
// clang-format off
constexpr std::array<int32_t, 10> default_first_ten = {
    1952718, 16187443, 14813785, 7054599, 8319089,
    9686932, 15809844, 4079588,  9229596, 11563365};
// clang-format on

// Numbers 10^9 + 1, + 2, + 3 of the default sequence times 2^24, from an
// independent integer re-implementation in C (10^9 steps).
constexpr std::array<int32_t, 3> after_one_billion = {14265444, 10262925, 3477100};

template <size_t N>
std::array<int32_t, N> draw_scaled() {
  std::array<float, N> numbers{};
  quorix::marran(numbers.data(), static_cast<int32_t>(N));
  std::array<int32_t, N> scaled{};
  for (size_t i = 0; i < N; ++i) scaled[i] = static_cast<int32_t>(numbers[i] * two_to_24);
  return scaled;
}

struct counters {
  int32_t ijkl, ntot, ntot2;
};

counters marout_now() {
  counters c{};
  quorix::marout(c.ijkl, c.ntot, c.ntot2);
  return c;
}

TEST(Marran, DefaultInitializationLineAndPublishedCheck) {
  EXPECT_EQ(marout_now().ntot, -1);
  EXPECT_EQ(marout_now().ijkl, 0);
  std::array<float, 20000> skipped{};
  std::string out = capture_stdout([&] { quorix::marran(skipped.data(), 20000); });
  EXPECT_EQ(out,
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=      1802      9373  54217137"
            "         0         0\n");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(static_cast<int32_t>(skipped[i] * two_to_24), default_first_ten[i]) << i;
  // The classic check: numbers 20001..20006 times 4096*4096.
  EXPECT_EQ(draw_scaled<6>(),
            (std::array<int32_t, 6>{6533892, 14220222, 7275067, 6172232, 8354498, 10633180}));
  counters c = marout_now();
  EXPECT_EQ(c.ijkl, default_seed);
  EXPECT_EQ(c.ntot, 20006);
  EXPECT_EQ(c.ntot2, 0);
  // Every number is a multiple of 2^-24 strictly inside (0, 1).
  for (float x : skipped) {
    ASSERT_GT(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    ASSERT_EQ(x * two_to_24, static_cast<float>(static_cast<int32_t>(x * two_to_24)));
  }
}

TEST(Marini, SkipsAndContinuesTheFreshSequence) {
  std::string out = capture_stdout([] { quorix::marini(default_seed, 5, 0); });
  EXPECT_EQ(out,
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=      1802      9373  54217137"
            "         5         0\n"
            " MARINI SKIPPING OVER               5\n");
  std::string later;
  std::array<int32_t, 5> next{};
  later = capture_stdout([&] { next = draw_scaled<5>(); });
  EXPECT_EQ(later, "");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(next[i], default_first_ten[5 + i]) << i;
  EXPECT_EQ(marout_now().ntot, 10);
}

TEST(Marini, OtherSeedAndNegativeCountersTakenAsZero) {
  std::string out = capture_stdout([] { quorix::marini(12345678, -3, -7); });
  EXPECT_EQ(out,
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=       410     12058  12345678"
            "         0         0\n");
  // First numbers for seed 12345678 times 2^24 (independent Python re-implementation,
  // scripts/reference/marran_test.py).
  EXPECT_EQ(draw_scaled<3>(), (std::array<int32_t, 3>{13009319, 6074011, 5059701}));
  counters c = marout_now();
  EXPECT_EQ(c.ijkl, 12345678);
  EXPECT_EQ(c.ntot, 3);
  EXPECT_EQ(c.ntot2, 0);
}

TEST(Marini, RestartAfterSavingReproducesTheSequence) {
  std::array<float, 37> head{};
  capture_stdout([&] { quorix::marran(head.data(), 37); });
  counters saved = marout_now();
  std::array<int32_t, 8> expected = draw_scaled<8>();
  capture_stdout([&] { quorix::marini(saved.ijkl, saved.ntot, saved.ntot2); });
  EXPECT_EQ(draw_scaled<8>(), expected);
}

// Each of the two tests below steps the generator 10^9 times (a few seconds).
TEST(Marini, OneFullPassOfSkipping) {
  std::string out = capture_stdout([] { quorix::marini(default_seed, 0, 1); });
  EXPECT_EQ(out,
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=      1802      9373  54217137"
            "         0         1\n"
            " MARINI SKIPPING OVER      1000000000\n");
  EXPECT_EQ(draw_scaled<3>(), after_one_billion);
  counters c = marout_now();
  EXPECT_EQ(c.ntot, 3);
  EXPECT_EQ(c.ntot2, 1);
}

TEST(Marran, CountRunsOverIntoNtot2) {
  capture_stdout([] { quorix::marini(default_seed, 999999990, 0); });
  std::array<int32_t, 10> last_ten = draw_scaled<10>();
  // Numbers 999999999 and 10^9 (independent integer re-implementation in C).
  EXPECT_EQ(last_ten[8], 4567995);
  EXPECT_EQ(last_ten[9], 10716285);
  counters c = marout_now();
  EXPECT_EQ(c.ijkl, default_seed);
  EXPECT_EQ(c.ntot, 0);
  EXPECT_EQ(c.ntot2, 1);
  EXPECT_EQ(draw_scaled<3>(), after_one_billion);
}

// A lagged difference equal to the correction term would give 0; a number
// 2^-24 * ULAG(2) (or 2^-48 when that is 0) is delivered instead.  Right after
// seeding ILAG = 97, JLAG = 33 and the first correction term is
// (362436 - 7654321 + 16777213) * 2^-24 = 9485328 * 2^-24.
TEST(Marran, ZeroIsReplaced) {
  // ULAG(2) and ULAG(33) of the default seed times 2^24 (independent Python,
  // scripts/reference/marran_test.py).
  const int32_t ulag2 = 3833429;
  const int32_t ulag33 = 3168599;
  // ULAG(97) such that ULAG(97) - ULAG(33) is the first correction term.
  const float zeroing_ulag97 = static_cast<float>(ulag33 + 9485328) / two_to_24;
  struct zero_case {
    bool clear_ulag2;
    float expected;
  };
  const zero_case cases[] = {{false, static_cast<float>(ulag2) * 0x1p-48f}, {true, 0x1p-48f}};
  for (const zero_case& c : cases) {
    capture_stdout([] { quorix::marini(default_seed, 0, 0); });
    ASSERT_EQ(RASET1.ULAG[1] * two_to_24, static_cast<float>(ulag2));
    ASSERT_EQ(RASET1.ULAG[32] * two_to_24, static_cast<float>(ulag33));
    RASET1.ULAG[96] = zeroing_ulag97;
    if (c.clear_ulag2) RASET1.ULAG[1] = 0.0f;
    float x = -1.0f;
    quorix::marran(&x, 1);
    EXPECT_EQ(x, c.expected);
  }
}

TEST(Marran, LagPositionsOutsideTheTableStop) {
  struct lag_case {
    int32_t ilag, jlag;
    const char* message;
  };
  const lag_case cases[] = {
      {0, 33, "  +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97: 0 33\n"},
      {98, 33, "  +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97: 98 33\n"},
      {97, -1, "  +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97: 97 -1\n"},
      {97, 1000000, "  +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97: 97 1000000\n"},
  };
  for (const lag_case& c : cases) {
    auto result = run_in_child([&] {
      float x[4];
      capture_stdout([&] { quorix::marran(x, 4); });
      RASET1.ILAG = c.ilag;
      RASET1.JLAG = c.jlag;
      quorix::marran(x, 4);
    });
    EXPECT_TRUE(result.exited);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, c.message);
  }
}

}  // namespace
