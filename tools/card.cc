// The run card: TOML read with toml++ into a run request, every key checked
// for its type and range where it is read, and the resolved run written
// back as a card or as the summary's run record.  Angles may be given in
// rad or mrad by the key's name (theta_rad = [0.024, 0.058] or theta_mrad =
// [24, 58]); 1 mrad = 1e-3 rad, divided exactly as the double arithmetic
// rounds it.
#include "tools/card.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <toml++/toml.h>

#include "tools/generators.h"
#include "tools/options.h"

namespace quorix::tools {
namespace {

// A card is a few dozen lines; anything larger is not one.
constexpr size_t largest_card = 1 << 20;

// Input nested deeper than any card or summary is refused before parsing.
constexpr int deepest_nesting = 64;

// Reads one card into one request. read walks the top table, top sends each subtable to the method
// of its name, and they all fill request_. The first problem goes into error_ and false is passed
// back up through table, which ends the walk.
class card_reader {
 public:
  explicit card_reader(std::string path) : path_(std::move(path)) {}

  // The walk's return value can be ignored because error_ already tells whether it failed.
  // request_ is moved out, so a reader serves for one card; after an error the request still holds
  // what was read before it.
  card_result read(const toml::table& card) {
    table(card, "", [this](const std::string& key, const toml::node& value) {
      return top(key, value);
    });
    card_result r;
    r.request = std::move(request_);
    if (!error_.empty()) {
      r.status = usage_error;
      r.error = error_;
    }
    return r;
  }

 private:
  // "run.toml:7: selection.zmin", or without a line (a summary's record)
  // "run.json: run.selection.zmin".
  std::string where(const toml::node& node, const std::string& key) const {
    const auto line = node.source().begin.line;
    return line > 0 ? path_ + ":" + std::to_string(line) + ": " + key : path_ + ": " + key;
  }
  // Returns false so that a check can end in one return statement. Only the first problem is kept.
  bool wrong(const toml::node& node, const std::string& key, const std::string& problem) {
    if (error_.empty()) error_ = where(node, key) + ": " + problem;
    return false;
  }
  // key is the name without a unit, name the spelling in the card: theta_mrad in [settings] is
  // recorded under settings.theta, while the place still shows settings.theta_mrad.
  void given(const std::string& key, const toml::node& node, const std::string& name) {
    request_.origins.emplace_back(key, where(node, name));
  }

  // Calls each(full name, value) for the entries until one returns false. toml++ keeps a table
  // sorted by key, so entries arrive in that order and not in the card's; with two wrong keys, the
  // error is about the one that sorts first.
  template <class Each>
  bool table(const toml::node& node, const std::string& name, Each each) {
    const toml::table* t = node.as_table();
    if (t == nullptr) return wrong(node, name, "must be a table ([" + name + "])");
    for (const auto& [key, value] : *t) {
      const std::string full = name.empty() ? std::string(key.str()) : name + "." + std::string(key.str());
      if (!each(full, value)) return false;
    }
    return true;
  }

