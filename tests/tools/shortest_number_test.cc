// write_shortest against std::to_chars(..., std::chars_format::scientific)
// and write_scientific8 against std::to_chars(..., scientific, 8), character
// for character, on families of doubles where shortest-digit
// algorithms part ways if they do: random bit patterns over every exponent
// (subnormals, the extremes, infinities and NaNs among them), event momenta
// of both signs from 1e-16 to 1e3 GeV, integers, powers of ten and of two
// with their neighbours (the asymmetric intervals), and numbers written with
// 15, 16 and 17 significant digits (ties and near-ties of the rounding).
// For nine digits the families hold the halfway cases too: integers and
// 10- to 17-digit numbers whose tenth digit is a 5.  About 1.0e7 values
// each in a second or two; QUORIX_SHORTEST_SCALE=N multiplies
// the random families by N and QUORIX_SHORTEST_SEED=S draws others, for
// longer runs by hand.
#include "tools/shortest_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

using quorix::tools::scientific8_size;
using quorix::tools::shortest_number_size;
using quorix::tools::write_scientific8;
using quorix::tools::write_shortest;

int64_t env_number(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtoll(text, nullptr, 10) : fallback;
}
const int64_t scale = env_number("QUORIX_SHORTEST_SCALE", 1);
const uint64_t seed = static_cast<uint64_t>(env_number("QUORIX_SHORTEST_SEED", 20240601));

// Compares the two texts of values, write_shortest's (precision < 0) or
// write_scientific8's (precision 8) with std::to_chars'; counts them and
// keeps the first few differences with their bits.
struct comparison {
  int precision = -1;
  int64_t checked = 0;
  int64_t differing = 0;
  std::string first_differences;

  void check(double value) {
    char expected[64];
    char got[64];
    const char* const want_end = precision < 0
                                     ? std::to_chars(expected, expected + sizeof expected, value,
                                                     std::chars_format::scientific)
                                           .ptr
                                     : std::to_chars(expected, expected + sizeof expected, value,
                                                     std::chars_format::scientific, precision)
                                           .ptr;
    const std::string_view want(expected, static_cast<std::size_t>(want_end - expected));
    // The room the writer may use is filled first: it must write the text
    // and stay within its stated size.
    std::memset(got, '#', sizeof got);
    const char* end = precision < 0 ? write_shortest(got, value) : write_scientific8(got, value);
    const std::string_view have(got, static_cast<std::size_t>(end - got));
    const int size = precision < 0 ? shortest_number_size : scientific8_size;
    ++checked;
    if (have == want && std::all_of(got + size, got + sizeof got, [](char c) { return c == '#'; }))
      return;
    if (++differing <= 5) {
      char bits[24];
      *std::to_chars(bits, bits + sizeof bits, std::bit_cast<uint64_t>(value), 16).ptr = 0;
      first_differences += "bits 0x" + std::string(bits) + ": to_chars \"" + std::string(want) +
                           "\", ours \"" + std::string(have) + "\"\n";
    }
  }
  void check_with_neighbours(double value, int steps) {
    double up = value, down = value;
    check(value);
    check(-value);
    for (int i = 0; i < steps; ++i) {
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, -std::numeric_limits<double>::infinity());
      check(up);
      check(down);
      check(-up);
      check(-down);
    }
  }
};

