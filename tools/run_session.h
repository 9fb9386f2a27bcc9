// One run of a generator as a library call, for callers that stay alive
// after it (the Python module): the checked plan, the generator initialized
// as the program does it, events in batches of the caller's size with the
// running cross-section, and at the end the run's summary and outputs.  A
// refusal is thrown as session_error with the program's one-line message
// and exit status; nothing here ends the process.  A stop inside the library
// is thrown too (status 3) once libf2c has closed its units, the report kept;
// no generator runs in the process after it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/run_request.h"
#include "tools/summary.h"

namespace quorix::tools {

struct session_error : std::runtime_error {
  session_error(int status_, const std::string& message) : std::runtime_error(message), status(status_) {}
  int status;
};

// Events as flat arrays: weights[i]; leptons[8 i ..] the outgoing e- then
// e+ as px, py, pz, E (GeV) from MOMSET P2 and Q2; photons[4 j ..] every
// photon of the batch in order, photon_counts[i] of them in event i.  An
// attempt whose final state was cleared (a weighted run's zero weight)
// holds zero leptons and no photons, as the event file writes it.
struct event_batch {
  std::vector<double> weights, leptons, photons;
  std::vector<int32_t> photon_counts;
  void clear() {
    weights.clear();
    leptons.clear();
    photons.clear();
    photon_counts.clear();
  }
};

// A one-dimensional histogram of the library's store: `bins` bins of equal
// width from low to high, their contents and errors (the square root of the
// summed squared weights), the fills counted and the weight outside.
struct store_histogram {
  int32_t id = 0;
  std::string title;
  int32_t bins = 0;
  double low = 0, high = 0;
  int64_t entries = 0;
  std::vector<double> values, errors;
  double underflow = 0, overflow = 0;
};

class run_session {
 public:
  // The card's request (read from a file or a table, card_file naming it,
  // empty for none) with `options` laid over it; options_name names the
  // options in messages as a card ("arguments") when there is no card file.  Throws session_error when
  // the plan or its settings are refused, when an output cannot be written,
  // or while another session of this process is alive or has initialized the
  // generator (the library's records are process-wide and are set up once).
  run_session(const run_request& card, const std::string& card_file, const run_request& options,
              const std::string& options_name = "");
  ~run_session();
  run_session(const run_session&) = delete;
  run_session& operator=(const run_session&) = delete;

  int64_t events() const;       // the run's number of events
  int64_t events_done() const;  // generated so far
  int32_t seed() const;
  const char* generator_name() const;

  // Up to `count` more events, never past events(), appended to `batch`
  // (cleared first unless `append`); the number generated.
  int64_t next(int64_t count, event_batch& batch, bool append = false);
  // The cross-section (nb) and its absolute error after the events so far,
  // from the dispatcher's mode 1.
  void cross_section(double& xsec_nb, double& error_nb);
  // After the last event: the report windows, the selections, the outputs
  // the card names put in place, and the summary.  Throws session_error
  // before all events are done or when an output fails.
  const run_summary& finish();
  bool finished() const;
  // The one-dimensional histograms of the store (the generators' weight
  // monitors and histograms, those the histogram file holds), in the
  // store's order; after finish().
  std::vector<store_histogram> histograms() const;

 private:
  struct state;
  std::unique_ptr<state> s_;
};

}  // namespace quorix::tools
