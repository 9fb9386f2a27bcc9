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

// The limits written here are plain text, as are those in the messages of parse_options; a changed
// check needs both changed by hand.
const char* const usage =
    "usage: quorix [--card FILE] [--task N] [--generator NAME] [--cmd FILE]\n"
    "              [--events N] [--weighted]\n"
    "              [--seed N] [--keyopt N] [--keyrad N] [--remove-soft]\n"
    "              [--report FILE] [--hepmc FILE] [--summary FILE]\n"
    "              [--histograms FILE] [--distributions FILE] [--yoda FILE]\n"
    "              [--theory-spread] [--select bare|calo]... [--theta A:B]\n"
    "              [--narrow A:B] [--zmin Z1,Z2,...] [--cone D] [--generate A:B]\n"
    "              [--help] [--version]\n"
    "       quorix card --print [--card FILE] [run options]\n"
    "       quorix merge OUT.json JOB.json... [--histograms FILE]\n"
    "       quorix merge --card FILE\n"
    "       quorix compare --select bare|calo [run options] (quorix compare --help)\n"
    "Generates small-angle Bhabha events e+e- -> e+e- + n photons and prints the\n"
    "cross-section; merge adds up the summaries of jobs run with other seeds;\n"
    "compare runs QUORX4, PELTRA and DORNAV on the same selections side by side;\n"
    "card --print shows the whole run a card and options make, as a card.\n"
    "  --card FILE    the run card (TOML): every setting of the run in one file;\n"
    "                 options given here override its keys.  A summary (JSON)\n"
    "                 written by an earlier run replays that run\n"
    "  --task N       job N of a batch array: seed = the card's seed + N, and\n"
    "                 \"{task}\" in output names becomes N (0..942438977)\n"
    "  --generator NAME  QUORX4 (default, multiphoton), PELTRA (first order),\n"
    "                 DORNAV (leading log), QXLOG4 or QXLOG5 (leading log, no\n"
    "                 four-momenta); upper or lower case\n"
    "  --cmd FILE     command file (default: quorix.cmd in this directory; without\n"
    "                 one, ENERGY=91.187 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001)\n"
    "  --allow-unknown-names  names the command file does not know are told on\n"
    "                 standard error instead of refused\n"
    "  --events N     number of events, 1..2147483647 (default 10000)\n"
    "  --weighted     weighted events (KeyWgt 1) instead of unweighted ones\n"
    "  --seed N       seed of the random-number generator, 0..942438977\n"
    "                 (default: the generator's own sequence)\n"
    "  --keyopt N     option word KeyOpt of the generator (expert use)\n"
    "  --keyrad N     option word KeyRad of the generator (expert use)\n"
    "  --remove-soft  QUORX4: photons below the infrared cut leave the event\n"
    "                 (KeyRem 0); events then miss their momentum\n"
    "  --report FILE  file for the reports of unit 16 (default fort.16)\n"
    "  --allow-devices  outputs may be devices or FIFOs (written in place)\n"
    "  --hepmc FILE   write the events to FILE in HepMC3 ASCII format; FILE.gz\n"
    "                 and FILE.zst are compressed (gzip, zstd)\n"
    "  --hepmc-level N  compression level 1..9 of a .gz or .zst event file\n"
    "                 (default 1)\n"
    "  --hepmc-rejected  weighted runs: write the rejected attempts (weight 0,\n"
    "                 beams only) too\n"
    "  --summary FILE write the result of the run to FILE as JSON\n"
    "  --histograms FILE  write the histogram store to FILE at the end\n"
    "  --distributions FILE  write the distributions of the card's named\n"
    "                 selections to FILE as JSON\n"
    "  --yoda FILE    the same as YODA text (read by Rivet and yodaplot)\n"
    "  --theory-spread  weighted QUORX4: every selection's cross-section under\n"
    "                 the alternative model weights, with the error of each\n"
    "                 difference to the main one\n"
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

// The whole text must be one decimal integer. from_chars takes no leading blank or plus sign and
// stops at the first foreign character, so 10x leaves stop short of end and fails, as does a
// number beyond int64_t. Range limits are the caller's part.
bool parse_integer(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

// A finite number, the whole text.
bool parse_real(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reads inf and nan without an error, so isfinite is what keeps them away from the
  // range checks and the --zmin list.
  return error == std::errc() && stop == end && !text.empty() && std::isfinite(value);
}

// "A:B", two finite numbers.
bool parse_range(std::string_view text, angle_range& range) {
  // Splits at the first colon; in 0.02:0.05:0.1 the second half, 0.05:0.1, then fails as a number.
  // When only the second half is wrong, range.min has already been written, so range may be used
  // only after true. The order A < B is left to usable_range.
  const size_t colon = text.find(':');
  return colon != text.npos && parse_real(text.substr(0, colon), range.min) &&
         parse_real(text.substr(colon + 1), range.max);
}

// Starts from a fresh result, so the options read before the wrong argument are dropped; with a
// nonzero status, value holds only defaults.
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
    return theta_single_precision ? static_cast<double>(static_cast<float>(x)) : x;
  };
  // A < B is compared unrounded, so two edges that differ only beyond float precision still form a
  // range. A NaN edge makes a comparison false and ends in the message.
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

