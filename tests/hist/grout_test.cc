// The store's text file: round trips into a fresh process, the committed
// reference file read back by every build, renaming on appending, merging a
// file into the store it came from, and the stops of both readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "io/io.h"
#include "tests/hist/reference_store.h"
#include "tests/support/child.h"

namespace {

using quorix::slot_id;
using quorix::slot_nent;
using quorix::slot_start;
using quorix::store_word;
using quorix::testing::read_file;
using quorix::testing::run_in_child;

const std::string reference_path =
    (std::filesystem::path(__FILE__).parent_path() / "data" / "store.txt").string();

// A copy of both records of the store.
struct store_image {
  quorix_gind index;
  quorix_cglib words;
};

void save_image(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&GIND), sizeof GIND);
  out.write(reinterpret_cast<const char*>(&CGLIB), sizeof CGLIB);
}

std::unique_ptr<store_image> load_image(const std::string& path) {
  auto image = std::make_unique<store_image>();
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(&image->index), sizeof image->index);
  in.read(reinterpret_cast<char*>(&image->words), sizeof image->words);
  EXPECT_TRUE(in.good()) << path;
  return image;
}

// Builds the reference store in a child, writes it on unit 77 and keeps its
// records in "expected.bin".
void write_reference_in_child() {
  std::remove("fort.77");
  auto result = run_in_child([] {
    quorix::testing::build_reference_store();
    quorix::grfile(77);
    quorix::grout();
    quorix::grend();
    save_image("expected.bin");
  });
  ASSERT_TRUE(result.returned) << result.output;
}

// Same within the 16 significant digits of the file: relative 5e-15, or the
// same infinity or NaN.
bool same_to_file_precision(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= 5e-15 * std::fabs(b);
}

// The store now equals the image: the index and titles exactly, the coded
// header words H1..H4 of every histogram exactly, every word to the file's
// precision.
void expect_store_equals(const store_image& expected) {
  EXPECT_EQ(GIND.LENGTH, expected.index.LENGTH);
  EXPECT_EQ(std::memcmp(GIND.INDEX, expected.index.INDEX, sizeof GIND.INDEX), 0);
  EXPECT_EQ(std::memcmp(GIND.TITLC, expected.index.TITLC, sizeof GIND.TITLC), 0);
  for (int k = 1; k <= 400 && expected.index.INDEX[0][k - 1] != 0; ++k) {
    const int s = expected.index.INDEX[1][k - 1];
    for (int h = 1; h <= 4; ++h)
      EXPECT_EQ(store_word(s + h), expected.words.BSTORE[s + h - 1]) << "slot " << k << " H" << h;
  }
  for (int w = 1; w <= expected.index.LENGTH; ++w)
    EXPECT_TRUE(same_to_file_precision(store_word(w), expected.words.BSTORE[w - 1]))
        << "word " << w << ": " << store_word(w) << " " << expected.words.BSTORE[w - 1];
}

void read_unit(int unit, void (*reader)()) {
  quorix::grfile(unit);
  reader();
  quorix::grend();
}

void write_unit(int unit) {
  quorix::grfile(unit);
  quorix::grout();
  quorix::grend();
}

TEST(StoreFile, GroutWritesTheLayoutOfTheReferenceFile) {
  // Header, 200 index records, 400 titles, 48 records of words for LENGTH 144.
  write_reference_in_child();
  const std::string text = read_file("fort.77");
  EXPECT_EQ(text, read_file(reference_path));
  std::istringstream lines(text);
  std::vector<std::string> line;
  for (std::string l; std::getline(lines, l);) line.push_back(l);
  ASSERT_EQ(line.size(), 1u + 200 + 400 + 48);
  EXPECT_EQ(line[0], "       111        16     50000       144");
  EXPECT_EQ(line[1], "         1         0        40        -7        37        41");
  EXPECT_EQ(line[201], "weights 1/3" + std::string(69, ' '));
  EXPECT_EQ(line[601], "   .9999999999999000E+13   .9000000000019000E+13   .9000000112129000E+13");
}

TEST(StoreFile, RoundTripIntoAFreshProcess) {
  write_reference_in_child();
  const auto expected = load_image("expected.bin");
  // This process has not touched the store yet.
  quorix::glimit(50000);
  read_unit(77, quorix::grin);
  expect_store_equals(*expected);
  // Written again, the file is the same text.
  write_unit(78);
  EXPECT_EQ(read_file("fort.78"), read_file("fort.77"));
  // The histograms are usable: the same bins, a new fill lands as before.
  EXPECT_TRUE(same_to_file_precision(quorix::gi(1, 2), expected->words.BSTORE[25]));
  quorix::gf1(1, 0.6, 1.0);
  EXPECT_EQ(slot_nent(1), 41);
}

TEST(StoreFile, CommittedReferenceFileIsReadBack) {
  write_reference_in_child();
  const auto expected = load_image("expected.bin");
  quorix::glimit(50000);
  ASSERT_EQ(quorix::io::open(60, reference_path, "OLD"), 0);
  read_unit(60, quorix::grin);
  expect_store_equals(*expected);
  EXPECT_EQ(slot_id(2), -7);
  EXPECT_EQ(slot_id(3), 123456);
  EXPECT_EQ(slot_id(4), -4);
  EXPECT_EQ(quorix::gi(-7, 3), 2.5e200);
}