TEST(write_shortest, writes_the_texts_of_the_event_files) {
  // Texts as they stand in the writer's files: momenta, masses, the zero of
  // a beam's transverse momentum, a weight.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {45.59349822711577, "4.559349822711577e+01"},
      {-5.440092820663267e-15, "-5.440092820663267e-15"},
      {5.111e-4, "5.111e-04"},
      {0.0, "0e+00"},
      {-0.0, "-0e+00"},
      {1.0, "1e+00"},
      {100.0, "1e+02"},
      {1.4903928634801684, "1.4903928634801684e+00"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
      {1e23, "1e+23"},
      {9007199254740993.0, "9.007199254740992e+15"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    char text[32];
    EXPECT_EQ(
        std::string_view(text, static_cast<std::size_t>(write_shortest(text, c.value) - text)),
        c.text)
        << c.text;
  }
}

// Every family of doubles through one comparison.
void compare_families(comparison& compare) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);

  // Random bit patterns: every exponent alike, subnormals and the
  // infinities and NaNs (exponent all ones) included.
  for (int64_t i = 0; i < 4'000'000 * scale; ++i) compare.check(std::bit_cast<double>(random()));
  // Random subnormals, and the last normal binade.
  for (int64_t i = 0; i < 200'000 * scale; ++i) {
    const uint64_t bits = random() & 0x801fffffffffffff;
    compare.check(std::bit_cast<double>(bits));
  }
  // Event momenta: |p| log-uniform in 1e-16 .. 1e3 GeV, both signs.
  for (int64_t i = 0; i < 3'000'000 * scale; ++i) {
    const double magnitude = std::pow(10.0, -16.0 + 19.0 * unit(random));
    compare.check((random() & 1) ? magnitude : -magnitude);
  }
  // Integers: all from 0 to 10**6, then random ones of every size to 2**64.
  for (int64_t i = 0; i <= 1'000'000; ++i) compare.check(static_cast<double>(i));
  for (int64_t i = 0; i < 1'000'000 * scale; ++i)
    compare.check(static_cast<double>(random() >> (random() % 64)));
  // Powers of two (every binary exponent, subnormal ones too) and of ten
  // (every decimal exponent in range), with ten neighbours on each side.
  for (int e = -1074; e <= 1023; ++e) compare.check_with_neighbours(std::ldexp(1.0, e), 10);
  for (int e = -323; e <= 308; ++e) {
    char text[16];
    *std::to_chars(text, text + sizeof text, e).ptr = 0;
    compare.check_with_neighbours(std::strtod(("1e" + std::string(text)).c_str(), nullptr), 10);
  }
  // Numbers written with 15, 16 and 17 significant digits, at decimal
  // exponents from -330 to 310, read as the nearest double; 17 digits hit
  // the halfway cases of the shortest digits' rounding.
  for (const int digits : {15, 16, 17}) {
    uint64_t low = 1;
    for (int i = 1; i < digits; ++i) low *= 10;
    std::uniform_int_distribution<uint64_t> significand(low, 10 * low - 1);
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int64_t i = 0; i < 300'000 * scale; ++i) {
      char text[40];
      char* end = std::to_chars(text, text + sizeof text, significand(random)).ptr;
      *end++ = 'e';
      *std::to_chars(end, text + sizeof text - 1, exponent(random)).ptr = 0;
      double value = 0;
      std::from_chars(text, text + std::strlen(text), value);
      compare.check(value);
    }
  }

  // Halfway cases of nine digits: a 10- to 17-digit integer whose tenth
  // digit is 5 and whose others after the ninth are zero, and its
  // neighbours, at every decimal exponent.
  std::uniform_int_distribution<uint64_t> nine_digits(100'000'000, 999'999'999);
  std::uniform_int_distribution<int> tie_exponent(-300, 300);
  for (int64_t i = 0; i < 100'000 * scale; ++i) {
    const uint64_t tie = nine_digits(random) * 10 + 5;
    const uint64_t widened = tie * [&] {
      uint64_t p = 1;
      for (int k = static_cast<int>(random() % 8); k > 0; --k) p *= 10;
      return p;
    }();
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, widened).ptr;
    *end++ = 'e';
    *std::to_chars(end, text + sizeof text - 1, tie_exponent(random)).ptr = 0;
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    compare.check_with_neighbours(value, 2);
    compare.check_with_neighbours(static_cast<double>(widened), 2);
  }
}

TEST(write_shortest, writes_the_characters_of_to_chars_for_every_family_of_doubles) {
  comparison compare;
  compare_families(compare);
  EXPECT_EQ(compare.differing, 0) << compare.first_differences;
  std::printf("write_shortest: %lld doubles compared with std::to_chars, %lld differ\n",
              static_cast<long long>(compare.checked), static_cast<long long>(compare.differing));
}

TEST(write_scientific8, writes_the_texts_of_the_cross_section) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {45.59349822711577, "4.55934982e+01"},
      {0.0, "0.00000000e+00"},
      {-0.0, "-0.00000000e+00"},
      {0.1, "1.00000000e-01"},
      {9.9999999951, "1.00000000e+01"},  // the rounding carries into the exponent
      {-9.9999999951e-300, "-1.00000000e-299"},
      {1234567885.0, "1.23456788e+09"},  // exact halves: to even
      {1234567895.0, "1.23456790e+09"},
      {std::numeric_limits<double>::denorm_min(), "4.94065646e-324"},
      {std::numeric_limits<double>::min(), "2.22507386e-308"},
      {-std::numeric_limits<double>::max(), "-1.79769313e+308"},
      {1e23, "1.00000000e+23"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    char text[32];
    EXPECT_EQ(
        std::string_view(text, static_cast<std::size_t>(write_scientific8(text, c.value) - text)),
        c.text)
        << c.text;
  }
}

TEST(write_scientific8, writes_the_characters_of_to_chars_for_every_family_of_doubles) {
  comparison compare;
  compare.precision = 8;
  compare_families(compare);
  EXPECT_EQ(compare.differing, 0) << compare.first_differences;
  std::printf("write_scientific8: %lld doubles compared with std::to_chars, %lld differ\n",
              static_cast<long long>(compare.checked), static_cast<long long>(compare.differing));
}

}  // namespace
