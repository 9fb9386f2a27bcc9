// One run of a generator as a library call: the steps of the program's run
// (plan, outputs checked, settings, quorix(-1) after glimit and marini, the
// events, quorix(2) and the cross-section) with every refusal thrown instead of
// ending the process.
#include "tools/run_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hist/hist.h"
#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "quorix_version.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/card.h"
#include "tools/event_loop.h"
#include "tools/generation_range.h"
#include "tools/hepmc_output.h"
#include "tools/output_guard.h"
#include "tools/run_consumers.h"
#include "tools/run_parts.h"
#include "tools/run_plan.h"
#include "tools/run_report.h"
#include "tools/validity.h"

namespace quorix::tools {
namespace {

// The report stays open on this unit from the constructor until finish() closes it; for an
// abandoned run the destructor does.
constexpr int32_t report_unit = 16;
// Open only inside finish(), while the histogram store is written out.
constexpr int32_t histogram_unit = 21;
// Compared with the name the guard gives to write to, since that is the name io::open receives,
// and not with the name in the plan.
constexpr size_t longest_unit_file_name = 255;
// Marks an output this run does not have; an index is compared with it before the file is opened,
// written or committed.
constexpr size_t none = SIZE_MAX;

// The process's one session, and whether the generator was ever set up: the
// records hold one generator's state, and its initialization is made once.
bool session_alive = false;
bool generator_initialized = false;

// A stop inside the library comes after libf2c has flushed and closed every
// unit (the report is whole and is put in place, as the program keeps it);
// instead of ending the process it is thrown to the session's caller.  The
// generator's records stay as the stop left them, and no generator runs in
// this process again.  A stop after that one ends the process as in the
// program.
output_guard* stopped_guard = nullptr;
// Index of the report in stopped_guard, read only while that pointer is set.
size_t stopped_report = 0;
// Composed before the hook is installed and kept outside the session, because later calls and the
// printing hook still need it after the stop.
std::string stop_note;
// Never set back to false, so one stop refuses generation, cross-section and finish() for the rest
// of the process.
bool stopped = false;
void note_stop_and_exit() { std::fprintf(stderr, "quorix: %s\n", stop_note.c_str()); }
void note_stop() {
  io::flush();
  std::string why;
  if (stopped_guard != nullptr) {
    stopped_guard->commit(stopped_report, why);
    stopped_guard->discard();  // the other outputs go now, not when the session does
  }
  // Both must be set before the throw, which leaves this function: the flag makes later calls
  // refuse, and the other hook keeps a second stop from throwing again.
  stopped = true;
  io::set_stop_status(stopped_status, note_stop_and_exit);
  throw session_error(stopped_status, stop_note);
}
// Called before the generator's records are used, since a stop may have left them half changed; it
// repeats the stop's own status and message.
void throw_if_stopped() {
  if (stopped) throw session_error(stopped_status, stop_note);
}

// The plan's functions return a refusal that tests true when something is wrong; an empty one
// passes through here without effect.
void throw_on(const refusal& r) {
  if (r) throw session_error(r.status, r.message);
}

}  // namespace

// Everything one run owns, kept on the heap so that addresses stay fixed: consumers holds plain
// pointers to members, event_writer is built on events_file and a reference to plan, and
// stopped_guard points at guard. Members are destroyed in reverse order, so the declaration order
// matters: event_writer goes before events_file, and both go before guard.
struct run_session::state {
  run_plan plan;
  output_guard guard;
  size_t report = none, events_file_index = none, summary = none, histograms = none;
  size_t distributions = none, yoda = none;
  std::unique_ptr<run_selections> selections;
  hepmc_output events_file;
  std::unique_ptr<event_dump> dump;
  std::unique_ptr<event_file_consumer> event_writer;
  weight_dominance dominance;
  // Not owned; called in this order for each event and once more at the end.
  std::vector<event_consumer*> consumers;
  // sums.events is also the count of finished events, from which next() numbers the following one.
  loop_sums sums;
  bool finished = false;
  run_summary summary_record;

