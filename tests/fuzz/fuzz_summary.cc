// Seeded random driver for the reader of the quorix summary, the JSON that
// `quorix merge` and `quorix compare` read from every job.  Inputs are the
// committed summaries and mutations of them: bytes flipped, tokens inserted
// (escapes, brackets, quotes, literals that are not JSON, numbers beyond the
// double and int64 ranges), numbers replaced, members repeated, deep
// nesting, truncation.  After each input: a refusal is one line; an accepted
// summary has only finite numbers, counts in range, and writes and reads back
// to the same text; no input takes longer than a second.
//
//   fuzz_summary CORPUS_DIR [--seconds S] [--inputs N] [--seed K]
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/summary.h"

#include "tests/fuzz/fuzz_support.h"

namespace {

using quorix::tools::run_summary;

// clang-format off
constexpr std::string_view tokens[] = {
    "\\u", "\\uZZZZ", "\\ud800", "\\udc00\\ud800", "\\u0000", "\\", "\"", "\xff", "\xc3", "\x00",
    "[", "]", "{", "}", ",", ":", "null", "true", "NaN", "Infinity", "-Infinity", "nan", "inf",
    "1e999", "-1e999", "1e-400", "1e308", "4.9e-324", "-0", "-0.0", "0x10", "01", "1.", ".5",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809",
    "18446744073709551616", "99999999999999999999999999", "2147483648", "-1",
    "\"events\": 1, ", "\"run\": {}, ", "\"seed\": 1, ", "\"attempts\": 0, ",
    "\"name\": \"lumi\", ", "\"cuts\": {}, ", "\"spread\": [], ", "\"beams\": {}, ", "\"slot\": 300, "};
constexpr std::string_view numbers[] = {
    "0", "-1", "1e999", "-1e999", "1e308", "1.7976931348623157e308", "4.9e-324", "-0.0",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "1e19", "2.5",
    "9007199254740993", "NaN", "\"7\"", "[]", "{}", "null"};
// clang-format on

// The span of the number that starts at or after `at`, if any.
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
    switch (rng() % 9) {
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
      case 4:  // delete a stretch
        if (!s.empty()) s.erase(at % s.size(), 1 + rng() % 16);
        break;
      case 5:  // truncate
        s.resize(at);
        break;
      case 6: {  // repeat a line (a member, with its comma)
        const size_t line = s.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = line == std::string::npos ? 0 : line + 1;
        const size_t to = s.find('\n', from);
        if (to != std::string::npos) s.insert(from, s.substr(from, to + 1 - from));
        break;
      }
      case 7: {  // nesting, sometimes beyond the limit
        const size_t depth = 1 + rng() % (rng() % 4 == 0 ? 5000 : 70);
        s.insert(at, std::string(depth, rng() % 2 ? '[' : '{'));
        break;
      }
      default: {  // an escape inside a string
        const size_t quote = s.find('"', at);
        if (quote != std::string::npos) {
          const std::string_view t = tokens[rng() % 5];
          s.insert(quote + 1, t.data(), t.size());
        }
        break;
      }
    }
  }
  return s;
}

quorix::fuzzing::failure_log failure_log("fuzz_summary");
void check(bool ok, const char* what, const std::string& input) { failure_log.check(ok, what, input); }

bool finite_inside(const nlohmann::ordered_json& v) {
  if (v.is_number_float()) return std::isfinite(v.get<double>());
  if (v.is_object() || v.is_array())
    for (const auto& member : v)
      if (!finite_inside(member)) return false;
  return true;
}

