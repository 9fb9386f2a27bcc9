// The quorix program: runs the multiphoton generator QUORX4 as a direct
// caller of the dispatcher (command file -> XPAR/NPAR, quorix(-1), N events
// with quorix(0), the report windows with quorix(2)) and prints the result.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hist/hist.h"
#include "io/io.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tools/hepmc_output.h"

namespace {

using quorix::tools::hepmc_output;
using quorix::tools::run_description;

constexpr const char* generator_version = "4.04";

constexpr int32_t output_unit = 6;
constexpr int32_t report_unit = 16;
constexpr const char* default_command_file = "quorix.cmd";
constexpr const char* built_in_commands[] = {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058",
                                             "IRCUT=0.001", "EVENTSTOPRINT=0"};
constexpr size_t command_record_width = quorix::command_record_width;

constexpr int64_t default_events = 10000;
// The generator counts events and attempts in 32 bits.
constexpr int64_t most_events = 2147483647;

// marran's own seed, used when none is given.  Seeds 0..942438977
// (= 31328 * 30082 + 30081) give distinct sequences; larger ones repeat them.
constexpr int32_t default_seed = 54217137;
constexpr int64_t largest_seed = 942438977;

// libf2c copies a file name into a buffer of 256 characters.
constexpr size_t longest_report_name = 255;
// A command file is a few lines; anything past this is not one.
constexpr size_t largest_command_file = 1 << 20;

constexpr double progress_interval = 0.5;  // seconds between progress lines

constexpr const char* usage =
    "usage: quorix [--cmd FILE] [--events N] [--weighted] [--seed N]\n"
    "              [--report FILE] [--hepmc FILE] [--help]\n"
    "Generates small-angle Bhabha events e+e- -> e+e- + n photons with QUORX4\n"
    "and prints the cross-section.\n"
    "  --cmd FILE     command file (default: quorix.cmd in this directory; without\n"
    "                 one, ENERGY=91.187 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001)\n"
    "  --events N     number of events, 1..2147483647 (default 10000)\n"
    "  --weighted     weighted events (KeyWgt 1) instead of unweighted ones\n"
    "  --seed N       seed of the random-number generator, 0..942438977\n"
    "                 (default: the generator's own sequence)\n"
    "  --report FILE  file for the reports of unit 16 (default fort.16)\n"
    "  --hepmc FILE   write the events to FILE in HepMC3 ASCII format\n"
    "  --help         print this text\n";

struct options {
  std::string command_file;  // empty: quorix.cmd here, or the built-in settings
  int64_t events = default_events;
  bool weighted = false;
  bool seed_given = false;
  int32_t seed = default_seed;
  std::string report_file;  // empty: fort.16
  std::string hepmc_file;   // empty: no event file
};

// One line on standard error and the exit status; units are flushed first
// so the message comes after anything the package printed.
[[noreturn]] void fail(int status, const std::string& message) {
  quorix::io::flush();
  std::fprintf(stderr, "quorix: %s\n", message.c_str());
  std::exit(status);
}
constexpr int usage_error = 2;
constexpr int file_error = 1;

bool parse_integer(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

options parse_options(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    if (arg == "--weighted") {
      o.weighted = true;
      continue;
    }
    // "--name value" or "--name=value".
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool takes_value = name == "--cmd" || name == "--events" || name == "--seed" ||
                             name == "--report" || name == "--hepmc";
    if (!takes_value) {
      if (arg.starts_with("-"))
        fail(usage_error, "unknown option " + std::string(arg) + " (see quorix --help)");
      fail(usage_error, "unexpected argument " + std::string(arg) + " (see quorix --help)");
    }
    if (!has_value) {
      if (i + 1 >= argc) fail(usage_error, std::string(name) + " needs a value");
      value = argv[++i];
    }
    const std::string option(name);
    if (name == "--events" || name == "--seed") {
      int64_t number = 0;
      if (!parse_integer(value, number))
        fail(usage_error, option + ": not a whole number: '" + std::string(value) + "'");
      if (name == "--events") {
        if (number < 1 || number > most_events)
          fail(usage_error, "--events must be between 1 and 2147483647");
        o.events = number;
      } else {
        if (number < 0 || number > largest_seed)
          fail(usage_error, "--seed must be between 0 and 942438977");
        o.seed = static_cast<int32_t>(number);
        o.seed_given = true;
      }
      continue;
    }
    if (value.empty()) fail(usage_error, option + " needs a file name");
    if (name == "--cmd") o.command_file = value;
    if (name == "--report") o.report_file = value;
    if (name == "--hepmc") o.hepmc_file = value;
  }
  if (!o.report_file.empty() && o.report_file == o.hepmc_file)
    fail(usage_error, "--report and --hepmc name the same file");
  return o;
}

// The records of a command file, each cut at the record width; a file
// larger than any command file (a device, say) is refused.
std::vector<std::string> read_command_file(const std::string& path) {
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
  if (c.ENERGY > 0 && c.THETAMIN > 0 && c.THETAMIN < c.THETAMAX && c.IRCUT > 0 && c.IRCUT < 1)
    return;
  char values[200];
  std::snprintf(values, sizeof values, "ENERGY=%g THETAMIN=%g THETAMAX=%g IRCUT=%g", c.ENERGY,
                c.THETAMIN, c.THETAMAX, c.IRCUT);
  quorix::io::flush();
  fail(file_error, source + " gives no usable settings (" + values +
                       "; needed: ENERGY > 0, 0 < THETAMIN < THETAMAX, 0 < IRCUT < 1)");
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

}  // namespace

int main(int argc, char** argv) {
  const options o = parse_options(argc, argv);

  // All inputs and outputs are checked before the generator starts.
  const bool have_default_file = access(default_command_file, F_OK) == 0;
  const std::string command_file = !o.command_file.empty() ? o.command_file
                                   : have_default_file     ? default_command_file
                                                           : "";
  std::vector<std::string> records;
  if (!command_file.empty()) records = read_command_file(command_file);

  // The outputs: none may be the command file or the other output.
  const file_identity command_identity = identify(command_file);
  const std::string report_file = o.report_file.empty() ? "fort.16" : o.report_file;
  if (report_file.size() > longest_report_name)
    fail(file_error, "the name of the report file is longer than 255 characters");
  if (same_file(identify(report_file), command_identity))
    fail(file_error, "the report file " + report_file + " is the command file");
  // Tried with the C library first: its reason makes the message, and a
  // failed open of libf2c would leave its copy of the name behind.
  std::FILE* report = std::fopen(report_file.c_str(), "w");
  if (report == nullptr)
    fail(file_error, "cannot write the report file " + report_file + ": " + std::strerror(errno));
  std::fclose(report);
  if (quorix::io::open(report_unit, report_file) != 0)
    fail(file_error, "cannot write the report file " + report_file);
  hepmc_output events_file;
  const bool write_events = !o.hepmc_file.empty();
  if (write_events) {
    const file_identity events_identity = identify(o.hepmc_file);
    if (same_file(events_identity, command_identity))
      fail(file_error, "the event file " + o.hepmc_file + " is the command file");
    if (same_file(events_identity, identify(report_file)))
      fail(usage_error, "--report and --hepmc name the same file");
    if (!events_file.open(o.hepmc_file))
      fail(file_error,
           "cannot write the event file " + o.hepmc_file + ": " + std::strerror(errno));
  }

  // The settings, as run control reads them, printed as they are set.
  if (command_file.empty()) {
    std::printf(" quorix: no %s here, using the built-in settings:\n", default_command_file);
    for (const char* command : built_in_commands) quorix::quorixcommands(command);
  } else {
    std::printf(" quorix: reading %s\n", command_file.c_str());
    apply_commands(records);
  }
  check_settings(command_file.empty() ? "the built-in settings" : command_file);

  quorix::glimit(quorix::host_store_capacity);

  double xpar[100] = {};
  int32_t npar[100] = {};
  quorix::host_inputs(EVENTCONTROL, o.weighted, xpar, npar);

  // KeyRnd 1 of the option word selects marran.
  if (o.seed_given) quorix::marini(o.seed, 0, 0);
  quorix::quorix(-1, xpar, npar);

  if (write_events) {
    run_description run;
    run.generator_version = generator_version;
    run.command_file = command_file.empty() ? "built-in default" : command_file;
    run.seed = o.seed;
    run.seed_given = o.seed_given;
    run.key_opt = npar[0];
    run.key_rad = npar[1];
    run.energy = EVENTCONTROL.ENERGY;
    run.theta_min = EVENTCONTROL.THETAMIN;
    run.theta_max = EVENTCONTROL.THETAMAX;
    run.ir_cut = EVENTCONTROL.IRCUT;
    run.transfer_min = xpar[1];
    run.transfer_max = xpar[2];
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
    const double weight = WGTALL.WTMAIN;  // 1 for every unweighted event
    sum_weights += weight;
    sum_squared_weights += weight * weight;
    if (write_events) {
      // The running cross-section (nb) and relative error, without printing;
      // after the query CMONIT holds the count of attempts.
      quorix::quorix(1, result, result_counts);
      events_file.write_event(n, weight, result[9], result[9] * result[10], n, CMONIT.NEVTOT);
    }
    progress.update(n);
  }
  progress.finish();

  quorix::quorix(2, result, result_counts);  // histogram 9001 and windows A, B, C
  quorix::quorix(1, result, result_counts);  // CMONIT: the total-weight monitor again
  const double xsec = result[9];
  const double error = result[9] * result[10];
  const int32_t attempts = CMONIT.NEVTOT;

  if (write_events && !events_file.close())
    fail(file_error, "writing the event file " + o.hepmc_file + " failed");

  quorix::io::flush();
  std::printf("\n QUORIX result (%s events)\n", o.weighted ? "weighted" : "unweighted");
  std::printf("   cross-section     %.10g +- %.4g nb\n", xsec, error);
  std::printf("   events            %lld\n", static_cast<long long>(o.events));
  std::printf("   attempts          %d\n", attempts);
  std::printf("   sum of weights    %.17g\n", sum_weights);
  std::printf("   sum of weights^2  %.17g\n", sum_squared_weights);
  std::printf("   seed              %d (%s)\n", o.seed, o.seed_given ? "--seed" : "default");
  std::printf("   command file      %s\n",
              command_file.empty() ? "none, built-in settings" : command_file.c_str());
  std::printf("   reports           %s\n", report_file.c_str());
  std::printf("   events file       %s\n",
              write_events ? o.hepmc_file.c_str() : "none (--hepmc FILE writes one)");
  std::fflush(stdout);
  return 0;
}
