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

#include "tools/generators.h"
#include "tools/options.h"

namespace quorix::tools {
namespace {

class card_reader {
 public:
  explicit card_reader(std::string path) : path_(std::move(path)) {}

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
  bool wrong(const toml::node& node, const std::string& key, const std::string& problem) {
    if (error_.empty()) error_ = where(node, key) + ": " + problem;
    return false;
  }
  void given(const std::string& key, const toml::node& node, const std::string& name) {
    request_.origins.emplace_back(key, where(node, name));
  }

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
  bool whole(const toml::node& node, const std::string& key, int64_t low, int64_t high,
             int64_t& out) {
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
    if (const auto* i = node.as_integer()) {
      out = static_cast<double>(i->get());
      return true;
    }
    const auto* f = node.as_floating_point();
    if (f == nullptr) return wrong(node, key, std::string("must be a number, not ") + type_name(node));
    out = f->get();
    if (!std::isfinite(out)) return wrong(node, key, "must be a finite number");
    return true;
  }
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
  static bool angle_key(const std::string& key, const std::string& stem) {
    return key == stem + "_rad" || key == stem + "_mrad";
  }
  bool pair(const toml::node& node, const std::string& key, angle_range& out) {
    std::vector<double> values;
    if (!numbers(node, key, values)) return false;
    if (values.size() != 2) return wrong(node, key, "must be a pair [min, max]");
    out = {values[0] / unit_of(key), values[1] / unit_of(key)};
    return true;
  }
  // An angle given twice, in rad and in mrad, is refused.
  bool once(const toml::node& node, const std::string& key, const std::string& stem, bool seen) {
    if (seen) return wrong(node, key, "is given twice (" + stem + "_rad and " + stem + "_mrad)");
    return true;
  }

  bool top(const std::string& key, const toml::node& value) {
    int64_t n = 0;
    bool b = false;
    std::string t;
    if (key == "generator") {
      if (!text(value, key, t)) return false;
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
      if (!(x > 0 && x < 1)) return wrong(value, key, "must lie between 0 and 1 (a fraction of the beam energy)");
      s.ir_cut = x;
    } else if (name == "events_to_print") {
      if (!whole(value, key, 0, most_events, n)) return false;
      s.events_to_print = n;
    } else if (angle_key(name, "theta")) {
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
    given("settings." + (angle_key(name, "theta") ? std::string("theta") : name), value, key);
    return true;
  }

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
    request_.digits.push_back({name, n, where(value, key)});
    return true;
  }

  bool selection(const std::string& key, const toml::node& value) {
    const std::string name = key.substr(key.find('.') + 1);
    if (name == "kinds") {
      const toml::array* a = value.as_array();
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
      request_.selections = kinds;
      given("selection.kinds", value, key);
      return true;
    }
    if (name == "zmin") {
      std::vector<double> zmins;
      if (!numbers(value, key, zmins)) return false;
      if (zmins.empty()) return wrong(value, key, "must hold at least one zmin");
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
      d /= unit_of(name);
      if (!usable_cone(d)) return wrong(value, key, "needs 0 <= cone <= pi rad");
      request_.cone = d;
      given("selection.cone", value, key);
      return true;
    }
    for (const char* stem : {"theta", "narrow"}) {
      if (!angle_key(name, stem)) continue;
      std::optional<angle_range>& range = std::string(stem) == "theta" ? request_.theta : request_.narrow;
      if (!once(value, key, std::string("selection.") + stem, range.has_value())) return false;
      angle_range r;
      if (!pair(value, key, r)) return false;
      if (!usable_range(r, false)) return wrong(value, key, "needs 0 <= min < max <= pi rad");
      range = r;
      given(std::string("selection.") + stem, value, key);
      return true;
    }
    return wrong(value, key,
                 "unknown key ([selection] holds kinds, theta_rad, narrow_rad, zmin, cone_rad; "
                 "angles also in mrad: theta_mrad, ...)");
  }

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
    if (name == "allow_devices") {
      bool b = false;
      if (!flag(value, key, b)) return false;
      request_.allow_devices = b;
      given(key, value, key);
      return true;
    }
    // The event file's compression level and its rejected attempts.
    if (name == "events_level" || name == "events_rejected") {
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
    std::optional<std::string>* file = name == "report"              ? &request_.report_file
                                       : name == "events"            ? &request_.hepmc_file
                                       : name == "summary"           ? &request_.summary_file
                                       : name == "histograms"        ? &request_.histograms_file
                                       : name == "merged_summary"    ? &request_.merged_summary
                                       : name == "merged_histograms" ? &request_.merged_histograms
                                                                     : nullptr;
    if (file == nullptr)
      return wrong(value, key, "unknown key ([output] holds report, events, events_level, events_rejected, "
                               "summary, histograms, merged_summary, merged_histograms, allow_devices)");
    std::string t;
    if (!text(value, key, t)) return false;
    *file = t;
    given(key, value, key);
    return true;
  }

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
  std::string error_;
};

}  // namespace

card_result read_card_table(const toml::table& card, const std::string& path) {
  return card_reader(path).read(card);
}

}  // namespace quorix::tools
