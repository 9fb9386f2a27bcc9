// The resolved run written back: as a run card (TOML text, `quorix card
// --print`) and as the run record of a summary (JSON), with the same keys and
// values, numbers as the shortest text that reads back to the same double.
#include <algorithm>
#include <charconv>
#include <sstream>

#include <toml++/toml.h>

#include "tools/card.h"

namespace quorix::tools {
namespace {

// A double as the shortest text that reads back to it, always with a point
// or an exponent so that TOML reads it as a float.
std::string real_text(double x) {
  // Room enough: the shortest text of a double takes at most 24 characters, as in
  // -2.2250738585072014e-308.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
  std::string t(digits, end);
  // 5 becomes "5.0", while "0.25" and "1e+30" stay as they are. The "n" in the set matches "inf"
  // and "nan", which must not get a ".0".
  if (t.find_first_of(".en") == std::string::npos) t += ".0";
  return t;
}
// Leaves the quoting and escaping to toml++, so quotes or backslashes in a path read back
// unchanged.
std::string quoted(const std::string& s) {
  std::ostringstream out;
  out << toml::value<std::string>(s);
  return out.str();
}
// A JSON value of a selection's record as TOML text: numbers, text, flags,
// lists and inline tables.
std::string toml_text(const nlohmann::ordered_json& j) {
  // Integers are tested before numbers in general, because is_number() holds for them too and a
  // count of 50 would come out as "50.0".
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
  if (j.is_number()) return real_text(j.get<double>());
  if (j.is_string()) return quoted(j.get<std::string>());
  std::string out;
  if (j.is_array()) {
    for (const auto& item : j) out += (out.empty() ? "" : ", ") + toml_text(item);
    return "[" + out + "]";
  }
  // Whatever is left is taken as an object and written inline, so that it fits after "key = " on
  // one line. Its keys go out unquoted and so must be valid bare TOML keys.
  for (const auto& [key, item] : j.items()) out += (out.empty() ? "" : ", ") + key + " = " + toml_text(item);
  return "{ " + out + " }";
}

// The entries of a resolved request, in card order: table ("" for the top),
// key, and the value as TOML text and as JSON.
struct entry {
  std::string table, key, toml;
  nlohmann::ordered_json json;
};
// The one list behind both card_text() and run_record(). Order matters for the card: top entries
// must come first, since a key after a header belongs to that table, and the entries of a table
// must stay together, since TOML refuses a table opened twice.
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
  // An optional without a value gets no entry, so its key is absent from both outputs.
  if (r.generator) text("", "generator", *r.generator);
  if (r.events) whole("", "events", *r.events);
  if (r.weighted) flag("", "weighted", *r.weighted);
  if (r.seed) whole("", "seed", *r.seed);
  if (r.remove_soft) flag("", "remove_soft", *r.remove_soft);
  if (r.theory_spread) flag("", "theory_spread", *r.theory_spread);
  const card_settings& s = r.settings;
  if (r.command_file) text("settings", "source", *r.command_file);
  if (r.allow_unknown_names) flag("settings", "allow_unknown_names", *r.allow_unknown_names);
  if (s.energy) real("settings", "energy_gev", *s.energy);
  // The card has one key for the pair, so it is written only when both ends are set.
  if (s.theta_min && s.theta_max) range("settings", "theta_rad", {*s.theta_min, *s.theta_max});
  if (s.ir_cut) real("settings", "ir_cut", *s.ir_cut);
  if (s.events_to_print) whole("settings", "events_to_print", *s.events_to_print);
  if (r.key_opt) whole("keys", "KeyOpt", *r.key_opt);
  if (r.key_rad) whole("keys", "KeyRad", *r.key_rad);
  // The keys of this table depend on the kinds: without them, theta, narrow, zmin and cone are not
  // written even if set.
  if (r.selections) {
    std::string list = "[";
    nlohmann::ordered_json kinds = nlohmann::ordered_json::array();
    for (const selection_kind k : *r.selections) {
      // A size above 1 means that something follows the opening bracket, so a comma is due.
      list += (list.size() > 1 ? ", " : "") + quoted(selection_kind_name(k));
      kinds.push_back(selection_kind_name(k));
    }
    add("selection", "kinds", list + "]", kinds);
    if (r.theta) range("selection", "theta_rad", *r.theta);
    if (r.narrow) range("selection", "narrow_rad", *r.narrow);
    if (r.zmins) {
      std::string z = "[";
      for (const double x : *r.zmins) z += (z.size() > 1 ? ", " : "") + real_text(x);
      add("selection", "zmin", z + "]", *r.zmins);
    }
    if (r.cone) real("selection", "cone_rad", *r.cone);
  }
  if (r.generate) range("generation", "theta_rad", *r.generate);
  if (r.beams.electron) real("beams", "electron_gev", *r.beams.electron);
  if (r.beams.positron) real("beams", "positron_gev", *r.beams.positron);
  if (r.beams.crossing) real("beams", "crossing_rad", *r.beams.crossing);
  // The card's text is made from the JSON record itself, so the two cannot differ. The record is
  // held in a local because items() only refers to it, and a temporary would be gone before the
  // loop ran.
  for (const named_selection& n : r.named) {
    const nlohmann::ordered_json record = selection_record(n);
    for (const auto& [key, value] : record.items()) add("selections." + n.name, key, toml_text(value), value);
  }
  if (r.report_file) text("output", "report", *r.report_file);
  // This "events" is the event file's path, apart from the top table's "events", which is a count.
  if (r.hepmc_file) text("output", "events", *r.hepmc_file);
  if (r.hepmc_level) whole("output", "events_level", *r.hepmc_level);
  if (r.hepmc_rejected) flag("output", "events_rejected", *r.hepmc_rejected);
  if (r.summary_file) text("output", "summary", *r.summary_file);
  if (r.histograms_file) text("output", "histograms", *r.histograms_file);
  if (r.allow_devices) flag("output", "allow_devices", *r.allow_devices);
  if (r.merged_summary) text("output", "merged_summary", *r.merged_summary);
  if (r.merged_histograms) text("output", "merged_histograms", *r.merged_histograms);
  if (r.distributions_file) text("output", "distributions", *r.distributions_file);
  if (r.yoda_file) text("output", "yoda", *r.yoda_file);
  if (r.merged_distributions) text("output", "merged_distributions", *r.merged_distributions);
  if (r.merged_yoda) text("output", "merged_yoda", *r.merged_yoda);
  if (r.task) whole("batch", "task", *r.task);
  if (r.tasks) whole("batch", "tasks", *r.tasks);
  return e;
}

}  // namespace