  // The file must be completely written and closed before this call; `what` completes the error
  // message and so names both the kind of output and its file.
  void commit(size_t i, const std::string& what) {
    std::string why;
    if (!guard.commit(i, why)) throw session_error(file_error, "cannot put the " + what + " in place: " + why);
  }
};

// Refusals of the plan, the output names and the settings come before start_generator(), so after
// one of them another session can still be made in this process. Once the generator has been
// started, a failure uses up the process.
run_session::run_session(const run_request& card, const std::string& card_file, const run_request& options,
                         const std::string& options_name) {
  // These two checks stand outside the try block: its handler clears session_alive, which here
  // would belong to the other session.
  if (session_alive)
    throw session_error(usage_error,
                        "another generator is alive in this process: the library's records hold one; "
                        "finish or close it, or run in another process");
  if (generator_initialized)
    throw session_error(usage_error,
                        "a generator has already run in this process: the library sets up its records once; "
                        "run each generator in a process of its own");
  session_alive = true;
  try {
    s_ = std::make_unique<state>();
    run_plan& plan = s_->plan;
    throw_on(prepare_plan(card, options, card_file.empty() ? options_name : card_file, plan));

    output_guard& guard = s_->guard;
    guard.allow_devices(plan.request.allow_devices.value_or(false));
    if (!plan.command_file.empty()) guard.input("the command file", plan.command_file);
    if (!card_file.empty()) guard.input("the run card", card_file);
    // The report is always registered; the outputs below only when the plan names them, otherwise
    // their index stays `none`.
    s_->report = guard.output("output.report", "the report file", plan.report_file);
    if (!plan.hepmc_file.empty())
      s_->events_file_index = guard.output("output.events", "the event file", plan.hepmc_file);
    if (!plan.summary_file.empty()) s_->summary = guard.output("output.summary", "the summary file", plan.summary_file);
    if (!plan.histograms_file.empty())
      s_->histograms = guard.output("output.histograms", "the histogram file", plan.histograms_file);
    if (!plan.distributions_file.empty())
      s_->distributions = guard.output("output.distributions", "the distributions file", plan.distributions_file);
    if (!plan.yoda_file.empty()) s_->yoda = guard.output("output.yoda", "the YODA file", plan.yoda_file);
    if (const std::string wrong = guard.check(); !wrong.empty()) throw session_error(guard.status(), wrong);
    if (guard.write_name(s_->report).size() > longest_unit_file_name)
      throw session_error(file_error, "the name of the report file is longer than 255 characters");
    if (s_->histograms != none && guard.write_name(s_->histograms).size() > longest_unit_file_name)
      throw session_error(file_error, "the name of the histogram file is longer than 255 characters");

    throw_on(apply_settings(plan));
    // Built after apply_settings(), which fills in the default angles and bins of the named
    // selections and the generated range.
    s_->selections = std::make_unique<run_selections>(plan);
    if (!plan.events_note.empty()) std::fprintf(stderr, "%s\n", plan.events_note.c_str());

    if (io::open(report_unit, guard.write_name(s_->report)) != 0)
      throw session_error(file_error, "cannot write the report file " + plan.report_file);
    if (std::string why; s_->events_file_index != none &&
                         !open_event_file(s_->events_file, plan, guard.write_name(s_->events_file_index), why))
      throw session_error(file_error, "cannot write the event file " + plan.hepmc_file + ": " + why);

    // The hook reads the note, the guard and the report index, so all three are set before it is
    // installed, and it is installed before the first generator call that could stop.
    stop_note = "the generator stopped (its message is above or in " + plan.report_file + ")";
    stopped_guard = &guard;
    stopped_report = s_->report;
    io::set_stop_status(stopped_status, note_stop);
    // Set before the call and not after it: a start that fails midway may already have changed the
    // records.
    generator_initialized = true;
    start_generator(plan);
    if (s_->events_file_index != none) s_->events_file.begin(description_of(plan));

    s_->dump = std::make_unique<event_dump>(EVENTCONTROL.EVENTSTOPRINT);
    // A failed write is thrown from inside the consumer, and so reaches the caller of next() or
    // finish(). The object is made even without an event file, but joins the consumers only when
    // there is one.
    s_->event_writer = std::make_unique<event_file_consumer>(
        s_->events_file, plan.id, plan.request.hepmc_rejected.value_or(false), [&plan](const std::string& why) {
          throw session_error(file_error, "writing the event file " + plan.hepmc_file + " failed: " + why);
        });
    s_->consumers = {s_->dump.get()};
    s_->selections->add_consumers(plan, s_->consumers);
    if (s_->events_file_index != none) s_->consumers.push_back(s_->event_writer.get());
    if (plan.weighted) s_->consumers.push_back(&s_->dominance);
  } catch (...) {
    // No destructor runs for a constructor that throws, so the cleanup is made here. The report
    // unit is closed before s_.reset() destroys the guard that manages its file.
    if (stopped_guard == (s_ ? &s_->guard : nullptr)) stopped_guard = nullptr;
    if (s_ && s_->report != none) io::close(report_unit);
    s_.reset();
    session_alive = false;
    throw;
  }
}

run_session::~run_session() {
  if (s_) {
    if (stopped_guard == &s_->guard) {
      stopped_guard = nullptr;
      io::set_stop_status(stopped_status, note_stop_and_exit);  // no caller left to throw to
    }
    if (!s_->finished) {
      // An abandoned run: its event file and report are closed, and the
      // guard removes the outputs that were not put in place.
      if (s_->events_file_index != none) s_->events_file.close();
      io::flush();
      io::close(report_unit);
    }
  }
  session_alive = false;
}

int64_t run_session::events() const { return s_->plan.events; }
int64_t run_session::events_done() const { return s_->sums.events; }
int32_t run_session::seed() const { return s_->plan.seed; }
const char* run_session::generator_name() const { return s_->plan.name; }
bool run_session::finished() const { return s_->finished; }

// The number made is cut to what is left: with 10 events planned and 8 done, a count of 5 gives 2;
// a negative count, or a complete run, gives 0. If an event throws, the batch keeps the events
// before it.
int64_t run_session::next(int64_t count, event_batch& batch, bool append) {
  // Comes before the checks, so a refused call also leaves the batch empty unless appending.
  if (!append) batch.clear();
  throw_if_stopped();
  if (s_->finished) throw session_error(usage_error, "the run is finished");
  run_plan& plan = s_->plan;
  const int64_t n = std::max<int64_t>(0, std::min(count, plan.events - s_->sums.events));
  // Room for eight lepton numbers per event; photons are not reserved because their number varies.
  batch.weights.reserve(batch.weights.size() + n);
  batch.leptons.reserve(batch.leptons.size() + 8 * n);
  batch.photon_counts.reserve(batch.photon_counts.size() + n);
  loop_sums& sums = s_->sums;
  for (int64_t i = 0; i < n; ++i) {
    const int64_t number = sums.events + 1;
    quorix(0, plan.xpar, plan.npar);
    const double weight = event_weight(plan.id);  // 1 for every unweighted event
    sums.sum_weights += weight;
    sums.sum_squared_weights += weight * weight;
    for (event_consumer* c : s_->consumers) c->event(number, weight);
    // Counted only after every consumer has taken the event.
    sums.events = number;

    batch.weights.push_back(weight);
    // Both outgoing energies zero mean a cleared final state; its photon count is then taken as 0,
    // whatever the records hold.
    const bool beams_only = MOMSET.P2[3] == 0 && MOMSET.Q2[3] == 0;
    batch.leptons.insert(batch.leptons.end(), MOMSET.P2, MOMSET.P2 + 4);
    batch.leptons.insert(batch.leptons.end(), MOMSET.Q2, MOMSET.Q2 + 4);
    const int32_t photons = beams_only ? 0 : std::min(momset_photons(), 100);
    // The capped number is stored, so the counts always match the rows copied: counts 2, 0, 1 go
    // with 12 photon numbers, and the third event's photon starts at index 8.
    batch.photon_counts.push_back(photons);
    for (int32_t k = 1; k <= photons; ++k) {
      double p[4];
      photon_row(MOMSET.PHO, k, p);
      batch.photons.insert(batch.photons.end(), p, p + 4);
    }
  }
  return n;
}

// May be called between batches, as it does not finish the run. The library gives a relative
// error, multiplied out here: 40 nb with 0.002 gives 0.08 nb.
void run_session::cross_section(double& xsec_nb, double& error_nb) {
  throw_if_stopped();
  double xsec[100] = {};
  int32_t counts[100] = {};
  quorix_results(xsec, counts);  // mode 1 without DORNAV's sampler line
  xsec_nb = xsec[9];
  error_nb = xsec[9] * xsec[10];
}

// The order matters: consumers finish, the generator reports, the result is checked, and only then
// are files closed and committed one by one. An output that fails throws, and those committed
// before it stay in place.
const run_summary& run_session::finish() {
  throw_if_stopped();
  if (s_->finished) return s_->summary_record;
  run_plan& plan = s_->plan;
  if (s_->sums.events < plan.events)
    throw session_error(usage_error, "the run has made " + std::to_string(s_->sums.events) + " of its " +
                                         std::to_string(plan.events) + " events");
  for (event_consumer* c : s_->consumers) c->finish();

  run_result result;
  result.sums = s_->sums;
  double xsec[100] = {};
  int32_t counts[100] = {};
  quorix(2, xsec, counts);  // the generator's report windows
  quorix_results(xsec, counts);  // the cross-section, silently
  // Set directly after the report windows, so that quorix(2) is not called a second time.
  s_->finished = true;
  result.cross_section_nb = xsec[9];
  result.error_nb = xsec[9] * xsec[10];
  result.attempts = attempts_of(plan.id, result.sums.events);
  result.complete = true;
  result.above_maximum = above_maximum_fraction(plan.id);
  // A result that is not a number is no result: no output is put in place.
  if (const std::string no_result = non_finite_result(plan.name, result.cross_section_nb, result.error_nb);
      !no_result.empty())
    throw session_error(stopped_status, no_result);

  if (s_->events_file_index != none) {
    // Closing can reveal a failed write, so it comes before the commit.
    if (!s_->events_file.close())
      throw session_error(file_error, "writing the event file " + plan.hepmc_file + " failed");
    s_->commit(s_->events_file_index, "event file " + plan.hepmc_file);
  }
  if (s_->histograms != none) {
    if (io::open(histogram_unit, s_->guard.write_name(s_->histograms)) != 0)
      throw session_error(file_error, "cannot write the histogram file " + plan.histograms_file);
    grfile(histogram_unit);
    grout();
    // Asked before grend() ends the output, and acted on after it.
    const bool failed = io::unit_failed(histogram_unit);
    grend();
    if (failed) throw session_error(file_error, "writing the histogram file " + plan.histograms_file + " failed");
    io::close(histogram_unit);
    s_->commit(s_->histograms, "histogram file " + plan.histograms_file);
  }
  // Flushed first, so that a failure of buffered text shows in unit_failed() before the report is
  // put in place.
  io::flush();
  if (io::unit_failed(report_unit))
    throw session_error(file_error, "writing the report file " + plan.report_file + " failed");
  io::close(report_unit);
  s_->commit(s_->report, "report file " + plan.report_file);

  result.selections = s_->selections->results(plan, xsec, result.cross_section_nb, result.error_nb, result.sums);
  // True when the given range is narrower than the selections need on either side: covered
  // 0.024:0.058 with generated 0.03:0.1 is cut, as 0.03 > 0.024.
  result.cut_by_explicit_range = plan.selecting() && plan.generate_explicit &&
                                 (plan.generated.min > plan.covered.min || plan.generated.max < plan.covered.max);
  result.edge_reached = plan.selecting() && !s_->selections->edges.covers();
  if (result.edge_reached) result.edge_statement = s_->selections->edges.statement();

  // Made before the files below, because the summary and both distributions files are written from
  // this record.
  s_->summary_record = summary_of(plan, result);
  if (s_->summary != none) {
    std::string why;
    if (!write_summary(s_->guard.write_name(s_->summary), s_->summary_record, why))
      throw session_error(file_error, "writing the summary file " + plan.summary_file + " failed: " + why);
    s_->commit(s_->summary, "summary file " + plan.summary_file);
  }
  // One loop for both formats; the flag chooses YODA text or JSON.
  for (const auto& [index, file, yoda] : {std::tuple{s_->distributions, &plan.distributions_file, false},
                                         std::tuple{s_->yoda, &plan.yoda_file, true}}) {
    if (index == none) continue;
    std::string why;
    if (!write_distributions(s_->guard.write_name(index), s_->summary_record, yoda, why))
      throw session_error(file_error, "writing the distributions file " + *file + " failed: " + why);
    s_->commit(index, "distributions file " + *file);
  }
  print_warnings(plan, result);
  // Only weighted runs feed this consumer with events.
  if (const std::string dominated = s_->dominance.warning(); !dominated.empty())
    std::fprintf(stderr, "quorix: warning: %s\n", dominated.c_str());
  return s_->summary_record;
}

std::vector<store_histogram> run_session::histograms() const {
  if (!s_->finished) throw session_error(usage_error, "the histograms are there when the run is finished");
  std::vector<store_histogram> all;
  for (int32_t k = 1; k <= hist_slots; ++k) {
    // Slots count from 1, and an id of 0 marks one that is not in use.
    if (slot_id(k) == 0) continue;
    const int32_t start = slot_start(k);
    if (decode_word(store_word(start + 4)) != 1) continue;  // two-dimensional
    store_histogram h;
    h.id = slot_id(k);
    char title[hist_title_width];
    ginbo1(h.id, title, h.bins, h.low, h.high);
    h.title.assign(title, hist_title_width);
    // The title comes as a fixed width of characters padded with blanks. For an all-blank title
    // the search gives npos, npos + 1 wraps to 0, and the whole string is erased.
    h.title.erase(h.title.find_last_not_of(' ') + 1);
    h.entries = slot_nent(k);
    h.values.resize(h.bins);
    h.errors.resize(h.bins);
    // The option is four characters wide: blanks ask for the contents, ERRO for the errors.
    gunpak(h.id, h.values.data(), "    ");
    gunpak(h.id, h.errors.data(), "ERRO");
    // Bin 0 lies below the range and bin bins + 1 above it: with 50 bins, 0 and 51.
    h.underflow = gi(h.id, 0);
    h.overflow = gi(h.id, h.bins + 1);
    all.push_back(std::move(h));
  }
  return all;
}

}  // namespace quorix::tools
