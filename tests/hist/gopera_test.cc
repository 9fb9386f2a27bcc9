// Operations between and on histograms: arithmetic with error propagation,
// histograms of a function, bulk access of contents and errors, display
// limits, reset and deletion, each against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hist/hist.h"
#include "tests/support/child.h"

extern "C" {
// The tests book small histograms in one shared store, run an operation and compare contents,
// squared errors and raw store words with constants. Values go in through gpak, gpake or gf1 and
// come back through gi, gie, grang1 or gunpak. Booking order matters, because slot numbers and
// word offsets follow from it: a histogram of n bins takes 25 + 2n words and starts right after
// the previous one. Cases that end the process, or that book the same ids again, run in a child.
void gopera_(const int32_t* id1, const char* chr, const int32_t* id2, const int32_t* id3,
             const double* f1, const double* f2, size_t chr_length);
void gunpak_(const int32_t* id, double* array, const char* choice, size_t choice_length);
// The last argument is the length of the title buffer; the title comes back padded with blanks to
// that length.
void ginbo1_(const int32_t* id, char* title, int32_t* nchx, double* xl, double* xu,
             size_t title_length);
}

namespace {

using quorix::gi;
using quorix::slot_nent;
using quorix::store_word;
using quorix::testing::capture_stdout;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

// Bins 1..n of id set to contents c and error sums e.
void book_with(int32_t id, const std::vector<double>& c, const std::vector<double>& e) {
  // Called again for each operand, so a repeated glimit has to leave the histograms already booked
  // in place.
  quorix::glimit(50000);
  const int32_t n = static_cast<int32_t>(c.size());
  // The $ ends the title and is not stored. The range 0 to n gives bins of width 1.
  quorix::gbook1(id, "operand$", n, 0.0, n);
  quorix::gpak(id, c.data());
  std::vector<double> errors(e.size());
  // gpake takes errors and stores their squares, so the wanted error sums go in as square roots.
  for (size_t i = 0; i < e.size(); ++i) errors[i] = std::sqrt(e[i]);
  quorix::gpake(id, errors.data());
}

// gie returns the root of the stored sum; squaring it again can be off by rounding, which is why
// callers compare with a tolerance.
double error_sum(int32_t id, int32_t ib) { return std::pow(quorix::gie(id, ib), 2); }

TEST(Gopera, EachOperationGivesContentsAndErrorSums) {
  // c1 = (2, 3, 4), e1 = (1, 4, 9); c2 = (1, 0, -2), e2 = (4, 1, 16); F1 = 2, F2 = 0.5.
  struct operation_case {
    char chr;
    double content[3];
    double error[3];
  };
  // Bin 1 of '+' is 2*2 + 0.5*1 = 4.5 with error sum 4*1 + 0.25*4 = 5. For '*' the factor F1 F2 is
  // 1, so bin 3 is 4*(-2) = -8; for '/' F1/F2 is 4, so bin 3 is 4*4/(-2) = -8.
  const operation_case cases[] = {
      {'+', {4.5, 6, 7}, {4 + 1, 16 + 0.25, 36 + 4}},
      {'-', {3.5, 6, 9}, {4 + 1, 16 + 0.25, 36 + 4}},
      // (F1 F2)^2 (c2^2 e1 + c1^2 e2)
      {'*', {2, 0, -8}, {1 * 1 + 4 * 4, 0 + 9 * 1, 4 * 9 + 16 * 16}},
      // (F1/F2)^2 (c2^2 e1 + c1^2 e2)/c2^4; the zero bin gives 0 and 0.
      {'/', {8, 0, -8}, {16 * (1 + 4 * 4) / 1.0, 0, 16 * (4 * 9 + 16 * 16) / 16.0}},
  };
  for (const auto& c : cases) {
    // A child for each operation lets all four use ids 1 to 3, with 3 not yet booked when gopera
    // runs. The child prints mismatches only, so empty output means a pass.
    auto result = run_in_child([&] {
      book_with(1, {2, 3, 4}, {1, 4, 9});
      book_with(2, {1, 0, -2}, {4, 1, 16});
      quorix::gopera(1, c.chr, 2, 3, 2.0, 0.5);
      for (int ib = 1; ib <= 3; ++ib) {
        if (gi(3, ib) != c.content[ib - 1]) std::printf("content %d %.17g\n", ib, gi(3, ib));
        const double e = error_sum(3, ib);
        // The tolerance is relative, so an expected error sum of 0 must be met exactly.
        if (std::fabs(e - c.error[ib - 1]) > 1e-13 * c.error[ib - 1])
          std::printf("error %d %.17g\n", ib, e);
      }
      // Booked with ID1's title and binning, filled once, statistics untouched.
      const int32_t k = quorix::jadres(3);
      if (slot_nent(k) != 1 || std::string(quorix::slot_title(k), 8) != "operand ")
        std::printf("slot\n");
      // H12 to H24 are the statistics words; filling bins by arithmetic must not touch them.
      for (int h = 12; h <= 24; ++h)
        if (store_word(quorix::slot_start(k) + h) != 0) std::printf("H%d\n", h);
    });
    EXPECT_TRUE(result.returned) << c.chr;
    EXPECT_EQ(result.output, "") << c.chr;
  }
}

TEST(Gopera, InPlaceSumDoublesContentsAndErrorSums) {
  book_with(1, {1.5, -2, 7}, {0.25, 3, 10});
  quorix::gidopt(1, "LOGY");
  const int32_t one = 1;
  const double f = 1;
  // All three ids point to the same variable, and so do both factors, so the result overwrites its
  // own operands: c becomes c + c and e becomes e + e.
  gopera_(&one, "+", &one, &one, &f, &f, 1);
  const double contents[3] = {3, -4, 14};
  const double errors[3] = {0.5, 6, 20};
  for (int ib = 1; ib <= 3; ++ib) {
    EXPECT_EQ(gi(1, ib), contents[ib - 1]);
    EXPECT_DOUBLE_EQ(error_sum(1, ib), errors[ib - 1]);
  }
  // One histogram of three bins takes 25 + 2*3 = 31 words; a separately booked result would have
  // doubled that.
  EXPECT_EQ(GIND.LENGTH, 31);  // nothing booked
}

TEST(Gopera, WrongCharacterOnlySetsTheFillCount) {
  book_with(1, {1, 2}, {1, 1});
  book_with(2, {3, 4}, {1, 1});
  book_with(3, {5, 6}, {7, 8});
  quorix::gidopt(1, "ERRO");
  // H3 holds the option switches. Histogram 1 has ERRO set and 3 does not, so copied options would
  // show as a change in this word.
  const double before = store_word(quorix::slot_start(3) + 3);
  quorix::gopera(1, 'x', 2, 3, 1.0, 1.0);
  EXPECT_EQ(read_file("fort.16"), " +++++ gopera: wrong chr=x\n");
  EXPECT_EQ(slot_nent(3), 1);
  EXPECT_EQ(gi(3, 1), 5);
  EXPECT_EQ(gi(3, 2), 6);
  EXPECT_DOUBLE_EQ(error_sum(3, 2), 8);
  EXPECT_EQ(store_word(quorix::slot_start(3) + 3), before);
}

TEST(Gopera, NewResultCopiesOptionsAndUnequalBinsAreRefused) {
  book_with(1, {1, 2}, {1, 1});
  book_with(2, {3, 4, 5}, {1, 1, 1});
  quorix::gidopt(1, "ERRO");
  std::string out = capture_stdout([] { quorix::gopera(1, '+', 2, 3, 1.0, 1.0); });
  EXPECT_EQ(out, " +++++ gopera: non-equal no. bins 1 2 3\n");
  // The bin counts are compared before the result is booked, so a refusal leaves no empty
  // histogram behind.
  EXPECT_FALSE(quorix::gexist(3));
  book_with(4, {3, 4}, {1, 1});
  quorix::gopera(1, '+', 4, 3, 1.0, 1.0);
  // ERRO shows as the 2 in 112119; a histogram without it has 111119 there.
  EXPECT_EQ(store_word(quorix::slot_start(quorix::jadres(3)) + 3), 9000000112119.0);
  // Missing operands are ignored.
  quorix::gopera(1, '+', 99, 5, 1.0, 1.0);
  EXPECT_FALSE(quorix::gexist(5));
}

double square(const double* x) { return *x * *x; }
double cube(const double* x) { return *x * *x * *x; }

TEST(Gbfun, CentresAndSimpsonAveragesOfAFunction) {
  quorix::glimit(50000);
  quorix::gbfun1(1, "square$", 4, 0.0, 2.0, square);
  // Centres 0.25, 0.75, 1.25, 1.75.
  const double centres[4] = {0.0625, 0.5625, 1.5625, 3.0625};
  // The centres and their squares are exact in binary, so equality needs no tolerance.
  for (int ib = 1; ib <= 4; ++ib) EXPECT_EQ(gi(1, ib), centres[ib - 1]);
  // Simpson's rule is exact for a cubic: the bin average of x^3 over
  // [a, a + h] is ((a + h)^4 - a^4)/(4 h).
  quorix::gbfun2(2, "cube$", 4, 0.0, 2.0, cube);
  // Bin 1 averages to 0.5^4/(4*0.5) = 0.03125, while the value at its centre would be 0.25^3 =
  // 0.015625, so the two ways of sampling cannot be confused.
  for (int ib = 1; ib <= 4; ++ib) {
    const double a = (ib - 1) * 0.5, b = ib * 0.5;
    EXPECT_NEAR(gi(2, ib), (std::pow(b, 4) - std::pow(a, 4)) / (4 * 0.5), 1e-14) << ib;
  }
  int32_t ioplog, iopsla, ioperb, iopsc1, iopsc2;
  quorix::goptou(2, ioplog, iopsla, ioperb, iopsc1, iopsc2);
  EXPECT_EQ(iopsla, 2);
  // The count of 1 matters to gprint, which returns without a picture when there are no fills.
  EXPECT_EQ(slot_nent(quorix::jadres(2)), 1);
}

TEST(Gbfun, ExistingIdIsReplacedAndTooManyBinsLeaveItEmpty) {
  quorix::glimit(50000);
  quorix::gbook1(1, "first$", 3, 0.0, 1.0);
  quorix::gbook1(2, "second$", 3, 0.0, 1.0);
  std::string out = capture_stdout([] { quorix::gbfun1(1, "square$", 201, 0.0, 1.0, square); });
  EXPECT_EQ(out, "  +++gbfun1: already exists id= 1\n");
  // fort.16 gets both messages, but standard output gets just the first.
  EXPECT_EQ(read_file("fort.16"), out + "  +++gbfun1: to many bins\n");
  // Deleted and booked again after histogram 2.
  EXPECT_EQ(quorix::slot_id(1), 2);
  // Deleting id 1 moves histogram 2 to slot 1 at offset 0, where it takes 31 words; the new
  // booking therefore lands in slot 2 at offset 31.
  EXPECT_EQ(quorix::slot_id(2), 1);
  EXPECT_EQ(quorix::slot_start(2), 31);
  EXPECT_EQ(GIND.LENGTH, 31 + 2 * 201 + 25);
  // Bins 0 and 202 are the underflow and overflow beside bins 1 to 201.
  for (int ib = 0; ib <= 202; ++ib) EXPECT_EQ(gi(1, ib), 0.0);
  EXPECT_EQ(slot_nent(2), 0);
}

TEST(Bulk, ErrorsSetAndReadBack) {
  quorix::glimit(50000);
  quorix::gbook1(7, "errors$", 2, 0.0, 1.0);
  const double errors[2] = {3, 4};
  quorix::gpake(7, errors);
  // The store was empty, so offsets count from word 1. The error sums are words 27 and 28, after
  // the two contents, and hold 3^2 and 4^2.
  EXPECT_EQ(store_word(25 + 2), 9.0);
  EXPECT_EQ(store_word(26 + 2), 16.0);
  double out[2] = {};
  const int32_t id = 7;
  gunpak_(&id, out, "ERRO      ", 10);
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 4.0);
  const double contents[2] = {-1.5, 2.5};
  quorix::gpak(7, contents);
  quorix::gunpak(7, out, "");
  EXPECT_EQ(out[0], -1.5);
  EXPECT_EQ(out[1], 2.5);
  // Each bulk call sets the fill count to 1 instead of adding to it.
  EXPECT_EQ(slot_nent(1), 1);
  char title[12];
  int32_t nchx = 0;
  // Starting values differ from the expected 0 and 1, so the call has to write both.
  double xl = 1, xu = 0;
  ginbo1_(&id, title, &nchx, &xl, &xu, 12);
  EXPECT_EQ(std::string(title, 12), "errors      ");
  EXPECT_EQ(nchx, 2);
  EXPECT_EQ(xl, 0.0);
  EXPECT_EQ(xu, 1.0);
}