std::string card_text(const run_request& resolved) {
  std::string out = "# quorix run card: the whole run, every default filled in\n";
  std::string table;
  for (const entry& e : entries(resolved)) {
    // The table starts as "", like the top entries, so those get no header. After that a header is
    // written each time the table's name changes.
    if (e.table != table) {
      table = e.table;
      out += "\n[" + table + "]\n";
    }
    out += e.key + " = " + e.toml + "\n";
  }
  return out;
}

nlohmann::ordered_json run_record(const run_request& resolved) {
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  for (const entry& e : entries(resolved)) {
    // "selections.lumi" nests: record["selections"]["lumi"].
    nlohmann::ordered_json* at = &record;
    // For "selections.lumi" the first pass takes characters 0 to 9 and sets `from` to 11; the
    // second finds no dot, takes "lumi" up to the size, 15, and sets `from` to 16, which ends the
    // loop. An empty table name skips the loop, and the key lands at the top.
    for (size_t from = 0; from < e.table.size();) {
      const size_t dot = std::min(e.table.find('.', from), e.table.size());
      // Indexing creates a level that is not there yet. The walk starts again from the root for
      // each entry, as adding keys can move the stored values and leave an old pointer dangling.
      at = &(*at)[e.table.substr(from, dot - from)];
      from = dot + 1;
    }
    (*at)[e.key] = e.json;
  }
  return record;
}

}  // namespace quorix::tools
