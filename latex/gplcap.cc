// The LaTeX document: its mode and preamble, its end, the caption buffer
// filled line by line, and the drawing-style counter that the drawing
// routines advance from plot to plot.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"
#include "records/export.h"

// These records carry the state shared by the writer's routines: the output unit, the document
// mode LINT, the drawing style KDMOD, and the caption lines with their count.
QX_RECORD(quorix_bslash, BSLASH, bslash_)
QX_RECORD(quorix_clint, CLINT, clint_)
QX_RECORD(quorix_lpldat, LPLDAT, lpldat_)
QX_RECORD(quorix_lpltit, LPLTIT, lpltit_)

namespace quorix {
namespace {

// Both preambles open the document environment that gplend closes. The html style is needed for
// the \htmlimage line that lframe writes in this mode.
constexpr const char* latex209_preamble[] = {"\\documentstyle[12pt,html]{article}",
                                             "\\textwidth  = 16cm", "\\textheight = 18cm",
                                             "\\begin{document}", "  "};
constexpr const char* latex2e_preamble[] = {"\\documentclass[12pt]{article}",
                                            "\\usepackage{amstex}",
                                            "\\usepackage{amssymb}",
                                            "\\usepackage{html}",
                                            "\\usepackage{epsfig}",
                                            "\\usepackage{epic}",
                                            "\\usepackage{eepic}",
                                            "\\begin{document}",
                                            "\\pagestyle{empty}",
                                            "  "};

}  // namespace

int32_t latex_unit() { return LPLDAT.NOUH; }

void latex_line(std::string_view text) { io::write(LPLDAT.NOUH, "(A)", text); }

// k counts from 1. The view covers the full blank-padded width and shows the buffer itself, so a
// later caption or label changes what it reads.
std::string_view caption_line(int32_t k) {
  return std::string_view(LPLTIT.TITLX[k - 1], caption_width);
}

// Returns the number of lines stored, with the marker line counted: two text lines and a marker
// give 3. The marker starts with a percent sign, so LaTeX skips it when it is written out.
int32_t copy_caption_lines(const char* lines, size_t stride, std::string_view end_marker) {
  char marker[caption_width];
  std::fill(marker, marker + caption_width, ' ');
  std::copy(end_marker.begin(), end_marker.end(), marker);
  // A longer stride loses its tail, while a shorter one leaves the blanks filled in below.
  const size_t width = std::min<size_t>(stride, caption_width);
  int32_t count = 0;
  while (count < caption_lines) {
    char* to = LPLTIT.TITLX[count];
    const char* from = lines + count * stride;
    std::fill(to, to + caption_width, ' ');
    // A C caller's NUL padding reads as blanks.
    std::replace_copy(from, from + width, to, '\0', ' ');
    ++count;
    // The marker was padded to the full width, so a line with further text after it does not end
    // the caption.
    if (std::equal(to, to + caption_width, marker)) break;
  }
  return count;
}

// Call this before gplcap, which picks the preamble from the mode. Later frames, tables and gplend
// read it again.
void gplint(int32_t lint) { CLINT.LINT = lint; }

// Starting a document clears the caption and resets the style, so captions and gplset calls belong
// after it.
void gplcap(int32_t ifile) {
  BSLASH.BSLASH = '\\';
  std::memset(LPLTIT.TITLX, ' ', sizeof LPLTIT.TITLX);
  LPLTIT.NLTIT = 0;
  LPLDAT.KDMOD = 1;
  // |IFILE| of the most negative integer is not representable: its unit is
  // the largest one.
  LPLDAT.NOUH = ifile == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                             : std::abs(ifile);
  // The second unit is the next number, except at the largest integer, where adding one would
  // overflow.
  LPLDAT.NOUH1 = LPLDAT.NOUH == std::numeric_limits<int32_t>::max() ? LPLDAT.NOUH : LPLDAT.NOUH + 1;
  const int32_t lint = CLINT.LINT;
  if (lint == 0) {
    for (const char* line : latex209_preamble) latex_line(line);
  } else if (lint == 1 || lint == -1) {
    // In this mode the output is a fragment for another document: no preamble here and no document
    // end in gplend.
    latex_line("  ");
  } else if (lint == 2 || lint == -2) {
    for (const char* line : latex2e_preamble) latex_line(line);
  } else {
    io::write_list(6, " +++++++ STOP in gplint, wrong lint=", lint);
  }
}

void gplend() {
  if (CLINT.LINT != 1 && CLINT.LINT != -1) latex_line("\\end{document}");
  io::close(LPLDAT.NOUH);
}

void gplset(std::string_view ch, double xx) {
  // Names other than DMOD are ignored, and a value such as 2.6 is stored as 3. The drawing
  // routines advance the style after each plot, so set it just before the plot it is meant for.
  if (ch.substr(0, 4) == "DMOD") LPLDAT.KDMOD = nearest_int(xx);
}

void gpltit(std::string_view title) {
  char* line = LPLTIT.TITLX[0];
  std::fill(line, line + caption_width, ' ');
  // Without a dollar sign find returns the largest size, and the minimum turns it into the buffer
  // width. "Energy$" gives 6 characters.
  const size_t end = std::min<size_t>(title.find('$'), caption_width);
  std::copy_n(title.begin(), std::min(end, title.size()), line);
  LPLTIT.NLTIT = 1;
}

void gplcapt(const char* lines, size_t stride) {
  LPLTIT.NLTIT = copy_caption_lines(lines, stride, "% end-of-caption");
}

}  // namespace quorix
