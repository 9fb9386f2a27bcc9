// The run card's keys: a parsed TOML table read into a run request, every
// key checked for its type and range where it is read, the first wrong one
// named with its file, line and key.  Angles may be given in rad or mrad by
// the key's name (theta_rad = [0.024, 0.058] or theta_mrad =
// [24, 58]); 1 mrad = 1e-3 rad, divided exactly as the double arithmetic
// rounds it.
#include "tools/card_keys.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <toml++/toml.h>

#include "tools/card_reader.h"
#include "tools/generators.h"
#include "tools/options.h"

namespace quorix::tools {

// Dispatches one top-level entry. A scalar is checked, stored in request_ and then passed to
// given() at the end; a table hands its entries to the matching member through a lambda and
// returns that result directly, so it does not reach the given() call here. A false return means
// the card was refused, and callers must pass it on.
bool card_reader::top(const std::string& key, const toml::node& value) {
  int64_t n = 0;
  bool b = false;
  std::string t;
  if (key == "generator") {
    if (!text(value, key, t)) return false;
    generator g;
    // The parsed generator g serves only to test the name; the request keeps the text as the card
    // wrote it.
    if (!generator_of(t, g))
      return wrong(value, key, "unknown generator " + t + " (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)");
    request_.generator = t;
  } else if (key == "events") {
    if (!whole(value, key, 1, most_events, n)) return false;
    request_.events = n;
  } else if (key == "seed") {
    if (!whole(value, key, 0, largest_seed, n)) return false;
    request_.seed = n;
  } else if (key == "weighted" || key == "remove_soft" || key == "theory_spread") {
    // These three flags share one type check, and the chained conditional below picks the member
    // to set. A further flag has to be added in both places, or it would land in theory_spread.
    if (!flag(value, key, b)) return false;
    (key == "weighted" ? request_.weighted : key == "remove_soft" ? request_.remove_soft : request_.theory_spread) = b;
  } else if (key == "settings") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return settings(k, v); });
  } else if (key == "keys") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return keys(k, v); });
  } else if (key == "selection") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return selection(k, v); });
  } else if (key == "generation") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return generation(k, v); });
  } else if (key == "output") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return output(k, v); });
  } else if (key == "batch") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return batch(k, v); });
  } else if (key == "beams") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return beams(k, v); });
  } else if (key == "selections") {
    return table(value, key, [this](const std::string& k, const toml::node& v) { return selections(k, v); });
  } else {
    return wrong(value, key,
                 "unknown key (a card holds generator, events, seed, weighted, remove_soft, theory_spread "
                 "and the tables settings, keys, selection, generation, output, batch, beams, selections)");
  }
  given(key, value, key);
  return true;
}

// Takes the dotted key, such as "settings.ir_cut", and compares only what follows the first dot,
// here "ir_cut". The full key is kept for messages. Without a dot, find() gives npos, npos + 1
// wraps to 0, and the whole key is used as the name.
bool card_reader::settings(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  card_settings& s = request_.settings;
  double x = 0;
  int64_t n = 0;
  if (name == "command_file") {
    std::string t;
    if (!text(value, key, t)) return false;
    request_.command_file = t;
    given("settings.command_file", value, key);
    return true;
  }
  if (name == "allow_unknown_names") {
    bool b = false;
    if (!flag(value, key, b)) return false;
    request_.allow_unknown_names = b;
    given(key, value, key);
    return true;
  }
  // The text is checked for its type but neither stored nor passed to given(). The key has to be
  // accepted all the same, because otherwise a replayed run record holding it would end as an
  // unknown key.
  if (name == "source") {  // where a replayed run's settings came from
    std::string t;
    return text(value, key, t);
  }
  if (name == "energy_gev") {
    if (!number(value, key, x)) return false;
    // Written as a negated comparison so that a NaN, for which x > 0 is false, is refused along
    // with zero and negative values. The other range checks on doubles in these members use the
    // same form.
    if (!(x > 0)) return wrong(value, key, "must be above 0 (GeV)");
    s.energy = x;
  } else if (name == "ir_cut") {
    if (!number(value, key, x)) return false;
    if (!(x > 0 && x < 1)) return wrong(value, key, "must lie between 0 and 1 (a fraction of the beam energy)");
    s.ir_cut = x;
  } else if (name == "events_to_print") {
    if (!whole(value, key, 0, most_events, n)) return false;
    s.events_to_print = n;
  } else if (angle_key(name, "theta")) {
    // theta_rad and theta_mrad are different keys to the TOML parser, so a card holding both
    // parses without error. The value already stored reveals the second one. Testing theta_min is
    // enough, since both ends are set together below.
    if (!once(value, key, "settings.theta", s.theta_min.has_value())) return false;
    angle_range r;
    if (!pair(value, key, r)) return false;
    if (!(0 < r.min && r.min < r.max))
      return wrong(value, key, "needs 0 < THETAMIN < THETAMAX");
    s.theta_min = r.min;
    s.theta_max = r.max;
  } else {
    return wrong(value, key,
                 "unknown key ([settings] holds energy_gev, theta_rad or theta_mrad, ir_cut, "
                 "events_to_print, or command_file and allow_unknown_names)");
  }
  // Both spellings of the angle are recorded under the one name "settings.theta"; the other
  // settings keep their own name. The key as written goes along as the last argument.
  given("settings." + (angle_key(name, "theta") ? std::string("theta") : name), value, key);
  return true;
}

