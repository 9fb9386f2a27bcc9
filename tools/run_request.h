// What a run asks for, from the command line, a run card or both: every
// value optional, so that an option can override the card's key.  The run
// plan (run_plan.h) fills the defaults and makes the checks that need all of
// it together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/exit_status.h"
#include "tools/generation_range.h"
#include "tools/luminometer.h"
#include "tools/selection.h"

namespace quorix::tools {

constexpr int64_t default_events = 10000;
// The dispatcher counts generation calls in 32 bits.
constexpr int64_t most_events = 2147483647;

// marran's own seed, used when none is given.  Seeds 0..942438977
// (= 31328 * 30082 + 30081) give distinct sequences; larger ones repeat them.
constexpr int32_t default_seed = 54217137;
constexpr int64_t largest_seed = 942438977;

// The settings of the command file, given in double precision by a card.
struct card_settings {
  std::optional<double> energy;                // GeV, centre of mass
  std::optional<double> theta_min, theta_max;  // rad
  std::optional<double> ir_cut;                // fraction of the beam energy
  std::optional<int64_t> events_to_print;
  bool any() const {
    return energy || theta_min || theta_max || ir_cut || events_to_print;
  }
};

// The beams as a card gives them: each energy (GeV) and the full crossing
// angle (rad); a missing energy is the other one's.
struct beams_request {
  std::optional<double> electron, positron, crossing;
  bool any() const { return electron || positron || crossing; }
};

// An option digit of KeyOpt or KeyRad by its name (KeyWgt, KeyPia, ...).
struct named_digit {
  std::string name;
  int64_t value = 0;
  std::string origin;  // where it was given, for messages
};

struct run_request {
  std::optional<std::string> generator;     // as given; checked by the plan
  std::optional<std::string> command_file;  // the settings from a command file
  std::optional<bool> allow_unknown_names;  // ... whose unknown names are told, not refused
  card_settings settings;                   // or from the card itself
  std::optional<int64_t> events;
  std::optional<bool> weighted;
  std::optional<int64_t> seed;  // the base seed when there are tasks
  std::optional<int64_t> key_opt, key_rad;
  std::vector<named_digit> digits;  // digits by name, applied to the words
  std::optional<bool> remove_soft;  // QUORX4: KeyRem 0
  // Event selections: each kind once, every one at each zmin.
  std::optional<std::vector<selection_kind>> selections;
  std::optional<angle_range> theta;     // rad, otherwise THETAMIN:THETAMAX
  std::optional<angle_range> narrow;    // rad, the e- side: every selection asymmetric
  std::optional<std::vector<double>> zmins;
  std::optional<double> cone;           // rad
  std::optional<angle_range> generate;  // rad, otherwise chosen from the selections
  beams_request beams;
  std::vector<named_selection> named;  // the card's [selections.NAME], in card order
  std::optional<bool> theory_spread;   // the selections under the alternative model weights
  // Outputs; a name may hold "{task}", the task number of a batch job.
  std::optional<std::string> report_file, hepmc_file, summary_file, histograms_file;
  // The named selections' distributions, as JSON and as YODA text.
  std::optional<std::string> distributions_file, yoda_file;
  std::optional<bool> allow_devices;  // outputs may be devices or FIFOs, written in place
  // The event file: compression level of a .gz or .zst file (1..9), and
  // whether weighted attempts of zero weight are written too.
  std::optional<int64_t> hepmc_level;
  std::optional<bool> hepmc_rejected;
  // Batch arrays: this job's task number and the number of tasks.
  std::optional<int64_t> task, tasks;
  std::optional<std::string> merged_summary, merged_histograms;  // quorix merge --card
  std::optional<std::string> merged_distributions, merged_yoda;
  // Where each given value came from, by card key: "--events" or
  // "run.toml:7: events", for messages about values that clash.
  std::vector<std::pair<std::string, std::string>> origins;

  // The origin of a card key, or the key itself when unknown.
  std::string origin_of(const std::string& key) const {
    for (const auto& [k, o] : origins)
      if (k == key) return o;
    return key;
  }
};

// The request `over` laid over `under`: every value given in `over` wins.
run_request overlay(const run_request& under, const run_request& over);

}  // namespace quorix::tools
