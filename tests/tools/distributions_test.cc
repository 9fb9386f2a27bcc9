// Weighted histograms: where each x lands (edges, underflow, overflow,
// NaN), the sums of the fills, exact addition of jobs, the JSON read back
// bit for bit and its refusals of bad documents, and the exact YODA text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/heap_count.h"
#include "tools/distributions.h"

namespace {

using nlohmann::ordered_json;
using quorix::tools::bin_edge;
using quorix::tools::bin_sums;
using quorix::tools::binning;
using quorix::tools::binning_problem;
using quorix::tools::distributions_json;
using quorix::tools::histogram;
using quorix::tools::parse_distributions;
using quorix::tools::selection_distributions;
using quorix::tools::yoda_text;

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// Where one fill of `x` went: a bin index, or -1 underflow, -2 overflow,
// -3 NaN.
int landing(const binning& b, double x) {
  // A fresh histogram for each value means that the one place with an entry must have received
  // this fill. The weight of 1 plays no part, since only the entry counts are looked at.
  histogram h("x", "x", b);
  h.fill(x, 1);
  if (h.underflow().entries == 1) return -1;
  if (h.overflow().entries == 1) return -2;
  if (h.nan().entries == 1) return -3;
  for (int i = 0; i < b.bins; ++i)
    if (h.contents()[i].entries == 1) return i;
  // Reached when no place counted the fill. No caller expects -4, so a lost fill fails the
  // comparison instead of passing for an ordinary landing.
  return -4;
}

// Pins the half-open rule of a binning: a value equal to a lower edge belongs to the bin above it,
// and a value equal to max is already overflow. The neighbours taken with nextafter check that the
// switch happens between two adjacent doubles.
TEST(Histogram, EachValueLandsInItsPlace) {
  // The width is 1.02 / 51 = 0.02, so edge 50 is 50 * 0.02 = 1 and z = 1 opens the last bin, index
  // 50, instead of overflowing.
  const binning z{51, 0, 1.02};
  // The edge has to be exactly 1.0: if it were even one double higher, a fill at z = 1 would
  // belong to bin 49.
  EXPECT_EQ(bits(bin_edge(z, 50)), bits(1.0));
  // The two zeros compare equal and share bin 0, while the next double below zero, a tiny
  // subnormal, is already underflow. Infinities go to the outer places by their sign, and NaN has
  // a place of its own because it compares false with every edge.
  struct one_case {
    double x;
    int where;
  } cases[] = {
      {0, 0},
      {-0.0, 0},
      {std::nextafter(0.0, -1.0), -1},
      {-inf, -1},
      {0.02, 1},
      {std::nextafter(0.02, 0.0), 0},
      {1, 50},  // z = 1 inside the last bin
      {std::nextafter(1.0, 0.0), 49},
      {std::nextafter(1.02, 0.0), 50},
      {1.02, -2},
      {inf, -2},
      {nan_value, -3},
  };
  for (const one_case& c : cases) EXPECT_EQ(landing(z, c.x), c.where) << "x = " << c.x;
}

// For binnings whose edges are not exact in binary, every edge lands in
// the bin above it and the double just below it in the bin below, so that
// the bins agree with the edges written out.
TEST(Histogram, BinsAgreeWithTheirEdgesToTheLastBit) {
  // The last binning is the hardest: its bins are about 1e-14 wide where doubles near 0.3 lie
  // about 5.6e-17 apart, so a bin holds only some 180 doubles and a small rounding error in the
  // index would show.
  const binning binnings[] = {{40, 0.024, 0.058}, {36, 0, 2 * std::numbers::pi},
                              {10, -0.5, 9.5},    {3, 0.1, 0.7},
                              {7, -1e-3, 1e-3},   {1000, 0.3, 0.30000000001}};
  for (const binning& b : binnings) {
    // Checked first because the constructor throws std::invalid_argument for a binning with a
    // problem, which would hide the reason.
    ASSERT_EQ(binning_problem(b), "");
    // This histogram is never filled; it only supplies the edges. landing() builds its own for
    // each value.
    histogram h("x", "x", b);
    for (int i = 0; i < b.bins; ++i) {
      const double low = h.edge(i), below = std::nextafter(low, -inf);
      ASSERT_EQ(landing(b, low), i) << b.bins << " bins, edge " << i;
      // Below edge 0 there is no bin, so that value is underflow (-1); below any other edge i it
      // belongs to bin i - 1.
      ASSERT_EQ(landing(b, below), i == 0 ? -1 : i - 1) << b.bins << " bins, below edge " << i;
    }
    // The loop covers lower edges only, so the upper end is tested apart: the last double below
    // max is in the last bin, and max itself is overflow.
    ASSERT_EQ(landing(b, std::nextafter(b.max, -inf)), b.bins - 1);
    ASSERT_EQ(landing(b, b.max), -2);
  }
}

// All the values and weights are short binary fractions, so the sums are exact and can be compared
// with == instead of a tolerance.
TEST(Histogram, FillsAddTheirSums) {
  histogram h("z", "z", binning{2, 0, 1});
  h.fill(0.25, 2);
  h.fill(0.25, -0.5);
  h.fill(0.75, 1);
  h.fill(-1, 3);
  h.fill(nan_value, 4);
  h.fill(inf, 0.5);
  // Bin 0 got x = 0.25 with weights 2 and -0.5: sumw = 1.5, sumw2 = 4 + 0.25 = 4.25, sumwx = 0.25
  // * 1.5 = 0.375 and sumwx2 = 0.0625 * 1.5 = 0.09375. A negative weight lowers sumw but still
  // raises sumw2 and the entries.
  const bin_sums& b0 = h.contents()[0];
  EXPECT_EQ(b0.entries, 2);
  EXPECT_EQ(b0.sumw, 1.5);
  EXPECT_EQ(b0.sumw2, 4.25);
  EXPECT_EQ(b0.sumwx, 0.375);
  EXPECT_EQ(b0.sumwx2, 0.09375);
  EXPECT_EQ(h.contents()[1].sumwx2, 0.5625);
  EXPECT_EQ(h.underflow().sumwx, -3);
  // An infinite x adds its weight, not its moments; NaN stays out of the
  // total.
  EXPECT_EQ(h.overflow().entries, 1);
  // Were the infinite x multiplied in, sumwx here and in the total would become infinite and the
  // finite fills could no longer be read from them.
  EXPECT_EQ(h.overflow().sumw, 0.5);
  EXPECT_EQ(h.overflow().sumwx, 0);
  EXPECT_EQ(h.nan().entries, 1);
  EXPECT_EQ(h.nan().sumw, 4);
  EXPECT_EQ(h.nan().sumw2, 16);
  // The total takes in the bins, underflow and overflow: 2 + 1 + 1 + 1 = 5 entries, sumw = 1.5 + 1
  // + 3 + 0.5 = 6 and sumw2 = 4.25 + 1 + 9 + 0.25 = 14.5. The moments come from the finite fills
  // alone: sumwx = 0.375 + 0.75 - 3 = -1.875.
  EXPECT_EQ(h.total().entries, 5);
  EXPECT_EQ(h.total().sumw, 6);
  EXPECT_EQ(h.total().sumw2, 14.5);
  EXPECT_EQ(h.total().sumwx, -1.875);
  EXPECT_EQ(h.total().sumwx2, 3.65625);
}

// The histogram is built before counting begins, so its own storage is not counted; what is
// measured is fill() alone.
TEST(Histogram, FillAllocatesNothing) {
  histogram h("z", "z", binning{51, 0, 1.02});
  quorix::testing::start_counting_allocations();
  quorix::testing::allocations = 0;
  quorix::testing::counting_allocations = true;
  // x runs from -0.1 to about 1.129, past both ends of [0, 1.02), so the underflow and overflow
  // branches are measured as well as the bins.
  for (int i = 0; i < 1000; ++i) h.fill(i * 0.00123 - 0.1, 1.5);
  // Counting stops before the expectations, since the test framework may allocate while it
  // evaluates or reports them.
  quorix::testing::counting_allocations = false;
  EXPECT_EQ(quorix::testing::allocations.load(), 0);
  EXPECT_EQ(h.total().entries, 1000);
}

// Each bad binning is put both to binning_problem(), which must give the exact reason, and to the
// constructor, which must throw, so that the two cannot drift apart.
TEST(Histogram, BadBinningsAreRefused) {
  // Two cases are subtle. -1e308 and 1e308 are both finite, but their difference of 2e308 exceeds
  // the largest double, about 1.8e308. And 1 to 1.0000000000000004 spans just two steps of
  // 2.2e-16, too few for four bins with distinct edges.
  struct one_case {
    binning b;
    const char* why;
  } cases[] = {
      {{0, 0, 1}, "bins is 0, not 1..100000"},
      {{100001, 0, 1}, "bins is 100001, not 1..100000"},
      {{2, 1, 1}, "min 1 is not below max 1"},
      {{2, 1, 0}, "min 1 is not below max 0"},
      {{2, nan_value, 1}, "min is not a finite number"},
      {{2, 0, inf}, "max is not a finite number"},
      {{2, -1e308, 1e308}, "max - min is not a finite number"},
      {{4, 1, 1.0000000000000004}, "the bins are narrower than a double's spacing at 1"},
  };
  for (const one_case& c : cases) {
    EXPECT_EQ(binning_problem(c.b), c.why);
    EXPECT_THROW(histogram("x", "x", c.b), std::invalid_argument);
  }
}

// Adding the histogram of another job must give exactly the sum of the two stored sums, and a
// refused add must leave the target as it was.
TEST(Histogram, AddIsExactAndRefusesAnotherBinning) {
  histogram a("z", "z", binning{2, 0, 1}), b("z", "z", binning{2, 0, 1});
  a.fill(0.1, 0.1);
  a.fill(2, 1.0 / 3);
  b.fill(0.2, 0.2);
  b.fill(3, 1.0 / 7);
  b.fill(nan_value, 1);
  // The expected values are computed at run time from the same doubles, because 0.1 + 0.2 rounds
  // to something other than the literal 0.3.
  const double sumw = 0.1 + 0.2, over = 1.0 / 3 + 1.0 / 7;
  std::string why;
  ASSERT_TRUE(a.add(b, why)) << why;
  EXPECT_EQ(bits(a.contents()[0].sumw), bits(sumw));
  EXPECT_EQ(bits(a.contents()[0].sumwx), bits(0.1 * 0.1 + 0.2 * 0.2));
  EXPECT_EQ(bits(a.overflow().sumw), bits(over));
  // The grouping matters, since floating-point addition is not associative: each histogram first
  // sums its own fills, then add() joins the two results. Adding the four weights in another order
  // could differ in the last bit.
  EXPECT_EQ(bits(a.total().sumw), bits((0.1 + 1.0 / 3) + (0.2 + 1.0 / 7)));
  // Two counted fills from each side make 4. The NaN fill of b is outside the total and is carried
  // over in nan() instead.
  EXPECT_EQ(a.total().entries, 4);
  EXPECT_EQ(a.nan().entries, 1);

  // Binnings must match to the bit: a min of -0.0 is refused although it compares equal to 0, and
  // so is a max one double above 1. The message prints enough digits to show the difference. A
  // matching binning under another name is refused too.
  struct one_case {
    histogram other;
    const char* why;
  } cases[] = {
      {histogram("z", "z", binning{3, 0, 1}),
       "histogram \"z\": binning 3 over [0, 1) differs from 2 over [0, 1)"},
      {histogram("z", "z", binning{2, -0.0, 1}),
       "histogram \"z\": binning 2 over [-0, 1) differs from 2 over [0, 1)"},
      {histogram("z", "z", binning{2, 0, std::nextafter(1.0, 2.0)}),
       "histogram \"z\": binning 2 over [0, 1.0000000000000002) differs from 2 over [0, 1)"},
      {histogram("phi", "z", binning{2, 0, 1}), "histogram \"z\": cannot add histogram \"phi\""},
  };
  for (one_case& c : cases) {
    // The other histogram gets an entry so that a partly performed add would raise the total above
    // 4.
    c.other.fill(0.5, 1);
    EXPECT_FALSE(a.add(c.other, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(a.total().entries, 4);
  }
}

// Two selections whose histograms hold awkward doubles: thirds, tiny and
// huge weights, negative weights and zero, all fills of simple arithmetic
// so that the numbers are the same on every machine.
std::vector<selection_distributions> sample_sets() {
  // The names, labels, binnings, scales and order of fills here all end up in the committed
  // fixture, so any change to this function calls for writing the fixture anew.
  selection_distributions bare{"bare_24_58", 0.2897531947362813, {}};
  bare.histograms.emplace_back("z", "z", binning{51, 0, 1.02});
  bare.histograms.emplace_back("theta_electron", "theta- [rad]", binning{40, 0.024, 0.058});
  selection_distributions calo{"calo.cone-10", 1.0 / 3, {}};
  calo.histograms.emplace_back("photons", "photon count", binning{10, -0.5, 9.5});
  // A small generator written out by hand, because the standard library's distributions may give
  // different numbers on different implementations. The unsigned 32-bit state wraps modulo 2^32 by
  // definition.
  uint32_t state = 12345;
  const auto uniform = [&state] {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits scaled by 2^-24 give a value in [0, 1) that a double holds exactly; the
    // low bits, the least random ones of such a generator, are dropped.
    return (state >> 8) * 0x1p-24;
  };
  for (int k = 0; k < 3000; ++k) {
    // u is drawn before v, as the declarators are evaluated from left to right. Swapping them, or
    // drawing a third number, would change every later fill.
    const double u = uniform(), v = uniform();
    // The thirds make sums that do not fit a double exactly. Every eleventh fill starts from -0.5
    // and can be negative: k = 0 gives -0.5 and k = 22 gives -0.5 + 1/3, about -0.17.
    const double weight = (k % 11 == 0 ? -0.5 : 1.0) + (k % 7) / 3.0;
    // z peaked at 1 over several decades; a little of it beyond.
    const double z = k % 50 == 0 ? 1.02 + u : 1.0 - u * u * u * u * 1.01;
    // Every fiftieth z is at least 1.02 and so overflows. In the others u^4 * 1.01 can slightly
    // exceed 1, which puts a few fills just below zero into underflow.
    bare.histograms[0].fill(z, weight);
    // The angles span 0.02 to 0.06 while the bins cover 0.024 to 0.058, so some fall outside on
    // both sides.
    bare.histograms[1].fill(0.02 + 0.04 * v, weight * 1e-3);
    // u in [0.5, 1) gives 0 photons, [0.25, 0.5) gives 1, and so on, halving each time. The added
    // 2^-30 keeps the logarithm finite for u = 0, which then gives 30, an overflow. The square of
    // a weight of 1e-300 is too small for a double and becomes 0 in sumw2.
    calo.histograms[0].fill(std::floor(-std::log2(u + 0x1p-30)), k % 5 == 0 ? 1e-300 : weight);
  }
  // The generator never yields NaN, so this fill is what gives the nan place something to carry
  // through the JSON.
  bare.histograms[1].fill(nan_value, 2);
  return {bare, calo};
}

// The entries are compared as counts and the four sums by their bits; `where` names the place in a
// failure, since one test calls this for hundreds of bins.
void expect_same(const bin_sums& a, const bin_sums& b, const std::string& where) {
  EXPECT_EQ(a.entries, b.entries) << where;
  EXPECT_EQ(bits(a.sumw), bits(b.sumw)) << where;
  EXPECT_EQ(bits(a.sumw2), bits(b.sumw2)) << where;
  EXPECT_EQ(bits(a.sumwx), bits(b.sumwx)) << where;
  EXPECT_EQ(bits(a.sumwx2), bits(b.sumwx2)) << where;
}

// Writes sample_sets(), parses the text and compares every stored quantity, so a double written
// with too few digits is caught.
TEST(DistributionsJson, ReadsBackBitForBit) {
  const std::vector<selection_distributions> sets = sample_sets();
  const std::string text = distributions_json(sets);
  std::vector<selection_distributions> back;
  std::string why;
  ASSERT_TRUE(parse_distributions(text, back, why)) << why;
  // The size checks are ASSERTs because the loops below index both sides by the size of the
  // original.
  ASSERT_EQ(back.size(), sets.size());
  for (size_t s = 0; s < sets.size(); ++s) {
    EXPECT_EQ(back[s].selection, sets[s].selection);
    EXPECT_EQ(bits(back[s].scale_nb), bits(sets[s].scale_nb));
    ASSERT_EQ(back[s].histograms.size(), sets[s].histograms.size());
    for (size_t k = 0; k < sets[s].histograms.size(); ++k) {
      const histogram &a = sets[s].histograms[k], &b = back[s].histograms[k];
      EXPECT_EQ(a.name(), b.name());
      EXPECT_EQ(a.label(), b.label());
      EXPECT_EQ(a.bins().bins, b.bins().bins);
      EXPECT_EQ(bits(a.bins().min), bits(b.bins().min));
      EXPECT_EQ(bits(a.bins().max), bits(b.bins().max));
      for (int i = 0; i < a.bins().bins; ++i)
        expect_same(a.contents()[i], b.contents()[i], a.name() + " bin " + std::to_string(i));
      expect_same(a.underflow(), b.underflow(), a.name() + " underflow");
      expect_same(a.overflow(), b.overflow(), a.name() + " overflow");
      expect_same(a.nan(), b.nan(), a.name() + " nan");
      expect_same(a.total(), b.total(), a.name() + " total");
    }
  }
  // Writing the parsed sets again must give the same text, which also covers whatever the writer
  // derives from the sums.
  EXPECT_EQ(distributions_json(back), text);
  // Guards the sample itself: if these places were empty, the comparisons of them above would
  // prove little.
  EXPECT_GT(sets[0].histograms[1].nan().entries, 0);
  EXPECT_GT(sets[0].histograms[0].overflow().entries, 0);
}

// The derived part for a plotting reader: sigma = scale sumw, its error
// scale sqrt(sumw2), dsigma/dx = sigma / width.
TEST(DistributionsJson, CrossSectionsPerBin) {
  // The width is 0.25 and the scale 0.5. Bin 0 has sumw = 4 and sumw2 = 8, so sigma = 2, its error
  // is 0.5 * sqrt(8) = 1.414..., and dsigma/dx = 2 / 0.25 = 8.
  histogram h("z", "z", binning{2, 0, 0.5});
  h.fill(0.1, 2);
  h.fill(0.1, 2);
  h.fill(0.3, 1);
  h.fill(0.7, 3);
  const ordered_json j = quorix::tools::histogram_json(h, 0.5);
  // Comparing the dumped text also fixes the order of the keys. Underflow, overflow and total are
  // pairs of sigma and its error: the total has sumw = 8 and sumw2 = 4 + 4 + 1 + 9 = 18, hence 4
  // and 0.5 * sqrt(18) = 2.12....
  EXPECT_EQ(j["nb"].dump(),
            R"({"edges":[0.0,0.25,0.5],"sigma":[2.0,0.5],"error":[1.4142135623730951,0.5],)"
            R"("dsigma_dx":[8.0,2.0],"dsigma_dx_error":[5.656854249492381,2.0],)"
            R"("underflow":[0.0,0.0],"overflow":[1.5,1.5],"total":[4.0,2.1213203435596424]})");
}

std::string fixture_path() {
  // The path is derived from this source file's own path as the compiler was given it, so the
  // source tree must still be reachable from there when the test runs.
  return (std::filesystem::path(__FILE__).parent_path() / "data" / "distributions.json").string();
}

// The committed fixture of the plotting script's test is what the writer
// makes of sample_sets(); QUORIX_WRITE_FIXTURE=1 writes it anew.
TEST(DistributionsJson, FixtureIsTheWritersText) {
  const std::string path = fixture_path(), expected = distributions_json(sample_sets());
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before it is opened for reading below.
  if (std::getenv("QUORIX_WRITE_FIXTURE") != nullptr)
    std::ofstream(path, std::ios::binary) << expected;
  // Binary mode on both sides keeps line endings untranslated, so the comparison is byte for byte.
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file.is_open()) << path;
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), expected)
      << "rewrite it with QUORIX_WRITE_FIXTURE=1 if the writer changed on purpose";
}