// KeyOpt and KeyRad are whole numbers of up to four digits, 0 to 9999, stored in their own
// members. A single digit given by name is not merged into them here: KeyWgt = 1 only appends an
// entry to digits.
bool card_reader::keys(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  int64_t n = 0;
  if (name == "KeyOpt" || name == "KeyRad") {
    if (!whole(value, key, 0, 9999, n)) return false;
    (name == "KeyOpt" ? request_.key_opt : request_.key_rad) = n;
    given(key, value, key);
    return true;
  }
  if (!is_digit_name(name))
    return wrong(value, key, "unknown key ([keys] holds KeyOpt, KeyRad or the name of one of "
                             "their digits, such as KeyWgt or KeyPia)");
  if (!whole(value, key, 0, 9, n)) return false;
  // The place in the card is stored with the digit, because the TOML node is not kept in the
  // request.
  request_.digits.push_back({name, n, where(value, key)});
  return true;
}

bool card_reader::selection(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  if (name == "kinds") {
    const toml::array* a = value.as_array();
    if (a == nullptr || a->empty())
      return wrong(value, key, "must be a list of selections, [\"bare\"], [\"calo\"] or both");
    // Collected in a local list and assigned only after the last item has passed, so a refused
    // list leaves the request's selections as they were. In ["bare", "calo", "bare"] the third
    // item is refused, and the message is tied to that item, not to the whole list.
    std::vector<selection_kind> kinds;
    for (const toml::node& item : *a) {
      std::string t;
      if (!text(item, key, t)) return false;
      selection_kind kind;
      if (!selection_kind_of(t, kind)) return wrong(item, key, "unknown selection '" + t + "' (bare or calo)");
      for (const selection_kind k : kinds)
        if (k == kind) return wrong(item, key, "gives " + t + " twice");
      kinds.push_back(kind);
    }
    request_.selections = kinds;
    given("selection.kinds", value, key);
    return true;
  }
  if (name == "zmin") {
    std::vector<double> zmins;
    if (!numbers(value, key, zmins)) return false;
    if (zmins.empty()) return wrong(value, key, "must hold at least one zmin");
    // Zero is allowed and 1 is not. Each value is compared exactly with those before it, so [0.5,
    // 0.7, 0.5] fails at i = 2, j = 0. The order of the card is kept; nothing is sorted.
    for (size_t i = 0; i < zmins.size(); ++i) {
      if (!(0 <= zmins[i] && zmins[i] < 1)) return wrong(value, key, "values need 0 <= Z < 1");
      for (size_t j = 0; j < i; ++j)
        if (zmins[j] == zmins[i]) return wrong(value, key, "gives a value twice");
    }
    request_.zmins = zmins;
    given("selection.zmin", value, key);
    return true;
  }
  if (angle_key(name, "cone")) {
    if (!once(value, key, "selection.cone", request_.cone.has_value())) return false;
    double d = 0;
    if (!number(value, key, d)) return false;
    // number() is given no unit, so the conversion to rad happens here, before the limit of pi rad
    // is applied: cone_mrad = 10 becomes 0.01 rad. Checking first would compare mrad with a limit
    // in rad.
    d /= unit_of(name);
    if (!usable_cone(d)) return wrong(value, key, "needs 0 <= cone <= pi rad");
    request_.cone = d;
    given("selection.cone", value, key);
    return true;
  }
  // Both ranges follow the same rules and differ only in the member they fill. A name matching
  // neither stem leaves the loop and is reported as unknown.
  for (const char* stem : {"theta", "narrow"}) {
    if (!angle_key(name, stem)) continue;
    std::optional<angle_range>& range = std::string(stem) == "theta" ? request_.theta : request_.narrow;
    if (!once(value, key, std::string("selection.") + stem, range.has_value())) return false;
    angle_range r;
    if (!pair(value, key, r)) return false;
    // With false the ends 0 and pi are allowed; [generation] passes true, which excludes both.
    if (!usable_range(r, false)) return wrong(value, key, "needs 0 <= min < max <= pi rad");
    range = r;
    given(std::string("selection.") + stem, value, key);
    return true;
  }
  return wrong(value, key,
               "unknown key ([selection] holds kinds, theta_rad, narrow_rad, zmin, cone_rad; "
               "angles also in mrad: theta_mrad, ...)");
}

