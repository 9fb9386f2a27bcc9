// Merging runs: K processes of the multiphoton generator with different
// seeds each write their store, and the files added with grin2 give the
// histograms of one process that generates all their events in turn (its
// weight histogram 9001 and its weight monitors), to the files' precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "random/random.h"
#include "tests/multiphoton/quorx4_run.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::read_file;
using quorix::testing::run_in_child;

constexpr int runs = 3;
constexpr int events_per_run = 2000;
constexpr int32_t first_seed = 54217137;  // IJ = 1802, KL = 9373 + run
constexpr int first_run_unit = 80;
constexpr int single_run_unit = 90;
constexpr int merged_unit = 91;

void write_store(int unit) {
  quorix::grfile(unit);
  quorix::grout();
  quorix::grend();
}

// A real of the file, (3d24.16) as the runtime writes it: ".1234E+01", or
// "-.1234-299" for three-digit exponents, INF and NAN.
double file_real(std::string field) {
  const size_t first = field.find_first_not_of(' ');
  field = field.substr(first);
  const size_t sign = field.find_first_of("+-", 1);
  if (sign != std::string::npos && field[sign - 1] != 'E') field.insert(sign, "E");
  return std::strtod(field.c_str(), nullptr);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(MergingRuns, FilesOfSeparateRunsAddUpToOneRun) {
  for (int run = 0; run < runs; ++run) {
    auto result = run_in_child([run] {
      auto in = quorix::testing::host_inputs();
      quorix::testing::start_quorx4(in);
      quorix::marini(first_seed + run, 0, 0);
      quorix::testing::generate(in, events_per_run);
      write_store(first_run_unit + run);
    });
    ASSERT_TRUE(result.returned) << result.output;
  }
  auto single = run_in_child([] {
    auto in = quorix::testing::host_inputs();
    quorix::testing::start_quorx4(in);
    for (int run = 0; run < runs; ++run) {
      quorix::marini(first_seed + run, 0, 0);
      quorix::testing::generate(in, events_per_run);
    }
    write_store(single_run_unit);
  });
  ASSERT_TRUE(single.returned) << single.output;

  quorix::glimit(50000);
  quorix::grfile(first_run_unit);
  quorix::grin();
  quorix::grend();
  for (int run = 1; run < runs; ++run) {
    quorix::grfile(first_run_unit + run);
    quorix::grin2();
    quorix::grend();
  }
  ASSERT_TRUE(quorix::gexist(9001));
  // One fill per attempt, at least one attempt per event.
  EXPECT_GE(quorix::slot_nent(quorix::jadres(9001)), runs * events_per_run);
  write_store(merged_unit);

  const auto merged = lines_of(read_file("fort." + std::to_string(merged_unit)));
  const auto expected = lines_of(read_file("fort." + std::to_string(single_run_unit)));
  ASSERT_EQ(merged.size(), expected.size());
  // Header, index with the fill counts, titles: the same text.
  for (size_t i = 0; i < 601; ++i) EXPECT_EQ(merged[i], expected[i]) << "line " << i + 1;
  // Words H7 hold the lookup's learned order, which differs between a merge
  // and an event loop; every other word agrees to the rounding of sums taken
  // in another order.
  std::vector<bool> prediction(3 * (merged.size() - 601) + 1, false);
  for (size_t i = 1; i <= 200; ++i)
    for (int j = 0; j < 2; ++j) {
      const int id = std::atoi(expected[i].substr(30 * j, 10).c_str());
      const int start = std::atoi(expected[i].substr(30 * j + 10, 10).c_str());
      if (id != 0) prediction[start + 7] = true;
    }
  int compared = 0;
  for (size_t i = 601; i < merged.size(); ++i)
    for (int j = 0; j < 3 && static_cast<size_t>(24 * j + 24) <= expected[i].size(); ++j) {
      const int word = static_cast<int>(3 * (i - 601)) + j + 1;
      if (prediction[word]) continue;
      const double a = file_real(merged[i].substr(24 * j, 24));
      const double b = file_real(expected[i].substr(24 * j, 24));
      EXPECT_LE(std::fabs(a - b), 1e-12 * std::max(std::fabs(a), std::fabs(b)))
          << "word " << word << ": " << a << " " << b;
      ++compared;
    }
  EXPECT_GT(compared, 100);
}

}  // namespace
