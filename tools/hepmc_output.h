// HepMC3 ASCII event files of the quorix program: one GenEvent per event in
// GeV and mm, the two beams into one vertex and the final state out of it,
// the event weight and the running cross-section in pb (format Asciiv3),
// plain or compressed.  The generating thread copies each event's numbers
// into a buffer; a writer thread makes the text and writes or compresses it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/event_sink.h"

namespace HepMC3 {
class GenRunInfo;
}  // namespace HepMC3

namespace quorix::tools {

// What the run-info block of the file records about the run.
struct run_description {
  std::string generator_version;
  std::string generator = "QUORX4";  // the dispatcher's generator
  std::string command_file;          // path, or "built-in default"
  int32_t seed = 0;
  bool seed_given = false;
  int32_t key_opt = 0, key_rad = 0;
  double energy = 0, theta_min = 0, theta_max = 0, ir_cut = 0;  // GeV, rad, as read
  double transfer_min = 0, transfer_max = 0;                    // |t| range (GeV**2)
  bool soft_photons_removed = false;  // KeyRem 0: photons below IRCUT E/2 not in the event
};

class hepmc_output {
 public:
  hepmc_output();
  ~hepmc_output();
  hepmc_output(const hepmc_output&) = delete;
  hepmc_output& operator=(const hepmc_output&) = delete;

  // Creates (or empties) the file at `path` as a stream of the given
  // compression and level; false with error() when it cannot be written.
  // zstd_workers: libzstd's own threads beside the writer thread.
  bool open(const std::string& path, event_compression compression = event_compression::plain,
            int level = 0, int zstd_workers = 0);
  // Writes the run-info block and starts the writer thread; call once after
  // open, before the first event.  Takes the electron mass from QXPAR2.
  void begin(const run_description& run);
  // The event now in MOMSET, as event number `number`, with its weight and
  // the cross-section so far: xsec_nb and its absolute error in nb, after
  // `accepted` events written with a non-zero weight out of `attempts`.
  // False once a write of the file has failed (error() says why): the
  // writer thread has then ended.
  bool write_event(int64_t number, double weight, double xsec_nb, double error_nb, int64_t accepted,
                   int64_t attempts);
  // The cross-section and counts of the whole run, put on the last event
  // written (which is kept back until close for that).
  void set_final_cross_section(double xsec_nb, double error_nb, int64_t accepted, int64_t attempts);
  // Writes what is left, ends the stream whole and closes the file; false
  // with error() when any write failed.
  bool close();
  // The reason of the first failure, as strerror words it.
  const std::string& error() const { return error_; }
  // CPU seconds of the writer thread, once closed.
  double writer_cpu_seconds() const { return writer_cpu_; }

 private:
  void hand_over(bool with_last);
  void write_all();  // the writer thread
  bool writer_failed(const std::string& why);
  bool stop_writer();

  std::unique_ptr<event_sink> sink_;
  std::shared_ptr<HepMC3::GenRunInfo> run_info_;
  // The buffer being filled with event records, and where the last one
  // starts (kept back: set_final_cross_section may change it).
  std::vector<char> records_;
  size_t used_ = 0, last_ = 0;
  bool any_ = false;
  double electron_mass_ = 0;  // GeV
  buffer_queue queue_{8};
  std::thread writer_;
  std::atomic<bool> failed_{false};
  std::string error_;  // written by the writer thread before failed_
  double writer_cpu_ = 0;
  bool closed_ = false;
};

}  // namespace quorix::tools
