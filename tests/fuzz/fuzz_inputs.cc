// Seeded random driver for the readers of outside input: the command file
// (records through quorixcommands, whole files through quorix_read_cmd on
// its unit), the quorix program's command line and its run card (TOML, or a
// summary whose run record is the card).  Inputs are the
// committed corpus and mutations of it: bytes flipped, inserted (NUL, CR,
// escape, "=", ";", digits, exponents), deleted, records spliced and
// truncated.  Run under the sanitizers; any crash or report fails it, and
// the invariants below are checked after every input.
//
//   fuzz_inputs CORPUS_DIR [--seconds S] [--inputs N] [--seed K]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "run/run.h"
#include "tools/card.h"
#include "tools/options.h"

#include "tests/fuzz/fuzz_support.h"

namespace {

// clang-format off
constexpr std::string_view interesting[] = {
    "\0", "\r", "\r\n", "\n", "\x1b[2J", "=", ";", "/", " ", "ENERGY", "THETAMIN", "IRCUT",
    "EVENTSTOPRINT", "1e38", "1e39", "-1e39", "nan", "inf", "2147483648", "-2147483649",
    "9999999999", ".", "E", "D+07", "--events", "--seed", "--cmd", "--report=", "--hepmc", "-h",
    "--weighted", "=-1", "942438978", "[", "]", "{", "}", "\"", "'''", "[selection]", "[settings]",
    "kinds = [\"bare\"]", "_mrad", "theta_rad = [", "1e999", "-0.0", "nan", "0x7fffffffffffffff",
    "\"\\u", "\"\\uZZZZ\"", "[[a]]", "{\"run\": {", "events = ", "\n[batch]\ntask = "};
// clang-format on

std::string mutate(std::string s, std::mt19937_64& rng) {
  const int steps = 1 + static_cast<int>(rng() % 6);
  for (int k = 0; k < steps; ++k) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 7) {
      case 0:  // flip a byte
        if (!s.empty()) s[at % s.size()] = static_cast<char>(rng());
        break;
      case 1:  // insert a random byte
        s.insert(at, 1, static_cast<char>(rng()));
        break;
      case 2: {  // insert an interesting token
        const std::string_view t = interesting[rng() % std::size(interesting)];
        s.insert(at, t.data(), t.size());
        break;
      }
      case 3:  // delete a stretch
        if (!s.empty()) s.erase(at % s.size(), 1 + rng() % 8);
        break;
      case 4:  // truncate
        s.resize(at);
        break;
      case 5:  // duplicate a stretch
        if (!s.empty()) {
          const size_t from = rng() % s.size();
          s.insert(at, s.substr(from, 1 + rng() % 40));
        }
        break;
      default:  // a long run of one character
        s.insert(at, 1 + rng() % 300, static_cast<char>("0 =;9\t"[rng() % 6]));
        break;
    }
  }
  return s;
}

quorix::fuzzing::failure_log failure_log("fuzz_inputs");
void check(bool ok, const char* what, const std::string& input) { failure_log.check(ok, what, input); }

// Each record of text, as the program and run control read them.
void feed_records(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    quorix::quorixcommands(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  const quorix_eventcontrol& c = EVENTCONTROL;
  check(std::isfinite(c.ENERGY) && std::isfinite(c.THETAMIN) && std::isfinite(c.THETAMAX) &&
            std::isfinite(c.IRCUT),
        "a setting is not finite", text);
}

// A run card: refused with one line and status 2, or read with every value
// in its range.
void feed_card(const std::string& text) {
  const quorix::tools::card_result c = quorix::tools::read_card_text(text, "card.toml");
  check(c.status == 0 || c.status == quorix::tools::usage_error, "unexpected card status", text);
  check(c.status == 0 || (!c.error.empty() && c.error.find('\n') == std::string::npos),
        "card error is not one line", text);
  if (c.status != 0) return;
  const quorix::tools::run_request& r = c.request;
  const auto finite_range = [](const std::optional<quorix::tools::angle_range>& a) {
    return !a || (std::isfinite(a->min) && std::isfinite(a->max) && a->min < a->max);
  };
  check(r.events.value_or(1) >= 1 && r.events.value_or(1) <= quorix::tools::most_events &&
            r.seed.value_or(0) >= 0 && r.seed.value_or(0) <= quorix::tools::largest_seed &&
            finite_range(r.theta) && finite_range(r.narrow) && finite_range(r.generate) &&
            (!r.settings.energy || (std::isfinite(*r.settings.energy) && *r.settings.energy > 0)),
        "accepted card value out of range", text);
}

void feed_file(const std::string& text) {
  {
    std::ofstream out("quorix.cmd", std::ios::binary | std::ios::trunc);
    out << text;
  }
  quorix::quorix_read_cmd();
}

void feed_options(const std::string& text) {
  // Arguments split at blanks and NULs, as a shell or exec would hand them.
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\0' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  const std::vector<std::string_view> args(words.begin(), words.end());
  const quorix::tools::parsed_options p = quorix::tools::parse_options(args);
  const quorix::tools::run_request& o = p.value.request;
  check(p.status == 0 || p.status == quorix::tools::usage_error, "unexpected status", text);
  check(p.status != 0 || p.value.help ||
            (o.events.value_or(1) >= 1 && o.events.value_or(1) <= quorix::tools::most_events &&
             o.seed.value_or(0) >= 0 && o.seed.value_or(0) <= quorix::tools::largest_seed),
        "accepted options out of range", text);
  check(p.status == 0 || (!p.error.empty() && p.error.find('\n') == std::string::npos),
        "error is not one line", text);
}

}  // namespace

int main(int argc, char** argv) {
  quorix::fuzzing::fuzz_arguments arguments;
  if (!quorix::fuzzing::parse_fuzz_arguments(argc, argv, "fuzz_inputs", arguments)) return 2;
  const std::vector<std::string>& corpus = arguments.corpus;
  const double seconds = arguments.seconds;
  const long long most_inputs = arguments.most_inputs;
  const unsigned long long seed = arguments.seed;
  // Work in a directory of our own; the package's messages go nowhere.
  char dir[] = "/tmp/quorix-fuzz-XXXXXX";
  if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) return 2;
  std::fflush(stdout);
  const int saved_stdout = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);

  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long long inputs = 0;
  for (;; ++inputs) {
    if (most_inputs >= 0 && inputs >= most_inputs) break;
    if ((inputs & 255) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    const std::string& base = corpus[rng() % corpus.size()];
    const std::string input = rng() % 8 == 0 ? base : mutate(base, rng);
    EVENTCONTROL = quorix_eventcontrol{};
    feed_records(input);
    feed_options(input);
    feed_card(input);
    if (inputs % 16 == 0) feed_file(input);
  }
  std::fflush(stdout);
  ::dup2(saved_stdout, STDOUT_FILENO);
  std::filesystem::remove_all(dir);
  std::printf("fuzz_inputs: %lld inputs, %d failures, seed %llu\n", inputs, failure_log.failures(), seed);
  return failure_log.failures() == 0 ? 0 : 1;
}
