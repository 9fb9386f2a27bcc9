// Shortest round-trip text of a double in scientific form.  The decimal
// significand and exponent come from fmt's Dragonbox (header-only, so it is
// inlined here); the text is laid out as std::to_chars lays out its
// scientific shortest form: the first digit, a point and the other digits
// when there are any, "e", the exponent's sign and at least two digits.
// The cross-section's nine-digit text is rounded from the same digits.
#include "tools/shortest_number.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace quorix::tools {
namespace {

constexpr uint64_t exponent_bits = 0x7ff0000000000000;

// The digit words below are laid out for memory with the lowest byte first.
static_assert(std::endian::native == std::endian::little, "the digit words assume little-endian");

// Eight decimal digits of a number below 10**8, leading zeros included, as
// eight characters in one 64-bit word (the first digit in the lowest byte):
// the number is split in halves of four digits, each half in pairs, each
// pair in digits, every split done in all lanes at once by a multiplication
// with a fixed-point reciprocal (exact for the lane values that occur).
[[gnu::always_inline]] inline uint64_t eight_digits(uint32_t value) {
  const uint64_t halves = (value / 10000) | (uint64_t{value % 10000} << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007f0000007f;  // /100 below 10**4
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000f000f000f000f;  // /10 below 100
  const uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030;
}
[[gnu::always_inline]] inline void put_eight(char* out, uint32_t value) {
  const uint64_t text = eight_digits(value);
  std::memcpy(out, &text, 8);
}

// 10**k for k = 0 .. 16: a significand of 1 to 17 digits times 10**(17 -
// digits) has 17 digits.
constexpr uint64_t powers_of_ten[17] = {1,
                                        10,
                                        100,
                                        1000,
                                        10000,
                                        100000,
                                        1000000,
                                        10000000,
                                        100000000,
                                        1000000000,
                                        10000000000,
                                        100000000000,
                                        1000000000000,
                                        10000000000000,
                                        100000000000000,
                                        1000000000000000,
                                        10000000000000000};

// The exponent's text of every decimal exponent of a double, -324 to 308:
// "e", the sign, at least two digits ("e-05", "e+00", "e-324").
constexpr int lowest_exponent = -324, highest_exponent = 308;
struct exponent_texts {
  struct entry {
    char text[7] = {};
    uint8_t size = 0;
  } entries[highest_exponent - lowest_exponent + 1];
  constexpr exponent_texts() : entries() {
    for (int e = lowest_exponent; e <= highest_exponent; ++e) {
      entry& t = entries[e - lowest_exponent];
      const int magnitude = e < 0 ? -e : e;
      int n = 0;
      t.text[n++] = 'e';
      t.text[n++] = e < 0 ? '-' : '+';
      if (magnitude >= 100) t.text[n++] = static_cast<char>('0' + magnitude / 100);
      t.text[n++] = static_cast<char>('0' + magnitude / 10 % 10);
      t.text[n++] = static_cast<char>('0' + magnitude % 10);
      t.size = static_cast<uint8_t>(n);
    }
  }
};
constexpr exponent_texts exponents;

char* put_exponent(char* out, int exponent) {
  const exponent_texts::entry& t = exponents.entries[exponent - lowest_exponent];
  std::memcpy(out, t.text, 5);  // the longest; a shorter one is written over
  return out + t.size;
}

}  // namespace

char* write_shortest(char* out, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  // Infinities and NaNs: the standard library's own words for them.
  if ((bits & exponent_bits) == exponent_bits)
    return std::to_chars(out, out + shortest_number_size, value, std::chars_format::scientific).ptr;
  if (bits >> 63) *out++ = '-';
  if ((bits << 1) == 0) {
    std::memcpy(out, "0e+00", 5);
    return out + 5;
  }
  // |value| = significand * 10**exponent, the significand without trailing
  // zeros (1 to 17 digits).
  const auto decimal = fmt::detail::dragonbox::to_decimal(value);
  const int digits = fmt::detail::count_digits(decimal.significand);
  // The significand is widened to 17 digits with zeros behind; all of them
  // are written at fixed places, the first digit, the point and twice eight
  // (18 characters), and the text ends after the significant ones, the point
  // only when there are others.  The exponent's text goes over the rest.
  const uint64_t widened = decimal.significand * powers_of_ten[17 - digits];
  const uint64_t first = widened / 10'000'000'000'000'000;
  const uint64_t others = widened - first * 10'000'000'000'000'000;
  const uint64_t high = others / 100'000'000;
  out[0] = static_cast<char>('0' + first);
  out[1] = '.';
  put_eight(out + 2, static_cast<uint32_t>(high));
  put_eight(out + 10, static_cast<uint32_t>(others - high * 100'000'000));
  char* const end = digits > 1 ? out + 1 + digits : out + 1;
  return put_exponent(end, decimal.exponent + digits - 1);
}

char* write_scientific8(char* out, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  // Infinities, NaNs and subnormals (whose shortest digits can lie far
  // from the value on the scale of nine digits): the standard library.
  if ((bits & exponent_bits) == exponent_bits || ((bits & exponent_bits) == 0 && (bits << 1) != 0))
    return std::to_chars(out, out + scientific8_size, value, std::chars_format::scientific, 8).ptr;
  char* const start = out;
  if (bits >> 63) *out++ = '-';
  if ((bits << 1) == 0) {
    std::memcpy(out, "0.00000000e+00", 14);
    return out + 14;
  }
  // The shortest digits D * 10**e lie within half a binary unit of |value|,
  // which is at most |value| * 2**-53, less than (D >> 53) + 2 units of
  // 10**e.  Nine digits rounded from D are then those of |value| unless the
  // dropped part of D is within that distance of a half, where
  // std::to_chars decides from the exact value.  With nine digits or fewer,
  // D is itself the nearest nine-digit number.
  const auto decimal = fmt::detail::dragonbox::to_decimal(value);
  const uint64_t significand = decimal.significand;
  const int digits = fmt::detail::count_digits(significand);
  int exponent = decimal.exponent + digits - 1;
  uint64_t nine;
  if (digits <= 9) {
    nine = significand * powers_of_ten[9 - digits];
  } else {
    const uint64_t unit = powers_of_ten[digits - 9];
    nine = significand / unit;
    const uint64_t dropped = significand - nine * unit, half = unit / 2;
    const uint64_t distance = (significand >> 53) + 2;
    if (dropped + distance > half && dropped < half + distance)
      return std::to_chars(start, start + scientific8_size, value, std::chars_format::scientific, 8)
          .ptr;
    if (dropped > half && ++nine == 1'000'000'000) {
      nine = 100'000'000;
      ++exponent;
    }
  }
  const uint64_t first = nine / 100'000'000;
  out[0] = static_cast<char>('0' + first);
  out[1] = '.';
  put_eight(out + 2, static_cast<uint32_t>(nine - first * 100'000'000));
  return put_exponent(out + 10, exponent);
}

}  // namespace quorix::tools
