// The generators of the quorix program.  Each option word is four decimal
// digits; the table below lists, digit by digit, the values the chosen
// generator understands, so that a wrong digit is refused before the run
// instead of stopping it deep inside the library.
#include "tools/generators.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "run/run.h"

namespace quorix::tools {
namespace {

struct generator_entry {
  generator id;
  const char* name;
};
constexpr std::array<generator_entry, 5> generators = {{{generator::quorx4, "QUORX4"},
                                                        {generator::peltra, "PELTRA"},
                                                        {generator::dornav, "DORNAV"},
                                                        {generator::qxlog4, "QXLOG4"},
                                                        {generator::qxlog5, "QXLOG5"}}};

// One digit of an option word: its name and the values accepted (an empty
// name: the digit is unused and must be 0).
struct digit_rule {
  const char* name;
  const char* accepted;
};
// Units, tens, hundreds, thousands digit of KeyOpt and of KeyRad.
struct word_rules {
  std::array<digit_rule, 4> key_opt, key_rad;
};

// KeyRnd 1 marran, 2 ecuran, 3 carran.
constexpr digit_rule key_rnd = {"KeyRnd", "123"};
constexpr digit_rule unused = {"", "0"};

word_rules rules_of(generator g) {
  switch (g) {
    case generator::quorx4:
      return {{{key_rnd, {"KeyWgt", "012"}, {"KeyRem", "01"}, {"KeyGen", "3"}}},
              {{{"KeyPia", "0123"}, {"KeyMod", "12"}, {"KeyUpd", "012"}, {"KeyZet", "01"}}}};
    case generator::peltra:
      return {{{key_rnd, {"KEYWGT", "01"}, unused, {"KeyGen", "1"}}},
              {{{"KEYSIN", "0123"}, {"KEYMIR", "01"}, unused, unused}}};
    case generator::dornav:
      // DORNAV weights every event; KEYBLO 3 and 4 are its two large
      // logarithms, KEYFIN 0 or 1 its final-state photons.
      return {{{key_rnd, {"KEYWGT", "12"}, unused, {"KeyGen", "2"}}},
              {{{"KEYBLO", "34"}, {"KEYTES", "01"}, {"KEYFIN", "01"}, unused}}};
    case generator::qxlog4:
      return {{{key_rnd, unused, unused, {"KeyGen", "4"}}}, {{unused, unused, unused, unused}}};
    case generator::qxlog5:
      return {{{key_rnd, unused, unused, {"KeyGen", "5"}}}, {{unused, unused, unused, unused}}};
  }
  return {};
}

constexpr const char* place_names[] = {"units", "tens", "hundreds", "thousands"};

// "0, 1 or 2" from "012".
std::string listed(const char* accepted) {
  std::string text;
  for (const char* c = accepted; *c != 0; ++c) {
    if (c != accepted) text += c[1] == 0 ? " or " : ", ";
    text += *c;
  }
  return text;
}

std::string word_problem(generator g, const char* word, int64_t value,
                         const std::array<digit_rule, 4>& rules) {
  const std::string shown = std::string(word) + " " + std::to_string(value);
  const char* name = generator_name(g);
  if (value < 0 || value > 9999) return shown + ": an option word has four digits (0..9999)";
  int64_t place = 1;
  for (size_t i = 0; i < rules.size(); ++i, place *= 10) {
    const char digit = static_cast<char>('0' + value / place % 10);
    const digit_rule& rule = rules[i];
    if (std::string_view(rule.accepted).find(digit) != std::string_view::npos) continue;
    if (rule.name[0] == 0)
      return shown + ": " + name + " uses no " + place_names[i] + " digit, it must be 0";
    if (std::string_view(rule.name) == "KeyGen")
      return shown + ": the thousands digit selects the generator, " + name + " is " +
             rule.accepted;
    return shown + ": " + rule.name + " (" + place_names[i] + " digit) is " + digit + ", " + name +
           " accepts " + listed(rule.accepted);
  }
  return "";
}

constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
// The largest photon energy of PELTRA and DORNAV, as a fraction of the beam
// energy: every hard photon the kinematics allows.
constexpr double largest_photon_fraction = 1.0;

}  // namespace

bool generator_of(std::string_view name, generator& g) {
  for (const generator_entry& e : generators) {
    const std::string_view known(e.name);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size(); ++i)
      same = same && std::toupper(static_cast<unsigned char>(name[i])) == known[i];
    if (same) {
      g = e.id;
      return true;
    }
  }
  return false;
}

