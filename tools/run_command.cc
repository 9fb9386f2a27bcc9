// quorix [run options]: one run of a generator as a direct caller of the
// dispatcher (settings -> XPAR/NPAR, quorix(-1), N events with quorix(0),
// the report windows with quorix(2)), from its checked plan to its outputs.
#include "tools/run_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "quorix_version.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/card.h"
#include "tools/event_loop.h"
#include "tools/event_sink.h"
#include "tools/hepmc_output.h"
#include "tools/options.h"
#include "tools/output_guard.h"
#include "tools/run_consumers.h"
#include "tools/run_parts.h"
#include "tools/run_plan.h"
#include "tools/run_report.h"
#include "tools/validity.h"

namespace quorix::tools {
namespace {

constexpr int32_t report_unit = 16;
constexpr int32_t histogram_unit = 21;  // the store file of --histograms
constexpr size_t longest_unit_file_name = 255;

// One line on standard error and the exit status; units are flushed first
// so the message comes after anything the package printed.  Outputs not yet
// committed are removed on the way out.
[[noreturn]] void fail(int status, const std::string& message) {
  io::flush();
  std::fprintf(stderr, "quorix: %s\n", message.c_str());
  std::exit(status);
}
void fail_on(const refusal& r) {
  if (r) fail(r.status, r.message);
}

// A stop inside the library ends the program with its own status and a line
// after the library's message; the report, which may hold that message, is
// kept, the other outputs are not.
output_guard* stopped_guard = nullptr;
size_t stopped_report = 0;
std::string stop_note;
void note_stop() {
  io::flush();
  std::string why;
  if (stopped_guard != nullptr) stopped_guard->commit(stopped_report, why);
  std::fprintf(stderr, "quorix: %s\n", stop_note.c_str());
}

// SIGINT, SIGTERM and SIGHUP end the run at the next event boundary; the
// outputs are then finished with the events made.  A second signal ends the
// process at once.
volatile std::sig_atomic_t caught_signal = 0;
extern "C" void catch_signal(int signal) {
  caught_signal = signal;
  std::signal(signal, SIG_DFL);
}
void catch_interruptions() {
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action = {};
    action.sa_handler = catch_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}
const char* signal_name(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "a signal";
}

// The card and the options, laid over each other; --card FILE is read first.
run_plan plan_of(const options& o) {
  card_result card;
  if (!o.card_file.empty()) {
    card = read_card(o.card_file);
    if (card.status != 0) fail(card.status, card.error);
  }
  run_plan plan;
  fail_on(prepare_plan(card.request, o.request, o.card_file, plan));
  return plan;
}

void commit(output_guard& guard, size_t i, const std::string& what) {
  std::string why;
  if (!guard.commit(i, why)) fail(file_error, "cannot put the " + what + " in place: " + why);
}

}  // namespace

int run_main(const std::vector<std::string_view>& args) {
  const parsed_options parsed = parse_options(args);
  if (parsed.status != 0) fail(parsed.status, parsed.error);
  const options& o = parsed.value;
  if (o.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("quorix %s\n", QUORIX_VERSION);
    return 0;
  }
  run_plan plan = plan_of(o);

  // Every output is checked against the inputs and the others, and gets its
  // temporary name, before the settings are applied: a refused run leaves
  // existing files as they were.
  output_guard guard;
  guard.allow_devices(plan.request.allow_devices.value_or(false));
  if (!plan.command_file.empty()) guard.input("the command file", plan.command_file);
  if (!o.card_file.empty()) guard.input("the run card", o.card_file);
  const size_t report = guard.output("--report", "the report file", plan.report_file);
  const size_t none = SIZE_MAX;
  const size_t events = plan.hepmc_file.empty() ? none : guard.output("--hepmc", "the event file", plan.hepmc_file);
  const size_t summary =
      plan.summary_file.empty() ? none : guard.output("--summary", "the summary file", plan.summary_file);
  const size_t histograms = plan.histograms_file.empty()
                                ? none
                                : guard.output("--histograms", "the histogram file", plan.histograms_file);
  const size_t distributions =
      plan.distributions_file.empty()
          ? none
          : guard.output("--distributions", "the distributions file", plan.distributions_file);
  const size_t yoda = plan.yoda_file.empty() ? none : guard.output("--yoda", "the YODA file", plan.yoda_file);
  if (const std::string wrong = guard.check(); !wrong.empty()) fail(guard.status(), wrong);
  if (guard.write_name(report).size() > longest_unit_file_name)
    fail(file_error, "the name of the report file is longer than 255 characters");
  if (histograms != none && guard.write_name(histograms).size() > longest_unit_file_name)
    fail(file_error, "the name of the histogram file is longer than 255 characters");

  // The settings, as run control reads them, printed as they are set.
  fail_on(apply_settings(plan));
  run_selections selections(plan);
  if (!plan.events_note.empty()) std::fprintf(stderr, "%s\n", plan.events_note.c_str());

  // Now the outputs are opened for writing.
  if (io::open(report_unit, guard.write_name(report)) != 0)
    fail(file_error, "cannot write the report file " + plan.report_file);
  hepmc_output events_file;
  if (std::string why; events != none && !open_event_file(events_file, plan, guard.write_name(events), why))
    fail(file_error, "cannot write the event file " + plan.hepmc_file + ": " + why);

  stop_note = "the generator stopped (its message is above or in " + plan.report_file + ")";
  stopped_guard = &guard;
  stopped_report = report;
  io::set_stop_status(stopped_status, note_stop);
  start_generator(plan);
  if (events != none) events_file.begin(description_of(plan));

  event_dump dump(EVENTCONTROL.EVENTSTOPRINT);
  event_file_consumer event_writer(events_file, plan.id, plan.request.hepmc_rejected.value_or(false),
                                   [&plan](const std::string& why) {
                                     fail(file_error, "writing the event file " + plan.hepmc_file + " failed: " + why);
                                   });
  progress_line progress(plan.events);
  std::vector<event_consumer*> consumers = {&dump};
  selections.add_consumers(plan, consumers);
  if (events != none) consumers.push_back(&event_writer);
  consumers.push_back(&progress);
  weight_dominance dominance;
  if (plan.weighted) consumers.push_back(&dominance);
  run_result result;
  catch_interruptions();
  result.sums = run_events(plan.events, plan.id, plan.xpar, plan.npar, consumers, caught_signal);
  const int interruption = caught_signal;

  double xsec[100] = {};
  int32_t counts[100] = {};
  quorix(2, xsec, counts);  // the generator's report windows
  quorix_results(xsec, counts);  // the cross-section, silently
  result.cross_section_nb = xsec[9];
  result.error_nb = xsec[9] * xsec[10];
  result.attempts = attempts_of(plan.id, result.sums.events);
  result.complete = interruption == 0;
  result.above_maximum = above_maximum_fraction(plan.id);
  // A result that is not a number is no result: no output is put in place.
  if (const std::string none = non_finite_result(plan.name, result.cross_section_nb, result.error_nb);
      !none.empty())
    fail(stopped_status, none);

  if (events != none) {
    if (!events_file.close())
      fail(file_error, "writing the event file " + plan.hepmc_file + " failed: " + events_file.error());
    commit(guard, events, "event file " + plan.hepmc_file);
  }
  if (histograms != none) {
    // The histogram store's text file, written once at the end.
    if (io::open(histogram_unit, guard.write_name(histograms)) != 0)
      fail(file_error, "cannot write the histogram file " + plan.histograms_file);
    grfile(histogram_unit);
    grout();
    const bool failed = io::unit_failed(histogram_unit);
    grend();
    if (failed) fail(file_error, "writing the histogram file " + plan.histograms_file + " failed");
    io::close(histogram_unit);
    commit(guard, histograms, "histogram file " + plan.histograms_file);
  }
  io::flush();
  if (io::unit_failed(report_unit)) fail(file_error, "writing the report file " + plan.report_file + " failed");
  commit(guard, report, "report file " + plan.report_file);

  // An explicit range that leaves out part of the selections' angles loses
  // their events; a chosen one is checked on the events.
  result.selections = selections.results(plan, xsec, result.cross_section_nb, result.error_nb, result.sums);
  result.cut_by_explicit_range = plan.selecting() && plan.generate_explicit &&
                                 (plan.generated.min > plan.covered.min || plan.generated.max < plan.covered.max);
  result.edge_reached = plan.selecting() && !selections.edges.covers();
  if (result.edge_reached) result.edge_statement = selections.edges.statement();

  const run_summary s = summary_of(plan, result);
  if (summary != none) {
    std::string why;
    if (!write_summary(guard.write_name(summary), s, why))
      fail(file_error, "writing the summary file " + plan.summary_file + " failed: " + why);
    commit(guard, summary, "summary file " + plan.summary_file);
  }
  for (const auto& [index, file, yoda_text_wanted] :
       {std::tuple{distributions, &plan.distributions_file, false}, std::tuple{yoda, &plan.yoda_file, true}}) {
    if (index == none) continue;
    std::string why;
    if (!write_distributions(guard.write_name(index), s, yoda_text_wanted, why))
      fail(file_error, "writing the distributions file " + *file + " failed: " + why);
    commit(guard, index, "distributions file " + *file);
  }
  if (!print_result(plan, s, result))
    fail(file_error, std::string("writing the summary on standard output failed: ") + std::strerror(errno));
  print_warnings(plan, result);
  if (const std::string dominated = dominance.warning(); !dominated.empty())
    std::fprintf(stderr, "quorix: warning: %s\n", dominated.c_str());
  if (interruption != 0) {
    std::fprintf(stderr,
                 "quorix: interrupted by %s after %lld of %lld events: the outputs hold those events "
                 "(the summary says \"complete\": false)\n",
                 signal_name(interruption), static_cast<long long>(result.sums.events),
                 static_cast<long long>(plan.events));
    return interrupted_status;
  }
  return 0;
}

int card_main(const std::vector<std::string_view>& args) {
  if (args.empty() || args[0] != "--print") fail(usage_error, "usage: quorix card --print [--card FILE] [run options]");
  const parsed_options parsed = parse_options(std::vector<std::string_view>(args.begin() + 1, args.end()));
  if (parsed.status != 0) fail(parsed.status, parsed.error);
  run_plan plan = plan_of(parsed.value);
  // The settings are read as the run would read them, their lines kept off
  // the card.
  io::flush();
  std::fflush(stdout);
  const int kept = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (kept < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0) fail(file_error, "cannot set standard output aside");
  const refusal wrong = apply_settings(plan);
  io::flush();
  std::fflush(stdout);
  ::dup2(kept, STDOUT_FILENO);
  ::close(kept);
  ::close(null);
  fail_on(wrong);
  std::fputs(card_text(resolved_request(plan)).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : file_error;
}

}  // namespace quorix::tools
