// The steps of a run that the program's run command and a library session
// (the Python module) take alike: the event file's run information and its
// opening as the plan names it, the selections of the plan, and the
// generator started with the plan's seed and inputs.
#pragma once

#include <string>
#include <vector>

#include "tools/event_loop.h"
#include "tools/hepmc_output.h"
#include "tools/run_consumers.h"
#include "tools/run_plan.h"
#include "tools/selection.h"

namespace quorix::tools {

// The HepMC3 run information of the run.
run_description description_of(const run_plan& plan);
// The selections of the plan, each to be evaluated at every zmin.
std::vector<selection_cuts> cuts_of(const run_plan& plan);

// Everything of a run's selections: the laboratory frame, the kinds and the
// named selections with their sums, the edge check, and the consumers that
// take each event into the laboratory and into the selections.
struct run_selections {
  explicit run_selections(const run_plan& plan);  // after apply_settings
  run_selections(const run_selections&) = delete;
  run_selections& operator=(const run_selections&) = delete;

  lab_frame frame;
  event_selections kinds;
  named_selections named;
  generation_edge_check edges;
  lab_transform to_lab;
  selection_consumer consumer;

  // The consumers in their order, before the others: the transformation
  // (unless the frame is the identity) and the selections (if any).
  void add_consumers(const run_plan& plan, std::vector<event_consumer*>& consumers);
  // The kinds' results, then the named selections'; PELTRA's weighted
  // kinds from its two parts' cross-sections (xsec of its final mode).
  std::vector<selection_result> results(const run_plan& plan, const double* xsec, double sigma_nb,
                                        double error_nb, const loop_sums& sums);
};
// The named selections' distributions of a finished run's summary, scaled
// to nb by its cross-section per unit weight, written to `path` as JSON or
// as YODA text; false with the reason when the write fails.
bool write_distributions(const std::string& path, const run_summary& summary, bool yoda, std::string& why);
// Opens the event file under write_name, compressed as the plan's final
// name says at the plan's level; false with the reason when it cannot.
bool open_event_file(hepmc_output& file, const run_plan& plan, const std::string& write_name, std::string& why);
// The store's capacity, marran's seed, the generator initialized with the
// plan's inputs (quorix(-1): the banner and input report), and QUORX4's
// weighted events with WTMAIN alone, which is all the program reads.
void start_generator(run_plan& plan);

}  // namespace quorix::tools