  static const char* type_name(const toml::node& node) {
    switch (node.type()) {
      case toml::node_type::string: return "text";
      case toml::node_type::integer: return "a whole number";
      case toml::node_type::floating_point: return "a number";
      case toml::node_type::boolean: return "true or false";
      case toml::node_type::array: return "a list";
      case toml::node_type::table: return "a table";
      default: return "a date or time";
    }
  }
  // out is written before the check for empty text, so callers pass a local and copy it into the
  // request only on true. whole and number do the same with their range and finiteness checks.
  bool text(const toml::node& node, const std::string& key, std::string& out) {
    const auto* v = node.as_string();
    if (v == nullptr) return wrong(node, key, std::string("must be text, not ") + type_name(node));
    out = v->get();
    if (out.empty()) return wrong(node, key, "must not be empty");
    return true;
  }
  bool flag(const toml::node& node, const std::string& key, bool& out) {
    const auto* v = node.as_boolean();
    if (v == nullptr)
      return wrong(node, key, std::string("must be true or false, not ") + type_name(node));
    out = v->get();
    return true;
  }
  // Both bounds are allowed values.
  bool whole(const toml::node& node, const std::string& key, int64_t low, int64_t high,
             int64_t& out) {
    // No conversion takes place: events = 1e3 is a float in TOML and is refused, events = 1000 is
    // accepted.
    const auto* v = node.as_integer();
    if (v == nullptr)
      return wrong(node, key, std::string("must be a whole number, not ") + type_name(node));
    out = v->get();
    if (out < low || out > high)
      return wrong(node, key, "must be between " + std::to_string(low) + " and " +
                                  std::to_string(high) + ", not " + std::to_string(out));
    return true;
  }
  // A number: a float or an integer, finite.
  bool number(const toml::node& node, const std::string& key, double& out) {
    // Integers count as numbers, so energy_gev = 91 means the same as 91.0.
    if (const auto* i = node.as_integer()) {
      out = static_cast<double>(i->get());
      return true;
    }
    const auto* f = node.as_floating_point();
    if (f == nullptr) return wrong(node, key, std::string("must be a number, not ") + type_name(node));
    out = f->get();
    // TOML has inf and nan as float values, so they can reach this point and must be stopped
    // before the range checks.
    if (!std::isfinite(out)) return wrong(node, key, "must be a finite number");
    return true;
  }
  // A bad item is reported under the list's key. An empty list passes; callers that need entries
  // check for that themselves.
  bool numbers(const toml::node& node, const std::string& key, std::vector<double>& out) {
    const toml::array* a = node.as_array();
    if (a == nullptr) return wrong(node, key, std::string("must be a list of numbers, not ") + type_name(node));
    out.clear();
    for (const toml::node& item : *a) {
      double x = 0;
      if (!number(item, key, x)) return false;
      out.push_back(x);
    }
    return true;
  }
  // An angle or a pair of angles in the unit the key's name gives.
  static double unit_of(const std::string& key) { return key.ends_with("_mrad") ? 1e3 : 1.0; }
  // Compares the whole name, so an angle without its unit, such as theta, matches nothing and ends
  // as an unknown key.
  static bool angle_key(const std::string& key, const std::string& stem) {
    return key == stem + "_rad" || key == stem + "_mrad";
  }
  // Checks only that there are two numbers. Order and limits are left to the callers, whose rules
  // differ.
  bool pair(const toml::node& node, const std::string& key, angle_range& out) {
    std::vector<double> values;
    if (!numbers(node, key, values)) return false;
    if (values.size() != 2) return wrong(node, key, "must be a pair [min, max]");
    // 1000 is exact in a double, so the quotient is rounded once and 24 mrad gives the same double
    // as 0.024 rad. Multiplying by 1e-3, which is itself rounded, could differ in the last bit.
    out = {values[0] / unit_of(key), values[1] / unit_of(key)};
    return true;
  }
  // An angle given twice, in rad and in mrad, is refused.
  bool once(const toml::node& node, const std::string& key, const std::string& stem, bool seen) {
    if (seen) return wrong(node, key, "is given twice (" + stem + "_rad and " + stem + "_mrad)");
    return true;
  }

  // Plain values fall through to the given call at the end. Tables return directly, because their
  // methods record the origin of each entry themselves.
  bool top(const std::string& key, const toml::node& value) {
    int64_t n = 0;
    bool b = false;
    std::string t;
    if (key == "generator") {
      if (!text(value, key, t)) return false;
      // g serves only to check the name; the request keeps the text.
      generator g;
      if (!generator_of(t, g))
        return wrong(value, key, "unknown generator " + t + " (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)");
      request_.generator = t;
    } else if (key == "events") {
      if (!whole(value, key, 1, most_events, n)) return false;
      request_.events = n;
    } else if (key == "seed") {
      if (!whole(value, key, 0, largest_seed, n)) return false;
      request_.seed = n;
    } else if (key == "weighted" || key == "remove_soft") {
      if (!flag(value, key, b)) return false;
      (key == "weighted" ? request_.weighted : request_.remove_soft) = b;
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
    } else {
      return wrong(value, key,
                   "unknown key (a card holds generator, events, seed, weighted, remove_soft and the "
                   "tables settings, keys, selection, generation, output, batch)");
    }
    given(key, value, key);
    return true;
  }

