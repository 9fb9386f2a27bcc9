// The checked plan of one run of the quorix program: the command line laid
// over the run card, every value resolved and every default filled in, and
// every refusal made before anything is opened for writing.  It is made in
// two steps: prepare_plan needs no settings and prints nothing; apply_settings
// then sets EVENTCONTROL as run control reads it (printing what it sets, as
// the library does) and makes the checks that need the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quorix.h"
#include "tools/beams.h"
#include "tools/generation_range.h"
#include "tools/generators.h"
#include "tools/luminometer.h"
#include "tools/run_request.h"
#include "tools/selection.h"

namespace quorix::tools {

constexpr const char* default_command_file = "quorix.cmd";

struct run_plan {
  run_request request;  // the card with the options laid over it
  std::string card_file;  // empty: no card

  generator id = generator::quorx4;
  const char* name = "QUORX4";
  int32_t key_opt = 0, key_rad = 0;
  bool weighted = false;
  bool remove_soft = false;

  int64_t events = default_events;
  std::string events_from;  // "(EVENTS of FILE)" when the command file gave them, else empty
  std::string events_note;  // a line for standard error when the command file's EVENTS went unused

  bool seed_given = false;
  int32_t seed = default_seed;  // the job's own seed

  // The settings: from the card, a command file, or the built-in ones.
  bool settings_from_card = false;
  std::string command_file;               // the command file read, empty for none
  std::vector<std::string> records;       // its records, each cut at the record width
  std::string source;                     // names where the settings came from, in messages

  // The selections and the angles generated.
  std::vector<selection_kind> kinds;
  angle_range selected{};  // rad, both sides (the e+ side when asymmetric)
  bool asymmetric = false;
  angle_range narrow{};    // rad, the e- side
  std::vector<double> zmins = {default_zmin};
  double cone = default_cone;
  // The card's named selections, resolved (every range and binning set).
  std::vector<named_selection> named;
  bool selecting() const { return !kinds.empty() || !named.empty(); }
  // The selections under the alternative model weights (weighted QUORX4).
  bool spread = false;
  // The beams given by the card (head-on at ENERGY/2 each otherwise).  The
  // generator runs at sqrt(s) in their centre-of-mass frame.
  bool beams_given = false;
  beam_setup beams{};
  // rad: the angles from the beams in the generator's frame that the
  // selections need (the kinds' range and the named selections' taken back
  // from the laboratory).
  angle_range covered{};
  double smallest_zmin = 1;  // of every selection, the kinds' and the named ones'

  angle_range generated{};      // rad
  bool generate_explicit = false;  // given, and not what would be chosen
  bool default_inputs = true;      // the host's range: the host's inputs bit for bit

  // The generator's input vectors.
  double xpar[100] = {};
  int32_t npar[100] = {};

  // Outputs under their final names ({task} resolved); empty for none.
  std::string report_file = "fort.16", hepmc_file, summary_file, histograms_file;
  std::string distributions_file, yoda_file;
};

// Everything that needs no settings: generator and option words, events,
// seed and task, the selections' options, the outputs' names, the command
// file read (not yet applied).  Prints nothing.
refusal prepare_plan(const run_request& card, const run_request& options, const std::string& card_file,
                     run_plan& plan);
// Sets EVENTCONTROL (printing what is set, as run control does), then
// checks the settings, chooses the generated range and fills the inputs.
refusal apply_settings(run_plan& plan);

// The beams the laboratory frame is made of: the card's, or for head-on
// beams of equal energies any such pair (the frame is then the identity).
inline beam_setup frame_beams(const run_plan& plan) {
  return plan.beams_given ? plan.beams : beam_setup{1, 1, 0};
}

// The resolved run as a request with every value filled in, for the
// summary's run record and `quorix card --print`.
run_request resolved_request(const run_plan& plan);

// An output name for task n: every "{task}" replaced by n, or without one,
// ".n" put before the name's last extension (job.json -> job.3.json).
std::string task_name(const std::string& name, int64_t task);
// The tasks' summaries and the merged one of a card's batch, for quorix
// merge --card: false with the one-line reason when the card cannot say.
// Besides: the merged distributions and YODA file, from output.merged_* or
// from the tasks' names with "merged" for the task (empty for none).
bool batch_files(const run_request& card, std::vector<std::string>& jobs, std::string& merged,
                 std::string& merged_histograms, std::string& merged_distributions, std::string& merged_yoda,
                 std::string& why);

}  // namespace quorix::tools
