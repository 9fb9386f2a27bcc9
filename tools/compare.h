// quorix compare: the generators that make four-momenta run side by side on
// the same event selections, each as a child process of the program, and
// their selection cross-sections set against those of QUORX4 in a table, a
// JSON file and a LaTeX picture of sigma(zmin) relative to QUORX4.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/summary.h"

namespace quorix::tools {

// One generator's run: its name as the program prints it and its summary.
struct generator_run {
  std::string generator;
  run_summary summary;
};

// A child that did not end well: its generator, how it ended ("exit status
// 3", "killed by signal 9", or why its summary cannot be used).
struct child_failure {
  std::string generator;
  std::string how;
};

// Runs `program` once per generator, all at the same time, each with
// run_args followed by --generator NAME --weighted --summary DIR/NAME.json
// --report DIR/NAME.report; their standard output and error go to
// DIR/NAME.out and DIR/NAME.err.  runs gets every summary, in the order of
// generators, when all children succeed; otherwise failures lists the
// children that failed.  error_output collects each child's standard error,
// headed by its name, whatever its outcome.  A child is killed (SIGKILL) by
// the kernel when the calling process dies before it.
bool run_generators(const std::string& program, const std::vector<std::string>& generators,
                    const std::vector<std::string>& run_args, const std::string& directory,
                    std::vector<generator_run>& runs, std::vector<child_failure>& failures,
                    std::string& error_output);

// run_generators as compare runs them: in a private directory
// TMPDIR/quorix-compare-PID-XXXXXX (TMPDIR or /tmp, PID compare's own) that
// is removed when their summaries are read, or at exit at the latest; the
// directories of earlier runs whose process is gone (killed before it could
// remove its own) are removed first.  SIGINT, SIGTERM and SIGHUP while they
// run are passed on to them and then restored to their defaults;
// caught_signal is the last one caught, 0 when none came.  False with the
// reason when no directory can be made.
bool run_generators_privately(const std::string& program,
                              const std::vector<std::string>& generators,
                              const std::vector<std::string>& run_args,
                              std::vector<generator_run>& runs,
                              std::vector<child_failure>& failures, std::string& error_output,
                              int& caught_signal, std::string& why);

// Removes the directories parent/quorix-compare-PID-XXXXXX of this user whose
// process PID no longer exists; links, files and other names stay.
void remove_stale_directories(const std::string& parent);

// One selection at one zmin over all generators; the generators in the
// order of comparison::runs.  Differences are (sigma_G - sigma_R)/sigma_R
// with R the reference (runs[0]), as fractions; their errors combine the two
// runs' independent errors: sqrt(dG^2 + (sigma_G/sigma_R)^2 dR^2)/sigma_R.
// defined is false where sigma_R is 0.
struct comparison_row {
  selection_result selection;  // kind, ranges, cone and zmin of the row
  std::vector<double> xsec_nb, error_nb;
  std::vector<double> difference, difference_error;
  std::vector<bool> defined;
};

struct comparison {
  std::vector<generator_run> runs;  // the reference first
  std::vector<comparison_row> rows;
};

// The reference and the rows from the runs: the reference is QUORX4 when it
// ran, the first generator otherwise.  False with the reason when the runs
// hold different selections.
bool build_comparison(std::vector<generator_run> runs, comparison& c, std::string& why);

// The table printed by quorix compare; differences in per mille.
std::string comparison_table(const comparison& c);
// The same as JSON; differences as fractions, numbers that read back to the
// same doubles, null for a difference that is undefined or not finite.
std::string comparison_json(const comparison& c);
// The LaTeX document of the pictures (one per selection kind) through the
// package's LaTeX writer, written to path; false with the reason when the
// file cannot be written.
bool write_comparison_picture(const comparison& c, const std::string& path, std::string& why);
// Compiles the picture's document to PDF in its directory with pdflatex
// (or latex and dvipdfmx); empty when compiled, otherwise one line of
// warning.  compiled tells whether a PDF was made.
std::string compile_picture(const std::string& path, bool& compiled);

// quorix compare [run options] [--generators LIST] [--json FILE]
// [--picture FILE.tex]: the exit status.
int compare_main(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
