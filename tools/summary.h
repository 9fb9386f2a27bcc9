// The result of a quorix run as a JSON file (--summary), read back by
// `quorix merge`, which adds up jobs of one run made with different seeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorix::tools {

// The cross-section of one event selection at one zmin, with the sums it
// comes from, so that jobs can be added up.
struct selection_result {
  std::string kind;                     // "bare" or "calo"
  double theta_min = 0, theta_max = 0;  // rad, both sides (the wide side if asymmetric)
  bool asymmetric = false;
  double narrow_min = 0, narrow_max = 0;  // rad, the narrow side of an asymmetric selection
  double cone = 0;                        // rad, calo only: photons within it join a lepton
  double zmin = 0;                        // z > zmin
  int64_t events = 0;                     // events inside the selection
  double sum_weights = 0, sum_squared_weights = 0;  // over the events inside
  double cross_section_nb = 0, error_nb = 0;
};

struct run_summary {
  std::string version;    // the package version of the program
  std::string generator;  // QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5
  int32_t key_opt = 0, key_rad = 0;
  double energy = 0, theta_min = 0, theta_max = 0, ir_cut = 0;  // GeV, rad, as read
  bool weighted = false;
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
  // The resolved run (the run card's keys, every default filled in), null
  // for none.
  nlohmann::ordered_json run;
};

// A number as JSON: the shortest text that reads back to the same double.
std::string json_number(double value);
// A string as JSON, quoted, with quotes, backslashes and control characters
// escaped.
std::string json_text(const std::string& text);

// The summary as JSON text; numbers as the shortest text that reads back to
// the same double.
std::string summary_json(const run_summary& s);
// Writes the summary; false with the reason when it cannot.
bool write_summary(const std::string& path, const run_summary& s, std::string& why);
// Reads a summary written by summary_json; false with the reason (a missing
// or malformed field) otherwise.
bool read_summary(const std::string& path, run_summary& s, std::string& why);

// One line naming a selection: kind, angles, cone and zmin.
std::string selection_description(const selection_result& r);
// The selections' block of the terminal summary on standard output: the
// generated range, then each selection's cross-section with its error.
void print_selections(const run_summary& s);

// quorix merge OUT.json JOB.json... [--histograms FILE]: the exit status.
int merge_main(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