const char* generator_name(generator g) {
  for (const generator_entry& e : generators)
    if (e.id == g) return e.name;
  return "";
}

bool makes_four_momenta(generator g) { return g != generator::qxlog4 && g != generator::qxlog5; }

int32_t default_key_opt(generator g, bool weighted, bool remove_soft) {
  const int32_t gen = 1000 * static_cast<int32_t>(g);
  switch (g) {
    case generator::quorx4:
      return gen + 100 * (remove_soft ? 0 : 1) + 10 * (weighted ? 1 : 0) + 1;
    case generator::peltra:
      return gen + 10 * (weighted ? 1 : 0) + 1;
    case generator::dornav:
      return gen + 10 * 1 + 1;
    case generator::qxlog4:
    case generator::qxlog5:
      return gen + 1;
  }
  return 0;
}

int32_t default_key_rad(generator g) {
  switch (g) {
    case generator::quorx4:
      return host_key_rad;
    case generator::dornav:
      return 100 * 1 + 3;  // final-state photons, KEYBLO 3
    default:
      return 0;
  }
}

std::string option_word_problem(generator g, int64_t key_opt, int64_t key_rad) {
  const word_rules rules = rules_of(g);
  std::string problem = word_problem(g, "KeyOpt", key_opt, rules.key_opt);
  if (problem.empty()) problem = word_problem(g, "KeyRad", key_rad, rules.key_rad);
  return problem;
}

bool is_digit_name(std::string_view name) {
  for (const generator_entry& e : generators) {
    const word_rules rules = rules_of(e.id);
    for (const auto* word : {&rules.key_opt, &rules.key_rad})
      for (const digit_rule& rule : *word)
        if (rule.name[0] != 0 && name == rule.name && name != "KeyGen") return true;
  }
  return false;
}

std::string set_named_digit(generator g, std::string_view name, int64_t value, int64_t& key_opt,
                            int64_t& key_rad) {
  const word_rules rules = rules_of(g);
  int64_t* words[] = {&key_opt, &key_rad};
  const std::array<digit_rule, 4>* rule_sets[] = {&rules.key_opt, &rules.key_rad};
  for (int w = 0; w < 2; ++w) {
    int64_t place = 1;
    for (const digit_rule& rule : *rule_sets[w]) {
      if (rule.name[0] != 0 && name == rule.name) {
        const int64_t old_digit = *words[w] / place % 10;
        *words[w] += (value - old_digit) * place;
        return "";
      }
      place *= 10;
    }
  }
  return std::string(name) + " is not an option digit of " + generator_name(g);
}

namespace {

// XPAR of generator g from xpar(1..4) as host_inputs gives them (energy,
// the two transfers, the infrared cut): as they are for QUORX4 and
// QXLOG4/5; for PELTRA and DORNAV the angles of those transfers, |t| = s (1 -
// cos theta)/2, in degrees, so that every generator covers the same events.
void inputs_of_transfers(generator g, double* xpar) {
  if (g != generator::peltra && g != generator::dornav) return;
  const double s = xpar[0] * xpar[0];
  xpar[1] = std::acos(1.0 - 2.0 * xpar[1] / s) * degrees_per_radian;
  xpar[2] = std::acos(1.0 - 2.0 * xpar[2] / s) * degrees_per_radian;
  xpar[4] = largest_photon_fraction;
  if (g == generator::peltra) xpar[5] = 0;  // XKMIN: the soft part below XK0 kept
}

}  // namespace

void generator_inputs(generator g, const quorix_eventcontrol& settings, double* xpar) {
  int32_t npar[100] = {};
  host_inputs(settings, false, xpar, npar);
  inputs_of_transfers(g, xpar);
}

void limit_photon_fraction(generator g, bool all_bare, double smallest_zmin, double* xpar) {
  if (g != generator::dornav || !all_bare || !(smallest_zmin > 0)) return;
  xpar[4] = 1 - photon_fraction_margin * smallest_zmin;
}

void generator_inputs_for_angles(generator g, const quorix_eventcontrol& settings, double theta_low,
                                 double theta_high, double* xpar) {
  host_transfers(settings.ENERGY, theta_low, theta_high, xpar);
  xpar[3] = settings.IRCUT;
  inputs_of_transfers(g, xpar);
}

}  // namespace quorix::tools