  bool settings(const std::string& key, const toml::node& value) {
    // Cuts at the first dot, the one table added: settings.energy_gev becomes energy_gev. A quoted
    // key with dots of its own stays whole and is refused as unknown.
    const std::string name = key.substr(key.find('.') + 1);
    card_settings& s = request_.settings;
    double x = 0;
    int64_t n = 0;
    // The file is only named here, not opened, and the name goes into the request itself instead
    // of its settings.
    if (name == "command_file") {
      std::string t;
      if (!text(value, key, t)) return false;
      request_.command_file = t;
      given("settings.command_file", value, key);
      return true;
    }
    // Checked to be text and then dropped, without an origin. entries writes the command file's
    // name under this key, next to the settings' values, so reading such a card back does not set
    // command_file again.
    if (name == "source") {  // where a replayed run's settings came from
      std::string t;
      return text(value, key, t);
    }
    if (name == "energy_gev") {
      if (!number(value, key, x)) return false;
      if (!(x > 0)) return wrong(value, key, "must be above 0 (GeV)");
      s.energy = x;
    } else if (name == "ir_cut") {
      if (!number(value, key, x)) return false;
      // Both ends are excluded: 0 and 1 are refused.
      if (!(x > 0 && x < 1)) return wrong(value, key, "must lie between 0 and 1 (a fraction of the beam energy)");
      s.ir_cut = x;
    } else if (name == "events_to_print") {
      if (!whole(value, key, 0, most_events, n)) return false;
      s.events_to_print = n;
    } else if (angle_key(name, "theta")) {
      // theta_min stands for the pair, since both ends are set together below. With theta_mrad and
      // theta_rad both given, theta_mrad sorts first and is stored, and the error is reported at
      // theta_rad.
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
                   "events_to_print, or command_file)");
    }
    given("settings." + (angle_key(name, "theta") ? std::string("theta") : name), value, key);
    return true;
  }

  // KeyOpt and KeyRad are taken as whole numbers of up to four digits. Single digits are collected
  // separately and are not merged into them here.
  bool keys(const std::string& key, const toml::node& value) {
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
    // The place in the card travels with the digit instead of going into origins.
    request_.digits.push_back({name, n, where(value, key)});
    return true;
  }

  bool selection(const std::string& key, const toml::node& value) {
    const std::string name = key.substr(key.find('.') + 1);
    if (name == "kinds") {
      const toml::array* a = value.as_array();
      // An empty list is refused here, so selections, once set from a card, holds at least one
      // kind.
      if (a == nullptr || a->empty())
        return wrong(value, key, "must be a list of selections, [\"bare\"], [\"calo\"] or both");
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
      // Stored only after the whole list has passed, so a bad item leaves the request's selections
      // unset.
      request_.selections = kinds;
      given("selection.kinds", value, key);
      return true;
    }
    // The values keep the card's order and need not be sorted.
    if (name == "zmin") {
      std::vector<double> zmins;
      if (!numbers(value, key, zmins)) return false;
      if (zmins.empty()) return wrong(value, key, "must hold at least one zmin");
      for (size_t i = 0; i < zmins.size(); ++i) {
        if (!(0 <= zmins[i] && zmins[i] < 1)) return wrong(value, key, "values need 0 <= Z < 1");
        // Compares with the entries before it: in [0.5, 0.7, 0.5] the third value meets the first
        // and is refused. The comparison is between doubles, so 0.5 and 5e-1 are the same value.
        for (size_t j = 0; j < i; ++j)
          if (zmins[j] == zmins[i]) return wrong(value, key, "gives a value twice");
      }
      request_.zmins = zmins;
      given("selection.zmin", value, key);
      return true;
    }
    // A single angle, not a pair: cone_mrad = 30 is stored as 0.03 rad.
    if (angle_key(name, "cone")) {
      if (!once(value, key, "selection.cone", request_.cone.has_value())) return false;
      double d = 0;
      if (!number(value, key, d)) return false;
      d /= unit_of(name);
      if (!usable_cone(d)) return wrong(value, key, "needs 0 <= cone <= pi rad");
      request_.cone = d;
      given("selection.cone", value, key);
      return true;
    }
    for (const char* stem : {"theta", "narrow"}) {
      if (!angle_key(name, stem)) continue;
      // A reference to the optional itself, so the same checks and the same assignment serve both
      // ranges.
      std::optional<angle_range>& range = std::string(stem) == "theta" ? request_.theta : request_.narrow;
      if (!once(value, key, std::string("selection.") + stem, range.has_value())) return false;
      angle_range r;
      if (!pair(value, key, r)) return false;
      // The flag is false here, where 0 and pi may be ends of the range; generation passes true
      // and excludes both.
      if (!usable_range(r, false)) return wrong(value, key, "needs 0 <= min < max <= pi rad");
      range = r;
      given(std::string("selection.") + stem, value, key);
      return true;
    }
    return wrong(value, key,
                 "unknown key ([selection] holds kinds, theta_rad, narrow_rad, zmin, cone_rad; "
                 "angles also in mrad: theta_mrad, ...)");
  }

