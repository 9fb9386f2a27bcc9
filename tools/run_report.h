// The result of a quorix run made into what the user reads: the summary
// (JSON, with the run record), the terminal block and the warnings.
#pragma once

#include <string>

#include "tools/event_loop.h"
#include "tools/run_plan.h"
#include "tools/summary.h"

namespace quorix::tools {

struct run_result {
  loop_sums sums;
  double cross_section_nb = 0, error_nb = 0;
  int64_t attempts = 0;
  double above_maximum = 0;  // QUORX4: the cross-section's share above the maximum weight
  std::vector<selection_result> selections;
  bool cut_by_explicit_range = false;  // an explicit range leaves out selected angles
  bool edge_reached = false;           // the selected events reach an edge of the range
  std::string edge_statement;
  bool complete = true;  // false: a signal ended the run before all its events
};

// The part of the cross-section that lies above the maximum weight of the
// rejection (unweighted events lose it), from QUORX4's monitors; 0 for the
// other generators.
double above_maximum_fraction(generator g);

run_summary summary_of(const run_plan& plan, const run_result& result);
// The terminal block on standard output; false when standard output fails.
bool print_result(const run_plan& plan, const run_summary& summary, const run_result& result);
// Warnings on standard error about results that may mislead.
void print_warnings(const run_plan& plan, const run_result& result);

}  // namespace quorix::tools
