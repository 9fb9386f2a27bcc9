// quorix compare's table: each selection's cross-section from each generator
// against those of the reference R (QUORX4 when it ran), d = (sigma_G -
// sigma_R)/sigma_R with the error sqrt(dG^2 + (sigma_G/sigma_R)^2 dR^2)/sigma_R
// of two independent runs, as text in per mille and as JSON in fractions.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "quorix_version.h"
#include "tools/compare.h"
#include "tools/compare_text.h"
#include "tools/summary.h"

namespace quorix::tools {
namespace {

using nlohmann::ordered_json;

// Joins finished generator runs into one comparison and writes it as text or JSON.
// build_comparison puts the reference run first, demands the same selections in the same order
// from each run, and stores one row per selection; comparison_table and comparison_json then only
// lay out that result. Index g means the same run in c.runs and in each vector of a row, and index
// 0 is the reference. Both writers read c.runs[0] without a check, so they need a comparison that
// build_comparison has filled and returned true for.
constexpr const char* reference_generator = "QUORX4";

// Pads on the left. Text as wide as the column or wider comes back whole, which shifts the rest of
// its line but loses no digits, and the test also keeps the unsigned width - text.size() from
// wrapping around.
std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string cross_section_text(double xsec, double error) {
  return formatted("%.7g +- %.2g", xsec, error);
}

std::string difference_text(const comparison_row& row, size_t g) {
  // Undefined means that the reference cross-section is zero; the stored difference is then only a
  // placeholder 0. Otherwise a fraction of 0.0012 is shown as +1.200.
  if (!row.defined[g]) return "-";
  return formatted("%+.3f +- %.3f", per_mille * row.difference[g],
                   per_mille * row.difference_error[g]);
}

// "bare, theta 0.024:0.058 rad" with the narrow side and the cone where
// they apply; a named selection by its name and kind, its cuts being in the
// summaries.
std::string selection_text(const selection_result& s) {
  if (!s.name.empty()) return s.name + " (" + s.kind + ")";
  std::string text = s.kind + ", theta " + formatted("%g:%g rad", s.theta_min, s.theta_max);
  if (s.asymmetric) text += formatted(", narrow (e- side) %g:%g rad", s.narrow_min, s.narrow_max);
  if (s.kind == "calo") text += formatted(", cone %g rad", s.cone);
  return text;
}

// Named selections agree in name, kind and cuts; the kinds in their angles
// and cone.
bool same_selection(const selection_result& a, const selection_result& b) {
  if (a.name != b.name) return false;
  if (!a.name.empty()) return a.kind == b.kind && a.cuts == b.cuts;
  // Angles are compared exactly, without a tolerance. The narrow side counts only for asymmetric
  // selections and the cone only for "calo", as they have no meaning elsewhere. zmin is left out
  // on purpose of the result: build_comparison compares it separately, and comparison_table puts
  // rows that differ only in zmin under one heading.
  return a.kind == b.kind && a.theta_min == b.theta_min && a.theta_max == b.theta_max &&
         a.asymmetric == b.asymmetric &&
         (!a.asymmetric || (a.narrow_min == b.narrow_min && a.narrow_max == b.narrow_max)) &&
         (a.kind != "calo" || a.cone == b.cone);
}

// The JSON layout: a value that holds a list of objects (the document, a
// row) has one member per line, every other value (a run, one generator's
// entry in a row) is one line, so that the file reads as the table does.
// Numbers and strings are nlohmann's text: numbers read back to the same
// doubles.
bool holds_list_of_objects(const ordered_json& value) {
  if (!value.is_structured()) return false;
  // An object directly inside an array decides it, at whatever depth that array lies. So {"theta":
  // [1, 2]} and an empty array give false, while a row with its "generators" list gives true.
  for (const ordered_json& member : value)
    if ((value.is_array() && member.is_object()) || holds_list_of_objects(member)) return true;
  return false;
}

std::string leaf_text(const ordered_json& value) {
  // The replace handler puts U+FFFD for bytes that are not valid UTF-8, where the default handler
  // would throw.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Does by recursion what dump does without indentation, but with a space after each comma and
// colon: {"a": [1, 2]}. Keys go through leaf_text too, so they get their quotes and escapes.
std::string one_line(const ordered_json& value) {
  if (!value.is_structured()) return leaf_text(value);
  std::string text = value.is_object() ? "{" : "[";
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (member != value.begin()) text += ", ";
    if (value.is_object()) text += leaf_text(member.key()) + ": ";
    text += one_line(*member);
  }
  return text + (value.is_object() ? "}" : "]");
}

// Appends at the current end of the text: the caller has already written the indentation and the
// key, so only the members and the closing bracket are indented here. A value without a list of
// objects ends the recursion as one line.
void lay_out(const ordered_json& value, size_t indent, std::string& text) {
  if (!holds_list_of_objects(value)) {
    text += one_line(value);
    return;
  }
  text += value.is_object() ? "{\n" : "[\n";
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (member != value.begin()) text += ",\n";
    text += std::string(indent + 2, ' ');
    if (value.is_object()) text += leaf_text(member.key()) + ": ";
    lay_out(*member, indent + 2, text);
  }
  text += "\n" + std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

}  // namespace

// Takes the runs by value because it reorders them and then moves them into c. On failure c is
// left empty and why says the reason; on success why is not touched.
bool build_comparison(std::vector<generator_run> runs, comparison& c, std::string& why) {
  c = {};
  if (runs.empty()) {
    why = "no generator ran";
    return false;
  }
  const auto reference = std::find_if(runs.begin(), runs.end(), [](const generator_run& r) {
    return r.generator == reference_generator;
  });
  // Moves the reference to the front and keeps the order of the others: A, B, QUORX4, C becomes
  // QUORX4, A, B, C. Without a QUORX4 run the first run given serves as the reference.
  if (reference != runs.end()) std::rotate(runs.begin(), reference, reference + 1);
  // Bound only after the rotation, since that changes which run stands at index 0.
  const std::vector<selection_result>& chosen = runs[0].summary.selections;
  if (chosen.empty()) {
    why = "the run of " + runs[0].generator + " holds no selection";
    return false;
  }
  for (const generator_run& r : runs) {
    const std::vector<selection_result>& s = r.summary.selections;
    bool same = s.size() == chosen.size();
    // The sizes are compared first, so k stays inside both lists. Selections are matched by
    // position, which is what lets the loop below use one k for all runs.
    for (size_t k = 0; same && k < s.size(); ++k)
      same = same_selection(s[k], chosen[k]) && s[k].zmin == chosen[k].zmin;
    if (!same) {
      why =
          "the runs of " + runs[0].generator + " and " + r.generator + " hold different selections";
      return false;
    }
  }
  for (size_t k = 0; k < chosen.size(); ++k) {
    comparison_row row;
    row.selection = chosen[k];
    const double sigma_r = chosen[k].cross_section_nb, error_r = chosen[k].error_nb;
    for (const generator_run& r : runs) {
      const double sigma = r.summary.selections[k].cross_section_nb;
      const double error = r.summary.selections[k].error_nb;
      row.xsec_nb.push_back(sigma);
      row.error_nb.push_back(error);
      // With a zero reference the row still gets an entry for each run, zeros marked as undefined,
      // so that g stays a valid index in every vector.
      const bool defined = sigma_r != 0;
      row.defined.push_back(defined);
      row.difference.push_back(defined ? (sigma - sigma_r) / sigma_r : 0.0);
      const double ratio = defined ? sigma / sigma_r : 0.0;
      // With sigma_R = 100 +- 1 and sigma_G = 102 +- 1 the ratio is 1.02 and the error sqrt(1 +
      // 1.0404)/100 = 0.01428, beside a difference of 0.02; the table shows +20.000 +- 14.284.
      row.difference_error.push_back(
          defined ? std::sqrt(error * error + ratio * ratio * error_r * error_r) / sigma_r : 0.0);
    }
    // The reference against itself differs by nothing, without error.
    row.difference[0] = row.difference_error[0] = 0;
    c.rows.push_back(std::move(row));
  }
  // The runs are moved last because chosen and the loops above still read from them.
  c.runs = std::move(runs);
  return true;
}

std::string comparison_table(const comparison& c) {
  const std::string& reference = c.runs[0].generator;
  std::string names;
  for (const generator_run& r : c.runs) names += (names.empty() ? "" : ", ") + r.generator;
  std::string out = " QUORIX compare: " + names + ", weighted events\n";
  out += "   selection cross-sections in nb; differences (sigma - sigma_" + reference + ")/sigma_" +
         reference + " in per mille,\n";
  out += "   with errors from both runs\n";
  out += "\n Generation cross-sections (all generated events, no selection):\n";
  for (const generator_run& r : c.runs) {
    const run_summary& s = r.summary;
    std::string seeds;
    for (const int64_t seed : s.seeds) seeds += (seeds.empty() ? "" : ",") + std::to_string(seed);
    out +=
        formatted("   %-8s %22s nb   generated theta %g:%g rad (%s%s), %lld events, seed %s\n",
                  r.generator.c_str(), cross_section_text(s.cross_section_nb, s.error_nb).c_str(),
                  s.generation_theta_min, s.generation_theta_max,
                  s.generation_range_explicit ? "--generate" : "chosen",
                  s.generation_range_covers ? "" : ", cuts into the selections",
                  static_cast<long long>(s.events), seeds.c_str());
  }
  constexpr size_t zmin_width = 8, xsec_width = 24, difference_width = 22;
  for (size_t k = 0; k < c.rows.size(); ++k) {
    const comparison_row& row = c.rows[k];
    // Only the previous row is looked at, so rows of one selection share a heading when they stand
    // next to each other. The test for k == 0 comes first to keep k - 1 in range.
    if (k == 0 || !same_selection(row.selection, c.rows[k - 1].selection)) {
      out += "\n Selection " + selection_text(row.selection) + ":\n";
      std::string heading = "   " + std::string("zmin") + std::string(zmin_width - 4, ' ');
      for (const generator_run& r : c.runs) heading += right(r.generator + " (nb)", xsec_width);
      // Starts at 1 here and in the rows below, as the reference has no difference column; the two
      // loops must agree for the columns to line up.
      for (size_t g = 1; g < c.runs.size(); ++g)
        heading += right(c.runs[g].generator + " - " + reference, difference_width);
      out += heading + "\n";
    }
    // A named selection's zmin is one of its cuts.
    std::string line =
        "   " + (row.selection.name.empty()
                     ? formatted("%-*g", static_cast<int>(zmin_width), row.selection.zmin)
                     : formatted("%-*s", static_cast<int>(zmin_width), "-"));
    for (size_t g = 0; g < c.runs.size(); ++g)
      line += right(cross_section_text(row.xsec_nb[g], row.error_nb[g]), xsec_width);
    for (size_t g = 1; g < c.runs.size(); ++g)
      line += right(difference_text(row, g), difference_width);
    out += line + "\n";
  }
  return out;
}

std::string comparison_json(const comparison& c) {
  ordered_json document = {{"program", "quorix compare"},
                           {"version", QUORIX_VERSION},
                           {"reference", c.runs[0].generator}};
  ordered_json& runs = document["runs"] = ordered_json::array();
  for (const generator_run& r : c.runs) {
    const run_summary& s = r.summary;
    ordered_json run = {{"generator", r.generator}, {"events", s.events}};
    // A single seed is a number under "seed"; several, or none, are a list under "seeds".
    if (s.seeds.size() == 1)
      run["seed"] = s.seeds[0];
    else
      run["seeds"] = s.seeds;
    run["KeyOpt"] = s.key_opt;
    run["KeyRad"] = s.key_rad;
    run["weighted"] = s.weighted;
    run["cross_section_nb"] = s.cross_section_nb;
    run["error_nb"] = s.error_nb;
    // nlohmann turns a braced list into an object when each element is a pair led by a string,
    // otherwise into an array; so the outer list is an object and the two angles are an array.
    run["generation"] = {{"theta", {s.generation_theta_min, s.generation_theta_max}},
                         {"explicit", s.generation_range_explicit},
                         {"covers", s.generation_range_covers}};
    runs.push_back(std::move(run));
  }
  // ordered_json keeps an object's members in a vector, so adding this one can move "runs"; the
  // reference runs must not be used from here on.
  ordered_json& rows = document["rows"] = ordered_json::array();
  for (const comparison_row& row : c.rows) {
    const selection_result& s = row.selection;
    ordered_json entry = ordered_json::object();
    if (!s.name.empty()) {
      entry = {{"name", s.name}, {"kind", s.kind}, {"cuts", s.cuts}};
    } else {
      entry = {
          {"kind", s.kind}, {"theta", {s.theta_min, s.theta_max}}, {"asymmetric", s.asymmetric}};
      if (s.asymmetric) entry["narrow"] = {s.narrow_min, s.narrow_max};
      if (s.kind == "calo") entry["cone"] = s.cone;
      entry["zmin"] = s.zmin;
    }
    // Must be the last member added to entry, because another one could move the array that
    // generators refers to.
    ordered_json& generators = entry["generators"] = ordered_json::array();
    for (size_t g = 0; g < c.runs.size(); ++g) {
      ordered_json one = {{"generator", c.runs[g].generator},
                          {"xsec_nb", row.xsec_nb[g]},
                          {"error_nb", row.error_nb[g]}};
      // The reference has no difference to itself; null where it has no
      // cross-section.
      if (g > 0) {
        // Wrapping the number gives both arms the type ordered_json, so nullptr becomes a JSON
        // null.
        one["relative_difference"] = row.defined[g] ? ordered_json(row.difference[g]) : nullptr;
        one["relative_difference_error"] =
            row.defined[g] ? ordered_json(row.difference_error[g]) : nullptr;
      }
      generators.push_back(std::move(one));
    }
    rows.push_back(std::move(entry));
  }
  std::string text;
  lay_out(document, 0, text);
  return text + "\n";
}

}  // namespace quorix::tools
