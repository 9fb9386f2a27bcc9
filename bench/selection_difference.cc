// The difference of two named selections' cross-sections on the same
// weighted events, with its correlated error.  With C = sigma_gen N / S,
// sigma_A - sigma_B = C (S_A - S_B) / N, and the per-event difference
// d = w (1_A - 1_B) is non-zero only for the events inside exactly one of
// the two, so its variance needs D2 = sum of w**2 over those events, which
// neither selection's own sums hold:
//   error = C sqrt(max(0, D2/N - ((S_A - S_B)/N)**2) / N).
// The program gives the same with against = B in A's table; this computes
// it apart from the program's bookkeeping of it, as its check.  The run is
// the program's own (the card and options, the plan, the seed, the
// generated range, the laboratory frame); each event is then put through
// each of the two selections once more, alone, by the program's selection
// code.  Run by hand:
//   selection_difference A B --card CARD [quorix run options]
// prints the run's sums, each selection's sums and cross-section as the
// program gives them, the events inside exactly one, and the difference;
// --summary FILE writes the program's summary of the run (every selection
// with its theory spread), for quorix merge.
// Jobs of other seeds (--task N) combine as quorix merge combines
// cross-sections: by their attempts, d = sum(n_i d_i) / sum(n_i), error
// sqrt(sum((n_i e_i)**2)) / sum(n_i); quorix merge adds up their summaries.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "io/io.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/card.h"
#include "tools/event_loop.h"
#include "tools/luminometer.h"
#include "tools/options.h"
#include "tools/run_parts.h"
#include "tools/run_plan.h"
#include "tools/run_report.h"
#include "tools/summary.h"

namespace {

using namespace quorix::tools;

constexpr int32_t report_unit = 16;

[[noreturn]] void fail(int status, const std::string& message) {
  quorix::io::flush();
  std::fprintf(stderr, "selection_difference: %s\n", message.c_str());
  std::exit(status);
}

// One selection of the plan alone.
std::vector<named_selection> alone(const run_plan& plan, const std::string& name) {
  for (named_selection s : plan.named)
    if (s.name == name) {
      s.distributions.clear();
      return {s};
    }
  fail(2, "the card has no selection named " + name);
}

struct sums {
  int64_t events = 0;
  double weights = 0, squared_weights = 0;
  void add(double w) {
    ++events;
    weights += w;
    squared_weights += w * w;
  }
};

// Each event (already in the laboratory) through A and B, each alone: the
// sums of each and of the events inside exactly one.
class pair_consumer : public event_consumer {
 public:
  pair_consumer(const run_plan& plan, const lab_frame& frame, const std::string& a,
                const std::string& b)
      : a_(alone(plan, a), frame, false), b_(alone(plan, b), frame, false) {}
  void event(int64_t, double weight) override {
    const bool in_a = a_.add(MOMSET, weight, nullptr);
    const bool in_b = b_.add(MOMSET, weight, nullptr);
    if (in_a) inside_a.add(weight);
    if (in_b) inside_b.add(weight);
    if (in_a && !in_b) only_a.add(weight);
    if (in_b && !in_a) only_b.add(weight);
  }
  sums inside_a, inside_b, only_a, only_b;

