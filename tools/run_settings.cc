// The settings of a run plan applied: EVENTCONTROL set from the card, the
// command file or the built-in settings, as run control reads them; then the
// checks that need them, the number of events, the generated range and the
// generator's inputs.
#include <charconv>
#include <climits>
#include <cstdio>
#include <numbers>

#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "run/run.h"
#include "tools/command_file.h"
#include "tools/options.h"
#include "tools/run_plan.h"
#include "tools/validity.h"

namespace quorix::tools {
namespace {

constexpr const char* built_in_commands[] = {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058",
                                             "IRCUT=0.001", "EVENTSTOPRINT=0"};
// The built-in settings in double precision, for a card that gives some.
constexpr double built_in_energy = 91.187, built_in_theta_min = 0.024,
                 built_in_theta_max = 0.058, built_in_ir_cut = 0.001;
// EVENTCONTROL.EVENTS before the command file is applied: a value no
// statement stores tells that the file gave none.
constexpr int32_t events_not_given = INT32_MIN;

// The generator needs a positive energy, angles 0 < THETAMIN < THETAMAX and
// an infrared cut inside (0, 1); with anything else it would find no event
// or stop, so such settings are refused before it starts.
std::string settings_values() {
  const quorix_eventcontrol& c = EVENTCONTROL;
  char values[200];
  std::snprintf(values, sizeof values, "ENERGY=%g THETAMIN=%g THETAMAX=%g IRCUT=%g", c.ENERGY, c.THETAMIN,
                c.THETAMAX, c.IRCUT);
  return values;
}
refusal check_settings(const std::string& source) {
  const quorix_eventcontrol& c = EVENTCONTROL;
  if (!(c.ENERGY > 0 && c.THETAMIN > 0 && c.THETAMIN < c.THETAMAX && c.IRCUT > 0 && c.IRCUT < 1))
    return {file_error, source + " gives no usable settings (" + settings_values() +
                            "; needed: ENERGY > 0, 0 < THETAMIN < THETAMAX, 0 < IRCUT < 1)"};
  if (2 * c.THETAMAX >= std::numbers::pi)
    return {file_error, source + ": " + settings_values() + ": 2 THETAMAX reaches pi, the generated range would wrap past it"};
  return {};
}

// Within the usable settings, those outside the range where the
// generator's results are right are refused with their reason, or warned
// about.
refusal check_validity(const run_plan& p) {
  if (p.id == generator::peltra || p.id == generator::dornav) {
    const generator_validity v =
        p.id == generator::peltra ? peltra_validity_of(p.xpar, p.npar) : dornav_validity_of(p.xpar, p.npar);
    if (!v.refusal.empty())
      return {file_error, p.source + ": " + settings_values() + ": " + v.refusal + ", where " + p.name +
                              "'s results are wrong"};
    if (!v.warning.empty())
      std::fprintf(stderr, "quorix: warning: %s: %s's results may be off: %s\n", p.source.c_str(), p.name,
                   v.warning.c_str());
    return {};
  }
  if (p.id != generator::quorx4) return {};
  const quorx4_validity v = quorx4_validity_of(p.xpar, p.npar);
  if (!v.refusal.empty())
    return {file_error, p.source + ": " + settings_values() + ": " + v.refusal +
                            ", where the results are wrong (needed: ENERGY <= 1e6 GeV and THETAMIN * ENERGY >= 0.046 GeV)"};
  if (!v.warning.empty())
    std::fprintf(stderr, "quorix: warning: %s: results may be off by more than 0.1 %%: %s\n", p.source.c_str(),
                 v.warning.c_str());
  return {};
}

// The card's settings, as EVENTCONTROL holds them, printed as they are set.
void apply_card_settings(run_plan& p) {
  const card_settings& s = p.request.settings;
  EVENTCONTROL.ENERGY = s.energy.value_or(built_in_energy);
  EVENTCONTROL.THETAMIN = s.theta_min.value_or(built_in_theta_min);
  EVENTCONTROL.THETAMAX = s.theta_max.value_or(built_in_theta_max);
  EVENTCONTROL.IRCUT = s.ir_cut.value_or(built_in_ir_cut);
  EVENTCONTROL.EVENTSTOPRINT = static_cast<int32_t>(s.events_to_print.value_or(0));
  // Each value as the shortest text that reads back to it.
  const auto shown = [](double x) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
  };
  io::flush();
  std::printf(" quorix: settings of the run card %s: ENERGY=%s THETAMIN=%s THETAMAX=%s IRCUT=%s EVENTSTOPRINT=%d\n",
              p.card_file.c_str(), shown(EVENTCONTROL.ENERGY).c_str(), shown(EVENTCONTROL.THETAMIN).c_str(),
              shown(EVENTCONTROL.THETAMAX).c_str(), shown(EVENTCONTROL.IRCUT).c_str(), EVENTCONTROL.EVENTSTOPRINT);
  std::fflush(stdout);
}

// The number of events: the options', the card's, the command file's
// EVENTS, or the default.
refusal choose_events(run_plan& p, bool file_gave_events) {
  const run_request& r = p.request;
  if (r.events) {
    p.events = *r.events;
    if (file_gave_events)
      p.events_note = "quorix: " + r.origin_of("events") + " gives the number of events, " +
                      std::to_string(p.events) + "; EVENTS=" + std::to_string(EVENTCONTROL.EVENTS) + " of " +
                      p.command_file + " is not used";
    return {};
  }
  if (file_gave_events) {
    if (EVENTCONTROL.EVENTS < 1)
      return {file_error, p.command_file + ": EVENTS=" + std::to_string(EVENTCONTROL.EVENTS) +
                              ": the number of events must be between 1 and 2147483647"};
    p.events = EVENTCONTROL.EVENTS;
    p.events_from = "(EVENTS of " + p.command_file + ")";
    return {};
  }
  p.events = default_events;
  return {};
}

// The selections' angles are the command file's single-precision ones when
// they come from it, or from a replayed record of them (angles a float
// holds exactly): --narrow edges are then compared in single precision.
bool single_precision(const angle_range& theta, const run_request& r, const run_plan& p) {
  const auto exact = [](double x) { return static_cast<double>(static_cast<float>(x)) == x; };
  return (!r.theta && !p.settings_from_card) || (exact(theta.min) && exact(theta.max));
}

}  // namespace

