// Layout of the store (index slots and coded header words), the storage
// limit, titles and text arguments, the fatal box and the booking faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "hist/hist.h"
#include "tests/support/child.h"

// The Fortran entry points with their hidden text lengths.
extern "C" {
void gbook1_(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
             const double* xu, size_t title_length);
void copch_(const char* from, char* to, size_t from_length, size_t to_length);
void gidopt_(const int32_t* id, const char* ch, size_t ch_length);
void gstop1_(const char* text, const int32_t* n, size_t text_length);
}

namespace {

using quorix::store_word;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

const std::string plus_line(54, '+');

// The three records of the fatal box for a message and a number.
std::string fatal_box(const std::string& message, const char* number) {
  std::string padded = message + std::string(40 - message.size(), ' ');
  std::string line = plus_line + "\n+ " + padded + number + " +\n" + plus_line + "\n";
  return line;
}

// Runs body in a child that must stop (status 0) printing the fatal box with
// this message and number on unit 6 and on fort.16.
void expect_fatal_box(const std::function<void()>& body, const std::string& message,
                      const char* number) {
  std::remove("fort.16");
  auto result = run_in_child(body);
  EXPECT_TRUE(result.exited);
  EXPECT_FALSE(result.returned);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, fatal_box(message, number));
  EXPECT_EQ(read_file("fort.16"), fatal_box(message, number));
}

TEST(Store, FirstBookingOccupiesWordsOneToFortyFive) {
  quorix::glimit(50000);
  EXPECT_EQ(GIND.NVRS, 111);
  EXPECT_EQ(GIND.IOUT, 16);
  quorix::gbook1(5, "first$", 10, 0.0, 1.0);
  EXPECT_EQ(GIND.LENGTH, 45);
  EXPECT_EQ(quorix::slot_id(1), 5);
  EXPECT_EQ(quorix::slot_start(1), 0);
  EXPECT_EQ(quorix::slot_nent(1), 0);
  // Header words exactly as booked: marker, coded id, options, type, limits,
  // prediction, binning, FACTX, cleared sums; then 20 bin words and the spare.
  // clang-format off
  const double header[11] = {9999999999999.0, 9000000000059.0, 9000000111119.0,
                             9000000000019.0, -100.0, 100.0, 0.0, 10.0, 0.0, 1.0, 10.0};
  // clang-format on
  for (int h = 1; h <= 11; ++h) EXPECT_EQ(store_word(h), header[h - 1]) << "H" << h;
  for (int w = 12; w <= 46; ++w) EXPECT_EQ(store_word(w), 0.0) << "word " << w;

  quorix::gbook1(-3, "second", 2, -1.0, 1.0);
  EXPECT_EQ(quorix::slot_start(2), 45);
  EXPECT_EQ(store_word(46), 9999999999999.0);
  EXPECT_EQ(store_word(47), 8999999999979.0);  // coded -3
  EXPECT_EQ(quorix::decode_word(store_word(47)), -3);
  EXPECT_EQ(GIND.LENGTH, 45 + 29);
}

TEST(Store, BookingAnExistingIdWarnsTwiceAndChangesNothing) {
  quorix::glimit(50000);
  quorix::gbook1(9, "kept$", 4, 0.0, 4.0);
  std::string out =
      quorix::testing::capture_stdout([] { quorix::gbook1(9, "other$", 8, 0.0, 1.0); });
  EXPECT_EQ(out, "  WARNING gbook1: already exists id= 9\n");
  EXPECT_EQ(read_file("fort.16"), "  WARNING gbook1: already exists id= 9\n");
  EXPECT_EQ(GIND.LENGTH, 33);
  EXPECT_EQ(store_word(8), 4.0);
  EXPECT_EQ(std::string(quorix::slot_title(1), 4), "kept");
}

TEST(Store, FlushClearsIndexAndWordsButKeepsUnitAndLimit) {
  quorix::glimit(30000);
  quorix::goutpu(21);
  quorix::gbook1(1, "a$", 3, 0.0, 1.0);
  quorix::gf1(1, 0.5, 2.0);
  quorix::gflush();
  EXPECT_EQ(GIND.LENGTH, 0);
  EXPECT_EQ(GIND.IOUT, 21);
  EXPECT_EQ(GIND.LENMAX, 30000);
  EXPECT_EQ(quorix::slot_id(1), 0);
  EXPECT_EQ(store_word(1), 0.0);
  EXPECT_FALSE(quorix::gexist(1));
  quorix::gbook1(2, "b$", 3, 0.0, 1.0);
  EXPECT_EQ(quorix::slot_start(1), 0);
}

TEST(Titles, CopiedUpToTheDollarThenBlank) {
  struct title_case {
    const char* source;
    size_t length;  // characters of source the caller owns
    std::string stored_prefix;
  };
  const title_case cases[] = {
      {"abc$def", 7, "abc"},  // fourth character "$"
      {"$", 1, ""},           // nothing before the "$"
      {"short", 5, "short"},  // no "$": the rest is blank, never read
  };
  for (const auto& c : cases) {
    char target[81];
    target[80] = '#';
    quorix::copch(std::string_view(c.source, c.length), target);
    EXPECT_EQ(std::string(target, 80),
              c.stored_prefix + std::string(80 - c.stored_prefix.size(), ' '))
        << c.source;
    EXPECT_EQ(target[80], '#');
  }
  // An 80-character title without "$" is taken whole.
  std::string full(80, 'T');
  char target[80];
  quorix::copch(full, target);
  EXPECT_EQ(std::string(target, 80), full);
}

