/*
 * Drives the unit-based input and output layer through real files and compares whole texts: output
 * on unit 6 is caught from standard output, while other units land in fort.N files that are read
 * back. Readers take values with >> and give their verdict in finish(): 0 for success, positive
 * for a bad field, negative past the last record. Tests in which the process ends run in a child,
 * so the test program survives and can examine exit status and output.
 */
#include "io/io.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/child.h"

namespace io = quorix::io;
using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

TEST(FormattedWrite, LayoutsAsTheRunTimeEditsThem) {
  std::string out = capture_stdout([] {
    // A3 keeps the first three characters of ABCD, and the five array elements feed the five
    // F18.13 fields in turn.
    io::write(6, "(1X,A3,1X,5F18.13)", "ABCD", std::array{0.1, -0.5, 1.0, 0.0, 2.25});
    io::write(6, "(A,5I10)", "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=", 1802, 9373, 54217137, 0,
              0);
    // The counts before H cover the literal exactly: 3 for 0S= and 7 for GEV**2 with its leading
    // blank. 50.000 fills all six columns of F6.3.
    io::write(6, "(3H0S=,F6.3,7H GEV**2)", 50.0);
    // -.25000000 takes exactly the ten columns of F10.8, which works only because the zero before
    // the point is dropped.
    io::write(6, "(1X,E12.4,1X,F10.8)", 12345.678, -0.25f);
  });
  EXPECT_EQ(out,
            " ABC     .1000000000000   -.5000000000000   1.0000000000000    .0000000000000"
            "   2.2500000000000\n"
            "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=      1802      9373  54217137"
            "         0         0\n"
            "0S=50.000 GEV**2\n"
            "    .1235E+05 -.25000000\n");
}

TEST(ListWrite, OneLeadingBlankThenItems) {
  // The text carries a blank of its own, so two blanks are expected in front of the plus signs.
  std::string out = capture_stdout([] { io::write_list(6, " +++++ STOP IN VARRAN: LEN=", 1001); });
  EXPECT_EQ(out, "  +++++ STOP IN VARRAN: LEN= 1001\n");
}

TEST(Units, UnconnectedUnitWritesForeignFileAndReadsBack) {
  io::write(17, "(I5,F8.3)", 42, 3.5);
  io::write(17, "(A)", "second");
  ASSERT_EQ(io::close(17), 0);
  EXPECT_EQ(read_file("fort.17"), "   42   3.500\nsecond\n");

  // The file is opened by name under another unit, so fort.17 is not tied to unit 17.
  ASSERT_EQ(io::open(18, "fort.17", "OLD"), 0);
  int32_t n = 0;
  double x = 0;
  auto first = io::reader::from_unit(18, "(I5,F8.3)");
  first >> n >> x;
  EXPECT_EQ(first.finish(), 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(x, 3.5);

  // Backspace re-reads the record just read; past the last record is the end.
  std::array<char, 6> word{};
  {
    auto r = io::reader::from_unit(18, "(A6)");
    r >> std::span<char>(word);
    ASSERT_EQ(r.finish(), 0);
  }
  // The block above consumed the second and last record. Stepping back once makes it readable
  // again, and the read after that meets the end.
  ASSERT_EQ(io::backspace(18), 0);
  std::array<char, 6> again{};
  auto second = io::reader::from_unit(18, "(A6)");
  second >> std::span<char>(again);
  EXPECT_EQ(second.finish(), 0);
  EXPECT_EQ(std::string(again.data(), 6), "second");
  auto past_end = io::reader::from_unit(18, "(A6)");
  past_end >> std::span<char>(word);
  EXPECT_LT(past_end.finish(), 0);
  EXPECT_EQ(io::close(18), 0);
}

TEST(InternalRead, FixedFieldsOfText) {
  double value = 0;
  // The point in the field overrides the zero decimals of F10.0, so the value is 91.187 and not a
  // whole number.
  auto r = io::reader::from_text("   91.187 ", "(F10.0)");
  r >> value;
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(value, 91.187);

  int32_t bad = 0;
  auto e = io::reader::from_text("  12x", "(I5)");
  e >> bad;
  EXPECT_GT(e.finish(), 0);
}

TEST(ListRead, FreeFormatValues) {
  io::write(21, "(A)", " 7 2.5 ");
  io::close(21);
  ASSERT_EQ(io::open(21, "fort.21", "OLD"), 0);
  int32_t n = 0;
  double x = 0;
  auto r = io::reader::list_from_unit(21);
  r >> n >> x;
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(x, 2.5);
}

TEST(Stop, ExitsWithStatusZeroPrintingNothingAndFlushesUnits) {
  auto result = run_in_child([] {
    io::write(6, "(A)", "before the stop");
    // Unit 19 is never closed here, so its text reaches the file only if the stop flushes it.
    io::write(19, "(A)", "kept in fort.19");
    io::stop();
  });
  EXPECT_TRUE(result.exited);
  EXPECT_FALSE(result.returned);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "before the stop\n");
  EXPECT_EQ(read_file("fort.19"), "kept in fort.19\n");
}

TEST(Units, OutputUnitOutsideTheRunTimeRangeStopsCleanly) {
  // These are the nearest values on either side of the range 0..99.
  for (int unit : {100, -1}) {
    auto result = run_in_child([unit] { io::write(unit, "(A)", "never written"); });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              "  +++++ STOP: OUTPUT UNIT OUTSIDE 0..99, UNIT= " + std::to_string(unit) + "\n");
  }
}

// A program may give the package's stops an exit status of its own (a batch
// job must not end a stopped run as a success) and a note after the units
// are closed; without that the status is 0.
TEST(Stop, StatusAndNoteSetByAProgram) {
  const auto child = run_in_child([] {
    io::set_stop_status(3, [] {
      std::fputs("note after the units\n", stdout);
      std::fflush(stdout);
    });
    io::write_list(6, "last line");
    io::stop();
  });
  EXPECT_TRUE(child.exited);
  EXPECT_FALSE(child.returned);
  EXPECT_EQ(child.exit_status, 3);
  EXPECT_EQ(child.output, " last line\nnote after the units\n");
  // The status 3 was set inside the first child only, so this one starts from the default.
  const auto plain = run_in_child([] { io::stop(); });
  EXPECT_EQ(plain.exit_status, 0);
}
