// The quorix program: runs one of the package's generators as a direct
// caller of the dispatcher (command file -> XPAR/NPAR, quorix(-1), N events
// with quorix(0), the report windows with quorix(2)) and prints the result.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "firstorder/firstorder.h"
#include "hist/hist.h"
#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "quorix_version.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/compare.h"
#include "tools/generation_range.h"
#include "tools/generators.h"
#include "tools/hepmc_output.h"
#include "tools/options.h"
#include "tools/selection.h"
#include "tools/summary.h"

namespace {

using quorix::tools::angle_range;
using quorix::tools::file_error;
using quorix::tools::generator;
using quorix::tools::hepmc_output;
using quorix::tools::run_description;
using quorix::tools::usage_error;

// The package version; the banner keeps its own text.
constexpr const char* generator_version = QUORIX_VERSION;

constexpr int32_t output_unit = 6;
constexpr int32_t report_unit = 16;
constexpr int32_t histogram_unit = 21;  // the store file of --histograms
constexpr const char* default_command_file = "quorix.cmd";
constexpr const char* built_in_commands[] = {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058",
                                             "IRCUT=0.001", "EVENTSTOPRINT=0"};
constexpr size_t command_record_width = quorix::command_record_width;

// libf2c copies a file name into a buffer of 256 characters.
constexpr size_t longest_report_name = 255;
// A command file is a few lines; anything past this is not one.
constexpr size_t largest_command_file = 1 << 20;

constexpr double progress_interval = 0.5;  // seconds between progress lines

// Above this fraction of the cross-section beyond the maximum weight an
// unweighted run is biased enough to say so.
constexpr double above_maximum_warning = 1e-3;

// One line on standard error and the exit status; units are flushed first
// so the message comes after anything the package printed.
[[noreturn]] void fail(int status, const std::string& message) {
  quorix::io::flush();
  std::fprintf(stderr, "quorix: %s\n", message.c_str());
  std::exit(status);
}

// The records of a command file, each cut at the record width; a file
// larger than any command file (a device, say) is refused.
std::vector<std::string> read_command_file(const std::string& path) {
  // Only a regular file is read: a FIFO or a device would block the open or
  // never end.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    fail(file_error, "cannot read the command file " + path + ": not a regular file");
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr)
    fail(file_error, "cannot read the command file " + path + ": " + std::strerror(errno));
  std::vector<std::string> records;
  std::string record;
  size_t bytes = 0;
  bool failed = false;
  errno = 0;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (++bytes > largest_command_file) {
      std::fclose(file);
      fail(file_error, "the command file " + path + " is larger than 1 MB");
    }
    if (c == '\n') {
      records.push_back(record);
      record.clear();
    } else if (record.size() < command_record_width) {
      record.push_back(static_cast<char>(c));
    }
  }
  if (!record.empty()) records.push_back(record);
  const int error = errno;
  failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed)
    fail(file_error, "cannot read the command file " + path + ": " + std::strerror(error));
  return records;
}

// The generator needs a positive energy, angles 0 < THETAMIN < THETAMAX and
// an infrared cut inside (0, 1); with anything else it would find no event
// or stop, so such settings are refused before it starts.
void check_settings(const std::string& source) {
  const quorix_eventcontrol& c = EVENTCONTROL;
  char values[200];
  std::snprintf(values, sizeof values, "ENERGY=%g THETAMIN=%g THETAMAX=%g IRCUT=%g", c.ENERGY,
                c.THETAMIN, c.THETAMAX, c.IRCUT);
  if (!(c.ENERGY > 0 && c.THETAMIN > 0 && c.THETAMIN < c.THETAMAX && c.IRCUT > 0 && c.IRCUT < 1))
    fail(file_error, source + " gives no usable settings (" + values +
                         "; needed: ENERGY > 0, 0 < THETAMIN < THETAMAX, 0 < IRCUT < 1)");
  if (2 * c.THETAMAX >= std::numbers::pi)
    fail(file_error, source + ": " + values +
                         ": 2 THETAMAX reaches pi, the generated range would wrap past it");
}

