// The steps of a run that the run command and a library session share.
#include "tools/run_parts.h"

#include "hist/hist.h"
#include "multiphoton/multiphoton.h"
#include "quorix_version.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/event_sink.h"

namespace quorix::tools {
namespace {

// libzstd's compression thread beside the event writer's: the generator,
// the writer and it fit on three cores, and a zstd file then keeps up with
// the generator (README, "Event files"); two such threads would make four.
constexpr int event_file_zstd_workers = 1;

}  // namespace

// The HepMC3 run information of the run.
run_description description_of(const run_plan& p) {
  run_description run;
  run.generator_version = QUORIX_VERSION;
  run.generator = p.name;
  run.command_file = p.settings_from_card   ? "run card " + p.card_file
                     : p.command_file.empty() ? "built-in default"
                                              : p.command_file;
  run.seed = p.seed;
  run.seed_given = p.seed_given;
  run.key_opt = p.npar[0];
  run.key_rad = p.npar[1];
  run.energy = EVENTCONTROL.ENERGY;
  run.theta_min = EVENTCONTROL.THETAMIN;
  run.theta_max = EVENTCONTROL.THETAMAX;
  run.ir_cut = EVENTCONTROL.IRCUT;
  // The transfer range every generator covers, as QUORX4 takes it.
  double transfers[100] = {};
  int32_t unused_words[100] = {};
  if (p.default_inputs)
    host_inputs(EVENTCONTROL, false, transfers, unused_words);
  else
    generator_inputs_for_range(generator::quorx4, EVENTCONTROL, p.generated, transfers);
  run.transfer_min = transfers[1];
  run.transfer_max = transfers[2];
  run.soft_photons_removed = p.id == generator::quorx4 && option_digit(p.npar[0], 100) == 0;
  return run;
}

// The selections of the plan, each at every zmin.
std::vector<selection_cuts> cuts_of(const run_plan& p) {
  std::vector<selection_cuts> cuts;
  for (const selection_kind kind : p.kinds) {
    selection_cuts c;
    c.kind = kind;
    c.theta = p.selected;
    c.asymmetric = p.asymmetric;
    c.narrow = p.narrow;
    c.cone = kind == selection_kind::calo ? p.cone : 0;
    cuts.push_back(c);
  }
  return cuts;
}

run_selections::run_selections(const run_plan& plan)
    : frame(frame_beams(plan)), kinds(cuts_of(plan), plan.zmins), named(plan.named, frame, plan.spread),
      edges(plan.id, plan.xpar), to_lab(frame), consumer(kinds, named, plan.spread, edges) {
  if (plan.spread) kinds.keep_spread();
}

void run_selections::add_consumers(const run_plan& plan, std::vector<event_consumer*>& consumers) {
  if (!frame.identity()) consumers.insert(consumers.begin(), &to_lab);
  if (plan.selecting()) consumers.push_back(&consumer);
}

std::vector<selection_result> run_selections::results(const run_plan& plan, const double* xsec, double sigma_nb,
                                                      double error_nb, const loop_sums& sums) {
  // PELTRA adds its soft and hard parts' cross-sections; so do the kinds.
  if (plan.id == generator::peltra && plan.weighted) {
    kinds.stratify(xsec[11], xsec[13]);
    named.stratify(xsec[11], xsec[13]);
  }
  std::vector<selection_result> out =
      kinds.results(plan.weighted, sigma_nb, error_nb, sums.events, sums.sum_weights);
  std::vector<selection_result> more =
      named.results(plan.weighted, sigma_nb, error_nb, sums.events, sums.sum_weights);
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  return out;
}

bool write_distributions(const std::string& path, const run_summary& summary, bool yoda, std::string& why) {
  const std::vector<selection_distributions> sets = distributions_of(summary);
  return write_text(path, yoda ? yoda_text(sets) : distributions_json(sets), why);
}

bool open_event_file(hepmc_output& file, const run_plan& plan, const std::string& write_name, std::string& why) {
  // The compression by the final name's suffix (checked in the plan).
  event_compression compression = event_compression::plain;
  std::string unused;
  compression_of(plan.hepmc_file, compression, unused);
  const int level = static_cast<int>(plan.request.hepmc_level.value_or(default_level(compression)));
  if (file.open(write_name, compression, level, event_file_zstd_workers)) return true;
  why = file.error();
  return false;
}

void start_generator(run_plan& plan) {
  glimit(host_store_capacity);
  // KeyRnd 1 of the option word selects marran.
  if (plan.seed_given) marini(plan.seed, 0, 0);
  quorix(-1, plan.xpar, plan.npar);
  // Nothing of the program reads QUORX4's other alternative weights: its
  // weighted events make WTMAIN alone (the same bits), not the whole WTVEC,
  // and with the theory spread the slots of its models.
  if (plan.id == generator::quorx4 && plan.weighted) {
    quorx4_weight_vector(false);
    quorx4_spread_slots(plan.spread);
  }
}

}  // namespace quorix::tools
