// The boxed report tables in both frames: every row kind compared whole with
// text composed here from the layouts (value fields of 17 and 11 columns,
// description right-aligned in 20, label in 12, index in 7).
#include <gtest/gtest.h>

#include <string>

#include "io/io.h"
#include "tests/support/child.h"

namespace {

using quorix::io::boxed_table;
using quorix::io::frame;

std::string right(const std::string& text, size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// " c" + fields + " c": one row between frame characters.
std::string row(char c, const std::string& fields) {
  return std::string(" ") + c + fields + " " + c + "\n";
}

std::string expected_table(char c) {
  const std::string rule = " " + std::string(75, c) + "\n";
  const std::string names = right(" Xsec M.C. [nb]    ", 20) + right("XSECMC", 12);
  std::string t = "\n\n" + rule;
  t += std::string(" ") + c + right("  QUORX4: INPUT PARAMETRES       ", 48) +
       std::string(25, ' ') + c + "\n";
  t += row(c, right("3001", 17) + std::string(16, ' ') + names + right("  ", 7));
  t += row(c, right(".25000000", 17) + std::string(16, ' ') + names + right("A4", 7));
  // G17.8 of 12345.678: F13.3 and four blanks.
  t += row(c, right("12345.678", 13) + "    " + std::string(16, ' ') + names + right("  ", 7));
  t += row(
      c, right("2.50000000", 17) + "  +-" + right(".12500000", 11) + " " + names + right("A5", 7));
  t += row(c, right("12345.678", 13) + "    " + "  +-" + right("1.00000000", 11) + " " + names +
                  right("A3", 7));
  t += rule + "\n";
  return t;
}

void write_table(int unit, frame f) {
  const boxed_table table(unit, f);
  table.open();
  table.text("  QUORX4: INPUT PARAMETRES       ");
  table.integer_row(3001, " Xsec M.C. [nb]    ", "XSECMC");
  table.fixed_row(0.25, " Xsec M.C. [nb]    ", "XSECMC", "A4");
  table.general_row(12345.678, " Xsec M.C. [nb]    ", "XSECMC");
  table.fixed_row_with_error(2.5, 0.125, " Xsec M.C. [nb]    ", "XSECMC", "A5");
  table.general_row_with_error(12345.678, 1.0, " Xsec M.C. [nb]    ", "XSECMC", "A3");
  table.close();
}

TEST(BoxedTable, EveryRowInBothFrames) {
  for (const auto& [f, c] : {std::pair{frame::equals, '='}, std::pair{frame::star, '*'}}) {
    const int unit = f == frame::star ? 21 : 22;
    write_table(unit, f);
    EXPECT_EQ(quorix::testing::read_file("fort." + std::to_string(unit)), expected_table(c))
        << "frame " << c;
  }
}

}  // namespace