// What an accepted summary must be.
bool sound(const run_summary& s) {
  const double reals[] = {s.energy,
                          s.theta_min,
                          s.theta_max,
                          s.ir_cut,
                          s.cross_section_nb,
                          s.error_nb,
                          s.sum_weights,
                          s.sum_squared_weights,
                          s.generation_theta_min,
                          s.generation_theta_max};
  for (const double x : reals)
    if (!std::isfinite(x)) return false;
  if (s.events < 0 || s.attempts < s.events || s.seeds.empty()) return false;
  for (const int64_t seed : s.seeds)
    if (seed < 0) return false;
  for (const auto& r : s.selections) {
    for (const double x : {r.theta_min, r.theta_max, r.narrow_min, r.narrow_max, r.cone, r.zmin,
                           r.sum_weights, r.sum_squared_weights, r.cross_section_nb, r.error_nb})
      if (!std::isfinite(x)) return false;
    if (r.events < 0 || r.events > s.events) return false;
    if (r.kind != "bare" && r.kind != "calo") return false;
    if (r.name.size() > 64 ||
        r.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmno"
                                 "pqrstuvwxyz0123456789_-") != std::string::npos)
      return false;
    if (!r.name.empty() && (!r.cuts.is_object() || !finite_inside(r.cuts))) return false;
    for (const auto& m : r.spread) {
      if (m.model.empty() || m.slot < 1 || m.slot > 300) return false;
      for (const double x : {m.sum_weights, m.cross_section_nb, m.difference_nb})
        if (!std::isfinite(x)) return false;
      for (const double x :
           {m.sum_squared_weights, m.sum_squared_differences, m.error_nb, m.difference_error_nb})
        if (!std::isfinite(x) || x < 0) return false;
    }
  }
  if (s.beams &&
      !(s.electron_beam > 0 && std::isfinite(s.electron_beam) && s.positron_beam > 0 &&
        std::isfinite(s.positron_beam) && s.crossing_angle >= 0 && s.crossing_angle < 0.5))
    return false;
  return (s.run.is_null() || s.run.is_object()) && finite_inside(s.run);
}

// True when the input was accepted.
bool feed(const std::string& input) {
  run_summary s;
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  const bool accepted = quorix::tools::parse_summary(input, s, why);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  check(seconds < 1.0, "reading took more than a second", input);
  if (!accepted) {
    check(!why.empty() && why.find('\n') == std::string::npos && why.size() < 400,
          "the refusal is not one short line", input);
    return false;
  }
  check(sound(s), "accepted a summary with a number out of range", input);
  // What was accepted writes and reads back to the same summary.
  const std::string text = quorix::tools::summary_json(s);
  run_summary back;
  check(quorix::tools::parse_summary(text, back, why), "its own text is refused", input);
  check(quorix::tools::summary_json(back) == text, "the round trip changes it", input);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quorix::fuzzing::fuzz_arguments arguments;
  if (!quorix::fuzzing::parse_fuzz_arguments(argc, argv, "fuzz_summary", arguments)) return 2;
  const std::vector<std::string>& corpus = arguments.corpus;
  const double seconds = arguments.seconds;
  const long long most_inputs = arguments.most_inputs;
  const unsigned long long seed = arguments.seed;
  char dir[] = "/tmp/quorix-fuzz-summary-XXXXXX";
  if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) return 2;

  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long long inputs = 0, accepted = 0;
  for (;; ++inputs) {
    if (most_inputs >= 0 && inputs >= most_inputs) break;
    if ((inputs & 63) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    const std::string& base = corpus[rng() % corpus.size()];
    const std::string input = rng() % 8 == 0 ? base : mutate(base, rng);
    accepted += feed(input) ? 1 : 0;
    // Through a file now and then, as merge reads it.
    if (inputs % 32 == 0) {
      std::ofstream("summary.json", std::ios::binary | std::ios::trunc) << input;
      run_summary s;
      std::string why;
      if (quorix::tools::read_summary("summary.json", s, why))
        check(sound(s), "accepted a summary file with a number out of range", input);
    }
  }
  std::filesystem::remove_all(dir);
  std::printf("fuzz_summary: %lld inputs, %lld accepted, %d failures, seed %llu\n", inputs,
              accepted, failure_log.failures(), seed);
  return failure_log.failures() == 0 ? 0 : 1;
}
