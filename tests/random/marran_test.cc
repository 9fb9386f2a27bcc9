// Tests of the lagged-Fibonacci generator: default and explicit seeding, the
// published check values, skipping and the 10^9 counter, zero exclusion, the
// guard on the lag positions of RASET1, and the whole stream against a
// straight step-by-step loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// ---- The stream against the straight loop.  reference_marran below is the
// generator written as one step after another (lag positions wrapped one at
// a time, the correction term in float), with its own copy of the state; the
// package's marran and varran must give the same numbers, bit for bit, and
// leave the same RASET1 and counters, after calls of any length and after a
// caller has written into RASET1.
namespace reference {

constexpr int32_t billion = 1000000000;

struct marran_state {
  quorix_raset1 raset1;
  int32_t ntot, ntot2;
};

void draw(marran_state& s, float* rvec, int32_t len) {
  float twom24 = 1.0f;
  for (int n = 1; n <= 24; ++n) twom24 = twom24 / 2.0f;
  const float cd = 7654321.0f * twom24;
  const float cm = 16777213.0f * twom24;
  float* ulag = s.raset1.ULAG;  // ulag[i - 1] is ULAG(i)
  int32_t ilag = s.raset1.ILAG;
  int32_t jlag = s.raset1.JLAG;
  float ccorr = s.raset1.CCORR;
  for (int32_t n = 0; n < len; ++n) {
    float u = ulag[ilag - 1] - ulag[jlag - 1];
    if (u < 0.0f)
      u = u + 1.0f;
    else
      u = u + 0.0f;
    ulag[ilag - 1] = u;
    ilag = ilag - 1;
    if (ilag == 0) ilag = 97;
    jlag = jlag - 1;
    if (jlag == 0) jlag = 97;
    ccorr = ccorr - cd;
    if (ccorr < 0.0f)
      ccorr = ccorr + cm;
    else
      ccorr = ccorr + 0.0f;
    u = u - ccorr;
    if (u < 0.0f)
      u = u + 1.0f;
    else
      u = u + 0.0f;
    if (u == 0.0f) {
      u = twom24 * ulag[1];
      if (u == 0.0f) u = twom24 * twom24;
    }
    rvec[n] = u;
  }
  s.raset1.ILAG = ilag;
  s.raset1.JLAG = jlag;
  s.raset1.CCORR = ccorr;
  int64_t count = int64_t{s.ntot} + len;
  if (count >= billion) {
    s.ntot2 = s.ntot2 + 1;
    count = count - billion;
  }
  s.ntot = static_cast<int32_t>(count);
}

// varran over the straight loop: the batch drawn again while a number lies
// outside (0, 1); returns how many batches were drawn again.
int widened(marran_state& s, double* drvec, int32_t len) {
  float rvec[1000];
  for (int redraws = 0;; ++redraws) {
    draw(s, rvec, len);
    bool inside = true;
    for (int32_t i = 0; i < len && inside; ++i) {
      const double r = rvec[i];
      inside = !(r <= 0.0 || r >= 1.0);
      if (inside) drvec[i] = r;
    }
    if (inside) return redraws;
  }
}

}  // namespace reference

reference::marran_state state_now() {
  reference::marran_state s{};
  s.raset1 = RASET1;
  int32_t ijkl = 0;
  quorix::marout(ijkl, s.ntot, s.ntot2);
  return s;
}

