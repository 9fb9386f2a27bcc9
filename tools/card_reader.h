// The reader of a run card's keys: a parsed TOML table read into a run
// request, every key checked for its type and range where it is read, the
// first wrong one named with its file, line and key.  Its tables' handlers
// lie in card_keys.cc (the run's keys) and card_selections.cc (beams and
// named selections).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "tools/card.h"

namespace quorix::tools {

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

  // The handlers of the card's tables, each given a key and its value.
  bool top(const std::string& key, const toml::node& value);
  bool settings(const std::string& key, const toml::node& value);
  bool keys(const std::string& key, const toml::node& value);
  bool selection(const std::string& key, const toml::node& value);
  bool generation(const std::string& key, const toml::node& value);
  bool output(const std::string& key, const toml::node& value);
  bool batch(const std::string& key, const toml::node& value);
  bool beams(const std::string& key, const toml::node& value);
  bool selections(const std::string& key, const toml::node& value);
  // One named selection's keys, and its distributions' bins.
  bool named(named_selection& s, const std::string& key, const toml::node& value);
  bool bins(named_selection& s, const std::string& key, const toml::node& value);
  bool angle_list(const toml::node& node, const std::string& key, std::vector<angle_range>& out);
  static double angle_unit(const std::string& key);

  std::string path_;
  run_request request_;
  std::string error_;
};

}  // namespace quorix::tools
