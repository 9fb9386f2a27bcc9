// The quorix program's command line: its options, their checks and the usage
// text.  Parsing never ends the process; the program reports what it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/generation_range.h"
#include "tools/run_request.h"
#include "tools/selection.h"

namespace quorix::tools {

extern const char* const usage;

// What the command line asks for: the run request, and what is not part of
// a run (help, version, the card to read).
struct options {
  bool help = false;
  bool version = false;
  std::string card_file;  // --card FILE: a run card, or a summary whose run is replayed
  run_request request;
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

// A selection's angular range (0 <= A < B <= pi) or a generated one (0 < A
// < B < pi, rad); a calorimetric cone 0 <= D <= pi (rad).
bool usable_range(const angle_range& range, bool generated);
bool usable_cone(double cone);

// args: the program's arguments without its name.
parsed_options parse_options(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
