// The LaTeX writer's output compiled by Debian's TeX Live: a document with
// every kind of plot (step outline, markers with error bars, smooth line,
// two histograms in one picture, labels) and both tables, from histograms of
// a real run of the multiphoton generator.  Any LaTeX error fails; page 1 is
// rendered and must show ink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"
#include "multiphoton/multiphoton.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/latex/latex_lines.h"
#include "tests/support/child.h"
#include "tests/support/host_settings.h"

namespace {

using quorix::testing::read_file;
using quorix::testing::split_lines;
using Lines = std::vector<std::string>;

constexpr int events = 4000;
constexpr int latex_file_unit = 20;
constexpr int32_t electron_angle = 1;
constexpr int32_t positron_angle = 2;
constexpr int32_t weight_histogram = 9001;  // booked by the generator

double polar_angle(const double* p) {
  return std::atan2(std::sqrt(p[0] * p[0] + p[1] * p[1]), p[2]);
}

// Unweighted events at the host's settings; the angles of the outgoing
// electron and of the outgoing positron (from the backward direction).
void run_generator() {
  static double xpar[100];
  static int32_t npar[100];
  quorix::host_inputs(quorix::testing::host_settings(), false, xpar, npar);
  quorix::glimit(quorix::host_store_capacity);
  INOUT.NOUT = 16;
  quorix::quorx4(-1, xpar, npar);
  quorix::gbook1(electron_angle, "electron polar angle [rad]$", 20, 0.02, 0.06);
  quorix::gbook1(positron_angle, "positron angle from the backward direction [rad]$", 20, 0.02,
                 0.06);
  quorix::gidopt(electron_angle, "ERRO");
  quorix::gidopt(positron_angle, "ERRO");
  for (int k = 0; k < events; ++k) {
    quorix::quorx4(0, xpar, npar);
    quorix::gf1(electron_angle, polar_angle(MOMSET.P2), 1.0);
    quorix::gf1(positron_angle, M_PI - polar_angle(MOMSET.Q2), 1.0);
  }
}

std::string line_array(const Lines& lines) {
  std::string array;
  for (const auto& line : lines) array += line + std::string(64 - line.size(), ' ');
  return array;
}

std::string fixed(const Lines& texts, size_t width) {
  std::string all;
  for (const auto& text : texts) all += text + std::string(width - text.size(), ' ');
  return all;
}

// Every kind of plot and both tables, in the document mode lint.
void write_document(int lint) {
  quorix::gplint(lint);
  quorix::gplcap(latex_file_unit);
  quorix::gplot(electron_angle, ' ', 'B');    // step outline with error bars
  quorix::gplot(electron_angle, ' ', '*');    // markers with error bars
  quorix::gplot(weight_histogram, ' ', 'C');  // smooth line
  quorix::gplot(electron_angle, ' ', ' ');    // two histograms in one picture
  quorix::gplot(positron_angle, 'S', '*');
  const std::string caption =
      line_array({"Electron (open) and positron (filled) angles", "% end-of-caption"});
  quorix::gplcapt(caption.c_str(), 64);
  quorix::gplot2(electron_angle, ' ', 'L', "\\circle{12}");
  quorix::gplot2(positron_angle, 'S', 'R', "\\circle*{12}");
  const std::string labels =
      line_array({"\\put(900,80){\\makebox(0,0)[b]{\\large $\\theta$}}",
                  "\\put(80,900){\\makebox(0,0)[l]{\\large $N$}}", "% end-of-label"});
  quorix::gplabel(labels.c_str(), 64);
  const std::string titles = fixed({"$\\theta$", "$e^-$", "$e^+$"}, 16);
  const std::string layouts = fixed({"F8.4", "F10.1", "F8.1"}, 8);
  const quorix::table_texts texts{titles.c_str(), 16, layouts.c_str(), 8};
  const int32_t ids[2] = {electron_angle, positron_angle};
  quorix::gpltit("Events per angular bin$");
  quorix::gpltab(2, ids, texts, 1, 2, 1);
  quorix::gpltab2(2, ids, texts, "", ' ', 'L', ' ');
  quorix::gpltab2(2, ids, texts, "again, with a spanning header", 'S', 'R', 'E');
  quorix::gplend();
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// LaTeX error lines of a log ("! ..." lines).
Lines errors_of(const std::string& log_file) {
  Lines errors;
  for (const auto& line : split_lines(read_file(log_file)))
    if (line.rfind("! ", 0) == 0) errors.push_back(line);
  return errors;
}

// Count of dark pixels of page 1 rendered as a grey map (binary PGM).
long dark_pixels(const std::string& pgm_file) {
  std::ifstream in(pgm_file, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0) return -1;
  long dark = 0;
  for (long k = 0; k < static_cast<long>(width) * height; ++k)
    if (in.get() < maximum / 2) ++dark;
  return in ? dark : -1;
}

// Page 1 of a PDF as PNG (kept for a look) and checked for ink.
void expect_page_one_drawn(const std::string& pdf) {
  ASSERT_TRUE(run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + pdf + " page1"));
  std::ifstream png("page1.png", std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  ASSERT_TRUE(run("pdftoppm -gray -r 60 -f 1 -l 1 -singlefile " + pdf + " page1"));
  // Frames, ticks, labels and 20 bins of outline: well over a thousand dark
  // pixels at 60 dpi; a blank page has none.
  EXPECT_GT(dark_pixels("page1.pgm"), 1000);
}

TEST(LatexCompile, LatexTwoZeroNineDocumentCompilesWithPdflatex) {
  run_generator();
  ASSERT_GT(quorix::gi(electron_angle, 10), 0);
  write_document(0);
  quorix::io::flush();
  ASSERT_TRUE(run("cp fort.20 plots.tex"));
  const bool compiled =
      run("pdflatex -interaction=nonstopmode -halt-on-error plots.tex > pdflatex.out 2>&1");
  EXPECT_EQ(errors_of("plots.log"), Lines{});
  ASSERT_TRUE(compiled) << read_file("pdflatex.out");
  expect_page_one_drawn("plots.pdf");
  // Seven figures and two tables set; the log counts the pages.
  EXPECT_NE(read_file("pdflatex.out").find("Output written on plots.pdf"), std::string::npos);
  if (const char* keep = std::getenv("QUORIX_KEEP_LATEX"))
    run(std::string("cp plots.tex plots.pdf page1.png ") + keep);
}

TEST(LatexCompile, LatexTwoEDocumentCompilesWithAmsmathForTheObsoleteAmstex) {
  run_generator();
  write_document(2);
  quorix::io::flush();
  ASSERT_TRUE(run("cp fort.20 plots2e.tex"));
  // The preamble as written: TeX Live keeps amstex only as a stub that
  // reports itself obsolete and substitutes amsmath; nothing else fails.
  run("latex -interaction=nonstopmode plots2e.tex > latex.out 2>&1");
  EXPECT_EQ(
      errors_of("plots2e.log"),
      Lines{"! Package amstex Error:  Package `amstex' is obsolete, substituting `amsmath'."});
  // The same body under amsmath compiles cleanly; eepic draws through tpic
  // specials, so the DVI goes to PDF through dvipdfmx.
  ASSERT_TRUE(run("sed 's/usepackage{amstex}/usepackage{amsmath}/' plots2e.tex > served.tex"));
  const bool compiled =
      run("latex -interaction=nonstopmode -halt-on-error served.tex > served.out 2>&1");
  EXPECT_EQ(errors_of("served.log"), Lines{});
  ASSERT_TRUE(compiled) << read_file("served.out");
  ASSERT_TRUE(run("dvipdfmx -q served.dvi > dvipdfmx.out 2>&1")) << read_file("dvipdfmx.out");
  expect_page_one_drawn("served.pdf");
}

}  // namespace
