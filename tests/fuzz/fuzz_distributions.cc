// Seeded random driver for the reader of a run's distributions (histograms
// of each selection as JSON).  Inputs are the committed documents and
// mutations of them: bytes flipped, tokens inserted (brackets, quotes,
// literals that are not JSON, numbers beyond the double and int64 ranges),
// numbers replaced, members repeated or dropped, deep nesting, truncation.
// After each input: a refusal is one short line; an accepted document has
// safe unique names, usable binnings and finite sums, its histograms fill
// at their edges without fault, and it writes and reads back to the same
// text; no input takes longer than a second.
//
//   fuzz_distributions CORPUS_DIR [--seconds S] [--inputs N] [--seed K]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/distributions.h"

#include "tests/fuzz/fuzz_support.h"

namespace {

using quorix::tools::bin_sums;
using quorix::tools::histogram;
using quorix::tools::selection_distributions;

// clang-format off
constexpr std::string_view tokens[] = {
    "\\u", "\\ud800", "\\u0000", "\\", "\"", "\xff", "\x00", "/", " ",
    "[", "]", "{", "}", ",", ":", "null", "true", "NaN", "Infinity", "nan",
    "1e999", "-1e999", "1e-400", "4.9e-324", "-0", "-0.0", "01", "1.",
    "9223372036854775807", "9223372036854775808", "18446744073709551616", "-1",
    "\"bins\": 1, ", "\"entries\": [], ", "\"selection\": \"a\", ", "{\"name\": \"z\"}, "};
constexpr std::string_view numbers[] = {
    "0", "1", "-1", "2", "3", "100000", "100001", "1e999", "1e308", "-1e308", "4.9e-324",
    "-0.0", "9223372036854775807", "9223372036854775808", "-9223372036854775808", "2.5",
    "1.0000000000000002", "NaN", "\"7\"", "[]", "{}", "null"};
// clang-format on

bool number_at(const std::string& s, size_t at, size_t& start, size_t& end) {
  start = s.find_first_of("-0123456789", at);
  if (start == std::string::npos) return false;
  end = s.find_first_not_of("-+.eE0123456789", start);
  if (end == std::string::npos) end = s.size();
  return true;
}

std::string mutate(std::string s, std::mt19937_64& rng) {
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < steps; ++k) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 8) {
      case 0:  // flip a byte
        if (!s.empty()) s[at % s.size()] = static_cast<char>(rng());
        break;
      case 1: {  // insert a token
        const std::string_view t = tokens[rng() % std::size(tokens)];
        s.insert(at, t.data(), t.size());
        break;
      }
      case 2:
      case 3: {  // replace a number
        size_t start = 0, end = 0;
        if (number_at(s, at, start, end)) {
          const std::string_view n = numbers[rng() % std::size(numbers)];
          s.replace(start, end - start, n.data(), n.size());
        }
        break;
      }
      case 4: {  // repeat or drop a line (a member or an element)
        const size_t line = s.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = line == std::string::npos ? 0 : line + 1;
        const size_t to = s.find('\n', from);
        if (to == std::string::npos) break;
        if (rng() % 2)
          s.insert(from, s.substr(from, to + 1 - from));
        else
          s.erase(from, to + 1 - from);
        break;
      }
      case 5:  // truncate
        s.resize(at);
        break;
      case 6: {  // nesting, sometimes far beyond the limit
        const size_t depth = 1 + rng() % (rng() % 4 == 0 ? 5000 : 20);
        s.insert(at, std::string(depth, rng() % 2 ? '[' : '{'));
        break;
      }
      default:  // delete a stretch
        if (!s.empty()) s.erase(at % s.size(), 1 + rng() % 16);
        break;
    }
  }
  return s;
}

quorix::fuzzing::failure_log failure_log("fuzz_distributions");
void check(bool ok, const char* what, const std::string& input) {
  failure_log.check(ok, what, input);
}

