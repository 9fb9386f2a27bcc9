// The quorix program's command line: "--name value" or "--name=value"
// options, whole numbers in their ranges, file names that are not empty.
#include "tools/options.h"

#include <charconv>
#include <iterator>
#include <utility>

namespace quorix::tools {

const char* const usage =
    "usage: quorix [--generator NAME] [--cmd FILE] [--events N] [--weighted]\n"
    "              [--seed N] [--keyopt N] [--keyrad N] [--remove-soft]\n"
    "              [--report FILE] [--hepmc FILE] [--summary FILE]\n"
    "              [--histograms FILE] [--help] [--version]\n"
    "       quorix merge OUT.json JOB.json... [--histograms FILE]\n"
    "Generates small-angle Bhabha events e+e- -> e+e- + n photons and prints the\n"
    "cross-section; merge adds up the summaries of jobs run with other seeds.\n"
    "  --generator NAME  QUORX4 (default, multiphoton), PELTRA (first order),\n"
    "                 DORNAV (leading log), QXLOG4 or QXLOG5 (leading log, no\n"
    "                 four-momenta); upper or lower case\n"
    "  --cmd FILE     command file (default: quorix.cmd in this directory; without\n"
    "                 one, ENERGY=91.187 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001)\n"
    "  --events N     number of events, 1..2147483647 (default 10000)\n"
    "  --weighted     weighted events (KeyWgt 1) instead of unweighted ones\n"
    "  --seed N       seed of the random-number generator, 0..942438977\n"
    "                 (default: the generator's own sequence)\n"
    "  --keyopt N     option word KeyOpt of the generator (expert use)\n"
    "  --keyrad N     option word KeyRad of the generator (expert use)\n"
    "  --remove-soft  QUORX4: photons below the infrared cut leave the event\n"
    "                 (KeyRem 0); events then miss their momentum\n"
    "  --report FILE  file for the reports of unit 16 (default fort.16)\n"
    "  --hepmc FILE   write the events to FILE in HepMC3 ASCII format\n"
    "  --summary FILE write the result of the run to FILE as JSON\n"
    "  --histograms FILE  write the histogram store to FILE at the end\n"
    "  --help         print this text\n"
    "  --version      print the package version\n";

namespace {

bool parse_integer(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

parsed_options refused(int status, std::string message) {
  parsed_options p;
  p.status = status;
  p.error = std::move(message);
  return p;
}

}  // namespace

parsed_options parse_options(const std::vector<std::string_view>& args) {
  parsed_options p;
  options& o = p.value;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return p;
    }
    if (arg == "--version") {
      o.version = true;
      return p;
    }
    if (arg == "--weighted") {
      o.weighted = true;
      continue;
    }
    if (arg == "--remove-soft") {
      o.remove_soft = true;
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool takes_value = name == "--cmd" || name == "--events" || name == "--seed" ||
                             name == "--report" || name == "--hepmc" || name == "--generator" ||
                             name == "--keyopt" || name == "--keyrad" || name == "--summary" ||
                             name == "--histograms";
    if (!takes_value) {
      if (arg.starts_with("-"))
        return refused(usage_error, "unknown option " + std::string(arg) + " (see quorix --help)");
      return refused(usage_error,
                     "unexpected argument " + std::string(arg) + " (see quorix --help)");
    }
    if (!has_value) {
      if (i + 1 >= args.size()) return refused(usage_error, std::string(name) + " needs a value");
      value = args[++i];
    }
    const std::string option(name);
    if (name == "--generator") {
      if (value.empty()) return refused(usage_error, "--generator needs a name");
      o.generator = value;
      continue;
    }
    if (name == "--keyopt" || name == "--keyrad") {
      int64_t number = 0;
      if (!parse_integer(value, number))
        return refused(usage_error, option + ": not a whole number: '" + std::string(value) + "'");
      (name == "--keyopt" ? o.key_opt_given : o.key_rad_given) = true;
      (name == "--keyopt" ? o.key_opt : o.key_rad) = number;
      continue;
    }
    if (name == "--events" || name == "--seed") {
      int64_t number = 0;
      if (!parse_integer(value, number))
        return refused(usage_error, option + ": not a whole number: '" + std::string(value) + "'");
      if (name == "--events") {
        if (number < 1 || number > most_events)
          return refused(usage_error, "--events must be between 1 and 2147483647");
        o.events = number;
      } else {
        if (number < 0 || number > largest_seed)
          return refused(usage_error, "--seed must be between 0 and 942438977");
        o.seed = static_cast<int32_t>(number);
        o.seed_given = true;
      }
      continue;
    }
    if (value.empty()) return refused(usage_error, option + " needs a file name");
    if (name == "--cmd") o.command_file = value;
    if (name == "--report") o.report_file = value;
    if (name == "--hepmc") o.hepmc_file = value;
    if (name == "--summary") o.summary_file = value;
    if (name == "--histograms") o.histograms_file = value;
  }
  // Two outputs under one name would overwrite each other.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--report", &o.report_file},
      {"--hepmc", &o.hepmc_file},
      {"--summary", &o.summary_file},
      {"--histograms", &o.histograms_file}};
  for (size_t a = 0; a < std::size(outputs); ++a)
    for (size_t b = a + 1; b < std::size(outputs); ++b)
      if (!outputs[a].second->empty() && *outputs[a].second == *outputs[b].second)
        return refused(usage_error, std::string(outputs[a].first) + " and " + outputs[b].first +
                                        " name the same file");
  return p;
}

}  // namespace quorix::tools