uint32_t bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Both states written alike between calls, the ways a caller of the
// exported record could: a zero forced a few steps ahead (with ULAG(2) at
// 0 now and then), a correction term the sequence never reaches or one it
// does, lag positions at another place with or without the 64 between them,
// an entry that is not a multiple of 2^-24 or outside [0, 1).
void write_into_raset1(std::mt19937& dice, reference::marran_state& ref) {
  quorix_raset1& r = ref.raset1;
  auto units = [](float x) { return static_cast<int32_t>(x * two_to_24); };
  switch (std::uniform_int_distribution<int>(0, 7)(dice)) {
    case 0:
    case 1: {
      // Step m ahead reads ULAG(ILAG - m) and ULAG(JLAG - m), neither written
      // before it when m < 33; its difference is set to its correction term.
      const bool canonical = r.ILAG - r.JLAG == 64 || r.JLAG - r.ILAG == 33;
      const float cm = 16777213.0f / two_to_24;
      if (!canonical || !(r.CCORR >= 0.0f && r.CCORR < cm) ||
          static_cast<float>(units(r.CCORR)) != r.CCORR * two_to_24)
        break;
      const int m = std::uniform_int_distribution<int>(0, 32)(dice);
      const int i = (r.ILAG - 1 - m + 97) % 97;
      const int j = (r.JLAG - 1 - m + 97) % 97;
      int64_t c = units(r.CCORR);
      for (int k = 0; k <= m; ++k) c = (c - 7654321 + 16777213) % 16777213;
      const int64_t uj = units(r.ULAG[j]);
      r.ULAG[i] = static_cast<float>((uj + c) % 16777216) / two_to_24;
      if (std::uniform_int_distribution<int>(0, 3)(dice) == 0) r.ULAG[1] = 0.0f;
      break;
    }
    case 2:
      r.CCORR = std::uniform_real_distribution<float>(-0.5f, 1.5f)(dice);
      break;
    case 3:
      r.CCORR =
          static_cast<float>(std::uniform_int_distribution<int32_t>(0, 16777212)(dice)) / two_to_24;
      break;
    case 4:
      r.ILAG = std::uniform_int_distribution<int32_t>(1, 97)(dice);
      r.JLAG = (r.ILAG + 32) % 97 + 1;
      break;
    case 5:
      r.ILAG = std::uniform_int_distribution<int32_t>(1, 97)(dice);
      r.JLAG = std::uniform_int_distribution<int32_t>(1, 97)(dice);
      break;
    case 6:
      r.ULAG[std::uniform_int_distribution<int>(0, 96)(dice)] =
          std::uniform_real_distribution<float>(-0.25f, 1.25f)(dice);
      break;
    case 7:
      for (float& u : r.ULAG)
        u = static_cast<float>(std::uniform_int_distribution<int32_t>(0, 16777215)(dice)) /
            two_to_24;
      r.ILAG = 97;
      r.JLAG = 33;
      r.CCORR = 362436.0f / two_to_24;
      break;
  }
  RASET1 = r;
}

// Calls of 1..1000 numbers (half of them of 1..8), through marran and
// through varran alternately; every number and the whole state compared
// after each call.  Returns the numbers compared.
int64_t compare_streams(reference::marran_state& ref, int64_t numbers, uint32_t dice_seed,
                        bool write_between_calls) {
  std::mt19937 dice(dice_seed);
  std::vector<float> fresh(1000), expected(1000);
  std::vector<double> fresh_wide(1000), expected_wide(1000);
  RANPAR.KeyRnd = 1;
  int64_t drawn = 0;
  int redraws = 0;
  int64_t calls = 0;
  const std::string out = capture_stdout([&] {
    while (drawn < numbers) {
      const bool short_call = std::uniform_int_distribution<int>(0, 1)(dice) == 0;
      const int32_t len = std::uniform_int_distribution<int32_t>(1, short_call ? 8 : 1000)(dice);
      if (++calls % 2 == 0) {
        quorix::marran(fresh.data(), len);
        reference::draw(ref, expected.data(), len);
        for (int32_t n = 0; n < len; ++n)
          ASSERT_EQ(bits(fresh[n]), bits(expected[n])) << "call " << calls << " number " << n;
      } else {
        quorix::varran(fresh_wide.data(), len);
        redraws += reference::widened(ref, expected_wide.data(), len);
        for (int32_t n = 0; n < len; ++n)
          ASSERT_EQ(bits(fresh_wide[n]), bits(expected_wide[n]))
              << "call " << calls << " number " << n;
      }
      drawn += len;
      const reference::marran_state now = state_now();
      ASSERT_EQ(std::memcmp(&now.raset1, &ref.raset1, sizeof(quorix_raset1)), 0)
          << "call " << calls;
      ASSERT_EQ(now.ntot, ref.ntot);
      ASSERT_EQ(now.ntot2, ref.ntot2);
      if (write_between_calls && std::uniform_int_distribution<int>(0, 99)(dice) == 0)
        write_into_raset1(dice, ref);
    }
  });
  // One message for each batch that varran drew again.
  size_t messages = 0;
  for (size_t at = out.find("+++++ VARRAN"); at != std::string::npos;
       at = out.find("+++++ VARRAN", at + 1))
    ++messages;
  EXPECT_EQ(messages, static_cast<size_t>(redraws));
  return drawn;
}