refusal apply_settings(run_plan& p) {
  const run_request& r = p.request;
  EVENTCONTROL.EVENTS = events_not_given;
  if (p.settings_from_card) {
    apply_card_settings(p);
  } else if (p.command_file.empty()) {
    std::printf(" quorix: no %s here, using the built-in settings:\n", default_command_file);
    for (const char* command : built_in_commands) quorixcommands(command);
  } else {
    std::printf(" quorix: reading %s\n", p.command_file.c_str());
    apply_command_records(p.command_file, p.records);
  }
  const bool file_gave_events = EVENTCONTROL.EVENTS != events_not_given;
  if (!file_gave_events) EVENTCONTROL.EVENTS = 0;
  if (refusal wrong = check_settings(p.source)) return wrong;
  if (refusal wrong = choose_events(p, file_gave_events)) return wrong;

  const lab_frame frame(frame_beams(p));
  // Named selections: each side's angles default to the settings', each
  // distribution's bins to its variable's.
  double smallest = p.kinds.empty() ? 1 : smallest_zmin(p.zmins);
  bool all_bare = true;
  for (const selection_kind k : p.kinds) all_bare = all_bare && k == selection_kind::bare;
  for (named_selection& n : p.named) {
    for (side_acceptance* side : {&n.electron, &n.positron})
      if (!side->theta) side->theta = angle_range{EVENTCONTROL.THETAMIN, EVENTCONTROL.THETAMAX};
    for (named_selection::distribution& d : n.distributions)
      if (!d.bins) d.bins = default_binning(d.variable, n, EVENTCONTROL.ENERGY);
    // The energy a selection needs, as a z cut: its zmin or s'/s cut, or
    // the product of its sides' energy fractions (E- E+ > f- f+ E_beam**2,
    // bounds calo's z from below, and bare's s'/s nearly).
    const double energies = n.electron.energy_fraction.value_or(0) * n.positron.energy_fraction.value_or(0);
    smallest = std::fmin(smallest, std::fmax(energies, std::fmax(n.zmin.value_or(0), n.sprime_min.value_or(0))));
    all_bare = all_bare && n.kind == selection_kind::bare;
  }

  // The selections' angles default to those of the settings; the range
  // generated is given, chosen around them (named selections' laboratory
  // angles as the generator's), or the host's.
  p.selected = r.theta ? *r.theta : angle_range{EVENTCONTROL.THETAMIN, EVENTCONTROL.THETAMAX};
  if (p.selecting() && p.asymmetric)
    if (const std::string wrong = narrow_problem(p.selected, p.narrow, single_precision(p.selected, r, p));
        !wrong.empty())
      return {usage_error, wrong};
  const angle_range host = default_generation_range(EVENTCONTROL);
  p.smallest_zmin = smallest;
  // The kinds measure each side from its own beam, in the laboratory as
  // named selections with axes along the beams do.
  std::vector<named_selection> measured = p.named;
  if (!p.kinds.empty() && !frame.identity()) {
    named_selection kinds;
    kinds.beam_axes = true;
    kinds.electron.theta = p.asymmetric ? p.narrow : p.selected;
    kinds.positron.theta = p.selected;
    measured.push_back(kinds);
  }
  p.covered = centre_of_mass_range(measured, frame, p.selected, !p.kinds.empty() && frame.identity());
  const angle_range chosen = p.selecting() ? generation_range_for(p.id, p.covered, smallest) : host;
  p.generated = r.generate ? *r.generate : chosen;
  p.generate_explicit = r.generate && !(p.generated.min == chosen.min && p.generated.max == chosen.max);
  if (!(0 < p.generated.min && p.generated.max < std::numbers::pi)) {
    char line[300];
    std::snprintf(line, sizeof line,
                  "the range generated for --theta %.10g:%.10g would be %.10g:%.10g rad, outside 0 < theta < pi: give "
                  "the generated range with --generate A:B",
                  p.covered.min, p.covered.max, p.generated.min, p.generated.max);
    return {usage_error, line};
  }
  p.npar[0] = p.key_opt;
  p.npar[1] = p.key_rad;
  // The host's range takes the host's inputs as they are, bit for bit.
  p.default_inputs = p.generated.min == host.min && p.generated.max == host.max;
  if (p.default_inputs)
    generator_inputs(p.id, EVENTCONTROL, p.xpar);
  else
    generator_inputs_for_range(p.id, EVENTCONTROL, p.generated, p.xpar);
  if (p.selecting()) limit_photon_fraction(p.id, all_bare, smallest, p.xpar);
  return check_validity(p);
}

}  // namespace quorix::tools