// Holds a single quantity in two spellings, so the name is tested first and everything after it
// deals with that one range. The limits are strict: a range starting at 0 is accepted for a
// selection but refused here.
bool card_reader::generation(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  if (!angle_key(name, "theta"))
    return wrong(value, key, "unknown key ([generation] holds theta_rad or theta_mrad)");
  if (!once(value, key, "generation.theta", request_.generate.has_value())) return false;
  angle_range r;
  if (!pair(value, key, r)) return false;
  if (!usable_range(r, true)) return wrong(value, key, "needs 0 < min < max < pi rad");
  request_.generate = r;
  given("generation.theta", value, key);
  return true;
}

bool card_reader::output(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  if (name == "allow_devices") {
    bool b = false;
    if (!flag(value, key, b)) return false;
    request_.allow_devices = b;
    given(key, value, key);
    return true;
  }
  // The event file's compression level and its rejected attempts.
  if (name == "events_level" || name == "events_rejected") {
    // The level runs from 1 to 9, so 0 is refused.
    if (name == "events_level") {
      int64_t level = 0;
      if (!whole(value, key, 1, 9, level)) return false;
      request_.hepmc_level = level;
    } else {
      bool keep = false;
      if (!flag(value, key, keep)) return false;
      request_.hepmc_rejected = keep;
    }
    given(key, value, key);
    return true;
  }
  // Selects the member to fill, so that one type check and one assignment serve every file name. A
  // new output file needs a line here and its name in the message below; nullptr marks an unknown
  // key.
  std::optional<std::string>* file = name == "report"              ? &request_.report_file
                                     : name == "events"            ? &request_.hepmc_file
                                     : name == "summary"           ? &request_.summary_file
                                     : name == "histograms"        ? &request_.histograms_file
                                     : name == "merged_summary"    ? &request_.merged_summary
                                     : name == "merged_histograms" ? &request_.merged_histograms
                                     : name == "distributions"     ? &request_.distributions_file
                                     : name == "yoda"              ? &request_.yoda_file
                                     : name == "merged_distributions" ? &request_.merged_distributions
                                     : name == "merged_yoda"       ? &request_.merged_yoda
                                                                   : nullptr;
  if (file == nullptr)
    return wrong(value, key, "unknown key ([output] holds report, events, events_level, events_rejected, "
                             "summary, histograms, distributions, yoda, merged_summary, merged_histograms, "
                             "merged_distributions, merged_yoda, allow_devices)");
  // Read into a local first, so a value of the wrong type leaves the member unset. The path itself
  // is not opened or tested here.
  std::string t;
  if (!text(value, key, t)) return false;
  *file = t;
  given(key, value, key);
  return true;
}

// task counts from 0 while tasks must be at least 1. Each is checked on its own, and nothing here
// compares the two.
bool card_reader::batch(const std::string& key, const toml::node& value) {
  const std::string name = key.substr(key.find('.') + 1);
  int64_t n = 0;
  if (name == "task") {
    if (!whole(value, key, 0, largest_seed, n)) return false;
    request_.task = n;
  } else if (name == "tasks") {
    if (!whole(value, key, 1, largest_seed, n)) return false;
    request_.tasks = n;
  } else {
    return wrong(value, key, "unknown key ([batch] holds task and tasks)");
  }
  given(key, value, key);
  return true;
}

// Both a parsed TOML card and a summary's run record come through here, so they meet the same
// checks. Each call uses a new reader, so no value or duplicate check carries over from an earlier
// card. For a summary, path already ends in ": run", which tells the user which part of the file a
// message is about.
card_result read_card_table(const toml::table& card, const std::string& path) {
  return card_reader(path).read(card);
}

}  // namespace quorix::tools
