// The JSON summary of a quorix run, written with nlohmann-json (numbers as
// the shortest text that reads back to the same double), and its terminal
// block of selections.
#include "tools/summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace quorix::tools {

using nlohmann::ordered_json;

// Builds the results of a run as an ordered JSON document, writes text to disk and prints the
// selections as terminal tables. Data flows one way from a filled run_summary: summary_document()
// makes the tree, summary_json() turns it into text, and write_summary() hands that to
// write_text(), which reports failure through its return value and a reason. print_selections()
// reads the same structure and ends with the comparison and spread blocks, each silent unless some
// selection has such data. The functions keep no state between calls, and the order of the
// assignments is the order of the keys in the output.
std::string json_number(double value) {
  char digits[32];
  // Without a format or precision, to_chars gives the shortest text that reads back to the same
  // double, which fits the buffer. It writes no terminating null, so the string is cut at the
  // returned pointer.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

ordered_json summary_document(const run_summary& s) {
  ordered_json j = ordered_json::object();
  j["program"] = "quorix";
  j["version"] = s.version;
  j["generator"] = s.generator;
  j["KeyOpt"] = s.key_opt;
  j["KeyRad"] = s.key_rad;
  ordered_json settings = ordered_json::object();
  settings["ENERGY"] = s.energy;
  settings["THETAMIN"] = s.theta_min;
  settings["THETAMAX"] = s.theta_max;
  settings["IRCUT"] = s.ir_cut;
  j["settings"] = std::move(settings);
  if (s.beams) {
    ordered_json beams = ordered_json::object();
    beams["electron_gev"] = s.electron_beam;
    beams["positron_gev"] = s.positron_beam;
    beams["crossing_rad"] = s.crossing_angle;
    j["beams"] = std::move(beams);
  }
  j["weighted"] = s.weighted;
  // Exactly one seed gives the key "seed"; any other number, an empty list included, gives "jobs"
  // and "seeds". A reader has to handle both shapes.
  if (s.seeds.size() == 1) {
    j["seed"] = s.seeds[0];
  } else {
    j["jobs"] = s.seeds.size();
    j["seeds"] = s.seeds;
  }
  j["events"] = s.events;
  j["attempts"] = s.attempts;
  j["cross_section_nb"] = s.cross_section_nb;
  j["error_nb"] = s.error_nb;
  j["sum_weights"] = s.sum_weights;
  j["sum_squared_weights"] = s.sum_squared_weights;
  // The key is present in either case, with null standing for no histograms.
  j["histograms"] = s.histograms.empty() ? ordered_json(nullptr) : ordered_json(s.histograms);
  // A run without selections and without --generate writes none of these.
  if (!s.selections.empty() || s.generation_range_explicit) {
    ordered_json generation = ordered_json::object();
    // nlohmann-json makes an object of a braced list only when its elements are themselves pairs
    // headed by a string, so two plain numbers become an array such as [0.02, 0.05].
    generation["theta"] = {s.generation_theta_min, s.generation_theta_max};
    generation["explicit"] = s.generation_range_explicit;
    generation["covers"] = s.generation_range_covers;
    j["generation"] = std::move(generation);
    ordered_json selections = ordered_json::array();
    for (const selection_result& r : s.selections) {
      ordered_json one = ordered_json::object();
      // A named selection carries its definition in "cuts"; the kinds
      // carry their angles, cone and zmin themselves.
      if (!r.name.empty()) {
        one["name"] = r.name;
        one["kind"] = r.kind;
        // A missing definition becomes an empty object, so a named selection has a "cuts" key in
        // any case and a reader need not handle null.
        one["cuts"] = r.cuts.is_null() ? ordered_json::object() : r.cuts;
      } else {
        one["kind"] = r.kind;
        one["theta"] = {r.theta_min, r.theta_max};
        one["asymmetric"] = r.asymmetric;
        // "narrow" and "cone" are written only where they apply, so that an unused default of zero
        // is not taken for a real cut.
        if (r.asymmetric) one["narrow"] = {r.narrow_min, r.narrow_max};
        if (r.kind == "calo") one["cone"] = r.cone;
        one["zmin"] = r.zmin;
      }
      // From here on named and unnamed selections share the same keys.
      one["events"] = r.events;
      one["sum_weights"] = r.sum_weights;
      one["sum_squared_weights"] = r.sum_squared_weights;
      one["xsec_nb"] = r.cross_section_nb;
      one["error_nb"] = r.error_nb;
      if (!r.spread.empty()) {
        ordered_json spread = ordered_json::array();
        for (const model_result& m : r.spread) {
          ordered_json model = ordered_json::object();
          model["model"] = m.model;
          model["slot"] = m.slot;
          model["sum_weights"] = m.sum_weights;
          model["sum_squared_weights"] = m.sum_squared_weights;
          model["sum_squared_differences"] = m.sum_squared_differences;
          model["xsec_nb"] = m.cross_section_nb;
          model["error_nb"] = m.error_nb;
          model["difference_nb"] = m.difference_nb;
          model["difference_error_nb"] = m.difference_error_nb;
          spread.push_back(std::move(model));
        }
        one["spread"] = std::move(spread);
      }
      if (r.against) {
        const model_result& m = *r.against;
        ordered_json against = ordered_json::object();
        // The entry describes the other selection of the comparison, so its model field holds that
        // selection's name and is written as "selection". Its slot is left out.
        against["selection"] = m.model;
        against["sum_weights"] = m.sum_weights;
        against["sum_squared_weights"] = m.sum_squared_weights;
        against["sum_squared_differences"] = m.sum_squared_differences;
        against["xsec_nb"] = m.cross_section_nb;
        against["error_nb"] = m.error_nb;
        against["difference_nb"] = m.difference_nb;
        against["difference_error_nb"] = m.difference_error_nb;
        one["against"] = std::move(against);
      }
      if (!r.distributions.empty()) {
        ordered_json histograms = ordered_json::array();
        // The scale is computed from the whole run and not from the selection, and
        // distributions_of() uses the same one, so both outputs agree.
        for (const histogram& h : r.distributions) histograms.push_back(histogram_json(h, distribution_scale(s)));
        one["distributions"] = std::move(histograms);
      }
      selections.push_back(std::move(one));
    }
    j["selections"] = std::move(selections);
  }
  j["complete"] = s.complete;
  if (!s.run.is_null()) j["run"] = s.run;
  return j;
}

std::vector<selection_distributions> distributions_of(const run_summary& s) {
  // Selections without distributions are skipped, so a position in the result is not an index into
  // s.selections; the name carried along tells which selection a set belongs to.
  std::vector<selection_distributions> sets;
  for (const selection_result& r : s.selections)
    if (!r.distributions.empty()) sets.push_back({r.name, distribution_scale(s), r.distributions});
  return sets;
}

std::string summary_json(const run_summary& s) {
  // Text that is not UTF-8 is written with replacement characters, never
  // refused halfway.
  return summary_document(s).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool write_summary(const std::string& path, const run_summary& s, std::string& why) {
  return write_text(path, summary_json(s), why);
}

bool write_text(const std::string& path, const std::string& text, std::string& why) {
  // Opening truncates, so the previous contents are gone even if the write then fails. Binary mode
  // keeps the line ends as they are in the text on platforms that would translate them.
  std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.is_open()) {
    why = "cannot open it";
    return false;
  }
  file << text;
  // Closing flushes the buffered text, so an error such as a full disk may show only now. The
  // state has to be tested after this call, not before it.
  file.close();
  if (file.fail()) {
    why = "the write did not complete";
    return false;
  }
  return true;
}

namespace {

// A cross-section and its error as the terminal shows them.
std::string with_error(const char* format, double value, double error) {
  // The format must take exactly two doubles, the value first. Text that does not fit the buffer
  // is cut, not overrun.
  char text[96];
  std::snprintf(text, sizeof text, format, value, error);
  return text;
}

// The theory spread of the selections that have one: per selection the main
// weight's cross-section, then each alternative model's, its difference to
// the main one (from the same events, so with the error of the difference)
// and that difference relative to the main cross-section.
// Named selections compared with another on the same events.
void print_comparisons(const run_summary& s) {
  const bool any = std::any_of(s.selections.begin(), s.selections.end(),
                               [](const selection_result& r) { return r.against.has_value(); });
  if (!any) return;
  std::printf("\n QUORIX selections against each other (on the same events)\n");
  std::printf("   %-22s %-22s %-30s %s\n", "selection", "against", "difference (nb)", "relative");
  for (const selection_result& r : s.selections) {
    if (!r.against) continue;
    const model_result& m = *r.against;
    // The dash stays when the reference cross-section is zero. Otherwise the difference and its
    // error are both divided by it: 0.5 +- 0.1 nb against 10 nb shows +5.0000e-02 +- 1.00e-02.
    char relative[64] = "-";
    if (m.cross_section_nb != 0)
      std::snprintf(relative, sizeof relative, "%+.4e +- %.2e", m.difference_nb / m.cross_section_nb,
                    m.difference_error_nb / m.cross_section_nb);
    std::printf("   %-22s %-22s %-30s %s\n", r.name.c_str(), m.model.c_str(),
                with_error("%+.6g +- %.4g", m.difference_nb, m.difference_error_nb).c_str(), relative);
  }
}

void print_spread(const run_summary& s) {
  const bool any = std::any_of(s.selections.begin(), s.selections.end(),
                               [](const selection_result& r) { return !r.spread.empty(); });
  if (!any) return;
  std::printf("\n QUORIX theory spread (alternative model weights on the same events)\n");
  std::printf("     %-22s %4s  %-30s %-28s %s\n", "model", "slot", "cross-section (nb)",
              "difference to main (nb)", "relative");
  for (const selection_result& r : s.selections) {
    if (r.spread.empty()) continue;
    std::printf("   %s\n", selection_description(r).c_str());
    // The main weight's row comes first as the reference for the rows below it, with dashes
    // because it has no slot and no difference to itself.
    std::printf("     %-22s %4s  %-30s %-28s %s\n", "main", "-",
                with_error("%.10g +- %.4g", r.cross_section_nb, r.error_nb).c_str(), "-", "-");
    for (const model_result& m : r.spread) {
      // Relative to the selection's main cross-section, not the model's own: a difference of 0.2
      // nb on 50 nb shows +4.000e-03. A zero cross-section leaves the dash.
      char relative[32] = "-";
      if (r.cross_section_nb != 0)
        std::snprintf(relative, sizeof relative, "%+.3e", m.difference_nb / r.cross_section_nb);
      std::printf("     %-22s %4d  %-30s %-28s %s\n", m.model.c_str(), m.slot,
                  with_error("%.10g +- %.4g", m.cross_section_nb, m.error_nb).c_str(),
                  with_error("%+.6g +- %.4g", m.difference_nb, m.difference_error_nb).c_str(),
                  relative);
    }
  }
}

}  // namespace

std::string selection_description(const selection_result& r) {
  // A named selection is identified by name and kind alone; its angles, cone and zmin are not
  // consulted.
  if (!r.name.empty()) return r.name + " (" + r.kind + ")";
  char text[200];
  // The numbers use their shortest text, so a description reads like "bare theta 0.02:0.05 zmin
  // 0.5", with the narrow range and the cone added only where they apply.
  std::string line = r.kind + " theta " + json_number(r.theta_min) + ":" + json_number(r.theta_max);
  if (r.asymmetric)
    line += " narrow " + json_number(r.narrow_min) + ":" + json_number(r.narrow_max);
  if (r.kind == "calo") line += " cone " + json_number(r.cone);
  std::snprintf(text, sizeof text, " zmin %s", json_number(r.zmin).c_str());
  return line + text;
}

void print_selections(const run_summary& s) {
  char range[64];
  // The buffer is shared between calls, but each call returns its own string, so two ranges can be
  // used in one printf without overwriting each other.
  const auto shown = [&range](double a, double b) {
    std::snprintf(range, sizeof range, "%.7g:%.7g", a, b);
    return std::string(range);
  };
  std::printf("\n QUORIX selections (the cross-section above is that of the generated range)\n");
  std::printf("   generated range   %s rad, %s%s\n",
              shown(s.generation_theta_min, s.generation_theta_max).c_str(),
              s.generation_range_explicit ? "given by --generate"
                                          : "chosen around the selections with margin",
              s.generation_range_covers ? "" : "; it cuts into the selections (see the warning)");
  std::printf(
      "   kind  e- side (rad)       e+ side (rad)       cone (rad)  z >     events       "
      "cross-section in the selection (nb)\n");
  for (const selection_result& r : s.selections) {
    // A named selection's row: its name and kind over the columns of the
    // angles, cone and zmin (its cuts are in the summary).
    if (!r.name.empty()) {
      // The width 65 equals the five columns it replaces, 5 + 19 + 19 + 11 + 7, plus the four
      // spaces between them. Changing a column width in the row below means changing it here too,
      // or the event counts no longer line up.
      std::printf("   %-65s %-12lld %.10g +- %.4g\n", selection_description(r).c_str(),
                  static_cast<long long>(r.events), r.cross_section_nb, r.error_nb);
      continue;
    }
    // Only the electron column depends on asymmetric; the positron side uses theta in both cases,
    // as passes() does.
    const std::string electron =
        r.asymmetric ? shown(r.narrow_min, r.narrow_max) : shown(r.theta_min, r.theta_max);
    const std::string positron = shown(r.theta_min, r.theta_max);
    char cone[32] = "-";
    if (r.kind == "calo") std::snprintf(cone, sizeof cone, "%.7g", r.cone);
    std::printf("   %-5s %-19s %-19s %-11s %-7.7g %-12lld %.10g +- %.4g\n", r.kind.c_str(),
                electron.c_str(), positron.c_str(), cone, r.zmin, static_cast<long long>(r.events),
                r.cross_section_nb, r.error_nb);
  }
  print_comparisons(s);
  print_spread(s);
}

}  // namespace quorix::tools
