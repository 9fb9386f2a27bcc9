// quorix compare, the command: its options checked as a run checks them, the
// outputs tried before anything runs, the generators run as children, and
// the table printed with the JSON file and the picture written beside it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "io/io.h"
#include "tools/compare.h"
#include "tools/generators.h"
#include "tools/options.h"
#include "tools/output_guard.h"

namespace quorix::tools {
namespace {

// Stands in when no --generators is given. The order is kept through the run: children start in
// it, and runs, table columns and pictures follow it.
constexpr const char* default_generators[] = {"QUORX4", "PELTRA", "DORNAV"};

// The run options that every child gets as they were given.
constexpr std::string_view run_options[] = {"--cmd",    "--events", "--seed",
                                            "--select", "--theta",  "--narrow",
                                            "--zmin",   "--cone",   "--generate"};

const char* const compare_usage =
    "usage: quorix compare --select bare|calo [run options] [--generators LIST]\n"
    "                      [--json FILE] [--picture FILE.tex]\n"
    "Runs QUORX4, PELTRA and DORNAV (or the generators of LIST) with weighted events\n"
    "on the same selections, one process each at the same time, and prints each\n"
    "selection's cross-section from each generator with the differences relative\n"
    "to QUORX4.\n"
    "  run options    --cmd FILE, --events N, --seed N, --select KIND (repeatable),\n"
    "                 --theta A:B, --narrow A:B, --zmin Z1,Z2,..., --cone D,\n"
    "                 --generate A:B, as for a run of quorix (see quorix --help)\n"
    "  --generators LIST  comma-separated, among QUORX4, PELTRA and DORNAV\n"
    "                 (default all three)\n"
    "  --json FILE    write the table to FILE as JSON\n"
    "  --picture FILE.tex  write sigma(zmin) relative to QUORX4 as LaTeX pictures,\n"
    "                 one per selection kind, compiled to FILE.pdf when pdflatex\n"
    "                 is installed\n";

// The outputs: the JSON table, the picture and what its compile writes
// beside it, checked against the command file, each other and standard
// output and error before the children run.
output_guard* outputs = nullptr;
// outputs is null until compare_main has built its guard and again once it returns, so a failure
// while options are still being read has nothing to discard.
void remove_outputs() {
  if (outputs != nullptr) outputs->discard();
}

// Discards the outputs itself because std::exit does not destroy the guard, a local of
// compare_main. Both output buffers are flushed before the message, so earlier output comes first.
// std::exit still runs the atexit handler that removes the children's private directory.
[[noreturn]] void compare_fail(int status, const std::string& message) {
  remove_outputs();
  io::flush();
  std::fflush(stdout);
  std::fprintf(stderr, "quorix compare: %s\n", message.c_str());
  std::exit(status);
}


// The program's own executable, so that the children are this very build.
std::string own_executable() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // An empty result means failure. The caller builds its message from errno, so nothing that may
  // change errno should come between.
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

// Usage mistakes and unusable output names end the program before any child starts. After the run,
// a caught signal is handled first, then failed children, then the comparison; the files are
// written before the table is printed.
int compare_main(const std::vector<std::string_view>& args) {
  std::vector<std::string> generators;
  std::vector<std::string> run_args;
  std::string json_file, picture_file;
  bool selected = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(compare_usage, stdout);
      return 0;
    }
    // Dropped here because run_generators adds --weighted to each child's arguments itself.
    if (arg == "--weighted") continue;  // every child runs weighted
    std::string_view name = arg, value;
    bool has_value = false;
    // Only the first '=' splits: "--cmd=a=b" gives the name "--cmd" and the value "a=b".
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool passed_on =
        std::find(std::begin(run_options), std::end(run_options), name) != std::end(run_options);
    // The name is judged before a value is looked for, so a mistyped last option is reported as
    // unknown and not as lacking its value.
    if (!passed_on && name != "--generators" && name != "--json" && name != "--picture")
      compare_fail(usage_error, (arg.starts_with("-") ? "not an option of quorix compare: "
                                                      : "unexpected argument ") +
                                    std::string(arg) + " (see quorix compare --help)");
    if (!has_value) {
      if (i + 1 >= args.size()) compare_fail(usage_error, std::string(name) + " needs a value");
      value = args[++i];
    }
    if (passed_on) {
      // Stored as two words even when given as "--name=value"; the search for the command file
      // below relies on the value being the word after "--cmd".
      run_args.emplace_back(name);
      run_args.emplace_back(value);
      selected = selected || name == "--select";
    } else if (name == "--generators") {
      // A second --generators replaces the first list and does not add to it.
      generators.clear();
      std::string list(value);
      std::istringstream names(list);
      for (std::string word; std::getline(names, word, ',');) {
        generator g;
        if (!generator_of(word, g))
          compare_fail(usage_error,
                       "--generators: unknown generator '" + word + "' (QUORX4, PELTRA or DORNAV)");
        // The program's own spelling is what is kept, so the test for duplicates and the
        // --generator argument of the child both work on it.
        const std::string canonical = generator_name(g);
        if (!makes_four_momenta(g))
          compare_fail(usage_error, "--generators: " + canonical +
                                        " makes no four-momenta, which selections need "
                                        "(QUORX4, PELTRA or DORNAV)");
        if (std::find(generators.begin(), generators.end(), canonical) != generators.end())
          compare_fail(usage_error, "--generators names " + canonical + " twice");
        generators.push_back(canonical);
      }
      // getline yields no last empty word: "QUORX4," reads as QUORX4 alone, so the trailing comma
      // needs its own test. An empty value yields no words at all.
      if (generators.empty() || list.ends_with(","))
        compare_fail(usage_error, "--generators needs a comma-separated list of generators");
    } else if (value.empty()) {
      compare_fail(usage_error, std::string(name) + " needs a file name");
    } else {
      (name == "--json" ? json_file : picture_file) = value;
    }
  }
  if (generators.empty())
    generators.assign(std::begin(default_generators), std::end(default_generators));
  if (!selected)
    compare_fail(usage_error, "compare needs a selection: --select bare or --select calo");
  // The names of the PDF and the log are made by cutting exactly these four characters.
  if (!picture_file.empty() && !picture_file.ends_with(".tex"))
    compare_fail(usage_error, "--picture needs a file name ending in .tex");
  if (!json_file.empty() && json_file == picture_file)
    compare_fail(usage_error, "--json and --picture name the same file");
  // The run options are checked as the children will check them, so that
  // a wrong value is one message before anything runs.
  {
    // The views point into run_args, which must not change while they are in use. --weighted is
    // added because the children get it too.
    std::vector<std::string_view> check(run_args.begin(), run_args.end());
    check.push_back("--weighted");
    const parsed_options parsed = parse_options(check);
    if (parsed.status != 0) compare_fail(parsed.status, parsed.error);
  }
  const std::string program = own_executable();
  if (program.empty())
    compare_fail(file_error,
                 std::string("cannot find the program itself: ") + std::strerror(errno));
  // From here on compare_fail discards whatever the guard holds.
  output_guard guard;
  outputs = &guard;
  for (size_t i = 0; i + 1 < run_args.size(); ++i)
    if (run_args[i] == "--cmd") guard.input("the command file", run_args[i + 1]);
  // Marks an output that was not asked for; other values are the guard's handles for write_name
  // and commit.
  const size_t none = SIZE_MAX;
  const size_t json = json_file.empty() ? none : guard.output("--json", "the JSON table", json_file);
  size_t picture = none;
  if (!picture_file.empty()) {
    picture = guard.output("--picture", "the picture", picture_file);
    // Its compile writes the PDF and LaTeX's log beside it.
    const std::string stem = picture_file.substr(0, picture_file.size() - 4);
    guard.output("--picture", "the picture's PDF", stem + ".pdf");
    guard.output("--picture", "the picture's LaTeX log", stem + ".log");
  }
  if (const std::string wrong = guard.check(); !wrong.empty()) compare_fail(guard.status(), wrong);