// Erases the value that `at` points to. The last token of a JSON pointer is text, so it has to
// become an index when the parent is an array: for ".../sumwx/0" the first element goes and the
// array shrinks from 2 values to 1.
void remove(ordered_json& document, const ordered_json::json_pointer& at) {
  ordered_json& parent = document[at.parent_pointer()];
  if (parent.is_array())
    parent.erase(static_cast<size_t>(std::stoul(at.back())));
  else
    parent.erase(at.back());
}

// A small good document, then one change to it and the reason it is
// refused.
TEST(DistributionsJson, BadDocumentsAreRefusedWithOneLine) {
  // One fill lands in bin 0 and one in overflow, so total.entries is 2. The cases that alter a
  // single count rely on this: setting bin 0 to 2 entries makes the parts add up to 3.
  histogram h("z", "z", binning{2, 0, 1});
  h.fill(0.25, 1);
  h.fill(2, 1);
  // The empty second histogram is there for cases that need a sibling, such as renaming it to "z"
  // to make a duplicate.
  const ordered_json good = quorix::tools::distributions_document(
      {{"bare", 2, {h, histogram("phi", "phi", binning{3, 0, 6})}}});
  struct one_case {
    const char* pointer;  // to the value changed; removed when `value` is null
    ordered_json value;
    // The whole message is compared, so each case also fixes which check speaks first. With bins
    // set to 3 the arrays still hold 2 values, and that is what gets reported. An overflow count
    // of 9223372036854775807 plus the 1 in bin 0 exceeds a signed 64-bit integer, yet must be
    // reported as a plain mismatch.
    const char* why;
  } cases[] = {
      {"/distributions", nullptr, "no field \"distributions\""},
      {"/distributions", 3, "the field \"distributions\" is not an array"},
      {"/distributions/0", "x", "selection 0: is not an object"},
      {"/distributions/0/selection", nullptr, "selection 0: no field \"selection\""},
      {"/distributions/0/selection", "a/b",
       "selection \"a/b\": the name holds characters outside [A-Za-z0-9_.-] or is empty"},
      {"/distributions/0/selection", "",
       "selection \"\": the name holds characters outside [A-Za-z0-9_.-] or is empty"},
      {"/distributions/0/scale_nb", -1, "selection \"bare\": field \"scale_nb\" is negative (-1)"},
      {"/distributions/0/scale_nb", "1",
       "selection \"bare\": field \"scale_nb\" is not a number (\"1\")"},
      {"/distributions/0/histograms", ordered_json::object(),
       "selection \"bare\": field \"histograms\" is not an array"},
      {"/distributions/0/histograms/1", 7, "selection \"bare\": a histogram is not an object"},
      {"/distributions/0/histograms/1/name", "z",
       "selection \"bare\": histogram \"z\" appears twice"},
      {"/distributions/0/histograms/0/name", nullptr,
       "selection \"bare\": a histogram: no field \"name\""},
      {"/distributions/0/histograms/0/name", "z w",
       "selection \"bare\": histogram \"z w\": the name holds characters outside [A-Za-z0-9_.-] or "
       "is empty"},
      {"/distributions/0/histograms/0/label", 1,
       "selection \"bare\": histogram \"z\": field \"label\" is not text"},
      {"/distributions/0/histograms/0/bins", nullptr,
       "selection \"bare\": histogram \"z\": no field \"bins\""},
      {"/distributions/0/histograms/0/bins", 0,
       "selection \"bare\": histogram \"z\": field \"bins\" is 0, below 1"},
      {"/distributions/0/histograms/0/bins", 100001,
       "selection \"bare\": histogram \"z\": field \"bins\" is 100001, above 100000"},
      {"/distributions/0/histograms/0/bins", 2.0,
       "selection \"bare\": histogram \"z\": field \"bins\" is not a whole number (2.0)"},
      {"/distributions/0/histograms/0/bins", 3,
       "selection \"bare\": histogram \"z\": field \"contents.entries\" has 2 values, not 3"},
      {"/distributions/0/histograms/0/min", 1,
       "selection \"bare\": histogram \"z\": min 1 is not below max 1"},
      {"/distributions/0/histograms/0/max", nullptr,
       "selection \"bare\": histogram \"z\": no field \"max\""},
      {"/distributions/0/histograms/0/contents", ordered_json::array(),
       "selection \"bare\": histogram \"z\": field \"contents\" is not an object"},
      {"/distributions/0/histograms/0/contents/sumwx2", nullptr,
       "selection \"bare\": histogram \"z\": no field \"contents.sumwx2\""},
      {"/distributions/0/histograms/0/contents/sumw", 1.0,
       "selection \"bare\": histogram \"z\": field \"contents.sumw\" is not an array"},
      {"/distributions/0/histograms/0/contents/sumw2/1", -0.5,
       "selection \"bare\": histogram \"z\": field \"contents.sumw2.1\" is negative (-0.5)"},
      {"/distributions/0/histograms/0/contents/sumwx/0", nullptr,
       "selection \"bare\": histogram \"z\": field \"contents.sumwx\" has 1 values, not 2"},
      {"/distributions/0/histograms/0/contents/entries/0", -1,
       "selection \"bare\": histogram \"z\": field \"contents.entries.0\" is negative (-1)"},
      {"/distributions/0/histograms/0/contents/entries/0", 2,
       "selection \"bare\": histogram \"z\": field \"total.entries\" is 2, not the entries of the "
       "bins, underflow and overflow"},
      {"/distributions/0/histograms/0/contents/sumwx/1", "0",
       "selection \"bare\": histogram \"z\": field \"contents.sumwx.1\" is not a number (\"0\")"},
      {"/distributions/0/histograms/0/overflow", nullptr,
       "selection \"bare\": histogram \"z\": no field \"overflow\""},
      {"/distributions/0/histograms/0/overflow/entries", 9223372036854775807,
       "selection \"bare\": histogram \"z\": field \"total.entries\" is 2, not the entries of the "
       "bins, underflow and overflow"},
      {"/distributions/0/histograms/0/underflow/sumwx", true,
       "selection \"bare\": histogram \"z\": field \"underflow.sumwx\" is not a number (true)"},
      {"/distributions/0/histograms/0/nan", 0,
       "selection \"bare\": histogram \"z\": field \"nan\" is not an object"},
      {"/distributions/0/histograms/0/nan/sumw2", nullptr,
       "selection \"bare\": histogram \"z\": no field \"nan.sumw2\""},
      {"/distributions/0/histograms/0/total/entries", 18446744073709551615u,
       "selection \"bare\": histogram \"z\": field \"total.entries\" is 18446744073709551615, "
       "above 9223372036854775807"},
  };
  for (const one_case& c : cases) {
    // Each case starts from a new copy, so that exactly one thing is wrong and the reason can only
    // come from that change.
    ordered_json bad = good;
    const ordered_json::json_pointer at(c.pointer);
    if (c.value.is_null())
      remove(bad, at);
    else
      bad[at] = c.value;
    std::vector<selection_distributions> out;
    std::string why;
    EXPECT_FALSE(parse_distributions(bad.dump(), out, why)) << c.pointer;
    EXPECT_EQ(why, c.why) << c.pointer;
    // A refused document must leave nothing behind in the output, not even the selections read
    // before the fault.
    EXPECT_TRUE(out.empty());
  }
  // The unchanged document must be accepted; otherwise the refusals above could have had some
  // cause other than the change.
  std::vector<selection_distributions> out;
  std::string why;
  ASSERT_TRUE(parse_distributions(good.dump(), out, why)) << why;

  // Text that is not such a document at all.
  struct text_case {
    // Raw text is needed here because a json object cannot hold a repeated key or a number such as
    // -1e999. In the nesting case the limit is 16 levels, so the seventeenth bracket, at byte 17,
    // is the one refused.
    std::string text;
    const char* why;
  } texts[] = {
      {"",
       "not valid JSON at byte 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"[1]", "not a JSON object"},
      {R"({"distributions": [], "distributions": []})",
       "the field \"distributions\" appears twice in one object"},
      {R"({"distributions": [{"selection": "a", "scale_nb": -1e999, "histograms": []}]})",
       "not valid JSON: the number -1e999 is too large for a double"},
      {std::string(17, '[') + std::string(17, ']'), "nested deeper than 16 levels at byte 17"},
      {R"({"distributions": [{"selection": "a", "scale_nb": 1, "histograms": []}, {"selection": "a", "scale_nb": 1, "histograms": []}]})",
       "selection \"a\": appears twice"},
  };
  for (const text_case& c : texts) {
    // `out` still holds the good document parsed above, so it is emptied before each refusal.
    out.clear();
    EXPECT_FALSE(parse_distributions(c.text, out, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

// From a file: the fixture, and what is not a readable file.
TEST(DistributionsJson, ReadsFiles) {
  std::vector<selection_distributions> sets;
  std::string why;
  ASSERT_TRUE(quorix::tools::read_distributions(fixture_path(), sets, why)) << why;
  // The writer's text serves as the equality test here, since the bit-for-bit test above shows
  // that it carries every sum in full.
  EXPECT_EQ(distributions_json(sets), distributions_json(sample_sets()));

  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quorix-distributions-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "fifo").string(), broken = (dir / "broken.json").string();
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
  // that did not look at the file type first could hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The closing brace arrives while the array is still open. It is the twentieth byte of the text,
  // the position the expected message names.
  std::ofstream(broken) << "{\"distributions\": [}";
  struct one_case {
    std::string path;
    const char* why;
  } cases[] = {
      {(dir / "missing.json").string(), "cannot read it"},
      {dir.string(), "it is a directory"},
      {fifo, "it is not a regular file"},
      {broken,
       "not valid JSON at byte 20: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
  };
  for (const one_case& c : cases) {
    // `sets` is still full from the fixture at first; emptying it makes the later check show that
    // the refused read added nothing.
    sets.clear();
    EXPECT_FALSE(quorix::tools::read_distributions(c.path, sets, why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_TRUE(sets.empty());
  }
  std::filesystem::remove_all(dir);
}

// The complete text is compared, tabs and final blank line included, as other programs parse this
// format.
TEST(Yoda, TinyHistogramText) {
  histogram h("z", "z fraction", binning{2, 0, 1});
  h.fill(0.25, 2);
  h.fill(0.5, 1);
  h.fill(1.5, 0.5);
  // The scale multiplies sumw, sumwx and sumwx2 once and sumw2 twice, and leaves the entries
  // alone. For the total, sumw = 3.5 * 0.5 = 1.75 and sumw2 = 5.25 * 0.25 = 1.3125. The mean is
  // 0.875 / 1.75 = 0.5, overflow included. The fill at 0.5 sits on an edge and so counts in the
  // upper bin.
  EXPECT_EQ(yoda_text({{"bare_24", 0.5, {h}}}),
            "BEGIN YODA_HISTO1D_V2 /QUORIX/bare_24/z\n"
            "Path: /QUORIX/bare_24/z\n"
            "ScaledBy: 0.5\n"
            "Title: z fraction\n"
            "Type: Histo1D\n"
            "---\n"
            "# Mean: 0.5\n"
            "# Area: 1.75\n"
            "# ID\t ID\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n"
            "Total   \tTotal   \t1.75\t1.3125\t0.875\t0.75\t3\n"
            "Underflow\tUnderflow\t0\t0\t0\t0\t0\n"
            "Overflow\tOverflow\t0.25\t0.0625\t0.375\t0.5625\t1\n"
            "# xlow\t xhigh\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n"
            "0\t0.5\t1\t1\t0.25\t0.0625\t1\n"
            "0.5\t1\t0.5\t0.25\t0.25\t0.125\t1\n"
            "END YODA_HISTO1D_V2\n"
            "\n");
}

// Numbers in full, an empty histogram's mean, and names and labels that
// would break the text made safe.
TEST(Yoda, NumbersRoundTripAndNamesAreMadeSafe) {
  // A slash in the name would add a level to the path, and a line break in the label would end the
  // Title line early.
  histogram h("th/eta", "a\nb", binning{1, 0.1, 0.3});
  const std::string text = yoda_text({{"bare 24", 1.0 / 3, {h}}});
  // The slash and the space in the names become underscores, the line break in the title becomes a
  // space, and 1/3 is printed with the 16 digits needed to read the same double back.
  EXPECT_NE(text.find("BEGIN YODA_HISTO1D_V2 /QUORIX/bare_24/th_eta\nPath: /QUORIX/bare_24/th_eta\n"
                      "ScaledBy: 0.3333333333333333\nTitle: a b\n"),
            std::string::npos)
      << text;
  // Without fills the mean is 0 / 0, so the text says nan, while the area is a plain 0.
  EXPECT_NE(text.find("# Mean: nan\n# Area: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0.1\t0.3\t0\t0\t0\t0\t0\n"), std::string::npos) << text;
}

}  // namespace