bool sound(const bin_sums& s, bool with_moments) {
  return s.entries >= 0 && std::isfinite(s.sumw) && std::isfinite(s.sumw2) && s.sumw2 >= 0 &&
         (!with_moments || (std::isfinite(s.sumwx) && std::isfinite(s.sumwx2)));
}

// What an accepted document must be.
bool sound(const std::vector<selection_distributions>& sets) {
  std::set<std::string> selections;
  for (const selection_distributions& set : sets) {
    if (!quorix::tools::distribution_name_is_safe(set.selection) ||
        !selections.insert(set.selection).second || !std::isfinite(set.scale_nb) ||
        set.scale_nb < 0)
      return false;
    std::set<std::string> names;
    for (const histogram& h : set.histograms) {
      if (!quorix::tools::distribution_name_is_safe(h.name()) || !names.insert(h.name()).second ||
          !quorix::tools::binning_problem(h.bins()).empty() ||
          h.contents().size() != static_cast<size_t>(h.bins().bins))
        return false;
      for (const bin_sums& s : h.contents())
        if (!sound(s, true)) return false;
      if (!sound(h.underflow(), true) || !sound(h.overflow(), true) || !sound(h.nan(), false) ||
          !sound(h.total(), true))
        return false;
    }
  }
  return true;
}

// Fills at every edge and just beside it land in the bins, the underflow
// or the overflow, one entry each.
bool fills_at_edges(histogram h) {
  const int64_t before = h.total().entries;
  int64_t fills = 0;
  for (int32_t i = 0; i <= h.bins().bins; ++i) {
    for (const double x :
         {h.edge(i), std::nextafter(h.edge(i), -INFINITY), std::nextafter(h.edge(i), INFINITY)}) {
      h.fill(x, 1);
      ++fills;
    }
  }
  return h.total().entries - before == fills;
}

// True when the input was accepted.
bool feed(const std::string& input) {
  std::vector<selection_distributions> sets;
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  const bool accepted = quorix::tools::parse_distributions(input, sets, why);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  check(seconds < 1.0, "reading took more than a second", input);
  if (!accepted) {
    check(!why.empty() && why.find('\n') == std::string::npos && why.size() < 400,
          "the refusal is not one short line", input);
    check(sets.empty(), "a refusal left selections behind", input);
    return false;
  }
  check(sound(sets), "accepted a document with a value out of range", input);
  for (const selection_distributions& set : sets)
    for (const histogram& h : set.histograms)
      if (h.bins().bins <= 1000) check(fills_at_edges(h), "a fill at an edge was lost", input);
  // What was accepted writes and reads back to the same text.
  const std::string text = quorix::tools::distributions_json(sets);
  std::vector<selection_distributions> back;
  check(quorix::tools::parse_distributions(text, back, why), "its own text is refused", input);
  check(quorix::tools::distributions_json(back) == text, "the round trip changes it", input);
  quorix::tools::yoda_text(sets);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quorix::fuzzing::fuzz_arguments arguments;
  if (!quorix::fuzzing::parse_fuzz_arguments(argc, argv, "fuzz_distributions", arguments)) return 2;
  const std::vector<std::string>& corpus = arguments.corpus;
  std::mt19937_64 rng(arguments.seed);
  const auto start = std::chrono::steady_clock::now();
  long long inputs = 0, accepted = 0;
  for (;; ++inputs) {
    if (arguments.most_inputs >= 0 && inputs >= arguments.most_inputs) break;
    if ((inputs & 63) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            arguments.seconds)
      break;
    const std::string& base = corpus[rng() % corpus.size()];
    const std::string input = rng() % 8 == 0 ? base : mutate(base, rng);
    accepted += feed(input) ? 1 : 0;
  }
  std::printf("fuzz_distributions: %lld inputs, %lld accepted, %d failures, seed %llu\n", inputs,
              accepted, failure_log.failures(), arguments.seed);
  return failure_log.failures() == 0 ? 0 : 1;
}