TEST(StoreFile, AppendingRenamesExistingIds) {
  quorix::glimit(50000);
  quorix::gbook1(5, "five$", 2, 0.0, 2.0);
  quorix::gbook1(-5, "minus five$", 1, 0.0, 1.0);
  quorix::gbook1(1000005, "renamed once$", 3, 0.0, 3.0);
  quorix::gf1(5, 1.5, 4.0);
  quorix::gf1(-5, 0.5, -2.0);
  quorix::gf1(1000005, 2.5, 8.0);
  write_unit(77);
  const int32_t length = GIND.LENGTH;
  read_unit(77, quorix::grin);
  // 5 is taken, and so is 1000005; the file's own 1000005 then meets the
  // renamed 5 as well.
  const int32_t ids[6] = {5, -5, 1000005, 2000005, -1000005, 3000005};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(slot_id(k), ids[k - 1]) << k;
  EXPECT_EQ(GIND.LENGTH, 2 * length);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(slot_start(k + 3), slot_start(k) + length);
    EXPECT_EQ(slot_nent(k + 3), 1);
    EXPECT_EQ(std::memcmp(quorix::slot_title(k + 3), quorix::slot_title(k), 80), 0);
    EXPECT_EQ(quorix::decode_word(store_word(slot_start(k) + 2)), ids[k - 1]);
    EXPECT_EQ(quorix::decode_word(store_word(slot_start(k + 3) + 2)), ids[k + 2]);
  }
  EXPECT_EQ(quorix::gi(2000005, 2), 4.0);
  EXPECT_EQ(quorix::gi(5, 2), 4.0);
  EXPECT_EQ(quorix::gi(-1000005, 1), -2.0);
  EXPECT_EQ(quorix::gi(3000005, 3), 8.0);
  EXPECT_EQ(quorix::gi(1000005, 3), 8.0);
}

TEST(StoreFile, MergingTheSameFileDoublesSumsAndKeepsTheLargestWeight) {
  write_reference_in_child();
  const auto expected = load_image("expected.bin");
  quorix::testing::build_reference_store();
  // The monitor's largest weight is raised after writing: the larger stays.
  const int32_t monitor = slot_start(quorix::jadres(-4));
  const double file_wwmax = store_word(monitor + 24);
  store_word(monitor + 24) = file_wwmax - 1;
  read_unit(77, quorix::grin2);
  EXPECT_EQ(GIND.LENGTH, expected->index.LENGTH);
  for (int k = 1; k <= 4; ++k) {
    const int s = slot_start(k);
    EXPECT_EQ(slot_nent(k), 2 * expected->index.INDEX[2][k - 1]);
    const double* was = expected->words.BSTORE + s - 1;  // was[h] is Hh
    const bool one_dimensional = quorix::decode_word(was[4]) == 1;
    const int bins =
        one_dimensional ? 2 * static_cast<int>(was[8]) : static_cast<int>(was[8] * was[12]);
    // One dimension: H12..H23 and the bins double; two dimensions: the region
    // sums H16..H24 and the cells.
    const int first_sum = one_dimensional ? 12 : 16;
    const int last_sum = one_dimensional ? 23 : 24 + bins;
    for (int h = 1; h <= 25 + bins; ++h) {
      const double now = store_word(s + h);
      if (h >= first_sum && (h <= last_sum || (one_dimensional && h >= 25 && h <= 24 + bins)))
        EXPECT_TRUE(same_to_file_precision(now, 2 * was[h])) << "slot " << k << " H" << h;
      else if (h == 7)
        continue;  // the lookup's prediction, learned anew by the merge's lookups
      else if (one_dimensional && h == 24)
        EXPECT_EQ(now, k == 4 ? file_wwmax : was[h]) << "slot " << k << " H24";
      else
        EXPECT_EQ(now, was[h]) << "slot " << k << " H" << h;
    }
  }
}

TEST(StoreFile, MergingSkipsUnknownIdsAndOtherBinnings) {
  quorix::glimit(50000);
  quorix::gbook1(1, "one$", 3, 0.0, 1.0);
  quorix::gbook1(3, "three$", 2, 0.0, 1.0);
  quorix::gf1(1, 0.5, 1.0);
  quorix::gf1(3, 0.5, 1.0);
  write_unit(77);
  quorix::gflush();
  quorix::gbook1(1, "one$", 4, 0.0, 1.0);
  auto out = quorix::testing::capture_stdout([] { read_unit(77, quorix::grin2); });
  EXPECT_EQ(out,
            "  Grin2: non-equal binning ID= 1  Skipped\n  Grin2: unmached histo ID= 3  Skipped\n");
  EXPECT_EQ(slot_nent(1), 0);
  EXPECT_EQ(store_word(13), 0.0);
  EXPECT_EQ(GIND.LENGTH, 33);
}

const std::string plus_line(54, '+');

std::string fatal_box(const std::string& message, const char* number) {
  return plus_line + "\n+ " + message + std::string(40 - message.size(), ' ') + number + " +\n" +
         plus_line + "\n";
}

TEST(StoreFile, AppendingStopsWhenTheStoreIsFull) {
  write_reference_in_child();
  struct full_case {
    void (*setup)();
    std::string message;
    const char* number;
  };
  const full_case cases[] = {
      // 144 words more than the 100 words of room below LENMAX.
      {[] {
         quorix::glimit(200);
         quorix::gbook1(1, "a$", 25, 0.0, 1.0);
       },
       "++++ grin: to litle space, lenmax=", "       200"},
      // 397 slots used: the file's 4 histograms do not fit.
      {[] {
         quorix::glimit(50000);
         for (int id = 1000; id < 1397; ++id) quorix::gbook1(id, "a$", 1, 0.0, 1.0);
       },
       "++++ grin: to many histos, idmx=", "       400"},
  };
  for (const auto& c : cases) {
    auto result = run_in_child([&] {
      c.setup();
      quorix::grfile(77);
      quorix::grin();
    });
    EXPECT_TRUE(result.exited);
    EXPECT_FALSE(result.returned);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, fatal_box(c.message, c.number));
  }
}

}  // namespace