  // Fills generate, which is kept apart from the theta of [selection]; a card may give both.
  bool generation(const std::string& key, const toml::node& value) {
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

  bool output(const std::string& key, const toml::node& value) {
    const std::string name = key.substr(key.find('.') + 1);
    // Points at the request's field for this name, or is null for an unknown one. Here events is a
    // file name; its origin is output.events, so it does not collide with the event count at the
    // top of the card.
    std::optional<std::string>* file = name == "report"              ? &request_.report_file
                                       : name == "events"            ? &request_.hepmc_file
                                       : name == "summary"           ? &request_.summary_file
                                       : name == "histograms"        ? &request_.histograms_file
                                       : name == "merged_summary"    ? &request_.merged_summary
                                       : name == "merged_histograms" ? &request_.merged_histograms
                                                                     : nullptr;
    if (file == nullptr)
      return wrong(value, key, "unknown key ([output] holds report, events, summary, histograms, "
                               "merged_summary, merged_histograms)");
    std::string t;
    if (!text(value, key, t)) return false;
    *file = t;
    given(key, value, key);
    return true;
  }

  // task counts from 0 and tasks from 1. Each is checked alone: either may be given without the
  // other, and their relation is not tested here.
  bool batch(const std::string& key, const toml::node& value) {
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

  std::string path_;
  run_request request_;
  // Empty as long as no problem was found; read decides by this alone.
  std::string error_;
};

// The deepest nesting of brackets and braces outside strings: a summary or
// card nested deeper than any real one is refused before a parser recurses.
int nesting(const std::string& text) {
  // Brackets and braces share one counter: a = [[1], {b = 2}] reaches depth 2.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A summary's run record as a TOML table, to be read as a card.
void to_toml(const nlohmann::json& value, toml::table& out);
// Recurses with to_toml through objects and arrays; read_card_text has limited the depth before it
// gets here. A null result means the value is left out, also inside an array.
std::unique_ptr<toml::node> toml_value(const nlohmann::json& value) {
  if (value.is_object()) {
    auto t = std::make_unique<toml::table>();
    to_toml(value, *t);
    return t;
  }
  if (value.is_array()) {
    auto a = std::make_unique<toml::array>();
    for (const auto& item : value)
      if (auto v = toml_value(item)) a->push_back(std::move(*v));
    return a;
  }
  if (value.is_boolean()) return std::make_unique<toml::value<bool>>(value.get<bool>());
  // nlohmann's is_number_integer is true for unsigned numbers too, and its parser stores
  // non-negative integers as unsigned. This branch therefore takes the negative ones, and a seed
  // of 5 goes through the next.
  if (value.is_number_integer() && !value.is_number_unsigned())
    return std::make_unique<toml::value<int64_t>>(value.get<int64_t>());
  if (value.is_number_unsigned()) {
    // TOML integers are signed 64 bit. A larger value becomes a float, which whole then refuses,
    // instead of wrapping round to a negative number.
    const uint64_t u = value.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT64_MAX))
      return std::make_unique<toml::value<int64_t>>(static_cast<int64_t>(u));
    return std::make_unique<toml::value<double>>(static_cast<double>(u));
  }
  if (value.is_number_float()) return std::make_unique<toml::value<double>>(value.get<double>());
  if (value.is_string()) return std::make_unique<toml::value<std::string>>(value.get<std::string>());
  return nullptr;  // null: the key is not given
}
void to_toml(const nlohmann::json& value, toml::table& out) {
  for (const auto& [key, item] : value.items())
    if (auto v = toml_value(item)) out.insert(key, std::move(*v));
}

// A double as the shortest text that reads back to it, always with a point
// or an exponent so that TOML reads it as a float.
std::string real_text(double x) {
  // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of room.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
  std::string t(digits, end);
  // 45 becomes 45.0, while 0.024 and 1e+22 stay as they are. The n in the set leaves inf and nan
  // alone, which TOML reads as floats already.
  if (t.find_first_of(".en") == std::string::npos) t += ".0";
  return t;
}
// toml++ chooses the quotes and escapes, so that a path with a quote or a backslash reads back
// unchanged.
std::string quoted(const std::string& s) {
  std::ostringstream out;
  out << toml::value<std::string>(s);
  return out.str();
}

// The entries of a resolved request, in card order: table ("" for the top),
// key, and the value as TOML text and as JSON.
struct entry {
  std::string table, key, toml;
  nlohmann::ordered_json json;
};
// Both card_text and run_record are built from this list, and its names must be ones card_reader
// accepts, since either form can be read back. Top entries come first and each table's entries
// stay together: in TOML a key belongs to the last header above it, and a header may not appear
// twice. Digits are not listed; only key_opt and key_rad are. Angles are written in rad, as they
// are stored.
std::vector<entry> entries(const run_request& r) {
  std::vector<entry> e;
  const auto add = [&e](const std::string& table, const std::string& key, std::string text,
                        nlohmann::ordered_json json) {
    e.push_back({table, key, std::move(text), std::move(json)});
  };
  const auto real = [&](const std::string& t, const std::string& k, double x) { add(t, k, real_text(x), x); };
  const auto whole = [&](const std::string& t, const std::string& k, int64_t n) {
    add(t, k, std::to_string(n), n);
  };
  const auto text = [&](const std::string& t, const std::string& k, const std::string& s) {
    add(t, k, quoted(s), s);
  };
  const auto flag = [&](const std::string& t, const std::string& k, bool b) {
    add(t, k, b ? "true" : "false", b);
  };
  const auto range = [&](const std::string& t, const std::string& k, const angle_range& a) {
    add(t, k, "[" + real_text(a.min) + ", " + real_text(a.max) + "]", nlohmann::ordered_json::array({a.min, a.max}));
  };
  if (r.generator) text("", "generator", *r.generator);
  if (r.events) whole("", "events", *r.events);
  if (r.weighted) flag("", "weighted", *r.weighted);
  if (r.seed) whole("", "seed", *r.seed);
  if (r.remove_soft) flag("", "remove_soft", *r.remove_soft);
  const card_settings& s = r.settings;
  // Written as source, not command_file, because the values that follow are to be read back in
  // place of the file.
  if (r.command_file) text("settings", "source", *r.command_file);
  if (s.energy) real("settings", "energy_gev", *s.energy);
  if (s.theta_min && s.theta_max) range("settings", "theta_rad", {*s.theta_min, *s.theta_max});
  if (s.ir_cut) real("settings", "ir_cut", *s.ir_cut);
  if (s.events_to_print) whole("settings", "events_to_print", *s.events_to_print);
  if (r.key_opt) whole("keys", "KeyOpt", *r.key_opt);
  if (r.key_rad) whole("keys", "KeyRad", *r.key_rad);
  // The ranges, zmins and cone are written only together with the kinds; without selections they
  // are left out even when set.
  if (r.selections) {
    std::string list = "[";
    nlohmann::ordered_json kinds = nlohmann::ordered_json::array();
    for (const selection_kind k : *r.selections) {
      // The text starts as the opening bracket alone, so a length above 1 means that an item is
      // already there and a comma is due.
      list += (list.size() > 1 ? ", " : "") + quoted(selection_kind_name(k));
      kinds.push_back(selection_kind_name(k));
    }
    add("selection", "kinds", list + "]", kinds);
    if (r.theta) range("selection", "theta_rad", *r.theta);
    if (r.narrow) range("selection", "narrow_rad", *r.narrow);
    if (r.zmins) {
      std::string z = "[";
      // The values 0 and 0.5 give [0.0, 0.5].
      for (const double x : *r.zmins) z += (z.size() > 1 ? ", " : "") + real_text(x);
      add("selection", "zmin", z + "]", *r.zmins);
    }
    if (r.cone) real("selection", "cone_rad", *r.cone);
  }
  if (r.generate) range("generation", "theta_rad", *r.generate);
  if (r.report_file) text("output", "report", *r.report_file);
  if (r.hepmc_file) text("output", "events", *r.hepmc_file);
  if (r.summary_file) text("output", "summary", *r.summary_file);
  if (r.histograms_file) text("output", "histograms", *r.histograms_file);
  if (r.merged_summary) text("output", "merged_summary", *r.merged_summary);
  if (r.merged_histograms) text("output", "merged_histograms", *r.merged_histograms);
  if (r.task) whole("batch", "task", *r.task);
  if (r.tasks) whole("batch", "tasks", *r.tasks);
  return e;
}

}  // namespace

card_result read_card_text(const std::string& text, const std::string& path) {
  card_result failed;
  failed.status = usage_error;
  // Must come before both parsers and before toml_value, which recurse with the depth of the
  // input.
  if (nesting(text) > deepest_nesting) {
    failed.error = path + ": nested deeper than " + std::to_string(deepest_nesting) + " levels";
    return failed;
  }
  // No TOML document can begin with a brace, so the first character that is not blank tells the
  // two formats apart. Blank text goes to the TOML side and gives a card with nothing set.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    // A summary: its run record is the card.
    const nlohmann::json summary = nlohmann::json::parse(text, nullptr, false);
    // The parser was called with exceptions off and reports bad JSON as a discarded value.
    if (summary.is_discarded() || !summary.is_object()) {
      failed.error = path + ": not a run card (TOML) nor a summary (JSON)";
      return failed;
    }
    const auto run = summary.find("run");
    if (run == summary.end() || !run->is_object()) {
      failed.error = path + ": a summary without a run record (written before records were kept)";
      return failed;
    }
    toml::table card;
    to_toml(*run, card);
    // Messages about the record's entries start with the path followed by run, as these nodes have
    // no line to show.
    return card_reader(path + ": run").read(card);
  }
  // Syntax errors, a key given twice among them, arrive as toml::parse_error. Problems with the
  // values come back in card_reader's result instead.
  try {
    const toml::table card = toml::parse(text, std::string_view(path));
    return card_reader(path).read(card);
  } catch (const toml::parse_error& e) {
    failed.error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return failed;
  }
}