// One pass from left to right, ending at the first wrong argument. Plain flags are matched as
// whole words first; anything else is split into name and value, checked by the block for its
// name, stored in the request and noted by given. Those blocks return or continue, so only
// file-name options reach the end of the loop. Settings not given keep the request's defaults.
parsed_options parse_options(const std::vector<std::string_view>& args) {
  parsed_options p;
  run_request& o = p.value.request;
  // Pairs a setting's key with the option that set it. The check for repeated options searches
  // these origins, so a one-value option must be noted under its bare name, without =value.
  const auto given = [&o](const char* key, std::string_view option) {
    o.origins.emplace_back(key, std::string(option));
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Ends the parse with status 0: later arguments are not looked at, but a wrong one before it
    // has already been refused. Right after an option that takes a value, --help is read as that
    // value.
    if (arg == "--help" || arg == "-h") {
      p.value.help = true;
      return p;
    }
    if (arg == "--version") {
      p.value.version = true;
      return p;
    }
    // Flags compare the whole argument, so --weighted=1 does not match here; it is split below,
    // found to take no value and refused as unknown.
    if (arg == "--weighted") {
      o.weighted = true;
      given("weighted", arg);
      continue;
    }
    if (arg == "--allow-devices") {
      o.allow_devices = true;
      given("output.allow_devices", arg);
      continue;
    }
    if (arg == "--allow-unknown-names") {
      o.allow_unknown_names = true;
      given("settings.allow_unknown_names", arg);
      continue;
    }
    if (arg == "--hepmc-rejected") {
      o.hepmc_rejected = true;
      given("output.events_rejected", arg);
      continue;
    }
    if (arg == "--theory-spread") {
      o.theory_spread = true;
      given("theory_spread", arg);
      continue;
    }
    if (arg == "--remove-soft") {
      o.remove_soft = true;
      given("remove_soft", arg);
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    // Splits at the first equals sign, so a value may contain more of them: --cmd=a=b.cmd gives
    // --cmd and a=b.cmd. An empty value after the sign counts as given and is left to the option's
    // own check.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    // A new option with a value must be listed here and also get its own handling below; listed
    // alone, it would pass as a file name and be dropped without a message.
    const bool takes_value =
        name == "--cmd" || name == "--events" || name == "--seed" || name == "--report" ||
        name == "--hepmc" || name == "--generator" || name == "--keyopt" || name == "--keyrad" ||
        name == "--summary" || name == "--histograms" || name == "--select" || name == "--theta" ||
        name == "--narrow" || name == "--zmin" || name == "--cone" || name == "--generate" ||
        name == "--card" || name == "--task" || name == "--hepmc-level" || name == "--distributions" ||
        name == "--yoda";
    if (!takes_value) {
      if (arg.starts_with("-"))
        return refused(usage_error, "unknown option " + std::string(arg) + " (see quorix --help)");
      return refused(usage_error,
                     "unexpected argument " + std::string(arg) + " (see quorix --help)");
    }
    if (!has_value) {
      if (i + 1 >= args.size()) return refused(usage_error, std::string(name) + " needs a value");
      // The next word is taken whatever it looks like, so --seed -5 gets as far as the range
      // check. Stepping i here keeps the loop from reading that word again as an option.
      value = args[++i];
    }
    // In --seed 3 --seed=4 the second name is again --seed, already among the origins, and is
    // refused before its value is looked at. --select is exempt because it may be given once per
    // kind.
    const std::string option(name);
    // An option of one value given twice would silently take the last.
    if (name != "--select")
      for (const auto& [key, origin] : o.origins)
        if (origin == option)
          return refused(usage_error, option + " is given twice (it takes one value)");
    // --card is noted in no origin, so a filled card_file is what shows the repeat; this works
    // because an empty file name is refused below.
    if (name == "--card" && !p.value.card_file.empty())
      return refused(usage_error, "--card is given twice (it takes one value)");
    if (name == "--generator") {
      if (value.empty()) return refused(usage_error, "--generator needs a name");
      o.generator = value;
      given("generator", name);
      continue;
    }
    if (name == "--keyopt" || name == "--keyrad") {
      int64_t number = 0;
      if (!parse_integer(value, number))
        return refused(usage_error, option + ": not a whole number: '" + std::string(value) + "'");
      (name == "--keyopt" ? o.key_opt : o.key_rad) = number;
      given(name == "--keyopt" ? "keys.KeyOpt" : "keys.KeyRad", name);
      continue;
    }
    if (name == "--hepmc-level") {
      int64_t number = 0;
      if (!parse_integer(value, number) || number < 1 || number > 9)
        return refused(usage_error, "--hepmc-level must be a whole number from 1 to 9: '" + std::string(value) + "'");
      o.hepmc_level = number;
      given("output.events_level", name);
      continue;
    }
    // The three share the whole-number check and differ in their limits: 0 is a valid seed or task
    // but not a number of events. Reading into 64 bits lets 2147483648 be parsed and then refused
    // with the message about the range.
    if (name == "--events" || name == "--seed" || name == "--task") {
      int64_t number = 0;
      if (!parse_integer(value, number))
        return refused(usage_error, option + ": not a whole number: '" + std::string(value) + "'");
      if (name == "--events") {
        if (number < 1 || number > most_events)
          return refused(usage_error, "--events must be between 1 and 2147483647");
        o.events = number;
        given("events", name);
      } else if (name == "--seed") {
        if (number < 0 || number > largest_seed)
          return refused(usage_error, "--seed must be between 0 and 942438977");
        o.seed = number;
        given("seed", name);
      } else {
        if (number < 0 || number > largest_seed)
          return refused(usage_error, "--task must be between 0 and 942438977");
        o.task = number;
        given("batch.task", name);
      }
      continue;
    }
    const std::string text(value);
    if (name == "--select") {
      selection_kind kind;
      if (!selection_kind_of(value, kind))
        return refused(usage_error, "--select: unknown selection '" + text + "' (bare or calo)");
      // The first --select creates the list, so without the option it stays unset. bare and calo
      // may both be in it; a second bare is refused.
      if (!o.selections) o.selections.emplace();
      for (const selection_kind k : *o.selections)
        if (k == kind) return refused(usage_error, "--select " + text + " is given twice");
      o.selections->push_back(kind);
      given("selection.kinds", name);
      continue;
    }
    if (name == "--theta" || name == "--narrow" || name == "--generate") {
      angle_range range;
      if (!parse_range(value, range))
        return refused(usage_error, option + ": not a range A:B in rad: '" + text + "'");
      // A generation range needs a transfer above zero and angles below pi.
      const bool generated = name == "--generate";
      // Tests one range by itself. Whether --narrow lies within --theta is not asked here, as
      // --theta may still follow; narrow_problem takes both ranges for that.
      if (!usable_range(range, generated))
        return refused(usage_error,
                       option + (generated ? " needs 0 < A < B < pi" : " needs 0 <= A < B <= pi") +
                           " (rad): '" + text + "'");
      if (name == "--theta") {
        o.theta = range;
        given("selection.theta", name);
      } else if (name == "--narrow") {
        o.narrow = range;
        given("selection.narrow", name);
      } else {
        o.generate = range;
        given("generation.theta", name);
      }
      continue;
    }
    if (name == "--zmin") {
      std::vector<double> zmins;
      // The bound is <= so that an empty last item is seen: the text "0.5," has size 4, start
      // becomes 4, and the empty item fails to parse. In 0.3,0.5 the items begin at 0 and 4; with
      // no further comma the end is the size 7, start becomes 8 and the loop stops.
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view item = value.substr(start, comma - start);
        double z = 0;
        if (!parse_real(item, z))
          return refused(usage_error, "--zmin: not a list of numbers Z1,Z2,...: '" + text + "'");
        if (!(0 <= z && z < 1))
          return refused(usage_error, "--zmin values need 0 <= Z < 1: " + std::string(item));
        // Compares the numbers, not their texts, so 0.5,0.50 is refused as a repeat.
        for (const double earlier : zmins)
          if (earlier == z)
            return refused(usage_error, "--zmin gives " + std::string(item) + " twice");
        zmins.push_back(z);
        start = comma + 1;
      }
      o.zmins = zmins;
      given("selection.zmin", name);
      continue;
    }
    if (name == "--cone") {
      double d = 0;
      if (!parse_real(value, d))
        return refused(usage_error, "--cone: not a number: '" + text + "'");
      if (!usable_cone(d))
        return refused(usage_error, "--cone needs 0 <= D <= pi (rad): '" + text + "'");
      o.cone = d;
      given("selection.cone", name);
      continue;
    }
    // Only options that name a file get here, --card included.
    if (value.empty()) return refused(usage_error, option + " needs a file name");
    if (name == "--card") p.value.card_file = value;
    // The comma joins the assignment and given into one statement, so both depend on the if; with
    // a semicolon the origin would be noted for every file option.
    if (name == "--cmd") o.command_file = value, given("settings.command_file", name);
    if (name == "--report") o.report_file = value, given("output.report", name);
    if (name == "--hepmc") o.hepmc_file = value, given("output.events", name);
    if (name == "--summary") o.summary_file = value, given("output.summary", name);
    if (name == "--histograms") o.histograms_file = value, given("output.histograms", name);
    if (name == "--distributions") o.distributions_file = value, given("output.distributions", name);
    if (name == "--yoda") o.yoda_file = value, given("output.yoda", name);
  }
  return p;
}

// The strict A < B refuses a range of no width, and a NaN edge fails as well. 0:0.05 is usable for
// a selection but not for --generate, whose lower edge must be above zero.
bool usable_range(const angle_range& range, bool generated) {
  return generated ? 0 < range.min && range.min < range.max && range.max < std::numbers::pi
                   : 0 <= range.min && range.min < range.max && range.max <= std::numbers::pi;
}

// Both ends are accepted, so a cone of 0 is valid; a NaN is not.
bool usable_cone(double cone) { return 0 <= cone && cone <= std::numbers::pi; }


}  // namespace quorix::tools
