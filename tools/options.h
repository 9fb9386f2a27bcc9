// The quorix program's command line: its options, their checks and the usage
// text.  Parsing never ends the process; the program reports what it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/generation_range.h"
#include "tools/selection.h"

namespace quorix::tools {

constexpr int64_t default_events = 10000;
// The dispatcher counts generation calls in 32 bits.
constexpr int64_t most_events = 2147483647;

// marran's own seed, used when none is given.  Seeds 0..942438977
// (= 31328 * 30082 + 30081) give distinct sequences; larger ones repeat them.
constexpr int32_t default_seed = 54217137;
constexpr int64_t largest_seed = 942438977;

// Exit statuses of the program.
constexpr int usage_error = 2;
constexpr int file_error = 1;

extern const char* const usage;

struct options {
  bool help = false;
  bool version = false;
  std::string command_file;  // empty: quorix.cmd here, or the built-in settings
  int64_t events = default_events;
  bool weighted = false;
  bool seed_given = false;
  int32_t seed = default_seed;
  std::string report_file;           // empty: fort.16
  std::string hepmc_file;            // empty: no event file
  std::string generator = "QUORX4";  // as given; checked by the program
  bool key_opt_given = false, key_rad_given = false;
  int64_t key_opt = 0, key_rad = 0;  // checked digit by digit by the program
  bool remove_soft = false;          // QUORX4: KeyRem 0
  std::string summary_file;          // empty: no JSON summary
  std::string histograms_file;       // empty: no histogram file
  // Event selections: each kind once, every one at each zmin.
  std::vector<selection_kind> selections;
  bool theta_given = false;   // otherwise THETAMIN:THETAMAX of the settings
  angle_range theta;          // rad
  bool narrow_given = false;  // every selection asymmetric
  angle_range narrow;         // rad, the e- side
  std::vector<double> zmins = {default_zmin};
  bool zmin_given = false;
  bool cone_given = false;
  double cone = default_cone;   // rad
  bool generate_given = false;  // otherwise chosen from the selections
  angle_range generate;         // rad
};

// The options, or the exit status and the one-line message of the first
// argument that is wrong (status 0 when all are right).
struct parsed_options {
  options value;
  int status = 0;
  std::string error;
};

// Empty when the narrow range lies within the --theta range (theta_min <= A
// < B <= theta_max), otherwise the one-line message; the edges are compared
// in single precision when theta holds the command file's angles.
std::string narrow_problem(const angle_range& theta, const angle_range& narrow,
                           bool theta_single_precision);

// args: the program's arguments without its name.
parsed_options parse_options(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
