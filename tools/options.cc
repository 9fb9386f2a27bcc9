// The quorix program's command line: "--name value" or "--name=value"
// options, whole numbers in their ranges, file names that are not empty.
#include "tools/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <utility>

namespace quorix::tools {

// Turns the argument vector into a parsed_options: either the filled options with status 0, or an
// exit status and a message for the first problem found. parse_options walks the arguments once,
// converting values through the small parse functions and checking each as it comes. Rules that
// involve several options wait until the walk is over, so the order on the command line does not
// matter to them. Problems are returned through refused() instead of ending the process, and
// narrow_problem is shared with the main program, which calls it again once the settings are
// known.
const char* const usage =
    "usage: quorix [--generator NAME] [--cmd FILE] [--events N] [--weighted]\n"
    "              [--seed N] [--keyopt N] [--keyrad N] [--remove-soft]\n"
    "              [--report FILE] [--hepmc FILE] [--summary FILE]\n"
    "              [--histograms FILE] [--select bare|calo]... [--theta A:B]\n"
    "              [--narrow A:B] [--zmin Z1,Z2,...] [--cone D] [--generate A:B]\n"
    "              [--help] [--version]\n"
    "       quorix merge OUT.json JOB.json... [--histograms FILE]\n"
    "       quorix compare --select bare|calo [run options] (quorix compare --help)\n"
    "Generates small-angle Bhabha events e+e- -> e+e- + n photons and prints the\n"
    "cross-section; merge adds up the summaries of jobs run with other seeds;\n"
    "compare runs QUORX4, PELTRA and DORNAV on the same selections side by side.\n"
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
    "  --select KIND  also compute the cross-section inside an event selection,\n"
    "                 bare (the leptons) or calo (leptons with the photons in\n"
    "                 their cone); each kind once; QUORX4, PELTRA or DORNAV\n"
    "  --theta A:B    the selections' angles in rad, each lepton from its own\n"
    "                 beam (default THETAMIN:THETAMAX)\n"
    "  --narrow A:B   asymmetric selections: A:B on the e- side, --theta on the\n"
    "                 e+ side\n"
    "  --zmin Z1,Z2,... the selections' energy cuts z > Z, 0 <= Z < 1, one\n"
    "                 result each (default 0.5)\n"
    "  --cone D       calo: photons within D rad of a lepton join it (default 0.010)\n"
    "  --generate A:B the angles in rad the generator covers (default: from the\n"
    "                 selections with margin; without them 0.7 THETAMIN to\n"
    "                 2 THETAMAX)\n"
    "  --help         print this text\n"
    "  --version      print the package version\n";

namespace {

// from_chars takes no leading blank or plus sign and reports a number beyond 64 bits as an error.
// Requiring it to stop at the end of the text refuses "12x", where it would stop at the x with 12
// already read.
bool parse_integer(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

// A finite number, the whole text.
bool parse_real(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars also accepts "inf" and "nan"; isfinite keeps them out, so the range checks of the
  // callers deal with ordinary numbers.
  return error == std::errc() && stop == end && !text.empty() && std::isfinite(value);
}

// "A:B", two finite numbers.
bool parse_range(std::string_view text, angle_range& range) {
  // The split is at the first colon. "1:2:3" leaves "2:3" as the second part, which parse_real
  // refuses because it stops at the colon; "1:" fails on its empty second part. The range may be
  // half written on failure, so callers use it only after true.
  const size_t colon = text.find(':');
  return colon != text.npos && parse_real(text.substr(0, colon), range.min) &&
         parse_real(text.substr(colon + 1), range.max);
}

// Starts from a fresh result, so a refusal carries default options and none of those already read.
parsed_options refused(int status, std::string message) {
  parsed_options p;
  p.status = status;
  p.error = std::move(message);
  return p;
}

}  // namespace

std::string narrow_problem(const angle_range& theta, const angle_range& narrow,
                           bool theta_single_precision) {
  // Angles of a command file are single precision: 0.024 there is
  // 0.024000000208616257, and --narrow 0.024:B means that edge.
  const auto edge = [theta_single_precision](double x) {
    // As a double 0.024 is less than the float edge 0.024000000208616257, so without the rounding
    // --narrow 0.024:B would seem to begin below THETAMIN. An edge that is already single
    // precision is unchanged by it.
    return theta_single_precision ? static_cast<double>(static_cast<float>(x)) : x;
  };
  // A < B is compared unrounded, so two close angles that round to the same float still count as a
  // range. Edges equal to those of theta are allowed.
  if (edge(theta.min) <= edge(narrow.min) && narrow.min < narrow.max &&
      edge(narrow.max) <= edge(theta.max))
    return "";
  char line[200];
  std::snprintf(line, sizeof line,
                "--narrow %.7g:%.7g must lie within the --theta range %.7g:%.7g "
                "(theta_min <= A < B <= theta_max)",
                narrow.min, narrow.max, theta.min, theta.max);
  return line;
}

parsed_options parse_options(const std::vector<std::string_view>& args) {
  parsed_options p;
  options& o = p.value;
  // Counted by index because an option may take the following argument as its value and move i
  // past it.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Returns at once with status 0: later arguments and the checks after the loop are skipped.
    // "--help --events 0" gives the help, while "--events 0 --help" is refused at the first
    // option.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return p;
    }
    if (arg == "--version") {
      o.version = true;
      return p;
    }
    // Flags match the whole argument only, so "--weighted=1" passes by here and ends as an unknown
    // option.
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
    // Only the first equals sign separates, so "--cmd=a=b" names the file "a=b".
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    // A new option with a value needs its name here and a branch below. Without the branch it
    // would fall through to the file names at the end and be dropped silently.
    const bool takes_value =
        name == "--cmd" || name == "--events" || name == "--seed" || name == "--report" ||
        name == "--hepmc" || name == "--generator" || name == "--keyopt" || name == "--keyrad" ||
        name == "--summary" || name == "--histograms" || name == "--select" || name == "--theta" ||
        name == "--narrow" || name == "--zmin" || name == "--cone" || name == "--generate";
    if (!takes_value) {
      if (arg.starts_with("-"))
        return refused(usage_error, "unknown option " + std::string(arg) + " (see quorix --help)");
      return refused(usage_error,
                     "unexpected argument " + std::string(arg) + " (see quorix --help)");
    }
    // has_value tells "--cmd=", an empty value refused further down, from a bare "--cmd", which
    // takes the next argument. That one is taken even when it begins with a dash, so "--seed -1"
    // reaches the range check.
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
      // Any 64-bit number passes here; choose_generator checks the digits once the generator is
      // known, before narrowing to 32 bits. The given flags matter because 0 is also the default
      // value and cannot show that the option was used.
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
        // The check above keeps the number within 942438977, so it fits 32 bits. seed_given is
        // kept apart because the program seeds marran only when the option was used.
        o.seed = static_cast<int32_t>(number);
        o.seed_given = true;
      }
      continue;
    }
    const std::string text(value);
    if (name == "--select") {
      selection_kind kind;
      if (!selection_kind_of(value, kind))
        return refused(usage_error, "--select: unknown selection '" + text + "' (bare or calo)");
      for (const selection_kind k : o.selections)
        if (k == kind) return refused(usage_error, "--select " + text + " is given twice");
      o.selections.push_back(kind);
      continue;
    }
    if (name == "--theta" || name == "--narrow" || name == "--generate") {
      angle_range range;
      if (!parse_range(value, range))
        return refused(usage_error, option + ": not a range A:B in rad: '" + text + "'");
      // A generation range needs a transfer above zero and angles below pi.
      const bool generated = name == "--generate";
      // Equal edges are refused in both cases. A selection may start at 0 or end at pi, so
      // "--theta 0:0.1" passes while "--generate 0:0.1" does not.
      const bool usable =
          generated ? 0 < range.min && range.min < range.max && range.max < std::numbers::pi
                    : 0 <= range.min && range.min < range.max && range.max <= std::numbers::pi;
      if (!usable)
        return refused(usage_error,
                       option + (generated ? " needs 0 < A < B < pi" : " needs 0 <= A < B <= pi") +
                           " (rad): '" + text + "'");
      if (name == "--theta") {
        o.theta = range;
        o.theta_given = true;
      } else if (name == "--narrow") {
        o.narrow = range;
        o.narrow_given = true;
      } else {
        o.generate = range;
        o.generate_given = true;
      }
      continue;
    }
    if (name == "--zmin") {
      // The list replaces the default cut of 0.5, and a repeated --zmin replaces the earlier list.
      o.zmins.clear();
      o.zmin_given = true;
      // "0.5,0.7" has 7 characters: the first item ends at 3, start becomes 4, the second ends at
      // 7 and start 8 ends the loop. The <= lets an empty value or a trailing comma yield one
      // empty item, which parse_real refuses.
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view item = value.substr(start, comma - start);
        double z = 0;
        if (!parse_real(item, z))
          return refused(usage_error, "--zmin: not a list of numbers Z1,Z2,...: '" + text + "'");
        if (!(0 <= z && z < 1))
          return refused(usage_error, "--zmin values need 0 <= Z < 1: " + std::string(item));
        // Compared as numbers, not text, so "0.5,0.50" is a repeat.
        for (const double earlier : o.zmins)
          if (earlier == z)
            return refused(usage_error, "--zmin gives " + std::string(item) + " twice");
        o.zmins.push_back(z);
        start = comma + 1;
      }
      continue;
    }
    if (name == "--cone") {
      double d = 0;
      if (!parse_real(value, d))
        return refused(usage_error, "--cone: not a number: '" + text + "'");
      if (!(0 <= d && d <= std::numbers::pi))
        return refused(usage_error, "--cone needs 0 <= D <= pi (rad): '" + text + "'");
      o.cone = d;
      o.cone_given = true;
      continue;
    }
    // Only the options that name a file get this far. Giving one of them again replaces the
    // earlier name.
    if (value.empty()) return refused(usage_error, option + " needs a file name");
    if (name == "--cmd") o.command_file = value;
    if (name == "--report") o.report_file = value;
    if (name == "--hepmc") o.hepmc_file = value;
    if (name == "--summary") o.summary_file = value;
    if (name == "--histograms") o.histograms_file = value;
  }
  // The selections' settings do nothing without a selection.
  if (o.selections.empty()) {
    // --generate is not in the table because it also sets the range of a run without selections.
    const std::pair<bool, const char*> settings[] = {{o.theta_given, "--theta"},
                                                     {o.narrow_given, "--narrow"},
                                                     {o.zmin_given, "--zmin"},
                                                     {o.cone_given, "--cone"}};
    for (const auto& [given, option] : settings)
      if (given) return refused(usage_error, std::string(option) + " needs --select");
  }
  if (o.cone_given) {
    bool calo = false;
    for (const selection_kind k : o.selections) calo = calo || k == selection_kind::calo;
    if (!calo) return refused(usage_error, "--cone is a setting of --select calo");
  }
  // With --theta absent the selections' range comes from the settings, which are not read yet; the
  // main program makes this check then. Both ranges here were parsed as doubles, hence no
  // single-precision rounding.
  if (o.theta_given && o.narrow_given)
    if (const std::string wrong = narrow_problem(o.theta, o.narrow, false); !wrong.empty())
      return refused(usage_error, wrong);
  // Two outputs under one name would overwrite each other.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--report", &o.report_file},
      {"--hepmc", &o.hepmc_file},
      {"--summary", &o.summary_file},
      {"--histograms", &o.histograms_file}};
  // Compares each pair of names as text, skipping unset ones, which would otherwise equal each
  // other. Two spellings of one file, such as "out" and "./out", pass here and are told by device
  // and inode in the main program.
  for (size_t a = 0; a < std::size(outputs); ++a)
    for (size_t b = a + 1; b < std::size(outputs); ++b)
      if (!outputs[a].second->empty() && *outputs[a].second == *outputs[b].second)
        return refused(usage_error, std::string(outputs[a].first) + " and " + outputs[b].first +
                                        " name the same file");
  return p;
}

}  // namespace quorix::tools
