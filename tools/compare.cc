// quorix compare: QUORX4, PELTRA and DORNAV (or some of them) generate
// weighted events for the same selections, each in a child process of the
// program, and their selection cross-sections are compared with those of
// the reference (QUORX4): d = (sigma_G - sigma_R)/sigma_R with the error
// sqrt(dG^2 + (sigma_G/sigma_R)^2 dR^2)/sigma_R of two independent runs.
#include "tools/compare.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"
#include "quorix_version.h"
#include "tools/generators.h"
#include "tools/options.h"
#include "tools/summary.h"

// The code carries one command from its arguments to a finished comparison. compare_main checks
// the options, tries the output files, makes a temporary directory and installs signal handlers
// before run_generators starts a process for each generator and reads back its summary.
// build_comparison puts the reference run first and turns the summaries into rows of relative
// differences, which the table, the JSON text and the LaTeX picture then read without changing.
// The temporary directory, the list of created outputs and the table of running children are
// shared by the process, so that compare_fail and the signal path can clean up from wherever they
// are reached.
extern char** environ;

namespace quorix::tools {
namespace {

constexpr const char* reference_generator = "QUORX4";
constexpr const char* default_generators[] = {"QUORX4", "PELTRA", "DORNAV"};
// Differences are stored as plain ratios and scaled only for display: 0.01 in a row is shown as 10
// per mille in the table and the picture, while the JSON keeps 0.01.
constexpr double per_mille = 1000;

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

// ---- text

template <typename... Values>
std::string formatted(const char* layout, Values... values) {
  // snprintf cuts a longer result, so one call yields at most 255 characters. The values go
  // through C varargs, so strings must be passed as c_str().
  char text[256];
  std::snprintf(text, sizeof text, layout, values...);
  return text;
}

// Text wider than the column is returned whole: the line then shifts to the right instead of
// losing digits.
std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A cross-section of 123.456789 with error 0.01234 reads "123.4568 +- 0.012".
std::string cross_section_text(double xsec, double error) {
  return formatted("%.7g +- %.2g", xsec, error);
}

// A ratio of 0.01 with error 0.005032 reads "+10.000 +- 5.032". The dash stands for a row whose
// reference cross-section is zero, where the stored zeros are placeholders and not a measured
// agreement.
std::string difference_text(const comparison_row& row, size_t g) {
  if (!row.defined[g]) return "-";
  return formatted("%+.3f +- %.3f", per_mille * row.difference[g],
                   per_mille * row.difference_error[g]);
}

// "bare, theta 0.024:0.058 rad" with the narrow side and the cone where
// they apply.
std::string selection_text(const selection_result& s) {
  std::string text = s.kind + ", theta " + formatted("%g:%g rad", s.theta_min, s.theta_max);
  if (s.asymmetric) text += formatted(", narrow (e- side) %g:%g rad", s.narrow_min, s.narrow_max);
  if (s.kind == "calo") text += formatted(", cone %g rad", s.cone);
  return text;
}

// zmin is left out on purpose: the table uses this test to put all zmin values of one selection
// under one heading, and build_comparison compares zmin separately. Narrow bounds and cone count
// only where they apply, so leftover values in unused fields cannot make two selections differ.
// The numbers are compared exactly, which works because every child is given the same option
// texts.
bool same_selection(const selection_result& a, const selection_result& b) {
  return a.kind == b.kind && a.theta_min == b.theta_min && a.theta_max == b.theta_max &&
         a.asymmetric == b.asymmetric &&
         (!a.asymmetric || (a.narrow_min == b.narrow_min && a.narrow_max == b.narrow_max)) &&
         (a.kind != "calo" || a.cone == b.cone);
}

// ---- the process: its temporary directory, outputs and children

std::string temporary_directory;
// Remembers whether the probe itself made the file. Only such files are unlinked on failure; one
// that stood there before the run is not deleted.
struct created_output {
  std::string path;
  bool created = false;
};
std::vector<created_output> outputs;

// Children still running, for a signal to be passed on to them.
constexpr int most_children = 8;
// Slot g holds the pid of generator g, and zero marks a free slot. The signal handler reads the
// array while the main flow writes it, hence volatile.
volatile pid_t running[most_children] = {};
// Set by the handler and examined by compare_main once the children are gone; zero means that no
// signal came.
volatile std::sig_atomic_t caught_signal = 0;

// Runs as a signal handler, so it does no more than store a number and call kill, both permitted
// there; the cleaning up waits for compare_main. Free slots must be skipped, because kill with pid
// 0 would signal the caller's whole process group.
void pass_signal_on(int signal_number) {
  caught_signal = signal_number;
  for (int k = 0; k < most_children; ++k)
    if (running[k] > 0) ::kill(running[k], signal_number);
}

// May be called repeatedly: clearing the name turns a later call into a no-op. That matters
// because it runs after the children, in compare_fail and once more through atexit. Errors of the
// removal are ignored, as it also runs on the way out of a failure.
void remove_temporary_directory() {
  if (temporary_directory.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(temporary_directory, ignored);
  temporary_directory.clear();
}

// Leaves the list empty, so a second call unlinks nothing.
void remove_outputs() {
  for (const created_output& o : outputs)
    if (o.created) ::unlink(o.path.c_str());
  outputs.clear();
}

// The one way out for errors. Files go first, then buffered output is flushed so that the message
// on standard error follows what was already printed. It does not return, so callers may rely on
// their checked condition afterwards.
[[noreturn]] void compare_fail(int status, const std::string& message) {
  remove_temporary_directory();
  remove_outputs();
  io::flush();
  std::fflush(stdout);
  std::fprintf(stderr, "quorix compare: %s\n", message.c_str());
  std::exit(status);
}

// An output tried before the children run, created if it is not there.
bool probe_output(const std::string& path) {
  // Must be asked before the open, which would itself create the file and make every output look
  // as if it had existed.
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  // Without O_TRUNC the contents of an existing file survive the probe, so a run that fails before
  // writing leaves them as they were. On failure the caller reads errno for its message.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  outputs.push_back({path, !existed});
  return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file. run_generators
// relies on this for the .err file of a child that never started.
std::string read_text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each line of text headed by "[NAME] ".
std::string headed_lines(const std::string& name, const std::string& text) {
  // Empty text gives an empty result without any heading, which lets compare_main tell from
  // error_output.empty() that no child complained. A last line without a newline gains one.
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out += "[" + name + "] " + line + "\n";
  return out;
}

// WEXITSTATUS and WTERMSIG have a meaning only after the matching WIF test, hence the order of
// test and use.
std::string ending_of(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  return "ended with wait status " + std::to_string(wait_status);
}

// The program's own executable, so that the children are this very build.
std::string own_executable() {
  char path[4096];
  // readlink does not end the text with a null, so the string is built from the returned length.
  // An empty result tells the caller that the link could not be read.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

// ---- the picture

constexpr int32_t picture_unit = 20;
// zmin on bins of 0.001 centred on -0.05, -0.049, ..., 1.049: points at the
// ends stay off the frame, a zmin of three decimals is a bin centre, and the
// axis labels print as plain decimals.
constexpr double picture_first_centre = -0.05, picture_bin_width = 0.001;
constexpr int32_t picture_bins = 1100;
// Half a bin below the first centre: the axis runs from -0.0505 to -0.0505 + 1100 * 0.001 =
// 1.0495, and the last bin is centred on 1.049.
constexpr double picture_x_min = picture_first_centre - picture_bin_width / 2;
constexpr double picture_x_max = picture_x_min + picture_bins * picture_bin_width;
// Generators after the reference are drawn this many bins to the left and
// right of their zmin, so that their error bars stay apart.
constexpr int32_t picture_offsets[] = {0, -8, 8, -16, 16};
// The writer's marker styles: filled circle, open circle, diamond, star.
constexpr int32_t picture_styles[] = {3, 4, 5, 6, 1};
constexpr const char* legend_symbols[] = {"\\circle*{10}", "\\circle{10}",
                                          "\\makebox(0,0){$\\diamond$}", "\\makebox(0,0){$\\star$}",
                                          "\\circle*{6}"};

// Lines of 64 characters back to back, as the writer reads caption and
// label arrays, ended by the marker line.
std::string line_array(const std::vector<std::string>& lines, const char* end_marker) {
  std::string array;
  for (std::string line : lines) {
    // resize pads a short line with blanks and also cuts a long one, so a label longer than
    // caption_width would lose its end. This is why long labels are spread over several entries,
    // with a trailing % where TeX should not see a space at the break.
    line.resize(caption_width, ' ');
    array += line;
  }
  std::string marker = end_marker;
  marker.resize(caption_width, ' ');
  return array + marker;
}

struct picture_point {
  double zmin, value, error;  // value and error in per mille
};

// One figure: the points of each run against zmin, the reference at zero
// with its own relative error.
void draw_kind(const comparison& c, const std::vector<const comparison_row*>& rows,
               int32_t first_id) {
  // Run g of the comparison is also index g in every row and selects the offset, marker and legend
  // symbol, so all of them must keep the order build_comparison gave.
  const size_t runs = c.runs.size();
  std::vector<std::vector<picture_point>> points(runs);
  // Starting both at zero keeps the line of the reference inside the frame even if all other
  // points lie on one side of it.
  double low = 0, high = 0;
  for (const comparison_row* row : rows) {
    for (size_t g = 0; g < runs; ++g) {
      if (!row->defined[g]) continue;
      picture_point p{row->selection.zmin, per_mille * row->difference[g],
                      per_mille * row->difference_error[g]};
      // The stored difference error of the reference is zero, so its bar is worked out here from
      // its own run: 100 nb with error 0.4 nb gives 0 +- 4 per mille. The division is covered by
      // the test above, as a row is defined only when this cross-section is not zero.
      if (g == 0) p = {row->selection.zmin, 0.0, per_mille * row->error_nb[0] / row->xsec_nb[0]};
      low = std::min(low, p.value - p.error);
      high = std::max(high, p.value + p.error);
      points[g].push_back(p);
    }
  }
  // A tenth of the span above and below; a range that is one point gets
  // one per mille either way.
  const double margin = high > low ? 0.1 * (high - low) : 1.0;
  const double y_min = low - margin, y_max = high + margin;
  // Lies one full height under the frame. With points from -2 to 3 the margin is 0.5, the frame
  // runs from -2.5 to 3.5, and empty bins are set to -8.5.
  const double below = y_min - (y_max - y_min);  // bins without a point are not drawn

  const std::string& reference = c.runs[0].generator;
  const std::string& kind = rows.front()->selection.kind;
  // Static storage survives from one run and figure to the next, so both arrays have to be
  // refilled for each histogram; otherwise points of the previous generator would show up again.
  static double contents[picture_bins], errors[picture_bins];
  for (size_t g = 0; g < runs; ++g) {
    const int32_t id = first_id + static_cast<int32_t>(g);
    const std::string name = kind + " selection, sigma/sigma(" + reference + ") - 1 [per mille], " +
                             c.runs[g].generator + "$";
    gbook1(id, name, picture_bins, picture_x_min, picture_x_max);
    gidopt(id, "ERRO");
    std::fill(contents, contents + picture_bins, below);
    std::fill(errors, errors + picture_bins, 0.0);
    for (const picture_point& p : points[g]) {
      // For zmin 0.5 the first term is 550. The second run is moved by -8 to bin 542, drawn at
      // 0.492, and the third by 8 to bin 558, drawn at 0.508. The clamp keeps the index inside the
      // arrays for a zmin near or beyond the ends of the axis.
      const int32_t bin = std::clamp(
          nearest_int((p.zmin - picture_first_centre) / picture_bin_width) + picture_offsets[g % 5],
          0, picture_bins - 1);
      contents[bin] = p.value;
      errors[bin] = p.error;
    }
    gpak(id, contents);
    gpake(id, errors);
    gmimax(id, y_min, y_max);
  }

  // The caption names the selection (a title of at most 64 characters);
  // the narrow side and the cone go above the frame on the right.
  const selection_result& chosen = rows.front()->selection;
  gpltit(kind + " selection, theta " + formatted("%g:%g rad", chosen.theta_min, chosen.theta_max) +
         "$");
  for (size_t g = 0; g < runs; ++g) {
    gplset("DMOD", picture_styles[g % 5]);
    gplot(first_id + static_cast<int32_t>(g), g == 0 ? ' ' : 'S', '*');
  }
  // Axis titles and the legend, in the coordinates of the whole picture
  // (the frame spans 300..1500 across and 250..1450 up).
  std::vector<std::string> labels = {"\\put(900,120){\\makebox(0,0)[t]{\\large $z_{\\min}$}}",
                                     "\\put(300,1470){\\makebox(0,0)[bl]{%",
                                     "$\\sigma/\\sigma_{\\rm " + reference + "}-1$ in per mille}}"};
  if (chosen.asymmetric || kind == "calo") {
    labels.push_back("\\put(1500,1470){\\makebox(0,0)[br]{%");
    if (chosen.asymmetric)
      labels.push_back(formatted("e$^-$ side %g:%g rad%s", chosen.narrow_min, chosen.narrow_max,
                                 kind == "calo" ? "," : ""));
    if (kind == "calo") labels.push_back(formatted("cone %g rad", chosen.cone));
    labels.push_back("}}");
  }
  for (size_t g = 0; g < runs; ++g) {
    // The legend goes down from the top of the frame in steps of 40: 1410, 1370, 1330 for three
    // runs.
    const int32_t y = 1410 - 40 * static_cast<int32_t>(g);
    labels.push_back("\\put(340," + std::to_string(y) + "){" + legend_symbols[g % 5] + "}");
    labels.push_back("\\put(370," + std::to_string(y) + "){\\makebox(0,0)[l]{" +
                     c.runs[g].generator + "}}");
  }
  const std::string label_lines = line_array(labels, "% end-of-label");
  gplabel(label_lines.c_str(), caption_width);
  // The histograms are needed only until their figure is drawn; deleting them frees their ids and
  // storage before the next figure.
  for (size_t g = 0; g < runs; ++g) gdelet(first_id + static_cast<int32_t>(g));
}

// Whether an executable of this name is on the PATH.
bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset the usual system directories are searched. Empty entries in the list are
  // skipped, so the current directory is looked in only if it is named.
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');)
    if (!directory.empty() && ::access((directory + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a command in a directory, its output to /dev/null; true when it
// exits with status 0.
bool run_in(const std::string& directory, const std::vector<std::string>& command) {
  // After the fork the child leaves only through execvp or _exit. Calling exit there would run the
  // parent's atexit cleanup and flush its copied stdio buffers a second time.
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    // Without the change of directory the command would write its files wherever the user stands,
    // so the child gives up here. Status 127, also used when execvp fails, makes run_in return
    // false.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  // An interrupted wait is repeated, since giving up would leave the child unreaped and its result
  // unknown.
  while (::waitpid(pid, &wait_status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

}  // namespace

// ---- the children

bool run_generators(const std::string& program, const std::vector<std::string>& generators,
                    const std::vector<std::string>& run_args, const std::string& directory,
                    std::vector<generator_run>& runs, std::vector<child_failure>& failures,
                    std::string& error_output) {
  // The three results are reset first, so a caller's old contents cannot mix with this run.
  runs.clear();
  failures.clear();
  error_output.clear();
  // A pid of -1 marks a generator that could not be started; the later loops skip it for waiting
  // and for reading a summary.
  std::vector<pid_t> pids(generators.size(), -1);
  for (size_t g = 0; g < generators.size(); ++g) {
    const std::string& name = generators[g];
    const std::string base = directory + "/" + name;
    ::unlink((base + ".json").c_str());  // only this child's summary counts
    std::vector<std::string> words = {program};
    words.insert(words.end(), run_args.begin(), run_args.end());
    for (const std::string& word :
         {std::string("--generator"), name, std::string("--weighted"), std::string("--summary"),
          base + ".json", std::string("--report"), base + ".report"})
      words.push_back(word);
    // argv points into the strings of words, so words must not change from here until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Children read from /dev/null so that none waits for the terminal. Output and errors go to
    // separate files per generator, because the processes run at the same time and their lines
    // would otherwise mingle.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (base + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (base + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno. The other generators
    // are still started, so one pass reports every failure.
    if (error != 0) {
      failures.push_back({name, "cannot start " + program + ": " + std::strerror(error)});
      continue;
    }
    pids[g] = pid;
    // Recorded at once so that a signal arriving during the next spawns reaches this child. The
    // bound keeps the index within the array: a generator past the eighth would run but get no
    // signal passed on.
    if (g < static_cast<size_t>(most_children)) running[g] = pid;
  }
  std::vector<int> statuses(generators.size(), 0);
  for (size_t g = 0; g < generators.size(); ++g) {
    if (pids[g] < 0) continue;
    // The handler for passing signals on interrupts this wait with EINTR; the loop goes on waiting
    // so that each child is reaped before its files are read.
    while (::waitpid(pids[g], &statuses[g], 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the pid may be given to an unrelated process, so it must not stay in the
    // handler's reach.
    if (g < static_cast<size_t>(most_children)) running[g] = 0;
  }
  for (size_t g = 0; g < generators.size(); ++g) {
    const std::string& name = generators[g];
    const std::string base = directory + "/" + name;
    error_output += headed_lines(name, read_text(base + ".err"));
    if (pids[g] < 0) continue;
    // The exit status is judged before the summary is read: a child that failed may have left
    // none, or an incomplete one.
    if (!WIFEXITED(statuses[g]) || WEXITSTATUS(statuses[g]) != 0) {
      failures.push_back({name, ending_of(statuses[g])});
      continue;
    }
    generator_run run;
    run.generator = name;
    std::string why;
    if (!read_summary(base + ".json", run.summary, why)) {
      failures.push_back({name, "its summary cannot be used: " + why});
      continue;
    }
    runs.push_back(std::move(run));
  }
  // All or nothing: a single failure discards the good runs too, so no comparison is made from a
  // part of the requested generators.
  if (!failures.empty()) runs.clear();
  return failures.empty();
}

// ---- the comparison

bool build_comparison(std::vector<generator_run> runs, comparison& c, std::string& why) {
  // Emptied first, so that after a refusal the caller holds no rows from an earlier comparison.
  c = {};
  if (runs.empty()) {
    why = "no generator ran";
    return false;
  }
  const auto reference = std::find_if(runs.begin(), runs.end(), [](const generator_run& r) {
    return r.generator == reference_generator;
  });
  // Moves the reference to the front and keeps the order of the rest: PELTRA, DORNAV, QUORX4
  // becomes QUORX4, PELTRA, DORNAV. Without a QUORX4 run nothing moves and the first run serves as
  // reference. It must happen before the reference to runs[0] is taken below.
  if (reference != runs.end()) std::rotate(runs.begin(), reference, reference + 1);
  const std::vector<selection_result>& chosen = runs[0].summary.selections;
  if (chosen.empty()) {
    why = "the run of " + runs[0].generator + " holds no selection";
    return false;
  }
  for (const generator_run& r : runs) {
    const std::vector<selection_result>& s = r.summary.selections;
    // The size is compared first because the loop indexes both lists by k. Row k of every run must
    // describe the same selection and zmin, as the differences below pair them by position alone.
    bool same = s.size() == chosen.size();
    for (size_t k = 0; same && k < s.size(); ++k)
      same = same_selection(s[k], chosen[k]) && s[k].zmin == chosen[k].zmin;
    if (!same) {
      why =
          "the runs of " + runs[0].generator + " and " + r.generator + " hold different selections";
      return false;
    }
  }
  for (size_t k = 0; k < chosen.size(); ++k) {
    comparison_row row;
    row.selection = chosen[k];
    const double sigma_r = chosen[k].cross_section_nb, error_r = chosen[k].error_nb;
    for (const generator_run& r : runs) {
      const double sigma = r.summary.selections[k].cross_section_nb;
      const double error = r.summary.selections[k].error_nb;
      row.xsec_nb.push_back(sigma);
      row.error_nb.push_back(error);
      // Depends on the reference alone, so in one row it is the same for every generator. It
      // guards the divisions; the zeros stored otherwise are to be read only together with this
      // flag.
      const bool defined = sigma_r != 0;
      row.defined.push_back(defined);
      row.difference.push_back(defined ? (sigma - sigma_r) / sigma_r : 0.0);
      // Example: sigma 101 +- 0.3 against 100 +- 0.4 gives a difference of 0.01 and a ratio of
      // 1.01; the error is sqrt(0.09 + 1.0201 * 0.16) / 100 = 0.005032, shown as +10.000 +- 5.032
      // per mille.
      const double ratio = defined ? sigma / sigma_r : 0.0;
      row.difference_error.push_back(
          defined ? std::sqrt(error * error + ratio * ratio * error_r * error_r) / sigma_r : 0.0);
    }
    // The reference against itself differs by nothing, without error.
    row.difference[0] = row.difference_error[0] = 0;
    c.rows.push_back(std::move(row));
  }
  // Moved only now, because the loops above still read the selections through references into
  // runs.
  c.runs = std::move(runs);
  return true;
}

std::string comparison_table(const comparison& c) {
  // Reads the first run unconditionally, so the comparison must be one that build_comparison
  // accepted; comparison_json has the same need.
  const std::string& reference = c.runs[0].generator;
  std::string names;
  for (const generator_run& r : c.runs) names += (names.empty() ? "" : ", ") + r.generator;
  std::string out = " QUORIX compare: " + names + ", weighted events\n";
  out += "   selection cross-sections in nb; differences (sigma - sigma_" + reference + ")/sigma_" +
         reference + " in per mille,\n";
  out += "   with errors from both runs\n";
  out += "\n Generation cross-sections (all generated events, no selection):\n";
  for (const generator_run& r : c.runs) {
    const run_summary& s = r.summary;
    std::string seeds;
    for (const int64_t seed : s.seeds) seeds += (seeds.empty() ? "" : ",") + std::to_string(seed);
    out +=
        formatted("   %-8s %22s nb   generated theta %g:%g rad (%s%s), %lld events, seed %s\n",
                  r.generator.c_str(), cross_section_text(s.cross_section_nb, s.error_nb).c_str(),
                  s.generation_theta_min, s.generation_theta_max,
                  s.generation_range_explicit ? "--generate" : "chosen",
                  s.generation_range_covers ? "" : ", cuts into the selections",
                  static_cast<long long>(s.events), seeds.c_str());
  }
  constexpr size_t zmin_width = 8, xsec_width = 24, difference_width = 22;
  for (size_t k = 0; k < c.rows.size(); ++k) {
    const comparison_row& row = c.rows[k];
    // A heading starts whenever the selection differs from that of the row before. Rows of one
    // selection therefore have to be adjacent, or its heading would be repeated.
    if (k == 0 || !same_selection(row.selection, c.rows[k - 1].selection)) {
      out += "\n Selection " + selection_text(row.selection) + ":\n";
      std::string heading = "   " + std::string("zmin") + std::string(zmin_width - 4, ' ');
      for (const generator_run& r : c.runs) heading += right(r.generator + " (nb)", xsec_width);
      // Difference columns begin at run 1, since the reference has none against itself.
      for (size_t g = 1; g < c.runs.size(); ++g)
        heading += right(c.runs[g].generator + " - " + reference, difference_width);
      out += heading + "\n";
    }
    std::string line = "   " + formatted("%-*g", static_cast<int>(zmin_width), row.selection.zmin);
    for (size_t g = 0; g < c.runs.size(); ++g)
      line += right(cross_section_text(row.xsec_nb[g], row.error_nb[g]), xsec_width);
    for (size_t g = 1; g < c.runs.size(); ++g)
      line += right(difference_text(row, g), difference_width);
    out += line + "\n";
  }
  return out;
}

std::string comparison_json(const comparison& c) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"program\": \"quorix compare\",\n";
  out << "  \"version\": " << json_text(QUORIX_VERSION) << ",\n";
  out << "  \"reference\": " << json_text(c.runs[0].generator) << ",\n";
  out << "  \"runs\": [\n";
  for (size_t g = 0; g < c.runs.size(); ++g) {
    const run_summary& s = c.runs[g].summary;
    out << "    {\"generator\": " << json_text(c.runs[g].generator) << ", \"events\": " << s.events;
    // One seed is written as the number "seed"; several, or none, become the array "seeds". A
    // reader of the file has to expect either key.
    if (s.seeds.size() == 1) {
      out << ", \"seed\": " << s.seeds[0];
    } else {
      out << ", \"seeds\": [";
      for (size_t k = 0; k < s.seeds.size(); ++k) out << (k == 0 ? "" : ", ") << s.seeds[k];
      out << "]";
    }
    out << ", \"KeyOpt\": " << s.key_opt << ", \"KeyRad\": " << s.key_rad
        << ", \"weighted\": " << (s.weighted ? "true" : "false")
        << ", \"cross_section_nb\": " << json_number(s.cross_section_nb)
        << ", \"error_nb\": " << json_number(s.error_nb) << ", \"generation\": {\"theta\": ["
        << json_number(s.generation_theta_min) << ", " << json_number(s.generation_theta_max)
        << "], \"explicit\": " << (s.generation_range_explicit ? "true" : "false")
        << ", \"covers\": " << (s.generation_range_covers ? "true" : "false") << "}}"
        << (g + 1 < c.runs.size() ? "," : "") << "\n";
  }
  out << "  ],\n";
  out << "  \"rows\": [\n";
  for (size_t k = 0; k < c.rows.size(); ++k) {
    const comparison_row& row = c.rows[k];
    const selection_result& s = row.selection;
    out << "    {\"kind\": " << json_text(s.kind) << ", \"theta\": [" << json_number(s.theta_min)
        << ", " << json_number(s.theta_max)
        << "], \"asymmetric\": " << (s.asymmetric ? "true" : "false");
    if (s.asymmetric)
      out << ", \"narrow\": [" << json_number(s.narrow_min) << ", " << json_number(s.narrow_max)
          << "]";
    if (s.kind == "calo") out << ", \"cone\": " << json_number(s.cone);
    out << ", \"zmin\": " << json_number(s.zmin) << ",\n     \"generators\": [\n";
    for (size_t g = 0; g < c.runs.size(); ++g) {
      out << "       {\"generator\": " << json_text(c.runs[g].generator)
          << ", \"xsec_nb\": " << json_number(row.xsec_nb[g])
          << ", \"error_nb\": " << json_number(row.error_nb[g]);
      // The reference's entry carries no difference keys at all. For the others a zero reference
      // cross-section gives null, so that a reader cannot mistake it for a difference of exactly
      // zero.
      if (g > 0) {
        if (row.defined[g])
          out << ", \"relative_difference\": " << json_number(row.difference[g])
              << ", \"relative_difference_error\": " << json_number(row.difference_error[g]);
        else
          out << ", \"relative_difference\": null, \"relative_difference_error\": null";
      }
      out << "}" << (g + 1 < c.runs.size() ? "," : "") << "\n";
    }
    out << "     ]}" << (k + 1 < c.rows.size() ? "," : "") << "\n";
  }
  out << "  ]\n";
  out << "}\n";
  return out.str();
}

bool write_comparison_picture(const comparison& c, const std::string& path, std::string& why) {
  if (path.size() > 255) {
    why = "its name is longer than 255 characters";
    return false;
  }
  // The file is tried first: libf2c keeps the name of a unit it failed to
  // open and never frees it.
  if (std::FILE* file = std::fopen(path.c_str(), "a"); file != nullptr) {
    std::fclose(file);
  } else {
    why = "cannot open it";
    return false;
  }
  if (io::open(picture_unit, path) != 0) {
    why = "cannot open it";
    return false;
  }
  glimit(hist_words);
  gplint(0);
  gplcap(picture_unit);
  // One figure per selection kind, in the order of the rows.
  std::vector<std::string> kinds;
  for (const comparison_row& row : c.rows)
    if (std::find(kinds.begin(), kinds.end(), row.selection.kind) == kinds.end())
      kinds.push_back(row.selection.kind);
  for (size_t k = 0; k < kinds.size(); ++k) {
    std::vector<const comparison_row*> rows;
    for (const comparison_row& row : c.rows)
      if (row.selection.kind == kinds[k]) rows.push_back(&row);
    // Each kind gets its own block of ids, one per run: three runs use 100 to 102 for the first
    // kind and 200 to 202 for the second.
    draw_kind(c, rows, 100 * static_cast<int32_t>(k + 1));
  }
  const bool failed = io::unit_failed(picture_unit);
  gplend();
  if (failed) {
    why = "the write did not complete";
    return false;
  }
  return true;
}

// LaTeX writes its auxiliary files (.aux, .log, and .out for bookmarks)
// under the document's name, so it runs in a private directory on a copy
// of the picture: a file of the user's beside the picture (the table sent
// to compare.out, say) is never read or overwritten.  The PDF and the log
// come back beside the picture.
std::string compile_picture(const std::string& path, bool& compiled) {
  namespace fs = std::filesystem;
  // Set to false first, so each early return reports that no PDF was made. Problems come back as
  // text rather than ending the program, because the picture source is already complete and useful
  // without a PDF.
  compiled = false;
  const fs::path file(path);
  const std::string stem = file.stem().string();
  const fs::path beside = file.parent_path();
  // For plots/cmp.tex this is plots/cmp.log. With no directory in the path the parent is empty and
  // the name stays relative to the current directory.
  const std::string log = (beside / (stem + ".log")).string();
  // pdflatex makes the PDF in one step and is preferred. The other route needs both programs,
  // latex for the DVI file and dvipdfmx to convert it, so having one of them is not enough.
  const bool have_pdflatex = on_path("pdflatex");
  if (!have_pdflatex && !(on_path("latex") && on_path("dvipdfmx")))
    return "no pdflatex here: " + path + " is left for LaTeX";
  char work_template[] = "/tmp/quorix-latex-XXXXXX";
  if (::mkdtemp(work_template) == nullptr)
    return std::string("no directory to compile ") + path + " in: " + std::strerror(errno);
  const fs::path work(work_template);
  std::error_code failure;
  const std::string name = stem + ".tex";
  std::string warning;
  // The overloads with an error code report failure by their result and do not throw, so control
  // reaches the removal of the work directory below.
  if (!fs::copy_file(file, work / name, failure)) {
    warning = "cannot copy " + path + " to compile it: " + failure.message();
  } else if (have_pdflatex) {
    // The copy is named without a directory because run_in changes into the work directory first.
    // Nonstop mode keeps LaTeX from waiting for an answer at an error, and no-shell-escape keeps
    // the document from starting commands.
    compiled = run_in(work, {"pdflatex", "-no-shell-escape", "-interaction=nonstopmode", name});
    if (!compiled) warning = "pdflatex could not compile " + path + " (see " + log + ")";
  } else if (!run_in(work, {"latex", "-no-shell-escape", "-interaction=nonstopmode", name})) {
    warning = "latex could not compile " + path + " (see " + log + ")";
  } else {
    compiled = run_in(work, {"dvipdfmx", "-q", stem + ".dvi"});
    if (!compiled) warning = "dvipdfmx could not make a PDF of " + path;
  }
  const fs::copy_options replace = fs::copy_options::overwrite_existing;
  if (compiled &&
      !fs::copy_file(work / (stem + ".pdf"), beside / (stem + ".pdf"), replace, failure)) {
    compiled = false;
    warning = "cannot write " + (beside / (stem + ".pdf")).string() + ": " + failure.message();
  }
  // Brought back after a failed compilation as well, since the warning sends the user to this log.
  if (fs::exists(work / (stem + ".log")))
    fs::copy_file(work / (stem + ".log"), log, replace, failure);
  fs::remove_all(work, failure);
  return warning;
}

// ---- the command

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
    if (arg == "--weighted") continue;  // every child runs weighted
    std::string_view name = arg, value;
    bool has_value = false;
    // Splits at the first equals sign only, so --json=a=b.json gives the name --json and the value
    // a=b.json. Words without two leading dashes are not split.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    const bool passed_on =
        std::find(std::begin(run_options), std::end(run_options), name) != std::end(run_options);
    if (!passed_on && name != "--generators" && name != "--json" && name != "--picture")
      compare_fail(usage_error, (arg.starts_with("-") ? "not an option of quorix compare: "
                                                      : "unexpected argument ") +
                                    std::string(arg) + " (see quorix compare --help)");
    if (!has_value) {
      if (i + 1 >= args.size()) compare_fail(usage_error, std::string(name) + " needs a value");
      // The next word is taken whatever it looks like and is skipped by the loop, so even one
      // starting with a dash becomes the value.
      value = args[++i];
    }
    if (passed_on) {
      // Name and value are stored as two words whichever way they were given: --theta=0.03:0.05
      // reaches the children as --theta 0.03:0.05. Repeated options keep their order.
      run_args.emplace_back(name);
      run_args.emplace_back(value);
      selected = selected || name == "--select";
    } else if (name == "--generators") {
      // A later --generators replaces an earlier list instead of adding to it.
      generators.clear();
      std::string list(value);
      std::istringstream names(list);
      for (std::string word; std::getline(names, word, ',');) {
        generator g;
        if (!generator_of(word, g))
          compare_fail(usage_error,
                       "--generators: unknown generator '" + word + "' (QUORX4, PELTRA or DORNAV)");
        const std::string canonical = generator_name(g);
        if (!makes_four_momenta(g))
          compare_fail(usage_error, "--generators: " + canonical +
                                        " makes no four-momenta, which selections need "
                                        "(QUORX4, PELTRA or DORNAV)");
        // Compared by canonical name, so two spellings of one generator count as the same. A
        // duplicate has to be refused because the children's files are named after their generator
        // and would overwrite each other.
        if (std::find(generators.begin(), generators.end(), canonical) != generators.end())
          compare_fail(usage_error, "--generators names " + canonical + " twice");
        generators.push_back(canonical);
      }
      // getline yields no empty last word, so the loop would take "QUORX4," for a complete list;
      // the trailing comma is therefore tested on the text itself.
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
  if (!picture_file.empty() && !picture_file.ends_with(".tex"))
    compare_fail(usage_error, "--picture needs a file name ending in .tex");
  if (!json_file.empty() && json_file == picture_file)
    compare_fail(usage_error, "--json and --picture name the same file");
  // The run options are checked as the children will check them, so that
  // a wrong value is one message before anything runs.
  {
    // Holds views into run_args, which stays unchanged while they are in use.
    std::vector<std::string_view> check(run_args.begin(), run_args.end());
    check.push_back("--weighted");
    const parsed_options parsed = parse_options(check);
    if (parsed.status != 0) compare_fail(parsed.status, parsed.error);
  }
  const std::string program = own_executable();
  if (program.empty())
    compare_fail(file_error,
                 std::string("cannot find the program itself: ") + std::strerror(errno));
  // Done after all checks of the options, so that a usage error leaves no empty file behind, and
  // before the children run, so that an unwritable name does not cost a whole run. If the second
  // file fails, compare_fail removes the first if the probe created it.
  for (const std::string* file : {&json_file, &picture_file})
    if (!file->empty() && !probe_output(*file))
      compare_fail(file_error, "cannot write " + *file + ": " + std::strerror(errno));

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorix-compare-XXXXXX";
  // mkdtemp writes the chosen name over the X characters in place, which is why it gets the
  // string's own buffer.
  if (::mkdtemp(pattern.data()) == nullptr)
    compare_fail(file_error,
                 "cannot make a temporary directory " + pattern + ": " + std::strerror(errno));
  // Assigned only after the directory exists, so the cleanup never acts on a name that was not
  // made here.
  temporary_directory = pattern;
  std::atexit(remove_temporary_directory);

  // A signal while the children run reaches them too; compare then cleans
  // up and ends by the same signal.
  struct sigaction pass_on = {};
  // The flags stay zero, without SA_RESTART, so a signal makes waitpid return with EINTR and the
  // wait loop repeats it. The handlers stand before the first child starts; with the default
  // action a signal would end compare and leave the temporary directory behind.
  pass_on.sa_handler = pass_signal_on;
  sigemptyset(&pass_on.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &pass_on, nullptr);

  std::vector<generator_run> runs;
  std::vector<child_failure> failures;
  std::string error_output;
  // The result is not used here, because failures is examined below, after the cleanup and after
  // the children's error text has been shown.
  run_generators(program, generators, run_args, temporary_directory, runs, failures, error_output);
  // The summaries are read: the children's files go, and a signal from
  // now on ends compare as it would any program.
  remove_temporary_directory();
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
  std::fflush(stdout);
  std::fputs(error_output.c_str(), stderr);
  // Tested before the failures, as children killed by the same signal are listed there too and
  // would turn an interruption into an error message. The default action is back in force, so
  // raise ends the process; atexit functions do not run then, which is why the files are removed
  // by hand.
  if (caught_signal != 0) {
    remove_outputs();
    std::raise(caught_signal);
  }
  if (!failures.empty()) {
    std::string what;
    for (const child_failure& f : failures)
      what += (what.empty() ? "" : "; ") + f.generator + " failed (" + f.how + ")";
    compare_fail(file_error, what + (error_output.empty() ? "; nothing on standard error"
                                                          : "; standard error above"));
  }
  comparison c;
  std::string why;
  if (!build_comparison(std::move(runs), c, why)) compare_fail(file_error, why);

  if (!json_file.empty()) {
    std::ofstream file(json_file, std::ios::out | std::ios::trunc);
    file << comparison_json(c);
    // Closing flushes the last buffer, so only after it does fail() also cover an error such as a
    // full disk.
    file.close();
    if (file.fail()) compare_fail(file_error, "writing " + json_file + " failed");
  }
  if (!picture_file.empty() && !write_comparison_picture(c, picture_file, why))
    compare_fail(file_error, "writing the picture " + picture_file + " failed: " + why);

  io::flush();
  std::fputs(comparison_table(c).c_str(), stdout);
  if (!json_file.empty()) std::printf("\n JSON table        %s\n", json_file.c_str());
  if (!picture_file.empty()) {
    std::printf(" picture           %s\n", picture_file.c_str());
    // Puts the table in front of the user before LaTeX, which can take a while, starts.
    std::fflush(stdout);
    bool compiled = false;
    const std::string warning = compile_picture(picture_file, compiled);
    // Replacing the four characters of .tex, whose presence was checked with the options, gives
    // the same name under which compile_picture stored the PDF.
    if (compiled)
      std::printf(" picture as PDF    %s\n",
                  (picture_file.substr(0, picture_file.size() - 4) + ".pdf").c_str());
    if (!warning.empty()) std::fprintf(stderr, "quorix compare: warning: %s\n", warning.c_str());
  }
  // Output to a full disk or a closed pipe may show only at the flush, so success is claimed after
  // it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    compare_fail(file_error, "writing the table on standard output failed");
  // The outputs are finished results from here on, so the record by which a failure would delete
  // them is dropped.
  outputs.clear();
  return 0;
}

}  // namespace quorix::tools