// file_error stands for a file that cannot be opened or is too large; errors in the content come
// from read_card_text as usage_error.
card_result read_card(const std::string& path) {
  card_result failed;
  failed.status = file_error;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    failed.error = "cannot read the run card " + path;
    return failed;
  }
  std::string text;
  char buffer[4096];
  // The last, short read sets the stream's fail state but still delivers bytes, hence the test of
  // gcount. A file of 5000 bytes gives 4096, then 904 with the stream failed, then 0, which ends
  // the loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
    // Tested after each block, so a huge file is given up at most 4096 bytes past the limit
    // instead of being read whole. A file of exactly 1048576 bytes still passes.
    if (text.size() > largest_card) {
      failed.error = "the run card " + path + " is larger than 1 MB";
      return failed;
    }
  }
  return read_card_text(text, path);
}

std::string card_text(const run_request& resolved) {
  std::string out = "# quorix run card: the whole run, every default filled in\n";
  // Starts as the top table's empty name, so the top entries get no header.
  std::string table;
  for (const entry& e : entries(resolved)) {
    // A new header is due whenever the table changes, which relies on entries keeping each table's
    // entries together.
    if (e.table != table) {
      table = e.table;
      out += "\n[" + table + "]\n";
    }
    out += e.key + " = " + e.toml + "\n";
  }
  return out;
}

nlohmann::ordered_json run_record(const run_request& resolved) {
  // Starts as an object so that a request with nothing set gives {} and not null. ordered_json
  // keeps the order of insertion, and a table's object is created by its first entry.
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  for (const entry& e : entries(resolved)) {
    if (e.table.empty())
      record[e.key] = e.json;
    else
      record[e.table][e.key] = e.json;
  }
  return record;
}

}  // namespace quorix::tools