// Within the usable settings, those outside the range where the generator's
// results are right are refused with their reason, for the inputs the run
// gives it.
void check_validity(const std::string& source, generator g, const double* run_xpar,
                    const int32_t* run_npar) {
  const quorix_eventcontrol& c = EVENTCONTROL;
  char values[200];
  std::snprintf(values, sizeof values, "ENERGY=%g THETAMIN=%g THETAMAX=%g IRCUT=%g", c.ENERGY,
                c.THETAMIN, c.THETAMAX, c.IRCUT);
  // The measured validity range is that of QUORX4.
  if (g != generator::quorx4) return;
  const quorix::quorx4_validity v = quorix::quorx4_validity_of(run_xpar, run_npar);
  if (!v.refusal.empty())
    fail(file_error, source + ": " + values + ": " + v.refusal +
                         ", where the results are wrong (needed: ENERGY <= 1e6 GeV and "
                         "THETAMIN * ENERGY >= 0.046 GeV)");
  if (!v.warning.empty())
    std::fprintf(stderr, "quorix: warning: %s: results may be off by more than 0.1 %%: %s\n",
                 source.c_str(), v.warning.c_str());
}

// Device and inode of a file, to tell two names of one file apart from two
// files; exists is false for a file that is not there (yet).
struct file_identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};
file_identity identify(const std::string& path) {
  struct stat status;
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino};
}
bool same_file(const file_identity& a, const file_identity& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// Every record without a "/" in its non-blank part is a command, as in
// quorix_read_cmd; each is parsed and reported on unit 6.
void apply_commands(const std::vector<std::string>& records) {
  for (const std::string& record : records) {
    const int32_t last = quorix::lenocc(record);
    if (quorix::icfind("/", record, 1, last) > last) quorix::quorixcommands(record);
  }
}

// Progress on standard error while it is a terminal: events, rate, time left.
class progress_line {
 public:
  explicit progress_line(int64_t total)
      : total_(total), shown_(isatty(STDERR_FILENO) != 0), start_(clock::now()), last_(start_) {}

  void update(int64_t done) {
    if (!shown_ || done % 256 != 0) return;
    const auto now = clock::now();
    if (seconds(now - last_) < progress_interval) return;
    last_ = now;
    const double rate = done / seconds(now - start_);
    std::fprintf(stderr, "\r quorix: %lld of %lld events, %.0f events/s, %.0f s left   ",
                 static_cast<long long>(done), static_cast<long long>(total_), rate,
                 (total_ - done) / rate);
    written_ = true;
  }
  // Clears the line so that the summary starts on a clean terminal.
  void finish() {
    if (written_) std::fprintf(stderr, "\r%78s\r", "");
  }

 private:
  using clock = std::chrono::steady_clock;
  static double seconds(clock::duration d) { return std::chrono::duration<double>(d).count(); }
  int64_t total_;
  bool shown_;
  bool written_ = false;
  clock::time_point start_, last_;
};

// An output file tried before the run without emptying it: created if it is
// not there (and removed again if the run is refused), left as it is if it
// is.  False, with errno, when it cannot be written.
struct probed_output {
  std::string path;
  bool created = false;
};
std::vector<probed_output> probed;

void remove_probed_outputs() {
  for (const probed_output& p : probed)
    if (p.created) ::unlink(p.path.c_str());
  probed.clear();
}

bool probe_output(const std::string& path) {
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  probed.push_back({path, !existed});
  return true;
}

// A refused run: the outputs it created are removed, existing ones were
// never opened for writing.
[[noreturn]] void refuse(int status, const std::string& message) {
  remove_probed_outputs();
  fail(status, message);
}

// A stop inside the library ends the program with this status and a line
// of its own after the library's message, so that a batch system records
// the run as failed.
constexpr int stopped_status = 3;
std::string stop_note;
void note_stop() { std::fprintf(stderr, "quorix: %s\n", stop_note.c_str()); }

// The part of the cross-section that lies above the maximum weight of the
// rejection (unweighted events lose it): the mean of max(wt - wtmax, 0)
// over the mean weight, from the generator's monitors.
double above_maximum_fraction(generator g) {
  if (g != generator::quorx4) return 0.0;
  const quorix::quorx4_quantities& q = quorix::quorx4_state();
  double average = 0, error = 0, largest = 0;
  quorix::gmonit(1, q.ida + 20, average, error, largest);
  const double total = average;
  quorix::gmonit(1, q.ida + 18, average, error, largest);
  return total != 0 ? average / total : 0.0;
}

// Warnings on standard error about results that may mislead.
void warn_about_results(bool weighted, double above) {
  if (!weighted && above > above_maximum_warning)
    std::fprintf(stderr,
                 "quorix: warning: %.3g of the cross-section lies above the maximum weight, "
                 "which unweighted events lose; use --weighted for these settings\n",
                 above);
}

// The generator of the run and its option words, from --generator,
// --weighted, --remove-soft, --keyopt and --keyrad; a wrong name or digit is
// a usage error before anything is opened.
struct chosen_generator {
  generator id = generator::quorx4;
  int32_t key_opt = 0, key_rad = 0;
  bool weighted = false;
};
chosen_generator choose_generator(const quorix::tools::options& o) {
  chosen_generator c;
  if (!quorix::tools::generator_of(o.generator, c.id))
    fail(usage_error,
         "unknown generator " + o.generator + " (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)");
  const char* name = quorix::tools::generator_name(c.id);
  if (!quorix::tools::makes_four_momenta(c.id) && !o.hepmc_file.empty())
    fail(usage_error, std::string(name) + " makes no four-momenta: it cannot write --hepmc events");
  if (o.remove_soft && c.id != generator::quorx4)
    fail(usage_error, std::string("--remove-soft is an option of QUORX4, not of ") + name);
  if (o.remove_soft && o.key_opt_given)
    fail(usage_error, "--remove-soft and --keyopt both set KeyRem: give one of them");
  if (o.key_opt_given || o.key_rad_given) {
    const int64_t key_opt = o.key_opt_given
                                ? o.key_opt
                                : quorix::tools::default_key_opt(c.id, o.weighted, o.remove_soft);
    const int64_t key_rad = o.key_rad_given ? o.key_rad : quorix::tools::default_key_rad(c.id);
    const std::string wrong = quorix::tools::option_word_problem(c.id, key_opt, key_rad);
    if (!wrong.empty()) fail(usage_error, wrong);
    c.key_opt = static_cast<int32_t>(key_opt);
    c.key_rad = static_cast<int32_t>(key_rad);
  } else {
    c.key_opt = quorix::tools::default_key_opt(c.id, o.weighted, o.remove_soft);
    c.key_rad = quorix::tools::default_key_rad(c.id);
  }
  // Selections cut on the leptons and photons of each event: they need the
  // four-momenta, every photon among them.
  if (!o.selections.empty()) {
    if (!quorix::tools::makes_four_momenta(c.id))
      fail(usage_error,
           std::string(name) + " makes no four-momenta: --select needs QUORX4, PELTRA or DORNAV");
    if (o.remove_soft)
      fail(usage_error,
           "--select needs every photon of the event, --remove-soft removes the "
           "soft ones (KeyRem 0)");
    if (c.id == generator::quorx4 && quorix::option_digit(c.key_opt, 100) == 0)
      fail(usage_error, "--select needs every photon of the event, KeyOpt " +
                            std::to_string(c.key_opt) + " removes the soft ones (KeyRem 0)");
  }
  // KeyWgt 0 is the unweighted run of QUORX4 and PELTRA; DORNAV and the
  // QXLOG generators weight every event.
  c.weighted = quorix::option_digit(c.key_opt, 10) != 0 || c.id == generator::dornav ||
               !quorix::tools::makes_four_momenta(c.id);
  // marini seeds marran, KeyRnd 1.
  if (o.seed_given && quorix::option_digit(c.key_opt, 1) != 1)
    fail(usage_error, "--seed seeds marran (KeyRnd 1), but KeyOpt " + std::to_string(c.key_opt) +
                          " selects KeyRnd " + std::to_string(quorix::option_digit(c.key_opt, 1)));
  return c;
}

// The weight of the event just generated: WTMAIN, or for QXLOG4/5, which
// set no main weight, the base weight WTVEC(10) of their models.
double event_weight(generator g) {
  return quorix::tools::makes_four_momenta(g) ? WGTALL.WTMAIN : WGTALL.WTVEC[9];
}

// Generation attempts behind the events: QUORX4 counts them, PELTRA counts
// its soft and hard tries; DORNAV and QXLOG4/5 return every attempt.
int64_t attempts_of(generator g, int64_t events) {
  if (g == generator::quorx4) return quorix::quorx4_state().ievent;
  if (g == generator::peltra) return static_cast<int64_t>(PARM02.NSTRY + PARM02.NHTRY);
  return events;
}

// The smallest energy cut of the selections (1 without any).
double smallest_zmin(const std::vector<double>& zmins) {
  double smallest = 1;
  for (const double z : zmins) smallest = std::min(smallest, z);
  return smallest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "merge")
    return quorix::tools::merge_main(std::vector<std::string_view>(argv + 2, argv + argc));
  if (argc >= 2 && std::string_view(argv[1]) == "compare")
    return quorix::tools::compare_main(std::vector<std::string_view>(argv + 2, argv + argc));
  const quorix::tools::parsed_options parsed =
      quorix::tools::parse_options(std::vector<std::string_view>(argv + 1, argv + argc));
  if (parsed.status != 0) fail(parsed.status, parsed.error);
  const quorix::tools::options& o = parsed.value;
  if (o.help) {
    std::fputs(quorix::tools::usage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("quorix %s\n", generator_version);
    return 0;
  }
  const chosen_generator chosen = choose_generator(o);
  const char* const name = quorix::tools::generator_name(chosen.id);

  // Everything is checked before any output is opened for writing: a
  // refused run leaves existing files as they were.
  const bool have_default_file = access(default_command_file, F_OK) == 0;
  const std::string command_file = !o.command_file.empty() ? o.command_file
                                   : have_default_file     ? default_command_file
                                                           : "";
  std::vector<std::string> records;
  if (!command_file.empty()) records = read_command_file(command_file);

  // The outputs: none may be the command file or another output.
  const file_identity command_identity = identify(command_file);
  const std::string report_file = o.report_file.empty() ? "fort.16" : o.report_file;
  if (report_file.size() > longest_report_name)
    fail(file_error, "the name of the report file is longer than 255 characters");
  if (o.histograms_file.size() > longest_report_name)
    fail(file_error, "the name of the histogram file is longer than 255 characters");
  if (same_file(identify(report_file), command_identity))
    fail(file_error, "the report file " + report_file + " is the command file");
  if (!probe_output(report_file))
    refuse(file_error, "cannot write the report file " + report_file + ": " + std::strerror(errno));
  // Each output exists once probed, so that another name of it is
  // recognized.
  struct named_output {
    const char* option;
    const char* what;
    const std::string* path;
  };
  const named_output others[] = {{"--hepmc", "event", &o.hepmc_file},
                                 {"--summary", "summary", &o.summary_file},
                                 {"--histograms", "histogram", &o.histograms_file}};
  std::vector<std::pair<const char*, std::string>> probed_names = {{"--report", report_file}};
  for (const named_output& out : others) {
    if (out.path->empty()) continue;
    const file_identity identity = identify(*out.path);
    if (same_file(identity, command_identity))
      refuse(file_error,
             std::string("the ") + out.what + " file " + *out.path + " is the command file");
    for (const auto& [option, path] : probed_names)
      if (same_file(identity, identify(path)))
        refuse(usage_error, std::string(option) + " and " + out.option + " name the same file");
    if (!probe_output(*out.path))
      refuse(file_error, std::string("cannot write the ") + out.what + " file " + *out.path + ": " +
                             std::strerror(errno));
    probed_names.push_back({out.option, *out.path});
  }
  const bool write_events = !o.hepmc_file.empty();

  // The settings, as run control reads them, printed as they are set.
  if (command_file.empty()) {
    std::printf(" quorix: no %s here, using the built-in settings:\n", default_command_file);
    for (const char* command : built_in_commands) quorix::quorixcommands(command);
  } else {
    std::printf(" quorix: reading %s\n", command_file.c_str());
    apply_commands(records);
  }
  const std::string source = command_file.empty() ? "the built-in settings" : command_file;
  double xpar[100] = {};
  int32_t npar[100] = {};
  npar[0] = chosen.key_opt;
  npar[1] = chosen.key_rad;
  const bool selecting = !o.selections.empty();
  angle_range selected, generated;
  bool default_inputs = true;  // the inputs of the run without selections
  {
    // The checks end the program through fail(); the probed outputs go with
    // it.
    std::atexit(remove_probed_outputs);
    check_settings(source);
    // The selections' angles default to those of the settings; the range
    // generated is given, chosen around them, or the host's.
    selected = o.theta_given ? o.theta : angle_range{EVENTCONTROL.THETAMIN, EVENTCONTROL.THETAMAX};
    if (selecting && o.narrow_given)
      if (const std::string wrong =
              quorix::tools::narrow_problem(selected, o.narrow, !o.theta_given);
          !wrong.empty())
        fail(usage_error, wrong);
    const angle_range host = quorix::tools::default_generation_range(EVENTCONTROL);
    generated = o.generate_given ? o.generate
                : selecting      ? quorix::tools::generation_range_for(chosen.id, selected,
                                                                       smallest_zmin(o.zmins))
                                 : host;
    if (!(0 < generated.min && generated.max < std::numbers::pi)) {
      char line[300];
      std::snprintf(line, sizeof line,
                    "the range generated for --theta %.10g:%.10g would be %.10g:%.10g rad, "
                    "outside 0 < theta < pi: give the generated range with --generate A:B",
                    selected.min, selected.max, generated.min, generated.max);
      fail(usage_error, line);
    }
    // The host's range takes the host's inputs as they are, bit for bit.
    default_inputs = generated.min == host.min && generated.max == host.max;
    if (default_inputs)
      quorix::tools::generator_inputs(chosen.id, EVENTCONTROL, xpar);
    else
      quorix::tools::generator_inputs_for_range(chosen.id, EVENTCONTROL, generated, xpar);
    check_validity(source, chosen.id, xpar, npar);
    probed.clear();
  }
  std::vector<quorix::tools::selection_cuts> cuts;
  for (const quorix::tools::selection_kind kind : o.selections) {
    quorix::tools::selection_cuts c;
    c.kind = kind;
    c.theta = selected;
    c.asymmetric = o.narrow_given;
    c.narrow = o.narrow;
    c.cone = kind == quorix::tools::selection_kind::calo ? o.cone : 0;
    cuts.push_back(c);
  }
  quorix::tools::event_selections selections(cuts, o.zmins);
  quorix::tools::generation_edge_check edge_check(chosen.id, xpar);

  // Now the outputs are opened for writing.
  if (quorix::io::open(report_unit, report_file) != 0)
    fail(file_error, "cannot write the report file " + report_file);
  hepmc_output events_file;
  if (write_events && !events_file.open(o.hepmc_file))
    fail(file_error, "cannot write the event file " + o.hepmc_file + ": " + std::strerror(errno));

  stop_note = "the generator stopped (its message is above or in " + report_file + ")";
  quorix::io::set_stop_status(stopped_status, note_stop);
  quorix::glimit(quorix::host_store_capacity);

  // KeyRnd 1 of the option word selects marran.
  if (o.seed_given) quorix::marini(o.seed, 0, 0);
  quorix::quorix(-1, xpar, npar);

  if (write_events) {
    run_description run;
    run.generator_version = generator_version;
    run.generator = name;
    run.command_file = command_file.empty() ? "built-in default" : command_file;
    run.seed = o.seed;
    run.seed_given = o.seed_given;
    run.key_opt = npar[0];
    run.key_rad = npar[1];
    run.energy = EVENTCONTROL.ENERGY;
    run.theta_min = EVENTCONTROL.THETAMIN;
    run.theta_max = EVENTCONTROL.THETAMAX;
    run.ir_cut = EVENTCONTROL.IRCUT;
    // The transfer range every generator covers, as QUORX4 takes it.
    double transfers[100] = {};
    int32_t unused_words[100] = {};
    if (default_inputs)
      quorix::host_inputs(EVENTCONTROL, false, transfers, unused_words);
    else
      quorix::tools::generator_inputs_for_range(generator::quorx4, EVENTCONTROL, generated,
                                                transfers);
    run.transfer_min = transfers[1];
    run.transfer_max = transfers[2];
    run.soft_photons_removed =
        chosen.id == generator::quorx4 && quorix::option_digit(npar[0], 100) == 0;
    events_file.begin(run);
  }

  // Results of the final modes go to vectors of their own, so the input
  // vectors stay as they were given.
  double result[100] = {};
  int32_t result_counts[100] = {};
  double sum_weights = 0, sum_squared_weights = 0;
  progress_line progress(o.events);
  for (int64_t n = 1; n <= o.events; ++n) {
    quorix::quorix(0, xpar, npar);
    if (n <= EVENTCONTROL.EVENTSTOPRINT) quorix::dump_event(output_unit, true);
    const double weight = event_weight(chosen.id);  // 1 for every unweighted event
    sum_weights += weight;
    sum_squared_weights += weight * weight;
    if (selecting && selections.add(MOMSET, weight)) edge_check.add(weight);
    if (write_events) {
      // The running cross-section (nb) and relative error, without printing.
      quorix::quorix(1, result, result_counts);
      events_file.write_event(n, weight, result[9], result[9] * result[10], n,
                              attempts_of(chosen.id, n));
    }
    progress.update(n);
  }
  progress.finish();

  quorix::quorix(2, result, result_counts);  // the generator's report windows
  quorix::quorix(1, result, result_counts);  // the cross-section, silently
  const double xsec = result[9];
  const double error = result[9] * result[10];
  const int64_t attempts = attempts_of(chosen.id, o.events);
  const double above = above_maximum_fraction(chosen.id);

  if (write_events && !events_file.close())
    fail(file_error, "writing the event file " + o.hepmc_file + " failed");
  if (!o.histograms_file.empty()) {
    // The histogram store's text file, written once at the end.
    if (quorix::io::open(histogram_unit, o.histograms_file) != 0)
      fail(file_error, "cannot write the histogram file " + o.histograms_file);
    quorix::grfile(histogram_unit);
    quorix::grout();
    const bool failed = quorix::io::unit_failed(histogram_unit);
    quorix::grend();
    if (failed) fail(file_error, "writing the histogram file " + o.histograms_file + " failed");
  }
  if (quorix::io::unit_failed(report_unit))
    fail(file_error, "writing the report file " + report_file + " failed");

  // An explicit range that leaves out part of the selections' angles loses
  // their events; a chosen one is checked on the events.
  const bool cut_by_explicit_range = selecting && o.generate_given &&
                                     (generated.min > selected.min || generated.max < selected.max);
  const bool edge_reached = selecting && !edge_check.covers();

  quorix::tools::run_summary s;
  {
    s.version = generator_version;
    s.generator = name;
    s.key_opt = npar[0];
    s.key_rad = npar[1];
    s.energy = EVENTCONTROL.ENERGY;
    s.theta_min = EVENTCONTROL.THETAMIN;
    s.theta_max = EVENTCONTROL.THETAMAX;
    s.ir_cut = EVENTCONTROL.IRCUT;
    s.weighted = chosen.weighted;
    s.seeds = {o.seed};
    s.events = o.events;
    s.attempts = attempts;
    s.cross_section_nb = xsec;
    s.error_nb = error;
    s.sum_weights = sum_weights;
    s.sum_squared_weights = sum_squared_weights;
    s.histograms = o.histograms_file;
    s.selections = selections.results(chosen.weighted, xsec, error, o.events, sum_weights);
    s.generation_theta_min = generated.min;
    s.generation_theta_max = generated.max;
    s.generation_range_explicit = o.generate_given;
    s.generation_range_covers = !cut_by_explicit_range && !edge_reached;
  }
  if (!o.summary_file.empty()) {
    std::string why;
    if (!quorix::tools::write_summary(o.summary_file, s, why))
      fail(file_error, "writing the summary file " + o.summary_file + " failed: " + why);
  }

  quorix::io::flush();
  std::printf("\n QUORIX result (%s events)\n", chosen.weighted ? "weighted" : "unweighted");
  std::printf("   generator         %s\n", name);
  std::printf("   cross-section     %.10g +- %.4g nb\n", xsec, error);
  std::printf("   events            %lld\n", static_cast<long long>(o.events));
  std::printf("   attempts          %lld\n", static_cast<long long>(attempts));
  std::printf("   sum of weights    %.17g\n", sum_weights);
  std::printf("   sum of weights^2  %.17g\n", sum_squared_weights);
  if (chosen.id == generator::quorx4)
    std::printf("   above max weight  %.3g of the cross-section\n", above);
  std::printf("   option words      KeyOpt %d, KeyRad %d\n", npar[0], npar[1]);
  std::printf("   seed              %d (%s)\n", o.seed, o.seed_given ? "--seed" : "default");
  std::printf("   command file      %s\n",
              command_file.empty() ? "none, built-in settings" : command_file.c_str());
  std::printf("   reports           %s\n", report_file.c_str());
  std::printf("   events file       %s\n",
              write_events ? o.hepmc_file.c_str() : "none (--hepmc FILE writes one)");
  if (!o.summary_file.empty()) std::printf("   summary           %s\n", o.summary_file.c_str());
  if (!o.histograms_file.empty())
    std::printf("   histograms        %s\n", o.histograms_file.c_str());
  if (selecting) quorix::tools::print_selections(s);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fail(file_error,
         std::string("writing the summary on standard output failed: ") + std::strerror(errno));
  warn_about_results(chosen.weighted, above);
  if (cut_by_explicit_range)
    std::fprintf(stderr,
                 "quorix: warning: the generated range --generate %.7g:%.7g does not hold the "
                 "selections' angles %.7g:%.7g: their cross-sections miss the events outside "
                 "it\n",
                 generated.min, generated.max, selected.min, selected.max);
  if (edge_reached) std::fprintf(stderr, "quorix: warning: %s\n", edge_check.statement().c_str());
  if (selecting && !o.generate_given && chosen.id == generator::quorx4 &&
      smallest_zmin(o.zmins) < quorix::tools::smallest_covered_zmin)
    std::fprintf(stderr,
                 "quorix: warning: below zmin %g events whose leptons both radiate hard come "
                 "from every transfer down to the generated range's edge: the cross-section at "
                 "zmin %g misses more than 1e-4 of it\n",
                 quorix::tools::smallest_covered_zmin, smallest_zmin(o.zmins));
  return 0;
}
