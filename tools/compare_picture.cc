// quorix compare's picture: sigma(zmin)/sigma_R - 1 in per mille with error
// bars, one figure per selection kind, drawn through the package's LaTeX
// writer, and its compile to PDF on a copy in a private directory.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"
#include "tools/compare.h"
#include "tools/compare_text.h"

namespace quorix::tools {
namespace {

constexpr int32_t picture_unit = 20;
// zmin on bins of 0.001 centred on -0.05, -0.049, ..., 1.049: points at the
// ends stay off the frame, a zmin of three decimals is a bin centre, and the
// axis labels print as plain decimals.
constexpr double picture_first_centre = -0.05, picture_bin_width = 0.001;
constexpr int32_t picture_bins = 1100;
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
  const size_t runs = c.runs.size();
  std::vector<std::vector<picture_point>> points(runs);
  double low = 0, high = 0;
  for (const comparison_row* row : rows) {
    for (size_t g = 0; g < runs; ++g) {
      if (!row->defined[g]) continue;
      picture_point p{row->selection.zmin, per_mille * row->difference[g],
                      per_mille * row->difference_error[g]};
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
  const double below = y_min - (y_max - y_min);  // bins without a point are not drawn

  const std::string& reference = c.runs[0].generator;
  const std::string& kind = rows.front()->selection.kind;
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
    const int32_t y = 1410 - 40 * static_cast<int32_t>(g);
    labels.push_back("\\put(340," + std::to_string(y) + "){" + legend_symbols[g % 5] + "}");
    labels.push_back("\\put(370," + std::to_string(y) + "){\\makebox(0,0)[l]{" +
                     c.runs[g].generator + "}}");
  }
  const std::string label_lines = line_array(labels, "% end-of-label");
  gplabel(label_lines.c_str(), caption_width);
  for (size_t g = 0; g < runs; ++g) gdelet(first_id + static_cast<int32_t>(g));
}

// Whether an executable of this name is on the PATH.
bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');)
    if (!directory.empty() && ::access((directory + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a command in a directory, its output to /dev/null; true when it
// exits with status 0.
bool run_in(const std::string& directory, const std::vector<std::string>& command) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

}  // namespace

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
  compiled = false;
  const fs::path file(path);
  const std::string stem = file.stem().string();
  const fs::path beside = file.parent_path();
  const std::string log = (beside / (stem + ".log")).string();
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
  if (!fs::copy_file(file, work / name, failure)) {
    warning = "cannot copy " + path + " to compile it: " + failure.message();
  } else if (have_pdflatex) {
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
  if (fs::exists(work / (stem + ".log")))
    fs::copy_file(work / (stem + ".log"), log, replace, failure);
  fs::remove_all(work, failure);
  return warning;
}

}  // namespace quorix::tools
