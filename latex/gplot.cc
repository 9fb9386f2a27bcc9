// Plots of stored histograms: a new figure with its caption and framed axes,
// or an overlay into the picture just written (the two closing records are
// stepped over and written again), the drawing chosen from the histogram's
// options and the caller's marker, and LaTeX lines added into a picture.
#include <algorithm>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"

namespace quorix {
namespace {

// Twelve letters without e, one for each plot in a picture: the first plot gets \Ra, the fifth
// \Rf.
constexpr std::string_view macro_letters = "abcdfghijklm";  // marker macros \Ra, \Rb, ...
constexpr int32_t title_shown = 70;                         // title characters in comments

// Contents, errors, title, binning and display range of one histogram.
struct plot_data {
  // Filled by ginbo1 and used with an explicit length, so no terminator is relied on.
  char title[hist_title_width];
  int32_t nchx = 0;
  double xl = 0, xu = 0, yl = 0, yu = 0;
};
// Shared by gplot and gplot2 and overwritten by each plot, so the drawing must finish before
// another histogram is read.
double contents[hist_words];
double errors[hist_words];

void read_plot_data(int32_t id, plot_data& data) {
  ginbo1(id, data.title, data.nchx, data.xl, data.xu);
  gunpak(id, contents, "    ");
  gunpak(id, errors, "ERRO");
  grang1(id, data.yl, data.yu);
}

// The two records are the closing lines of the last plot. Writing after the step back replaces
// them, which puts new output inside the still open picture. Other output on the unit in between
// would be overwritten instead.
void step_back_two_records() {
  io::backspace(latex_unit());
  io::backspace(latex_unit());
}

void plot_comments(const char* first, const char* id_text, int32_t id, const plot_data& data) {
  latex_line(first);
  io::write(latex_unit(), "(A,I10)", id_text, id);
  io::write(latex_unit(), "(2A)", "% ", std::string_view(data.title, title_shown));
}

// Draws the frame and leaves the inner picture open for the axes. The caller closes it with
// \end{picture} and one more brace for the \put.
void inner_frame(int32_t kax, int32_t kay) {
  latex_line("% =========== small frame, labeled axis ===");
  io::write(latex_unit(), "(4A,I4,A,I4,A)", "\\", "put(300,250){", "\\", "begin{picture}( ", kax,
            ",", kay, ")");
  io::write(latex_unit(), "(4A,I4,A,I4,A)", "\\", "put(0,0){", "\\", "framebox( ", kax, ",", kay,
            "){ }}");
  latex_line("% =========== x and y axis ================");
}

// The outer picture stays open after this. gplot and gplot2 close it once the drawing is written.
void big_frame(bool outer_box) {
  latex_line("% =========== big frame, title etc. =======");
  latex_line("\\setlength{\\unitlength}{0.1mm}");
  latex_line("\\begin{picture}(1600,1500)");
  if (outer_box) latex_line("\\put(0,0){\\framebox(1600,1500){ }}");
}

bool document_2e() { return CLINT.LINT == 2 || CLINT.LINT == -2; }

// Each counter keeps \newpage away from the first frame of its own routine. They are separate, so
// the first lframe writes none even after several lfram1 calls.
int32_t lfram1_frames = 0;  // ICONT of lfram1
int32_t lframe_frames = 0;  // ICONT of lframe
// Kept between calls: an overlay with a blank marker repeats the style of the plot before it,
// unless the histogram's options ask for the smooth line.
char gplot_style = ' ';     // CHR of gplot
char gplot2_style = ' ';    // CHR of gplot2
int32_t gplot2_plot = 0;    // INCR of gplot2

}  // namespace

void lfram1(int32_t id, int32_t kax, int32_t kay) {
  ++lfram1_frames;
  plot_data data;
  ginbo1(id, data.title, data.nchx, data.xl, data.xu);
  grang1(id, data.yl, data.yu);
  if (lfram1_frames > 1) latex_line("\\newpage");
  latex_line(" ");
  latex_line(" ");
  latex_line(std::string(79, '%'));
  latex_line(std::string(79, '%'));
  latex_line("\\begin{figure}[!ht]");
  latex_line("\\centering");
  latex_line("\\caption{\\small");
  // Without a caption the histogram's own title is used. With one, this frame prints its first
  // line and no more.
  latex_line(LPLTIT.NLTIT > 0 ? caption_line(1) : std::string_view(data.title, hist_title_width));
  latex_line("}");
  big_frame(true);
  inner_frame(kax, kay);
  int32_t ntip = 0;
  double tips[max_ticks];
  saxix(kax, data.xl, data.xu, ntip, tips);
  saxiy(kay, data.yl, data.yu, ntip, tips);
  latex_line("\\end{picture}}% end of plotting labeled axis");
}

// 'S' draws into the picture just written. Another ch starts a new figure and is at the same time
// the style to begin with.
void gplot(int32_t id, char ch, char chmark) {
  if (!gexist(id)) {
    io::write_list(6, " ++++ GPLOT: NONEXISTIG HISTO ", id);
    return;
  }
  plot_data data;
  read_plot_data(id, data);
  const int32_t kax = frame_size, kay = frame_size;
  if (ch == 'S') {
    step_back_two_records();
  } else {
    gplot_style = ch;
    lfram1(id, kax, kay);
  }
  plot_comments("%========== next plot (line) ==========", "%==== HISTOGRAM ID=", id, data);
  int32_t ioplog = 0, iopsla = 0, ioperb = 0, iopsc1 = 0, iopsc2 = 0;
  goptou(id, ioplog, iopsla, ioperb, iopsc1, iopsc2);
  // An ioperb of 2 gives ker 1, the value on which the drawing routines add error bars.
  const int32_t ker = ioperb - 1;
  // Later lines win: the option selects the smooth line, 'B' returns to the step outline, and an
  // explicit '*' or 'C' overrides both. With iopsla 2 and marker 'B' the result is the step
  // outline.
  if (iopsla == 2) gplot_style = 'C';
  if (chmark == 'B') gplot_style = ' ';
  if (chmark == '*' || chmark == 'C') gplot_style = chmark;
  if (gplot_style == ' ') {
    plhist(kax, kay, data.nchx, data.yl, data.yu, contents, ker, errors);
  } else if (gplot_style == '*') {
    plhis2(kax, kay, data.nchx, data.yl, data.yu, contents, ker, errors);
  } else if (gplot_style == 'C') {
    plcirc(kax, kay, data.nchx, data.yl, data.yu, contents);
  }
  // The ending must be exactly two records, because that is what an overlay or a label steps back
  // over.
  latex_line("\\end{picture} % close entire picture");
  latex_line("\\end{figure}");
}

void lframe(int32_t id, int32_t kax, int32_t kay) {
  ++lframe_frames;
  plot_data data;
  ginbo1(id, data.title, data.nchx, data.xl, data.xu);
  grang1(id, data.yl, data.yu);
  if (lframe_frames > 1) latex_line("\\newpage");
  latex_line(" ");
  latex_line(" ");
  latex_line(std::string(63, '%'));
  latex_line("%%%%%%%%%%%%%%%%%%%%%%%%%%lframe%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%");
  // The LaTeX2e mode has no figure environment and prints no caption, so the plots made on this
  // frame must not end with \end{figure}.
  if (document_2e()) {
    latex_line("\\noindent");
  } else {
    latex_line("\\begin{figure}[!ht]");
    latex_line("\\centering");
    latex_line("\\htmlimage{scale=1.4}");
    latex_line("\\caption{\\footnotesize\\sf");
    // The clamp keeps the index inside the caption buffer whatever count the shared record holds.
    for (int32_t k = 1; k <= std::clamp(LPLTIT.NLTIT, 0, caption_lines); ++k)
      latex_line(caption_line(k));
    latex_line("}");
  }
  // A negative LINT selects the same document mode as its positive value but drops nothing else:
  // it adds the box around the picture.
  big_frame(CLINT.LINT < 0);
  inner_frame(kax, kay);
  axisx(kax, data.xl, data.xu);
  axisy(kay, data.yl, data.yu);
  latex_line("\\end{picture}}% end of plotting labeled axis");
}

void gplot2(int32_t id, char ch, char chmark, std::string_view chsymb) {
  if (!gexist(id)) {
    io::write_list(6, " ++++ GPLOT: NONEXISTIG HISTO ", id);
    return;
  }
  // A thirteenth overlay would have no macro letter of its own.
  if (ch == 'S' && gplot2_plot >= static_cast<int32_t>(macro_letters.size())) {
    // Refused before stepping back, so the finished picture keeps its closing records.
    io::write_list(6, " ++++ GPLOT2: TOO MANY PLOTS IN ONE PICTURE ", id);
    return;
  }
  plot_data data;
  read_plot_data(id, data);
  const int32_t kax = frame_size, kay = frame_size;
  if (ch == 'S') {
    ++gplot2_plot;
    step_back_two_records();
  } else {
    gplot2_plot = 1;
    lframe(id, kax, kay);
  }
  // The third plot of a picture gets "Rc". A name of its own is needed because plmark defines the
  // macro with \newcommand, which fails on a name already defined in the same scope.
  const std::string chrp = std::string("R") + macro_letters[gplot2_plot - 1];
  plot_comments("%====gplot2:  next plot (line) ==========", "%====HISTOGRAM ID=", id, data);
  int32_t ioplog = 0, iopsla = 0, ioperb = 0, iopsc1 = 0, iopsc2 = 0;
  goptou(id, ioplog, iopsla, ioperb, iopsc1, iopsc2);
  const int32_t ker = ioperb - 1;
  // Chosen afresh for each plot, so unlike in gplot no style carries over from the one before, and
  // ch has no say in it.
  gplot2_style = iopsla == 2 ? 'C' : ' ';
  if (chmark == 'B') gplot2_style = ' ';
  if (chmark == '*' || chmark == 'R' || chmark == 'L' || chmark == 'C') gplot2_style = chmark;
  if (gplot2_style == ' ') {
    plkont(kax, kay, data.nchx, data.yl, data.yu, contents, ker, errors);
  } else if (gplot2_style == 'C') {
    plcirc(kax, kay, data.nchx, data.yl, data.yu, contents);
  } else {
    plmark(kax, kay, data.nchx, data.yl, data.yu, contents, ker, errors, chsymb, gplot2_style, chrp,
           "E");
  }
  latex_line("\\end{picture} % close entire picture");
  // The comment record takes the place of \end{figure}, so the ending is two records long in both
  // modes.
  latex_line(document_2e() ? "%======= gplot2:  end of plot  ==========" : "\\end{figure}");
}

// Adds LaTeX lines to the last picture and closes it again, so further labels or overlays can
// follow. The lines go through the caption buffer and replace its content, so the next figure's
// caption has to be set after this call.
void gplabel(const char* lines, size_t stride) {
  const int32_t count = copy_caption_lines(lines, stride, "% end-of-label");
  LPLTIT.NLTIT = count;
  step_back_two_records();
  for (int32_t k = 1; k <= count; ++k) latex_line(caption_line(k));
  latex_line("\\end{picture} % close entire picture");
  latex_line(document_2e() ? "%====== end of gplabel ==========" : "\\end{figure}");
}

}  // namespace quorix
