// Fields of the formatted-output facility composed independently of it, for
// tests that rebuild report lines from their layouts: Fw.d without a zero
// before the point, Ew.d (and Dw.d) with the mantissa in [0.1, 1), G17.8 in
// its fixed range, all right-aligned in their width.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorix::testing {

inline std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width)
                              : std::string(width - text.size(), ' ') + text;
}

// Fw.d: no zero before the point, and no sign on a value that rounds to zero.
inline std::string fixed(double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, x);
  std::string s = buf;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (negative && s.find_first_not_of("0.") != std::string::npos) s = "-" + s;
  return right(s, w);
}

// Ew.d (and Dw.d): ".ddddddE+ee".
inline std::string exponent(double x, int w, int d) {
  if (x == 0) return right("." + std::string(d, '0') + "E+00", w);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d - 1, std::fabs(x));
  const std::string s = buf;  // "d.dddddE+ee"
  const size_t e = s.find('E');
  const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int power = std::stoi(s.substr(e + 1)) + 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return right(std::string(x < 0 ? "-" : "") + "." + digits + tail, w);
}

// G17.8 for 0.1 <= |x| < 1e8: F13.(8-k) with k digits before the point,
// then four blanks.
inline std::string general17(double x) {
  const int k = std::fabs(x) < 1 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
  return fixed(x, 13, 8 - k) + "    ";
}

}  // namespace quorix::testing