TEST(Titles, ExportedNamesStopAtTheirLengths) {
  quorix::glimit(50000);
  // Fortran: only the first 5 characters belong to the title.
  int32_t id = 1, nchx = 2;
  double xl = 0, xu = 1;
  gbook1_(&id, "ABCDEFGH", &nchx, &xl, &xu, 5);
  EXPECT_EQ(std::string(quorix::slot_title(1), 80), "ABCDE" + std::string(75, ' '));
  // C: stops at the NUL.
  id = 2;
  gbook1(&id, "xy", &nchx, &xl, &xu);
  EXPECT_EQ(std::string(quorix::slot_title(2), 80), "xy" + std::string(78, ' '));

  char to[12];
  std::fill(to, to + 12, '#');
  copch_("pq$r", to, 4, 10);
  EXPECT_EQ(std::string(to, 12), "pq        ##");
  id = 1;
  gidopt_(&id, "LOGYXYZ", 4);
  EXPECT_EQ(store_word(3), 9000000111129.0);
}

TEST(FatalBox, OnTheStoreUnitThenStandardOutput) {
  expect_fatal_box([] { quorix::gstop1("test message", -42); }, "test message", "       -42");
  // A longer message is cut to its first 40 characters.
  expect_fatal_box([] { quorix::gstop1(std::string(45, 'm'), 7); }, std::string(40, 'm'),
                   "         7");
  int32_t n = 3;
  expect_fatal_box([&] { gstop1_("fortranXXXX", &n, 7); }, "fortran", "         3");
}

TEST(FatalBox, StorageLimitFaults) {
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        quorix::glimit(40000);
      },
      "glimit: cant decrease storage lenmx  =", "     40000");
  expect_fatal_box([] { quorix::glimit(50001); },
                   "glimit: storage above 50000, lenmx  =", "     50001");
}

TEST(FatalBox, BookingFaults) {
  expect_fatal_box([] { quorix::gbook1(1, "t$", 10, 0.0, 1.0); },
                   " gbook1: to litle storage!!!!,  lenmax=", "         0");
  expect_fatal_box(
      [] {
        quorix::glimit(100);
        quorix::gbook1(1, "t$", 38, 0.0, 1.0);
      },
      " gbook1: to litle storage!!!!,  lenmax=", "       100");
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        quorix::gbook1(4, "t$", 10, 2.0, 2.0);
      },
      "  gbook1:    xl=xu,               id=", "         4");
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        quorix::gbook1(4, "t$", 0, 0.0, 1.0);
      },
      " gbook1: wrong number of bins, nchx=", "         0");
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        quorix::gbook1(4, "t$", -5, 0.0, 1.0);
      },
      " gbook1: wrong number of bins, nchx=", "        -5");
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        for (int id = 1; id <= 401; ++id) quorix::gbook1(id, "t$", 1, 0.0, 1.0);
      },
      " gbook1: to many histos !!!!!,     id=", "       401");
}

TEST(Store, LargestHistogramFitsExactlyBelowTheLimit) {
  // e = 2*nchx + 25 must stay below LENMAX: 24987 bins end at word 49999.
  quorix::glimit(50000);
  quorix::gbook1(1, "big$", 24987, 0.0, 1.0);
  EXPECT_EQ(GIND.LENGTH, 49999);
  quorix::gf1(1, 1.0, 3.0);
  EXPECT_EQ(store_word(24 + 2 * 24987), 9.0);
}

TEST(Store, DamagedLimitsCannotMoveBookingPastTheStore) {
  // LENMAX and LENGTH are exported: whatever a caller writes there, booking
  // refuses words outside BSTORE.
  expect_fatal_box(
      [] {
        quorix::g_init();
        GIND.LENMAX = 90000;
        quorix::gbook1(1, "t$", 24990, 0.0, 1.0);
      },
      " gbook1: to litle storage!!!!,  lenmax=", "     90000");
  expect_fatal_box(
      [] {
        quorix::glimit(50000);
        GIND.LENGTH = -10;
        quorix::gbook1(1, "t$", 1, 0.0, 1.0);
      },
      " gbook1: to litle storage!!!!,  lenmax=", "     50000");
}

}  // namespace

// Stored words read as integers, whatever a caller wrote into them: NaN is
// 0, values beyond the 32-bit range are clamped, others truncate (and round
// halves away from zero in nearest_int); a type word off its exact code
// decodes as the code it rounds to.
TEST(Store, WordsReadAsIntegersStayDefinedForAnyValue) {
  const double inf = std::numeric_limits<double>::infinity();
  struct word_case {
    double v;
    int32_t integer, nearest;
  };
  const word_case cases[] = {{0.0, 0, 0},
                             {-0.0, 0, 0},
                             {0.9, 0, 1},
                             {-0.9, 0, -1},
                             {2.5, 2, 3},
                             {-2.5, -2, -3},
                             {2147483646.9, 2147483646, 2147483647},
                             {2147483647.0, 2147483647, 2147483647},
                             {1e300, 2147483647, 2147483647},
                             {inf, 2147483647, 2147483647},
                             {-2147483647.9, -2147483647, -2147483647 - 1},
                             {-2147483648.0, -2147483647 - 1, -2147483647 - 1},
                             {-2147483648.5, -2147483647 - 1, -2147483647 - 1},
                             {-inf, -2147483647 - 1, -2147483647 - 1},
                             {std::nan(""), 0, 0}};
  for (const word_case& c : cases) {
    EXPECT_EQ(quorix::integer_part(c.v), c.integer) << c.v;
    EXPECT_EQ(quorix::nearest_int(c.v), c.nearest) << c.v;
  }
  EXPECT_EQ(quorix::decode_word(quorix::code_word(1)), 1);
  EXPECT_EQ(quorix::decode_word(quorix::code_word(1) + 3.0), 1);
  EXPECT_EQ(quorix::decode_word(quorix::code_word(2)), 2);
  EXPECT_EQ(quorix::decode_word(std::nan("")), 0);
}
