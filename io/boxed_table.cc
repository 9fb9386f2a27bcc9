// The boxed report tables of the generators: the same seven layouts framed
// by "=" (multiphoton and simple leading-log generators, the banner) or by
// "*" (leading-log and first-order generators).
#include <array>
#include <cstddef>

#include "io/io.h"

namespace quorix::io {
namespace {

// A layout written with "=" as its frame, the frame replaced by c.
template <size_t n>
constexpr std::array<char, n> framed_by(const char (&layout)[n], char c) {
  // n counts the literal's terminating null, which is copied too, so data() can be passed on as a
  // C string.
  std::array<char, n> out{};
  // The swap is one character for one, so Hollerith counts stay right: 5H===== becomes 5H*****.
  // Every "=" changes, so a layout can use that character for nothing but the frame.
  for (size_t i = 0; i < n; ++i) out[i] = layout[i] == '=' ? c : layout[i];
  return out;
}

// Lets a frame known only at run time select among arrays built at compile time. The pointers
// refer to static storage and never dangle.
struct layout_set {
  const char* open;
  const char* text;
  const char* integer_row;
  const char* fixed_row;
  const char* general_row;
  const char* fixed_row_with_error;
  const char* general_row_with_error;
  const char* close;
};

template <char c>
struct framed {
  static constexpr auto open = framed_by("(//1X,15(5H=====)    )", c);
  // After the leading blank the widths must total 75 to meet the rules: 1+48+25+1. A48
  // right-aligns a shorter text and keeps the first 48 characters of a longer one.
  static constexpr auto text = framed_by("(1X,1H=,                  A48,25X,    1H=)", c);
  static constexpr auto integer_row =
      framed_by("(1X,1H=,I17,                 16X, A20,A12,A7, 1X,1H=)", c);
  // F17.8 leaves eight columns before the point; a wider number prints as asterisks.
  static constexpr auto fixed_row =
      framed_by("(1X,1H=,F17.8,               16X, A20,A12,A7, 1X,1H=)", c);
  static constexpr auto general_row =
      framed_by("(1X,1H=,G17.8,               16X, A20,A12,A7, 1X,1H=)", c);
  // The error part takes 4+11+1 = 16 columns, exactly the 16X of the plain rows, so descriptions
  // line up in both.
  static constexpr auto fixed_row_with_error =
      framed_by("(1X,1H=,F17.8, 4H  +-, F11.8, 1X, A20,A12,A7, 1X,1H=)", c);
  static constexpr auto general_row_with_error =
      framed_by("(1X,1H=,G17.8, 4H  +-, F11.8, 1X, A20,A12,A7, 1X,1H=)", c);
  static constexpr auto close = framed_by("(1X,15(5H=====)/   )", c);
  // Initialized by position, and all members have the same type, so a wrong order would still
  // compile.
  static constexpr layout_set set{open.data(),
                                  text.data(),
                                  integer_row.data(),
                                  fixed_row.data(),
                                  general_row.data(),
                                  fixed_row_with_error.data(),
                                  general_row_with_error.data(),
                                  close.data()};
};

const layout_set& layouts(frame f) {
  return f == frame::star ? framed<'*'>::set : framed<'='>::set;
}

}  // namespace

// No table state is kept: each call writes complete records, and the caller must keep the order of
// open, rows and close.
void boxed_table::open() const { write(unit_, layouts(character_).open); }

void boxed_table::text(std::string_view line) const {
  write(unit_, layouts(character_).text, line);
}

// The arguments must follow the order and types of the layout's descriptors, here I17 and then
// three A fields.
void boxed_table::integer_row(int32_t value, const char* description, const char* label,
                              const char* index) const {
  write(unit_, layouts(character_).integer_row, value, description, label, index);
}

void boxed_table::fixed_row(double value, const char* description, const char* label,
                            const char* index) const {
  write(unit_, layouts(character_).fixed_row, value, description, label, index);
}

void boxed_table::general_row(double value, const char* description, const char* label,
                              const char* index) const {
  write(unit_, layouts(character_).general_row, value, description, label, index);
}

void boxed_table::fixed_row_with_error(double value, double error, const char* description,
                                       const char* label, const char* index) const {
  write(unit_, layouts(character_).fixed_row_with_error, value, error, description, label, index);
}

// Only the value can switch to exponent form; the error stays F11.8, so 1e-10 prints as zeros.
void boxed_table::general_row_with_error(double value, double error, const char* description,
                                         const char* label, const char* index) const {
  write(unit_, layouts(character_).general_row_with_error, value, error, description, label, index);
}

void boxed_table::close() const { write(unit_, layouts(character_).close); }

}  // namespace quorix::io
