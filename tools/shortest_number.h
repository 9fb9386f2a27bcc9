// The shortest decimal text of a double that reads back to the same double,
// in scientific form, as the HepMC3 writer puts each number of an event, and
// the nine-digit text of its cross-section.
#pragma once

namespace quorix::tools {

// The longest text write_shortest makes: a sign, 17 digits, the point and
// "e-308", 24 characters ("-2.2250738585072014e-308").
constexpr int shortest_number_size = 24;

// Writes `value` at `out` with the fewest significant digits that read back
// to the same double (the closest such digits, ties to even), in the form
// d.ddde+XX: "4.559349822711577e+01", "5.111e-04", "1e+00", "-0e+00",
// "5e-324", "-1.7976931348623157e+308"; "inf", "-inf", "nan" otherwise.  These are the
// characters of std::to_chars(out, out + 24, value, std::chars_format::scientific),
// at a fraction of its cost (the digits from Dragonbox).  Returns the end of
// the text; writes at most shortest_number_size characters.
char* write_shortest(char* out, double value);

// The longest text write_scientific8 makes: a sign, 9 digits, the point and
// "e-308" ("-1.79769313e+308", "-4.94065646e-324"), 16 characters; 24 are
// kept free, the room std::to_chars is given.
constexpr int scientific8_size = 24;

// Writes `value` at `out` rounded to nine significant digits, in the form
// d.dddddddde+XX, the characters of std::to_chars(out, out + 24, value,
// std::chars_format::scientific, 8) (and of printf("%.8e")): "2.13654921e+05",
// "0.00000000e+00", "inf".  Returns the end of the text; writes at most
// scientific8_size characters.
char* write_scientific8(char* out, double value);

}  // namespace quorix::tools
