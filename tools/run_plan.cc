// The run plan: the card and the options made into one checked run.  Each
// value is taken from the options, else the card, else its default; each
// refusal names where the value came from ("--theta" or "run.toml:9:
// selection.theta_mrad").
#include "tools/run_plan.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "run/run.h"
#include "tools/command_file.h"
#include "tools/event_sink.h"
#include "tools/options.h"

namespace quorix::tools {
namespace {

// libf2c copies a file name into a buffer of 256 characters.
constexpr size_t longest_unit_file_name = 255;

// Copies over into out when over holds a value, else leaves out as it was. The test is for
// presence, not for truth: an option given as false or 0 still replaces the card's true or 5.
template <class T>
void take(std::optional<T>& out, const std::optional<T>& over) {
  if (over) out = over;
}

// The given key's origin in a message: the option as it was given, or the
// card's file, line and key.
bool from_card(const run_request& r, const std::string& key) {
  // origin_of gives options back with their leading dashes, which a card origin of the form
  // file:line: key does not have; that prefix is the whole test.
  return !r.origin_of(key).starts_with("--");
}

// The generator and its option words, from the generator's name, weighted,
// remove_soft, the words and their digits by name.
refusal choose_generator(const run_request& r, run_plan& p) {
  // The steps build on each other: the generator decides which default option words apply, the
  // digits by name are then written into those words, and the later checks read the finished words
  // in p. A check on KeyOpt or KeyRad therefore belongs after the two casts to int32_t.
  const std::string name = r.generator.value_or("QUORX4");
  if (!generator_of(name, p.id))
    return {usage_error, "unknown generator " + name + " (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)"};
  p.name = generator_name(p.id);
  const bool weighted = r.weighted.value_or(false);
  p.remove_soft = r.remove_soft.value_or(false);
  if (!makes_four_momenta(p.id) && r.hepmc_file)
    return {usage_error, std::string(p.name) + " makes no four-momenta: it cannot write --hepmc events"};
  if (p.remove_soft && p.id != generator::quorx4)
    return {usage_error, std::string("--remove-soft is an option of QUORX4, not of ") + p.name};
  // Both would fix the same digit. remove_soft acts through the default KeyOpt below, which a
  // KeyOpt given whole replaces, so the two together would leave one of them without effect.
  if (p.remove_soft && r.key_opt)
    return {usage_error, "--remove-soft and --keyopt both set KeyRem: give one of them"};
  // weighted and remove_soft shape only the default word; a KeyOpt given whole is taken as it
  // stands. The words stay in 64 bits while they are edited and checked, and are narrowed
  // afterwards.
  int64_t key_opt = r.key_opt.value_or(default_key_opt(p.id, weighted, p.remove_soft));
  int64_t key_rad = r.key_rad.value_or(default_key_rad(p.id));
  // Applied in list order. overlay puts the options' digits behind the card's, so for one name
  // given in both places the command line's digit is set last. The message starts with the digit's
  // own origin, not with that of the whole word.
  for (const named_digit& d : r.digits)
    if (const std::string wrong = set_named_digit(p.id, d.name, d.value, key_opt, key_rad); !wrong.empty())
      return {usage_error, d.origin + ": " + wrong};
  // The finished words are checked as soon as any part of them was given, since a digit that is
  // fine alone can still meet a word it does not fit. Untouched defaults skip the check.
  if (r.key_opt || r.key_rad || !r.digits.empty())
    if (const std::string wrong = option_word_problem(p.id, key_opt, key_rad); !wrong.empty())
      return {usage_error, wrong};
  p.key_opt = static_cast<int32_t>(key_opt);
  p.key_rad = static_cast<int32_t>(key_rad);
  // Selections cut on the leptons and photons of each event: they need the
  // four-momenta, every photon among them.
  if (r.selections) {
    if (!makes_four_momenta(p.id))
      return {usage_error, std::string(p.name) + " makes no four-momenta: --select needs QUORX4, PELTRA or DORNAV"};
    if (p.remove_soft)
      return {usage_error, "--select needs every photon of the event, --remove-soft removes the soft ones (KeyRem 0)"};
    // The hundreds digit of KeyOpt is KeyRem. It is tested again here because a KeyOpt given
    // whole, or a digit set by name, can make it 0 without remove_soft being set.
    if (p.id == generator::quorx4 && option_digit(p.key_opt, 100) == 0)
      return {usage_error, "--select needs every photon of the event, KeyOpt " + std::to_string(p.key_opt) +
                               " removes the soft ones (KeyRem 0)"};
  }
  // KeyWgt 0 is the unweighted run of QUORX4 and PELTRA; DORNAV and the
  // QXLOG generators weight every event.
  if (!r.named.empty()) {
    // The conditions concern the whole run, so one message is enough and it points at the first
    // named selection in the list.
    const std::string where = r.origin_of("selections." + r.named.front().name);
    if (!makes_four_momenta(p.id))
      return {usage_error, where + ": " + p.name + " makes no four-momenta: selections need QUORX4, PELTRA or DORNAV"};
    if (p.remove_soft || (p.id == generator::quorx4 && option_digit(p.key_opt, 100) == 0))
      return {usage_error, where + ": selections need every photon of the event, KeyOpt " + std::to_string(p.key_opt) +
                               " removes the soft ones (KeyRem 0)"};
  }
  // Read back from the finished KeyOpt, not from the request's weighted, so that a word or digit
  // that changes KeyWgt, the tens digit, changes this too. The theory spread check below relies on
  // it.
  p.weighted = option_digit(p.key_opt, 10) != 0 || p.id == generator::dornav || !makes_four_momenta(p.id);
  if (r.theory_spread.value_or(false)) {
    const std::string where = r.origin_of("theory_spread");
    if (p.id != generator::quorx4 || !p.weighted)
      return {usage_error, where + " needs weighted QUORX4 events (weighted = true): the other generators' "
                                   "events carry no alternative model weights"};
    // KeyMod is the tens digit of KeyRad, so a KeyRad ending in 21 passes and one ending in 11 is
    // refused with "selects KeyMod 1".
    if (option_digit(p.key_rad, 10) != 2)
      return {usage_error, where + " needs the second-order matrix element (KeyMod 2), KeyRad " +
                               std::to_string(p.key_rad) + " selects KeyMod " + std::to_string(option_digit(p.key_rad, 10))};
    if (!r.selections && r.named.empty())
      return {usage_error, where + " gives each selection's cross-section under the alternative models: "
                                   "it needs selections"};
    p.spread = true;
  }
  // A task number counts as a seed here, because resolve_task makes the seed from it. With another
  // KeyRnd, the units digit of KeyOpt, that seed would not reach the generator in use.
  if ((r.seed || r.task) && option_digit(p.key_opt, 1) != 1)
    return {usage_error, "--seed seeds marran (KeyRnd 1), but KeyOpt " + std::to_string(p.key_opt) +
                             " selects KeyRnd " + std::to_string(option_digit(p.key_opt, 1))};
  return {};
}

// The selections' own values need a selection, the cone a calorimetric one.
refusal check_selection_request(const run_request& r) {
  // Without selection kinds these four values would have nothing to act on, so they are refused
  // instead of being dropped silently. The first one given, in table order, is the one named. A
  // new setting of the kinds needs a row here.
  if (!r.selections) {
    const std::pair<bool, const char*> settings[] = {{r.theta.has_value(), "selection.theta"},
                                                     {r.narrow.has_value(), "selection.narrow"},
                                                     {r.zmins.has_value(), "selection.zmin"},
                                                     {r.cone.has_value(), "selection.cone"}};
    for (const auto& [given, key] : settings)
      if (given)
        return {usage_error, r.origin_of(key) + (from_card(r, key) ? " needs selection.kinds" : " needs --select")};
  }
  if (r.cone && std::find(r.selections->begin(), r.selections->end(), selection_kind::calo) == r.selections->end())
    return {usage_error, from_card(r, "selection.cone") ? r.origin_of("selection.cone") + " is a setting of calo selections"
                                                        : "--cone is a setting of --select calo"};
  // Angles a float holds exactly are a command file's (in a replayed
  // record): their --narrow edges compare in single precision.
  const auto exact = [](double x) { return static_cast<double>(static_cast<float>(x)) == x; };
  // The order of --theta and --narrow can only be judged when both are given. As an example of
  // exact, 0.03125 is 1/32 and survives the trip through float, while 0.024 comes back slightly
  // changed; both ends of theta must survive for the single-precision comparison.
  if (r.theta && r.narrow)
    if (const std::string wrong =
            narrow_problem(*r.theta, *r.narrow, exact(r.theta->min) && exact(r.theta->max));
        !wrong.empty())
      return {usage_error, wrong};
  return {};
}

// The job's seed and output names of a batch task.
refusal resolve_task(const run_request& r, run_plan& p) {
  // Marks the seed as the user's own even when it equals the default; print_result uses the mark
  // to tell the two apart. A task, below, replaces the value set here.
  if (r.seed) {
    p.seed_given = true;
    p.seed = static_cast<int32_t>(*r.seed);
  }
  // Needs both numbers: a task given without a batch size has no upper limit to be held against.
  // Tasks count from 1, as in batch_files.
  if (r.tasks && r.task && !(1 <= *r.task && *r.task <= *r.tasks))
    return {usage_error, r.origin_of("batch.task") + " is task " + std::to_string(*r.task) + ", the batch has tasks 1 to " +
                             std::to_string(*r.tasks)};
  // With seed 100, task 3 runs with 103; without a seed it runs with 3. The sum is made in 64 bits
  // and compared with the limit before it is narrowed, so a large seed is refused and does not
  // wrap.
  if (r.task) {
    // Each task its own sequence: the base seed (0 without one) plus the task.
    const int64_t seed = r.seed.value_or(0) + *r.task;
    if (seed > largest_seed)
      return {usage_error, "the seed of task " + std::to_string(*r.task) + " would be " + std::to_string(seed) +
                               ", above 942438977: give a smaller seed"};
    p.seed_given = true;
    p.seed = static_cast<int32_t>(seed);
  }
  // Ties an output's requested name to its place in the plan and to the card key used in messages.
  // The pointers refer to r and p, which outlive the table.
  struct named {
    const std::optional<std::string>* given;
    std::string* out;
    const char* key;
  };
  const named outputs[] = {{&r.report_file, &p.report_file, "output.report"},
                           {&r.hepmc_file, &p.hepmc_file, "output.events"},
                           {&r.summary_file, &p.summary_file, "output.summary"},
                           {&r.histograms_file, &p.histograms_file, "output.histograms"},
                           {&r.distributions_file, &p.distributions_file, "output.distributions"},
                           {&r.yoda_file, &p.yoda_file, "output.yoda"}};
  // An output not asked for keeps the plan's default: fort.16 for the report, empty for the
  // others. With a task every given name is changed, even one without "{task}", so that the tasks
  // of a batch do not write to the same file: for task 3, run.log becomes run.3.log.
  for (const named& o : outputs) {
    if (!*o.given) continue;
    const std::string& name = **o.given;
    if (r.task)
      *o.out = task_name(name, *r.task);
    else if (name.find("{task}") != std::string::npos)
      return {usage_error, r.origin_of(o.key) + " " + name + " names a task, but no task is given (--task N)"};
    else
      *o.out = name;
  }
  // The event file's compression, by its final name's suffix.
  event_compression compression = event_compression::plain;
  // Runs after the loop above because it needs the final name. The suffix survives the task
  // number: job.hepmc.gz becomes job.hepmc.3.gz and still ends in .gz.
  if (std::string why; !p.hepmc_file.empty() && !compression_of(p.hepmc_file, compression, why))
    return {usage_error, r.origin_of("output.events") + ": " + why};
  // compression is still plain when there is no event file at all, so this one test catches both
  // cases and the message tells them apart.
  if (r.hepmc_level && compression == event_compression::plain)
    return {usage_error, r.origin_of("output.events_level") + " sets the compression of a .gz or .zst event file, " +
                             (p.hepmc_file.empty() ? "but no event file is written" : p.hepmc_file + " is plain text")};
  // A name of 255 characters passes and one of 256 is refused, which leaves room in the buffer for
  // the terminating zero. The limit applies to the report and histogram files, the two whose names
  // are checked here.
  if (p.report_file.size() > longest_unit_file_name)
    return {file_error, "the name of the report file is longer than 255 characters"};
  if (p.histograms_file.size() > longest_unit_file_name)
    return {file_error, "the name of the histogram file is longer than 255 characters"};
  // Two outputs under one name would overwrite each other.
  const std::pair<const char*, const std::string*> names[] = {{"--report", &p.report_file},
                                                              {"--hepmc", &p.hepmc_file},
                                                              {"--summary", &p.summary_file},
                                                              {"--histograms", &p.histograms_file},
                                                              {"--distributions", &p.distributions_file},
                                                              {"--yoda", &p.yoda_file}};
  // Each pair is looked at once, since b starts behind a. Empty names mean no output and never
  // clash. Index 0 is the report, whose pairs count when its name was given; keep it first in the
  // table.
  for (size_t a = 0; a < std::size(names); ++a)
    for (size_t b = a + 1; b < std::size(names); ++b)
      if (!names[a].second->empty() && *names[a].second == *names[b].second &&
          (a != 0 || r.report_file.has_value()))
        return {usage_error, std::string(names[a].first) + " and " + names[b].first + " name the same file"};
  return {};
}

// Where the settings come from: the card's own values, a command file, or
// the built-in ones.
// Beams given by the card set the energy: sqrt(s) of the two beams, which
// the card's settings may repeat but not contradict.
refusal choose_beams(run_request& r, run_plan& p) {
  // Takes the request by non-const reference because it writes the energy back into the settings.
  // It has to run before choose_settings, which reads the same request and so finds that energy
  // among the card's settings.
  if (!r.beams.any()) return {};
  if (r.command_file)
    return {usage_error, p.card_file + ": [beams] set the energy; the settings of " +
                             *r.command_file + " cannot be used with them: give them in the card's [settings]"};
  // A crossing angle alone is not enough: without a beam energy there is nothing to compute
  // sqrt(s) from.
  if (!r.beams.electron && !r.beams.positron)
    return {usage_error, p.card_file + ": [beams] needs electron_gev (and positron_gev when the positron beam's "
                                       "energy differs)"};
  // One energy stands for both beams: electron 45.6 alone gives {45.6, 45.6, 0}, and positron 45.6
  // alone gives the same. The inner 0 is not reached, as the check above requires one of the two.
  const double e = r.beams.electron.value_or(r.beams.positron.value_or(0));
  p.beams = {e, r.beams.positron.value_or(e), r.beams.crossing.value_or(0)};
  if (std::string why; !valid_beams(p.beams, why)) return {usage_error, p.card_file + ": [beams]: " + why};
  const double sqrt_s = centre_of_mass_energy(p.beams);
  // The comparison is exact, without a tolerance, so a repeated energy has to be the same double
  // as the computed one. json_number prints both values so that the message can show the
  // difference.
  if (r.settings.energy && *r.settings.energy != sqrt_s)
    return {usage_error, r.origin_of("settings.energy_gev") + ": the beams give sqrt(s) = " + json_number(sqrt_s) +
                             " GeV, settings.energy_gev is " + json_number(*r.settings.energy)};
  r.settings.energy = sqrt_s;
  p.beams_given = true;
  return {};
}

// Order of choice: settings given in the request, then the command file named, then quorix.cmd if
// it exists in the working directory, then the built-in values. The command file's records are
// only read and checked here; nothing is applied to EVENTCONTROL yet.
refusal choose_settings(const run_request& r, run_plan& p) {
  // Reached when one source gives both. A command file named on the command line over a card with
  // settings does not end here, because overlay has already dropped the card's settings.
  if (r.settings.any() && r.command_file)
    return {usage_error, r.origin_of("settings.command_file") +
                             ": the card gives its settings itself; a command file cannot give them too"};
  if (r.settings.any()) {
    p.settings_from_card = true;
    p.source = "the run card " + p.card_file;
    return {};
  }
  // A named file is not tested for existence at this point, so a wrong name comes out as a refusal
  // from reading it. The default file is looked for first, since its absence is normal.
  if (r.command_file)
    p.command_file = *r.command_file;
  else if (::access(default_command_file, F_OK) == 0)
    p.command_file = default_command_file;
  p.source = p.command_file.empty() ? "the built-in settings" : p.command_file;
  if (p.command_file.empty()) return {};
  if (refusal wrong = read_command_file(p.command_file, p.records)) return wrong;
  return check_command_records(p.command_file, p.records, r.allow_unknown_names.value_or(false));
}

}  // namespace

// Starts from a copy of under and lets each value present in over replace it. A field added to
// run_request needs its line here, or its option would be ignored without a message. Settings,
// digits, named selections and origins follow rules of their own.
run_request overlay(const run_request& under, const run_request& over) {
  run_request r = under;
  take(r.generator, over.generator);
  take(r.command_file, over.command_file);
  take(r.allow_unknown_names, over.allow_unknown_names);
  // A command file named on the command line replaces the card's settings.
  if (over.command_file) r.settings = {};
  // These follow the reset above, so settings that come with over itself are kept.
  take(r.settings.energy, over.settings.energy);
  take(r.settings.theta_min, over.settings.theta_min);
  take(r.settings.theta_max, over.settings.theta_max);
  take(r.settings.ir_cut, over.settings.ir_cut);
  take(r.settings.events_to_print, over.settings.events_to_print);
  take(r.events, over.events);
  take(r.weighted, over.weighted);
  take(r.seed, over.seed);
  // Option words given whole replace the card's digits by name too.
  if (over.key_opt || over.key_rad) r.digits.clear();
  take(r.key_opt, over.key_opt);
  take(r.key_rad, over.key_rad);
  // Appended, not merged by name: the list may hold a name twice, and choose_generator applies the
  // entries in order.
  r.digits.insert(r.digits.end(), over.digits.begin(), over.digits.end());
  take(r.remove_soft, over.remove_soft);
  take(r.selections, over.selections);
  take(r.theta, over.theta);
  take(r.narrow, over.narrow);
  take(r.zmins, over.zmins);
  take(r.cone, over.cone);
  take(r.generate, over.generate);
  take(r.beams.electron, over.beams.electron);
  take(r.beams.positron, over.beams.positron);
  take(r.beams.crossing, over.beams.crossing);
  // The list is replaced as a whole; selections of under and over are not mixed. An empty list in
  // over means nothing was given.
  if (!over.named.empty()) r.named = over.named;
  take(r.theory_spread, over.theory_spread);
  take(r.distributions_file, over.distributions_file);
  take(r.yoda_file, over.yoda_file);
  take(r.merged_distributions, over.merged_distributions);
  take(r.merged_yoda, over.merged_yoda);
  take(r.report_file, over.report_file);
  take(r.allow_devices, over.allow_devices);
  take(r.hepmc_file, over.hepmc_file);
  take(r.hepmc_level, over.hepmc_level);
  take(r.hepmc_rejected, over.hepmc_rejected);
  take(r.summary_file, over.summary_file);
  take(r.histograms_file, over.histograms_file);
  take(r.task, over.task);
  take(r.tasks, over.tasks);
  take(r.merged_summary, over.merged_summary);
  take(r.merged_histograms, over.merged_histograms);
  // The later origin of a key comes first when it is looked up.
  r.origins.insert(r.origins.begin(), over.origins.begin(), over.origins.end());
  return r;
}

namespace {

// The name with "{task}" replaced by label, or ".label" before its last
// extension.
std::string labelled_name(const std::string& name, const std::string& n) {
  std::string out = name;
  bool replaced = false;
  // The search goes on behind the inserted label, so the label's own text is not scanned again and
  // the loop ends. With label 3, run{task}/job{task}.json becomes run3/job3.json; 6 is the length
  // of "{task}".
  for (size_t at = out.find("{task}"); at != std::string::npos; at = out.find("{task}", at + n.size())) {
    out.replace(at, 6, n);
    replaced = true;
  }
  if (replaced) return out;
  const size_t slash = out.find_last_of('/');
  const size_t dot = out.find_last_of('.');
  // The label goes at the end when the last part of the path has no extension: out.d/job gives
  // out.d/job.3, as that dot belongs to the directory. A leading dot is no extension either:
  // dir/.job gives dir/.job.3. Without a slash, slash + 1 wraps round to 0, so .job is caught by
  // the same test.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
    return out + "." + n;
  return out.substr(0, dot) + "." + n + out.substr(dot);
}

}  // namespace

// resolve_task and batch_files both name files through this function, so a merge looks for the
// same names that the tasks wrote.
std::string task_name(const std::string& name, int64_t task) {
  return labelled_name(name, std::to_string(task));
}

// Returns the first refusal met, or an empty one when the plan stands. After a refusal the plan is
// only partly filled and must not be run.
refusal prepare_plan(const run_request& card, const run_request& options, const std::string& card_file,
                     run_plan& plan) {
  // Clears whatever an earlier call left, so that values not given fall back to the defaults in
  // run_plan.
  plan = run_plan{};
  plan.card_file = card_file;
  plan.request = overlay(card, options);
  // A reference, not a copy: choose_beams changes plan.request further down, and choose_settings
  // sees the change through r.
  const run_request& r = plan.request;
  if (refusal wrong = choose_generator(r, plan)) return wrong;
  if (refusal wrong = check_selection_request(r)) return wrong;
  if (refusal wrong = resolve_task(r, plan)) return wrong;
  if (r.selections) plan.kinds = *r.selections;
  if (r.zmins) plan.zmins = *r.zmins;
  if (r.cone) plan.cone = *r.cone;
  // Giving the narrow range is what makes the selections asymmetric. check_selection_request has
  // already made sure that selection kinds come with it.
  plan.asymmetric = r.narrow.has_value();
  if (r.narrow) plan.narrow = *r.narrow;
  plan.named = r.named;
  // Every named selection is in place before the references are checked, so against may name one
  // that stands later in the card. A selection may not name itself.
  for (const named_selection& n : plan.named) {
    if (!n.against) continue;
    const std::string where = r.origin_of("selections." + n.name) + ": against = \"" + *n.against + "\"";
    if (*n.against == n.name) return {usage_error, where + ": a selection is compared with another one"};
    if (std::none_of(plan.named.begin(), plan.named.end(), [&](const named_selection& o) { return o.name == *n.against; }))
      return {usage_error, where + ": there is no selection of that name"};
  }
  // One selection with distributions is enough for both output files. Without any, the files would
  // have nothing to hold, so they are refused before the run.
  const bool distributions = std::any_of(plan.named.begin(), plan.named.end(),
                                         [](const named_selection& n) { return !n.distributions.empty(); });
  for (const auto& [file, key] : {std::pair{&plan.distributions_file, "output.distributions"},
                                  std::pair{&plan.yoda_file, "output.yoda"}})
    if (!file->empty() && !distributions)
      return {usage_error, r.origin_of(key) + ": no selection makes distributions "
                                              "([selections.NAME] distributions = true, or bins)"};
  if (refusal wrong = choose_beams(plan.request, plan)) return wrong;
  if (refusal wrong = choose_settings(r, plan)) return wrong;
  return {};
}

// Reads the settings from the global EVENTCONTROL, so it has to be called after apply_settings has
// set them. Option words, ranges and selections come from the plan, file names and batch values
// from the request.
run_request resolved_request(const run_plan& p) {
  run_request r;
  r.generator = p.name;
  r.events = p.events;
  r.weighted = p.weighted;
  // The base seed is recorded, not p.seed, which already has the task added. For seed 100 and task
  // 3 the record holds 100 and 3, and resolve_task makes 103 of them again; recording 103 would
  // give 106. A default seed is left out.
  if (p.request.seed) r.seed = p.request.seed;
  // remove_soft is KeyOpt's KeyRem digit, which the record holds.
  if (!p.settings_from_card) r.command_file = p.command_file.empty() ? "built-in" : p.command_file;
  r.settings.energy = EVENTCONTROL.ENERGY;
  r.settings.theta_min = EVENTCONTROL.THETAMIN;
  r.settings.theta_max = EVENTCONTROL.THETAMAX;
  r.settings.ir_cut = EVENTCONTROL.IRCUT;
  r.settings.events_to_print = EVENTCONTROL.EVENTSTOPRINT;
  // The words hold all digits set by name, so r.digits stays empty.
  r.key_opt = p.key_opt;
  r.key_rad = p.key_rad;
  if (p.beams_given) {
    r.beams.electron = p.beams.electron_gev;
    r.beams.positron = p.beams.positron_gev;
    r.beams.crossing = p.beams.crossing_rad;
  }
  r.named = p.named;
  if (p.spread) r.theory_spread = true;
  // The angles, zmin and cone are recorded only along with the kinds, and the cone only with calo
  // among them: check_selection_request refuses a request that has them alone.
  if (!p.kinds.empty()) {
    r.selections = p.kinds;
    r.theta = p.selected;
    if (p.asymmetric) r.narrow = p.narrow;
    r.zmins = p.zmins;
    if (std::find(p.kinds.begin(), p.kinds.end(), selection_kind::calo) != p.kinds.end()) r.cone = p.cone;
  }
  r.generate = p.generated;
  // The file names are those of the request, with "{task}" still in them, because the task is
  // recorded too and would otherwise be put into the name twice. The report's default is written
  // out.
  r.report_file = p.request.report_file.value_or("fort.16");
  r.hepmc_file = p.request.hepmc_file;
  r.hepmc_level = p.request.hepmc_level;
  r.hepmc_rejected = p.request.hepmc_rejected;
  r.summary_file = p.request.summary_file;
  r.histograms_file = p.request.histograms_file;
  r.distributions_file = p.request.distributions_file;
  r.yoda_file = p.request.yoda_file;
  r.merged_distributions = p.request.merged_distributions;
  r.merged_yoda = p.request.merged_yoda;
  r.allow_devices = p.request.allow_devices;
  r.allow_unknown_names = p.request.allow_unknown_names;
  r.merged_summary = p.request.merged_summary;
  r.merged_histograms = p.request.merged_histograms;
  r.task = p.request.task;
  r.tasks = p.request.tasks;
  return r;
}

// On false, why is set and the output lists are left alone; on true, why is left alone. No file is
// opened or looked for here.
bool batch_files(const run_request& card, std::vector<std::string>& jobs, std::string& merged,
                 std::string& merged_histograms, std::string& merged_distributions, std::string& merged_yoda,
                 std::string& why) {
  if (!card.tasks) {
    why = "the card gives no number of tasks ([batch] tasks = N)";
    return false;
  }
  if (!card.summary_file) {
    why = "the card names no summary of its tasks ([output] summary = \"job.{task}.json\")";
    return false;
  }
  jobs.clear();
  // Numbered from 1 to tasks inclusive: three tasks with job.{task}.json give job.1.json,
  // job.2.json and job.3.json.
  for (int64_t task = 1; task <= *card.tasks; ++task) jobs.push_back(task_name(*card.summary_file, task));
  const auto merged_name = [](const std::string& pattern) { return labelled_name(pattern, "merged"); };
  // The name given in the card wins; otherwise the tasks' pattern is used with "merged" as the
  // label, so both job.{task}.json and job.json give job.merged.json.
  merged = card.merged_summary.value_or(merged_name(*card.summary_file));
  // Three cases, the same for the distributions and the YODA file below: the merged name given, a
  // name made from the tasks' pattern, or empty when the tasks write no such file.
  merged_histograms = card.merged_histograms ? *card.merged_histograms
                      : card.histograms_file  ? merged_name(*card.histograms_file)
                                              : "";
  merged_distributions = card.merged_distributions ? *card.merged_distributions
                         : card.distributions_file  ? merged_name(*card.distributions_file)
                                                    : "";
  merged_yoda = card.merged_yoda ? *card.merged_yoda : card.yoda_file ? merged_name(*card.yoda_file) : "";
  return true;
}

}  // namespace quorix::tools
