// The result of a quorix run as a JSON file (--summary), read back by
// `quorix merge`, which adds up jobs of one run made with different seeds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/distributions.h"

namespace quorix::tools {

// A selection's cross-section under one alternative model weight of a
// weighted QUORX4 run (the theory spread), from the same events as the main
// weight: the sums it comes from, so that jobs add up, and its difference to
// the main weight with the error of that difference.
struct model_result {
  std::string model;  // "O(alpha^1) exp", ...
  int32_t slot = 0;   // the WTVEC slot of the model's QED weight
  double sum_weights = 0, sum_squared_weights = 0;  // of the model's weights w_k
  double sum_squared_differences = 0;               // of (w_k - w_main)**2
  double cross_section_nb = 0, error_nb = 0;
  double difference_nb = 0, difference_error_nb = 0;  // sigma_k - sigma_main
};

// The cross-section of one event selection at one zmin, with the sums it
// comes from, so that jobs can be added up.
struct selection_result {
  std::string name;  // a named selection of the run card; empty for the kinds
  // A named selection's definition as resolved (frame, axes, each side's
  // ranges, its cuts), written and compared as it is.
  nlohmann::ordered_json cuts;
  std::string kind;                     // "bare" or "calo"
  double theta_min = 0, theta_max = 0;  // rad, both sides (the wide side if asymmetric)
  bool asymmetric = false;
  double narrow_min = 0, narrow_max = 0;  // rad, the narrow side of an asymmetric selection
  double cone = 0;                        // rad, calo only: photons within it join a lepton
  double zmin = 0;                        // z > zmin
  int64_t events = 0;                     // events inside the selection
  double sum_weights = 0, sum_squared_weights = 0;  // over the events inside
  double cross_section_nb = 0, error_nb = 0;
  std::vector<model_result> spread;  // empty unless the theory spread is asked for
  // A named selection compared with another on the same events (`against`):
  // model is the other's name and slot 0; the sums, cross-section and error
  // are the other's, the difference this one's minus the other's, its error
  // from the events inside exactly one of the two.
  std::optional<model_result> against;
  // A named selection's distributions with their raw sums (nb per unit
  // weight: the run's cross-section over its sum of weights).
  std::vector<histogram> distributions;
};

struct run_summary {
  std::string version;    // the package version of the program
  std::string generator;  // QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5
  int32_t key_opt = 0, key_rad = 0;
  double energy = 0, theta_min = 0, theta_max = 0, ir_cut = 0;  // GeV, rad, as read
  bool weighted = false;
  // Beams of their own energies with a crossing angle (GeV, GeV, rad, full
  // angle): the events were taken from the centre-of-mass frame at
  // sqrt(s) = energy into the laboratory.  Absent (false) for head-on beams
  // of energy/2 each, given as ENERGY alone.
  bool beams = false;
  double electron_beam = 0, positron_beam = 0, crossing_angle = 0;
  std::vector<int64_t> seeds;  // one per job ("seed" of a job, "seeds" of a merge)
  int64_t events = 0, attempts = 0;
  double cross_section_nb = 0, error_nb = 0;
  double sum_weights = 0, sum_squared_weights = 0;
  std::string histograms;                    // the histogram store file, empty for none
  std::vector<selection_result> selections;  // one per selection and zmin
  // The angles (rad) the generator covered, and the check that the
  // selections lie inside them.
  double generation_theta_min = 0, generation_theta_max = 0;
  bool generation_range_explicit = false;  // given by the user, not chosen
  bool generation_range_covers = true;     // false: it cuts into a selection
  bool complete = true;  // false: the run was interrupted before all its events
  // The resolved run record of the run command, null when there is none:
  // written as the last key "run" and read back as it is (an object).  Its
  // per-job members are "seed", "batch" (with "task") and "output"; the
  // rest is the same for every job of one run.
  nlohmann::ordered_json run;
};

// Nesting deeper than this is refused before the JSON is parsed.
constexpr int most_summary_depth = 64;
// A summary file larger than this (bytes) is refused unread.
constexpr size_t most_summary_bytes = size_t{64} << 20;

// A number as JSON: the shortest text that reads back to the same double.
std::string json_number(double value);
// A string as JSON, quoted, with quotes, backslashes and control characters
// escaped.
std::string json_text(const std::string& text);

// The summary as a JSON document, its keys in the order they are written.
nlohmann::ordered_json summary_document(const run_summary& s);
// The summary as JSON text, two spaces a level; every number reads back to
// the same double.
std::string summary_json(const run_summary& s);
// Writes text to a file (created or emptied); false with the reason when it
// cannot.
bool write_text(const std::string& path, const std::string& text, std::string& why);
// Writes the summary; false with the reason when it cannot.
bool write_summary(const std::string& path, const run_summary& s, std::string& why);
// Reads a summary written by summary_json; false with a one-line reason
// otherwise: the byte where the JSON breaks, or the key that is missing,
// repeated, of the wrong type, not finite, negative, or out of range.
bool read_summary(const std::string& path, run_summary& s, std::string& why);
// The same from the file's text.
bool parse_summary(std::string_view text, run_summary& s, std::string& why);

// One line naming a selection: kind, angles, cone and zmin; a named one by
// its name and kind.
std::string selection_description(const selection_result& r);
// The selections' block of the terminal summary on standard output: the
// generated range, then each selection's cross-section with its error.
void print_selections(const run_summary& s);

// The run's nb per unit weight, by which distributions are scaled.
inline double distribution_scale(const run_summary& s) {
  return s.sum_weights != 0 ? s.cross_section_nb / s.sum_weights : 0.0;
}
// The named selections' distributions of a summary.
std::vector<selection_distributions> distributions_of(const run_summary& s);

// quorix merge OUT.json JOB.json... [--histograms FILE] [--jobs N]
// [--distributions FILE] [--yoda FILE]: the exit status (tools/merge.cc).
int merge_main(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
