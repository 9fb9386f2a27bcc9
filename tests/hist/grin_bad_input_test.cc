// Store files from outside: each fault of a hand-edited or truncated file
// stops with its file line before the store changes, and many thousands of
// corrupted variants of a real file end in the stated stop or a clean read,
// never in a crash, a sanitizer report or a hang (each child has an alarm).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "tests/hist/reference_store.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::read_file;
using quorix::testing::run_in_child;

constexpr int file_unit = 70;
constexpr unsigned child_seconds = 20;  // far above a read of the file

std::vector<std::string> reference_lines() {
  std::istringstream in(
      read_file((std::filesystem::path(__FILE__).parent_path() / "data" / "store.txt").string()));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

void write_file(const std::string& text) {
  std::ofstream out("fort." + std::to_string(file_unit), std::ios::binary | std::ios::trunc);
  out << text;
}

// Reads fort.70 with grin into an empty store, or with grin2 into the
// reference store, in a child that an alarm ends if it hangs.
quorix::testing::child_result read_in_child(bool merging, void (*before)() = nullptr) {
  return run_in_child([&] {
    ::alarm(child_seconds);
    if (merging)
      quorix::testing::build_reference_store();
    else
      quorix::glimit(50000);
    if (before) before();
    quorix::grfile(file_unit);
    if (merging)
      quorix::grin2();
    else
      quorix::grin();
    // A file that was taken must leave a store that can be written out.
    quorix::grfile(file_unit + 1);
    quorix::grout();
  });
}

void set_field(std::string& line, int width, int j, const std::string& value) {
  line.replace(j * width, width, std::string(width - value.size(), ' ') + value);
}

std::string bad_line(const char* reader, int line, const char* fault) {
  return std::string(" +++++ ") + reader + ": bad store file, line= " + std::to_string(line) + " " +
         fault + "\n";
}

TEST(BadStoreFile, EachFaultStopsNamingItsLine) {
  const auto base = reference_lines();
  ASSERT_EQ(base.size(), 649u);
  struct fault_case {
    const char* what;
    bool merging;
    std::string (*edit)(std::vector<std::string> lines);
    void (*before)();
    int line;
    const char* fault;
  };
  const fault_case cases[] = {
      {"cut after line 300", false,
       [](std::vector<std::string> l) {
         l.resize(300);
         return join(l);
       },
       nullptr, 301, "record missing or unreadable"},
      {"a line of words missing", true,
       [](std::vector<std::string> l) {
         l.erase(l.begin() + 620);
         return join(l);
       },
       nullptr, 649, "record missing or unreadable"},
      {"last line cut inside its last number", false,
       [](std::vector<std::string> l) {
         l.back().resize(60);
         return join(l);
       },
       nullptr, 649, "number does not parse"},
      {"letter in an index number", false,
       [](std::vector<std::string> l) {
         set_field(l[1], 10, 2, "4x0");
         return join(l);
       },
       nullptr, 2, "number does not parse"},
      {"word count beyond 32 bits", false,
       [](std::vector<std::string> l) {
         set_field(l[0], 10, 3, "9999999999");
         return join(l);
       },
       nullptr, 1, "number does not parse"},
      {"word count beyond the store", true,
       [](std::vector<std::string> l) {
         set_field(l[0], 10, 3, "50001");
         return join(l);
       },
       nullptr, 1, "word count does not fit the store"},
      {"negative word count", false,
       [](std::vector<std::string> l) {
         set_field(l[0], 10, 3, "-3");
         return join(l);
       },
       nullptr, 1, "word count does not fit the store"},
      {"negative fill count of slot 3", true,
       [](std::vector<std::string> l) {
         set_field(l[2], 10, 2, "-40");
         return join(l);
       },
       nullptr, 3, "negative fill count"},
      {"bin count of histogram 1 beyond the words", false,
       [](std::vector<std::string> l) {
         set_field(l[603], 24, 1, ".6000000000000000E+02");
         return join(l);
       },
       nullptr, 2, "not a histogram of its id and size"},
      {"start offset off by one", true,
       [](std::vector<std::string> l) {
         set_field(l[1], 10, 4, "38");
         return join(l);
       },
       nullptr, 2, "not a histogram of its id and size"},
      {"number without a decimal point", false,
       [](std::vector<std::string> l) {
         set_field(l[610], 24, 0, "1E+01");
         return join(l);
       },
       nullptr, 611, "number does not parse"},
      {"id that cannot be renamed", false,
       [](std::vector<std::string> l) {
         set_field(l[1], 10, 0, "2147483000");
         set_field(l[601], 24, 1, ".9021474830009000E+13");
         return join(l);
       },
       [] { quorix::gbook1(2147483000, "taken$", 1, 0.0, 1.0); }, 2,
       "id cannot be renamed within 32 bits"},
      {"merged fill count beyond 32 bits", true, [](std::vector<std::string> l) { return join(l); },
       [] { quorix::slot_nent(1) = 2147483640; }, 2, "fill count does not fit 32 bits"},
  };
  for (const auto& c : cases) {
    write_file(c.edit(base));
    auto result = read_in_child(c.merging, c.before);
    EXPECT_TRUE(result.exited) << c.what;
    EXPECT_FALSE(result.returned) << c.what;
    EXPECT_EQ(result.exit_status, 0) << c.what;
    EXPECT_EQ(result.output, bad_line(c.merging ? "grin2" : "grin", c.line, c.fault)) << c.what;
  }
}

// One random corruption of the file's text.
std::string corrupt(const std::vector<std::string>& base, std::mt19937& random) {
  std::vector<std::string> lines = base;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  // clang-format off
  const char* integers[] = {"9999999999", "-999999999", "-1", "0", "2147483647", "-50000",
                            "50000", "49999", "400", "1+2", ""};
  const char* words[] = {".9999999999999999E+99", "-.1E+400", "NAN", "INF", "1.0D0",
                         ".6000000000000000E+05", ".2147483648000000E+10", "-.0E+00", "1.+5",
                         ".9000000000019000E+13", ".9000000000029000E+13", "."};
  // clang-format on
  const int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits; ++e) {
    switch (pick(7)) {
      case 0: {  // cut the text anywhere
        std::string text = join(lines);
        text.resize(pick(text.size()));
        return text;
      }
      case 1:
        if (lines.size() > 1) lines.erase(lines.begin() + pick(lines.size()));
        break;
      case 2: {
        const size_t i = pick(lines.size());
        lines.insert(lines.begin() + i, lines[i]);
        break;
      }
      case 3: {  // any byte anywhere, newlines included
        std::string& l = lines[pick(lines.size())];
        if (!l.empty()) l[pick(l.size())] = static_cast<char>(pick(256));
        break;
      }
      case 4: {  // an integer field of the header or the index
        std::string& l = lines[pick(201)];
        if (l.size() >= 60) set_field(l, 10, static_cast<int>(pick(6)), integers[pick(11)]);
        break;
      }
      case 5: {  // a word, often one of the first histogram's header
        std::string& l = lines[pick(2) ? 601 + pick(4) : 601 + pick(lines.size() - 601)];
        if (l.size() >= 72) set_field(l, 24, static_cast<int>(pick(3)), words[pick(12)]);
        break;
      }
      default: {  // a digit changed
        std::string& l = lines[pick(lines.size())];
        for (int tries = 0; tries < 20 && !l.empty(); ++tries) {
          char& c = l[pick(l.size())];
          if (c >= '0' && c <= '9') {
            c = static_cast<char>('0' + pick(10));
            break;
          }
        }
        break;
      }
    }
  }
  return join(lines);
}

