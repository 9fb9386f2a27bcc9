// HepMC3 ASCII event files of the quorix program: one GenEvent per event in
// GeV and mm, the two beams into one vertex and the final state out of it,
// the event weight and the running cross-section in pb (format Asciiv3).
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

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

  // Creates (or empties) the file; false when it cannot be written.
  bool open(const std::string& path);
  // Writes the run-info block; call once after open, before the first event.
  void begin(const run_description& run);
  // The event now in MOMSET, as event number `number`, with its weight and
  // the cross-section so far: xsec_nb and its absolute error in nb, after
  // `accepted` events out of `attempts`.
  void write_event(int64_t number, double weight, double xsec_nb, double error_nb, int64_t accepted,
                   int64_t attempts);
  // Flushes and closes the file; false when any write failed.
  bool close();

 private:
  std::ofstream stream_;
  std::shared_ptr<HepMC3::GenRunInfo> run_info_;
  std::string lines_;        // the text of one event, reused
  std::string file_buffer_;  // the file stream's buffer
};

}  // namespace quorix::tools