 private:
  named_selections a_, b_;
};

const selection_result& result_of(const std::vector<selection_result>& results,
                                  const std::string& name) {
  for (const selection_result& r : results)
    if (r.name == name) return r;
  fail(2, "no result for " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: selection_difference A B --card CARD [quorix run options]\n");
    return 2;
  }
  const std::string a = argv[1], b = argv[2];
  const std::vector<std::string_view> args(argv + 3, argv + argc);
  const parsed_options parsed = parse_options(args);
  if (parsed.status != 0) fail(parsed.status, parsed.error);
  const options& o = parsed.value;
  card_result card;
  if (!o.card_file.empty()) {
    card = read_card(o.card_file);
    if (card.status != 0) fail(card.status, card.error);
  }
  run_plan plan;
  if (const refusal r = prepare_plan(card.request, o.request, o.card_file, plan))
    fail(r.status, r.message);
  if (const refusal r = apply_settings(plan)) fail(r.status, r.message);
  if (!plan.weighted)
    fail(2, "the difference's error here is that of weighted events (weighted = true)");
  run_selections selections(plan);
  pair_consumer pair(plan, selections.frame, a, b);

  if (quorix::io::open(report_unit, plan.report_file) != 0)
    fail(1, "cannot write " + plan.report_file);
  start_generator(plan);
  std::vector<event_consumer*> consumers;
  selections.add_consumers(plan, consumers);
  consumers.push_back(&pair);
  const volatile std::sig_atomic_t never = 0;
  const auto start = std::chrono::steady_clock::now();
  const loop_sums loop = run_events(plan.events, plan.id, plan.xpar, plan.npar, consumers, never);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double xsec[100] = {};
  int32_t counts[100] = {};
  quorix_results(xsec, counts);
  quorix::io::flush();
  const double sigma = xsec[9], error = xsec[9] * xsec[10];
  const std::vector<selection_result> results = selections.results(plan, xsec, sigma, error, loop);
  if (!plan.summary_file.empty()) {
    run_result result;
    result.sums = loop;
    result.cross_section_nb = sigma;
    result.error_nb = error;
    result.attempts = attempts_of(plan.id, loop.events);
    result.above_maximum = above_maximum_fraction(plan.id);
    result.selections = results;
    result.edge_reached = !selections.edges.covers();
    if (result.edge_reached) result.edge_statement = selections.edges.statement();
    // Written whole under a temporary name, then renamed over the final one.
    const std::string written = plan.summary_file + ".partial";
    std::string why;
    if (!write_summary(written, summary_of(plan, result), why) ||
        std::rename(written.c_str(), plan.summary_file.c_str()) != 0) {
      std::remove(written.c_str());
      fail(1, "cannot write the summary " + plan.summary_file + (why.empty() ? "" : ": " + why));
    }
  }
  const selection_result& ra = result_of(results, a);
  const selection_result& rb = result_of(results, b);
  // The second pass through the selections must see what the run saw.
  if (ra.events != pair.inside_a.events || ra.sum_weights != pair.inside_a.weights ||
      rb.events != pair.inside_b.events || rb.sum_weights != pair.inside_b.weights)
    fail(1, "the selections alone disagree with the run's");

  const double n = static_cast<double>(loop.events);
  const double c = sigma * n / loop.sum_weights;  // nb per unit weight times N
  const double mean = (ra.sum_weights - rb.sum_weights) / n;
  const double d2 = pair.only_a.squared_weights + pair.only_b.squared_weights;
  const double difference = c * mean,
               difference_error = c * std::sqrt(std::fmax(0.0, d2 / n - mean * mean) / n);

  std::printf(
      "run seed %d events %lld attempts %lld sum_weights %.17g xsec_nb %.17g error_nb %.17g "
      "seconds %.1f\n",
      plan.seed, static_cast<long long>(loop.events),
      static_cast<long long>(attempts_of(plan.id, loop.events)), loop.sum_weights, sigma, error,
      seconds);
  for (const selection_result* r : {&ra, &rb})
    std::printf(
        "selection %s events %lld sum_weights %.17g sum_squared_weights %.17g xsec_nb %.17g "
        "error_nb %.17g\n",
        r->name.c_str(), static_cast<long long>(r->events), r->sum_weights, r->sum_squared_weights,
        r->cross_section_nb, r->error_nb);
  std::printf("only %s events %lld sum_weights %.17g sum_squared_weights %.17g\n", a.c_str(),
              static_cast<long long>(pair.only_a.events), pair.only_a.weights,
              pair.only_a.squared_weights);
  std::printf("only %s events %lld sum_weights %.17g sum_squared_weights %.17g\n", b.c_str(),
              static_cast<long long>(pair.only_b.events), pair.only_b.weights,
              pair.only_b.squared_weights);
  std::printf(
      "difference %s - %s %.17g +- %.17g nb relative %.6e +- %.6e uncorrelated_error %.6g nb\n",
      a.c_str(), b.c_str(), difference, difference_error, difference / rb.cross_section_nb,
      difference_error / rb.cross_section_nb, std::hypot(ra.error_nb, rb.error_nb));
  return 0;
}
