// The summary, the terminal block and the warnings of a quorix run.
#include "tools/run_report.h"

#include <cstdio>

#include "hist/hist.h"
#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "quorix_version.h"
#include "tools/card.h"

namespace quorix::tools {
namespace {

// Above this fraction of the cross-section beyond the maximum weight an
// unweighted run is biased enough to say so.
constexpr double above_maximum_warning = 1e-3;

}  // namespace

// Divides the average that gmonit reports for index ida + 18 by the one for ida + 20. It reads the
// generator's present state, so it describes the events made so far. Generators other than QUORX4
// give 0.
double above_maximum_fraction(generator g) {
  if (g != generator::quorx4) return 0.0;
  const quorx4_quantities& q = quorx4_state();
  double average = 0, error = 0, largest = 0;
  gmonit(1, q.ida + 20, average, error, largest);
  // Saved because the next gmonit call writes into the same three variables.
  const double total = average;
  gmonit(1, q.ida + 18, average, error, largest);
  // A zero total, as when nothing has been accumulated, gives 0 and not a division by zero.
  return total != 0 ? average / total : 0.0;
}

// Gathers the plan, the result and the global EVENTCONTROL into one record, so it has to be called
// while EVENTCONTROL still holds this run's settings. Nothing is computed anew except the coverage
// flag.
run_summary summary_of(const run_plan& p, const run_result& r) {
  run_summary s;
  s.version = QUORIX_VERSION;
  s.generator = p.name;
  // Taken from the input vector, so the summary shows the option words as they were handed to the
  // generator.
  s.key_opt = p.npar[0];
  s.key_rad = p.npar[1];
  s.energy = EVENTCONTROL.ENERGY;
  s.theta_min = EVENTCONTROL.THETAMIN;
  s.theta_max = EVENTCONTROL.THETAMAX;
  s.ir_cut = EVENTCONTROL.IRCUT;
  s.weighted = p.weighted;
  s.beams = p.beams_given;
  if (p.beams_given) {
    s.electron_beam = p.beams.electron_gev;
    s.positron_beam = p.beams.positron_gev;
    s.crossing_angle = p.beams.crossing_rad;
  }
  // A list with one entry, the seed of this job with the task already added; the run record below
  // keeps base seed and task apart.
  s.seeds = {p.seed};
  s.events = r.sums.events;
  s.attempts = r.attempts;
  s.cross_section_nb = r.cross_section_nb;
  s.error_nb = r.error_nb;
  s.sum_weights = r.sums.sum_weights;
  s.sum_squared_weights = r.sums.sum_squared_weights;
  s.histograms = p.histograms_file;
  s.selections = r.selections;
  s.generation_theta_min = p.generated.min;
  s.generation_theta_max = p.generated.max;
  s.generation_range_explicit = p.generate_explicit;
  // True only if neither an explicit range cut into the selections nor the edge of the range was
  // reached; print_warnings has a message for each of the two.
  s.generation_range_covers = !r.cut_by_explicit_range && !r.edge_reached;
  s.complete = r.complete;
  s.run = run_record(resolved_request(p));
  return s;
}

// Flushes the io library before the first printf, so that output it still holds comes ahead of
// this block. The result tells whether standard output took everything.
bool print_result(const run_plan& p, const run_summary& s, const run_result& r) {
  io::flush();
  std::printf("\n QUORIX result (%s events)\n", p.weighted ? "weighted" : "unweighted");
  std::printf("   generator         %s\n", p.name);
  // The crossing angle is kept in radians and shown in milliradians: 0.03 is printed as 30.
  if (p.beams_given)
    std::printf("   beams             e- %.10g GeV, e+ %.10g GeV, crossing angle %.7g mrad: sqrt(s) %.12g GeV,\n"
                "                     the events taken from the centre-of-mass frame into the laboratory\n",
                p.beams.electron_gev, p.beams.positron_gev, p.beams.crossing_rad * 1e3, EVENTCONTROL.ENERGY);
  std::printf("   cross-section     %.10g +- %.4g nb\n", r.cross_section_nb, r.error_nb);
  std::printf("   events            %lld%s%s\n", static_cast<long long>(s.events),
              p.events_from.empty() ? "" : " ", p.events_from.c_str());
  std::printf("   attempts          %lld\n", static_cast<long long>(r.attempts));
  // Seventeen significant digits are enough to get the same double back from the printed text.
  std::printf("   sum of weights    %.17g\n", r.sums.sum_weights);
  std::printf("   sum of weights^2  %.17g\n", r.sums.sum_squared_weights);
  if (p.id == generator::quorx4)
    std::printf("   above max weight  %.3g of the cross-section\n", r.above_maximum);
  std::printf("   option words      KeyOpt %d, KeyRad %d\n", p.npar[0], p.npar[1]);
  // The order of the cases matters: with a task the seed is a sum, whatever its base came from, so
  // that is asked first. The origin is looked up only once a seed is known to have been given.
  std::printf("   seed              %d (%s)\n", p.seed,
              p.request.task                                      ? "seed + task"
              : !p.seed_given                                     ? "default"
              : p.request.origin_of("seed").starts_with("--")    ? "--seed"
                                                                  : "run card");
  if (!p.card_file.empty()) std::printf("   run card          %s\n", p.card_file.c_str());
  std::printf("   command file      %s\n",
              p.settings_from_card        ? "none, the run card's settings"
              : p.command_file.empty()    ? "none, built-in settings"
                                          : p.command_file.c_str());
  std::printf("   reports           %s\n", p.report_file.c_str());
  std::printf("   events file       %s\n",
              !p.hepmc_file.empty() ? p.hepmc_file.c_str() : "none (--hepmc FILE writes one)");
  if (!p.summary_file.empty()) std::printf("   summary           %s\n", p.summary_file.c_str());
  if (!p.histograms_file.empty())
    std::printf("   histograms        %s\n", p.histograms_file.c_str());
  if (!p.distributions_file.empty())
    std::printf("   distributions     %s\n", p.distributions_file.c_str());
  if (!p.yoda_file.empty()) std::printf("   YODA file         %s\n", p.yoda_file.c_str());
  if (p.selecting()) print_selections(s);
  // ferror is asked as well as fflush, because an earlier write may have failed while the last
  // flush had nothing left to do.
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Writes to standard error, which keeps the warnings out of the result block. The conditions are
// independent, so one run can give several warnings; none of them stops it.
void print_warnings(const run_plan& p, const run_result& r) {
  // Weighted runs are left out because their weights carry the excess. A fraction of 0.002 warns;
  // exactly 0.001 does not.
  if (!p.weighted && r.above_maximum > above_maximum_warning)
    std::fprintf(stderr,
                 "quorix: warning: %.3g of the cross-section lies above the maximum weight, "
                 "which unweighted events lose; use --weighted for these settings\n",
                 r.above_maximum);
  if (r.cut_by_explicit_range)
    std::fprintf(stderr,
                 "quorix: warning: the generated range --generate %.7g:%.7g does not hold the "
                 "selections' angles %.7g:%.7g: their cross-sections miss the events outside "
                 "it\n",
                 p.generated.min, p.generated.max, p.covered.min, p.covered.max);
  if (r.edge_reached) std::fprintf(stderr, "quorix: warning: %s\n", r.edge_statement.c_str());
  // Concerns a range chosen by the program. With --generate the user has set the edge, and the
  // warning about an explicit range applies instead.
  if (p.selecting() && !p.request.generate && p.id == generator::quorx4 &&
      p.smallest_zmin < smallest_covered_zmin)
    std::fprintf(stderr,
                 "quorix: warning: below zmin %g events whose leptons both radiate hard come "
                 "from every transfer down to the generated range's edge: the cross-section at "
                 "zmin %g misses more than 1e-4 of it\n",
                 smallest_covered_zmin, p.smallest_zmin);
}

}  // namespace quorix::tools