TEST(Bulk, MissingIdsAreReported) {
  quorix::glimit(50000);
  double a[1] = {1};
  std::string out = capture_stdout([&] {
    quorix::gunpak(4, a, "ERRO");
    quorix::gpak(4, a);
    quorix::gpake(4, a);
  });
  const std::string expected =
      " +++gunpak: nonexisting id= 4\n +++gpak: nonexisting id= 4\n +++ gpake: nonexisting id= 4\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(read_file("fort.16"), expected);
  // ginbo1 stops the program on a missing id, unlike the three calls above, so it needs a child.
  // Exit status 0 alone would not tell a stop from a return, hence the separate flags.
  auto result = run_in_child([] {
    int32_t n;
    double xl, xu;
    char title[80];
    quorix::ginbo1(4, title, n, xl, xu);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_FALSE(result.returned);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, " +++++ STOP in ginbo1: wrong id= 4\n");
}

TEST(Limits, RangeOfContentsOrFixedLimits) {
  book_with(1, {2, -3, 5}, {0, 0, 0});
  book_with(2, {1, 1, 1}, {0, 0, 0});
  double yl = 0, yu = 0;
  quorix::grang1(1, yl, yu);
  EXPECT_EQ(yl, -3);
  EXPECT_EQ(yu, 5);
  // Fixing one limit leaves the other to the contents, so yl stays at -3.
  quorix::gmaxim(1, 10);
  quorix::grang1(1, yl, yu);
  EXPECT_EQ(yl, -3);
  EXPECT_EQ(yu, 10);
  quorix::gminim(0, -20);  // every histogram
  quorix::grang1(2, yl, yu);
  EXPECT_EQ(yl, -20);
  EXPECT_EQ(yu, 1);
  quorix::gmimax(2, -1, 4);
  quorix::grang1(2, yl, yu);
  EXPECT_EQ(yl, -1);
  EXPECT_EQ(yu, 4);
  // The two limit switches add 10000 and 100000, turning 111119 into 221119.
  EXPECT_EQ(store_word(quorix::slot_start(2) + 3), 9000000111119.0 + 10 * 11000);
  // A missing id leaves the limits as they are.
  quorix::grang1(9, yl, yu);
  EXPECT_EQ(yl, -1);
}

TEST(Reset, ClearsStatisticsAndBinsKeepsHeader) {
  quorix::glimit(50000);
  quorix::gbook1(3, "reset$", 2, 0.0, 1.0);
  quorix::gidopt(3, "LOGY");
  // One fill each for underflow, bin 1, bin 2 and overflow, so the reset has something to clear in
  // all of them.
  for (double x : {-1.0, 0.2, 0.7, 2.0}) quorix::gf1(3, x, 1.5);
  quorix::greset(3);
  // The histogram has 25 + 2*2 = 29 words, so this runs from the first statistics word to its last
  // word.
  for (int h = 12; h <= 24 + 4 + 1; ++h) EXPECT_EQ(store_word(h), 0.0) << h;
  EXPECT_EQ(store_word(3), 9000000111129.0);
  EXPECT_EQ(store_word(8), 2.0);
  EXPECT_EQ(slot_nent(1), 0);
  quorix::greset(4);  // missing: silent
  EXPECT_EQ(read_file("fort.16"), "");
}

TEST(Gdelet, FirstOfThreeMovesTheOthersDown) {
  quorix::glimit(50000);
  quorix::gbook1(10, "ten$", 5, 0.0, 5.0);     // words 1..35
  quorix::gbook1(20, "twenty$", 2, 0.0, 2.0);  // 36..64
  quorix::gbook1(30, "thirty$", 3, 0.0, 3.0);  // 65..95
  for (int i = 0; i < 2; ++i) quorix::gf1(20, i + 0.5, 2.0 + i);
  for (int i = 0; i < 3; ++i) quorix::gf1(30, i + 0.5, 5.0 + i);
  EXPECT_EQ(gi(20, 1), 2.0);  // gi remembers slot 2
  // Word 95 is the last of histogram 30; after 35 words are removed it must be found at word 60.
  const double tail_before = store_word(95);
  quorix::gdelet(10);
  EXPECT_EQ(GIND.LENGTH, 95 - 35);
  EXPECT_EQ(quorix::slot_id(1), 20);
  EXPECT_EQ(quorix::slot_id(2), 30);
  EXPECT_EQ(quorix::slot_id(3), 0);
  EXPECT_EQ(quorix::slot_start(1), 0);
  EXPECT_EQ(quorix::slot_start(2), 29);
  EXPECT_EQ(slot_nent(1), 2);
  EXPECT_EQ(slot_nent(2), 3);
  EXPECT_EQ(std::string(quorix::slot_title(1), 7), "twenty ");
  EXPECT_EQ(std::string(quorix::slot_title(3), 80), std::string(80, ' '));
  EXPECT_EQ(store_word(1), 9999999999999.0);
  EXPECT_EQ(quorix::decode_word(store_word(2)), 20);
  EXPECT_EQ(store_word(60), tail_before);
  for (int w = 61; w <= 95; ++w) EXPECT_EQ(store_word(w), 0.0) << w;
  // Histogram 20 now sits in slot 1, so a slot remembered from before the deletion must not be
  // used.
  EXPECT_EQ(gi(20, 1), 2.0);
  EXPECT_EQ(gi(20, 2), 3.0);
  for (int ib = 1; ib <= 3; ++ib) EXPECT_EQ(gi(30, ib), 4.0 + ib);
  EXPECT_FALSE(quorix::gexist(10));
  // The freed room is booked again right after the last histogram.
  quorix::gbook1(40, "forty$", 1, 0.0, 1.0);
  EXPECT_EQ(quorix::slot_start(3), 60);
}

TEST(Gdelet, MissingIdAndDeleteAll) {
  quorix::glimit(50000);
  quorix::gbook1(1, "a$", 2, 0.0, 1.0);
  quorix::gbook1(2, "b$", 2, 0.0, 1.0);
  std::string out = capture_stdout([] { quorix::gdelet(5); });
  EXPECT_EQ(out, "  +++GDELET: nonexisting histo id= 5\n");
  // Id 0 deletes every histogram, and the next booking starts again at slot 1, offset 0.
  quorix::gdelet(0);
  EXPECT_EQ(GIND.LENGTH, 0);
  EXPECT_FALSE(quorix::gexist(1));
  EXPECT_FALSE(quorix::gexist(2));
  quorix::gbook1(3, "c$", 2, 0.0, 1.0);
  EXPECT_EQ(quorix::slot_id(1), 3);
  EXPECT_EQ(quorix::slot_start(1), 0);
}

}  // namespace
