// Drawing of one histogram inside the inner frame: a step outline of risers
// and treads, markers at the bin centres or edges, and a smooth line of dots
// about ds apart along the cubic interpolation of the bin contents.  Every
// routine opens a picture of its own over the frame and closes it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"

namespace quorix {
namespace {

constexpr float edge_shift = 0.00001f;  // right bin edge just inside the bin
constexpr float sixth = 0.16666667f;    // 1/6 of the interpolation
constexpr double below_range = -1e-20;  // aprof outside the bins
constexpr int32_t max_steps = 2999;     // points tried along a smooth line
constexpr int32_t max_field = 9999;     // error bars whose numbers fit I4/I5

void picture_head(int32_t kax, int32_t kay, const char* comment) {
  io::write(latex_unit(), "(A,I4,A,I4,A)", "\\put(300,250){\\begin{picture}( ", kax, ",", kay, ")");
  latex_line(comment);
}

// Marker macro \R of the drawing style: filled and open circles of two
// sizes, then a diamond, then a star.
void marker_macro(int32_t kdmod, int32_t small, int32_t large) {
  const int32_t unit = latex_unit();
  const char* head = "\\newcommand{\\R}[2]{\\put(#1,#2){";
  if (kdmod >= 1 && kdmod <= 4) {
    io::write(unit, "(8A,I3,A)", "\\", "newcommand{", "\\", "R}[2]{", "\\", "put(#1,#2){", "\\",
              kdmod % 2 == 1 ? "circle*{" : "circle{", kdmod <= 2 ? small : large, "}}}");
  } else if (kdmod == 5) {
    io::write(unit, "(10A)", head, "\\makebox(0,0){$\\diamond$}}}");
  } else {
    io::write(unit, "(10A)", head, "\\makebox(0,0){$\\star$}}}");
  }
}

// Height of a content in picture units of the range [yl, yu].
int32_t height(int32_t kay, double y, double yl, double yu) {
  return nearest_int(kay * (y - yl) / (yu - yl));
}

// Error bar of bin i at x position c when its marker or tread is drawn.
void error_bar(int32_t kay, double yy, double yer, double yl, double yu, int32_t c,
               std::string_view macro, const char* layout) {
  const int32_t q = height(kay, yy - yer, yl, yu);
  const int32_t h = nearest_int(kay * yer / (yu - yl));
  // The lower bound on 2h keeps a negative error from overflowing it.
  const int64_t length = 2 * static_cast<int64_t>(h);
  if (std::abs(q) <= max_field && length < max_field && length > -max_field) {
    if (layout)
      io::write(latex_unit(), layout, "\\", c, q, 2 * h);
    else
      io::write(latex_unit(), "(A,A,A,I4,A,I5,A,I4,A)", "\\", macro, "{", c, "}{", q, "}{", 2 * h,
                "}");
  }
}

}  // namespace

void plhist(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer) {
  const int32_t unit = latex_unit();
  picture_head(kax, kay, "% ========== plotting primitives ==========");
  latex_line(LPLDAT.KDMOD == 1 ? "\\thicklines " : "\\thinlines ");
  latex_line("\\newcommand{\\x}[3]{\\put(#1,#2){\\line(1,0){#3}}}");
  latex_line("\\newcommand{\\y}[3]{\\put(#1,#2){\\line(0,1){#3}}}");
  latex_line("\\newcommand{\\z}[3]{\\put(#1,#2){\\line(0,-1){#3}}}");
  latex_line("\\newcommand{\\e}[3]{\\put(#1,#2){\\line(0,1){#3}}}");
  int32_t x1 = 0, y1 = 0;
  for (int32_t i = 1; i <= nchx; ++i) {
    const int32_t x2 = nearest_int(static_cast<float>(kax) * (static_cast<float>(i) - edge_shift) /
                                   static_cast<float>(nchx));
    const int32_t y2 = height(kay, yy[i - 1], yl, yu);
    if (y2 >= 0 && y2 <= kay) {
      const bool up = y2 >= y1;
      io::write(unit, "(2(2A,I4,A,I4,A,I4,A))", "\\", up ? "y{" : "z{", x1, "}{", y1, "}{",
                up ? y2 - y1 : y1 - y2, "}", "\\", "x{", x1, "}{", y2, "}{", x2 - x1, "}");
      if (ker == 1)
        error_bar(kay, yy[i - 1], yer[i - 1], yl, yu, nearest_int((i - 0.5) * kax / nchx), "e",
                  "(4(A1,2He{,I4,2H}{,I5,2H}{,I4,1H},:,1X))");
    }
    x1 = x2;
    y1 = y2;
  }
  latex_line("\\end{picture}} % end of plotting histogram");
  LPLDAT.KDMOD = LPLDAT.KDMOD >= 2 ? 1 : LPLDAT.KDMOD + 1;
}

void plkont(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer) {
  plhist(kax, kay, nchx, yl, yu, yy, ker, yer);
}

void plhis2(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer) {
  const int32_t unit = latex_unit();
  picture_head(kax, kay, "% ========== plotting primitives ==========");
  marker_macro(LPLDAT.KDMOD, 6, 10);
  latex_line("\\newcommand{\\E}[3]{\\put(#1,#2){\\line(0,1){#3}}}");
  for (int32_t i = 1; i <= nchx; ++i) {
    const int32_t c = nearest_int((i - 0.5) * kax / nchx);
    const int32_t y = height(kay, yy[i - 1], yl, yu);
    if (y >= 0 && y <= kay) {
      io::write(unit, "(4(A1,2HR{,I4,2H}{,I4,1H},:,1X))", "\\", c, y);
      if (ker == 1)
        error_bar(kay, yy[i - 1], yer[i - 1], yl, yu, c, "E",
                  "(4(A1,2HE{,I4,2H}{,I5,2H}{,I4,1H},:,1X))");
    }
  }
  latex_line("\\end{picture}} % end of plotting histogram");
  LPLDAT.KDMOD = LPLDAT.KDMOD >= 6 ? 1 : LPLDAT.KDMOD + 1;
}

void plcirc(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy) {
  // The kept points of one line; the step count bounds them.
  static int32_t points[2 * (max_steps + 1)];
  picture_head(kax, kay, "% ========== plotting primitives ==========");
  const int32_t kdmod = LPLDAT.KDMOD;
  marker_macro(kdmod, 3, 6);
  const double ds = kdmod == 1 || kdmod == 2 ? 10 : 20;
  const double g = kay / (yu - yl);
  auto curve = [&](double x) { return (aprof(x * nchx / kax + 0.5, nchx, yy) - yl) * g; };
  int32_t kept = 0;
  auto keep = [&](double x, double y) {
    const int32_t ix = integer_part(x), iy = integer_part(y);
    if (iy >= 0 && iy <= kay && ix <= kax) {
      points[2 * kept] = ix;
      points[2 * kept + 1] = iy;
      ++kept;
    }
  };
  double x = 0, y = curve(0), dx = ds;
  keep(x, y);
  for (int32_t step = 0; step < max_steps && integer_part(x) <= kax; ++step) {
    double xn = x, yn = y;
    for (int32_t k = 0; k < 3; ++k) {
      xn = x + dx;
      yn = curve(xn);
      dx = dx * ds / std::sqrt(dx * dx + (yn - y) * (yn - y));
    }
    keep(xn, yn);
    x = xn;
    y = yn;
  }
  io::detail::begin_formatted_write(latex_unit(), "(4(A1,2HR{,I4,2H}{,I4,1H},:,1X))");
  for (int32_t k = 0; k < kept; ++k) {
    io::detail::put("\\");
    io::detail::put(points[2 * k]);
    io::detail::put(points[2 * k + 1]);
  }
  io::detail::end_formatted_write();
  latex_line("\\end{picture}} % end of plotting line");
  LPLDAT.KDMOD = kdmod >= 2 ? 1 : kdmod + 1;
}

double aprof(double x, int32_t n, const double* y) {
  if (x < 0 || x > n + 1 || n < 1) return below_range;
  int32_t k = integer_part(x);
  if (k < 2) k = 2;
  if (k > n - 2) k = n - 2;
  const double t = x - k;
  // Fewer than four bins: neighbours beyond the ends repeat the end bins, so
  // that nothing outside y is read.
  auto at = [&](int32_t i) { return y[std::clamp(i, 1, n) - 1]; };
  return (t - 2) * (t * t - 1) / 2 * at(k) - t * (t - 1) * (t - 2) * sixth * at(k - 1) -
         (t - 2) * t * (t + 1) / 2 * at(k + 1) + t * (t * t - 1) * sixth * at(k + 2);
}

void plmark(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer, std::string_view chsymb, char chr,
            std::string_view chrp, std::string_view chre) {
  const int32_t unit = latex_unit();
  picture_head(kax, kay, "% ======= plmark: plotting primitives =======");
  io::write(unit, "(5A)", "\\newcommand{\\", chrp, "}[2]{\\put(#1,#2){", chsymb, "}}");
  io::write(unit, "(3A)", "\\newcommand{\\", chre, "}[3]{\\put(#1,#2){\\line(0,1){#3}}}");
  for (int32_t i = 1; i <= nchx; ++i) {
    double edge = 0;
    if (chr == '*') {
      edge = i - 0.5;
    } else if (chr == 'R') {
      edge = i;
    } else if (chr == 'L') {
      edge = i - 1;
    } else {
      io::write_list(6, "+++++ plamark: wrong line type:", std::string_view(&chr, 1));
      return;
    }
    const int32_t x = nearest_int(kax * edge / nchx);
    const int32_t y = height(kay, yy[i - 1], yl, yu);
    if (y >= 0 && y <= kay) {
      io::write(unit, "(A,A,A,I4,A,I4,A)", "\\", chrp, "{", x, "}{", y, "}");
      if (ker == 1) error_bar(kay, yy[i - 1], yer[i - 1], yl, yu, x, chre, nullptr);
    }
  }
  latex_line("\\end{picture}} % end of plotting histogram");
}

}  // namespace quorix
