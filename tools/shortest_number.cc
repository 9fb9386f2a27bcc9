// Shortest round-trip text of a double in scientific form.  The decimal
// significand and exponent come from fmt's Dragonbox (header-only, so it is
// inlined here); the text is laid out as std::to_chars lays out its
// scientific shortest form: the first digit, a point and the other digits
// when there are any, "e", the exponent's sign and at least two digits.
#include "tools/shortest_number.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace quorix::tools {
namespace {

constexpr uint64_t exponent_bits = 0x7ff0000000000000;

// "00" "01" ... "99": two digits of a number below 100 at once.
struct digit_pairs {
  char text[200];
  constexpr digit_pairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr digit_pairs pairs;

void put_pair(char* out, uint32_t value) { std::memcpy(out, pairs.text + 2 * value, 2); }
// Eight digits of a number below 10**8, leading zeros included.
void put_eight(char* out, uint32_t value) {
  const uint32_t high = value / 10000, low = value % 10000;
  put_pair(out, high / 100);
  put_pair(out + 2, high % 100);
  put_pair(out + 4, low / 100);
  put_pair(out + 6, low % 100);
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
  uint64_t significand = decimal.significand;
  const int digits = fmt::detail::count_digits(significand);
  // All 17 places are written, leading zeros included, in three independent
  // pieces (one digit and twice eight); the significant ones are copied to
  // out[1] .. out[digits] (a fixed-size copy: the places after them are
  // written over below), then the first moves to out[0] and the point takes
  // its place.
  const uint64_t high = significand / 100'000'000;
  const uint32_t top = static_cast<uint32_t>(high / 100'000'000);
  char places[34] = {};  // 17 places, and 17 the copy may read past them
  places[0] = static_cast<char>('0' + top);
  put_eight(places + 1, static_cast<uint32_t>(high - uint64_t{top} * 100'000'000));
  put_eight(places + 9, static_cast<uint32_t>(significand - high * 100'000'000));
  std::memcpy(out + 1, places + 17 - digits, 17);
  out[0] = out[1];
  char* end = out + 1;
  if (digits > 1) {
    out[1] = '.';
    end = out + 1 + digits;
  }
  int exponent = decimal.exponent + digits - 1;
  *end++ = 'e';
  if (exponent < 0) {
    *end++ = '-';
    exponent = -exponent;
  } else {
    *end++ = '+';
  }
  if (exponent >= 100) {
    *end++ = static_cast<char>('0' + exponent / 100);
    exponent %= 100;
  }
  put_pair(end, static_cast<uint32_t>(exponent));
  return end + 2;
}

}  // namespace quorix::tools