// Lines a reader may print and go on: the format warning and the histograms
// that a merge skips.
bool is_notice(const std::string& line) {
  auto starts = [&](const char* text) { return line.rfind(text, 0) == 0; };
  auto ends = [&](const std::string& text) {
    return line.size() >= text.size() &&
           line.compare(line.size() - text.size(), text.size(), text) == 0;
  };
  return starts("  +++++ warning (grin): histos produced by older version ") ||
         starts("  +++++ warning (grin2): histos produced by older version ") ||
         ((starts("  Grin2: unmached histo ID= ") || starts("  Grin2: non-equal binning ID= ")) &&
          ends("  Skipped"));
}

// The output of a reader: notices, then (when it stopped) the bad-file line
// or a fatal box of the store.
bool expected_output(const std::string& output, bool stopped) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (!output.empty() && output.back() != '\n') return false;
  size_t notices = 0;
  while (notices < lines.size() && is_notice(lines[notices])) ++notices;
  const size_t rest = lines.size() - notices;
  if (!stopped) return rest == 0;
  auto starts = [&](size_t i, const char* text) { return lines[i].rfind(text, 0) == 0; };
  if (rest == 1)
    return starts(notices, " +++++ grin: bad store file, line= ") ||
           starts(notices, " +++++ grin2: bad store file, line= ");
  const std::string plus(54, '+');
  return rest == 3 && lines[notices] == plus && lines[notices + 2] == plus &&
         (starts(notices + 1, "+ ++++ grin: to litle space, lenmax=") ||
          starts(notices + 1, "+ ++++ grin: to many histos, idmx="));
}

void throw_variants(bool merging, unsigned seed, int variants) {
  const auto base = reference_lines();
  std::mt19937 random(seed);
  int failures = 0, stops = 0;
  for (int v = 0; v < variants && failures < 5; ++v) {
    const std::string text = corrupt(base, random);
    write_file(text);
    auto result = read_in_child(merging);
    const bool stopped = result.exited && result.exit_status == 0;
    const bool ok = (stopped || result.returned) && expected_output(result.output, stopped);
    stops += stopped;
    if (!ok) {
      ++failures;
      std::ofstream("variant_" + std::to_string(v) + ".txt") << text;
      ADD_FAILURE() << "variant " << v << ": exited " << result.exited << " status "
                    << result.exit_status << "\n"
                    << result.output;
    }
  }
  // Most variants are faults that must stop; some (a changed digit of a
  // content, a title) are files that read.
  EXPECT_GT(stops, variants / 4);
  EXPECT_LT(stops, variants);
}

// 10 000 variants in twenty shards of 500, ten for each reader, so that each
// shard stays well inside the test time limit of the sanitizer build.
class CorruptedVariants : public ::testing::TestWithParam<int> {};

constexpr int shards_per_reader = 10;
constexpr int variants_per_shard = 500;

TEST_P(CorruptedVariants, StopOrReadCleanly) {
  const int shard = GetParam();
  throw_variants(shard >= shards_per_reader, 20261221u + static_cast<unsigned>(shard),
                 variants_per_shard);
}

INSTANTIATE_TEST_SUITE_P(BadStoreFile, CorruptedVariants,
                         ::testing::Range(0, 2 * shards_per_reader),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param < shards_per_reader ? "grin" : "grin2") +
                                  "_shard" + std::to_string(info.param % shards_per_reader);
                         });

}  // namespace