TEST(Marran, SameStreamAsTheStraightLoopForAnyCallLengths) {
  int64_t compared = 0;
  const int32_t seeds[] = {default_seed, 12345678, 314159265, 0};
  for (int32_t seed : seeds) {
    capture_stdout([&] { quorix::marini(seed, 0, 0); });
    reference::marran_state ref = state_now();
    compared += compare_streams(ref, 26000000, static_cast<uint32_t>(seed), false);
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(compared, 100000000);
}

TEST(Marran, SameStreamAsTheStraightLoopWithRaset1WrittenBetweenCalls) {
  const int32_t seeds[] = {default_seed, 12345678};
  for (int32_t seed : seeds) {
    capture_stdout([&] { quorix::marini(seed, 0, 0); });
    reference::marran_state ref = state_now();
    compare_streams(ref, 5000000, static_cast<uint32_t>(seed) + 1, true);
    if (HasFatalFailure()) return;
  }
}

// Skipping in marini is the straight loop's stream dropped; the count runs
// over into NTOT2 inside a call as the straight loop's does.
TEST(Marini, SkippingAndTheRunOverMatchTheStraightLoop) {
  capture_stdout([] { quorix::marini(12345678, 0, 0); });
  reference::marran_state ref = state_now();
  std::vector<float> dropped(1000);
  for (int32_t left = 3000017; left > 0; left -= 1000)
    reference::draw(ref, dropped.data(), std::min(left, 1000));
  capture_stdout([] { quorix::marini(12345678, 3000017, 0); });
  reference::marran_state now = state_now();
  EXPECT_EQ(std::memcmp(&now.raset1, &ref.raset1, sizeof(quorix_raset1)), 0);
  EXPECT_EQ(now.ntot, 3000017);

  capture_stdout([] { quorix::marini(default_seed, reference::billion - 5000, 0); });
  ref = state_now();
  compare_streams(ref, 20000, 7, false);
  EXPECT_EQ(ref.ntot2, 1);
}

// An output array lying over RASET1 itself: each number lands in the table
// as it is delivered (marran) or after the batch (varran).
TEST(Marran, OutputOverTheLagTableAsTheStraightLoop) {
  capture_stdout([] { quorix::marini(default_seed, 0, 0); });
  reference::marran_state ref = state_now();
  quorix::marran(RASET1.ULAG + 60, 30);
  reference::draw(ref, ref.raset1.ULAG + 60, 30);
  EXPECT_EQ(std::memcmp(&RASET1, &ref.raset1, sizeof(quorix_raset1)), 0);
  RANPAR.KeyRnd = 1;
  std::string out =
      capture_stdout([&] { quorix::varran(reinterpret_cast<double*>(RASET1.ULAG + 10), 20); });
  reference::widened(ref, reinterpret_cast<double*>(ref.raset1.ULAG + 10), 20);
  EXPECT_EQ(std::memcmp(&RASET1, &ref.raset1, sizeof(quorix_raset1)), 0);
}

}  // namespace