  std::vector<generator_run> runs;
  std::vector<child_failure> failures;
  std::string error_output;
  int caught_signal = 0;
  std::string why;
  // False means only that no private directory could be made; children that failed are reported
  // through failures while the call returns true.
  if (!run_generators_privately(program, generators, run_args, runs, failures, error_output,
                                caught_signal, why))
    compare_fail(file_error, why);
  std::fflush(stdout);
  std::fputs(error_output.c_str(), stderr);
  // Tested before failures, since children ended by the passed signal are listed there too. The
  // default action is back in place, so raise ends compare by that signal; no destructor or exit
  // handler runs then, hence the explicit removal.
  if (caught_signal != 0) {
    remove_outputs();
    std::raise(caught_signal);
  }
  if (!failures.empty()) {
    std::string what;
    // Two failures read "PELTRA failed (exit status 3); DORNAV failed (killed by signal 9)".
    for (const child_failure& f : failures)
      what += (what.empty() ? "" : "; ") + f.generator + " failed (" + f.how + ")";
    compare_fail(file_error, what + (error_output.empty() ? "; nothing on standard error"
                                                          : "; standard error above"));
  }
  comparison c;
  if (!build_comparison(std::move(runs), c, why)) compare_fail(file_error, why);

  if (json != none) {
    std::ofstream file(guard.write_name(json), std::ios::out | std::ios::trunc);
    file << comparison_json(c);
    file.close();
    // The stream is closed before it is tested, because a full disk may show only when the last
    // buffer is written. Only a complete file is committed.
    if (file.fail() || !guard.commit(json, why)) compare_fail(file_error, "writing " + json_file + " failed");
  }
  // The short circuit commits the picture only after it was written whole; why then holds the
  // reason of whichever step failed.
  if (picture != none && (!write_comparison_picture(c, guard.write_name(picture), why) ||
                          !guard.commit(picture, why)))
    compare_fail(file_error, "writing the picture " + picture_file + " failed: " + why);
  guard.discard();  // the PDF's and log's names were only checked

  io::flush();
  std::fputs(comparison_table(c).c_str(), stdout);
  if (!json_file.empty()) std::printf("\n JSON table        %s\n", json_file.c_str());
  if (!picture_file.empty()) {
    std::printf(" picture           %s\n", picture_file.c_str());
    // Shows the lines so far before LaTeX is waited for, and ahead of any warning on standard
    // error.
    std::fflush(stdout);
    bool compiled = false;
    // A failed or impossible compile is only a warning: the .tex file is already in place and the
    // exit status stays 0.
    const std::string warning = compile_picture(picture_file, compiled);
    if (compiled)
      std::printf(" picture as PDF    %s\n",
                  (picture_file.substr(0, picture_file.size() - 4) + ".pdf").c_str());
    if (!warning.empty()) std::fprintf(stderr, "quorix compare: warning: %s\n", warning.c_str());
  }
  // Printing is buffered, so a full or closed standard output may show only at this flush; ferror
  // also catches an error from an earlier write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    compare_fail(file_error, "writing the table on standard output failed");
  // The guard dies with this function, so the pointer must not outlive it.
  outputs = nullptr;
  return 0;
}

}  // namespace quorix::tools
