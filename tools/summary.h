// The result of a quorix run as a JSON file (--summary), read back by
// `quorix merge`, which adds up jobs of one run made with different seeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::tools {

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
  std::string histograms;  // the histogram store file, empty for none
};

// The summary as JSON text; numbers as the shortest text that reads back to
// the same double.
std::string summary_json(const run_summary& s);
// Writes the summary; false with the reason when it cannot.
bool write_summary(const std::string& path, const run_summary& s, std::string& why);
// Reads a summary written by summary_json; false with the reason (a missing
// or malformed field) otherwise.
bool read_summary(const std::string& path, run_summary& s, std::string& why);

// quorix merge OUT.json JOB.json... [--histograms FILE]: the exit status.
int merge_main(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
