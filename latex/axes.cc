// Axis ticks of the framed pictures: a major spacing of 1/4, 1/2, 1 or 2
// times the decade of the axis length, ten minor ticks per major one, tick
// lines on both edges, the zero line of the y axis and, for the first
// generation of plots, the labels of the major ticks.
#include <algorithm>
#include <cmath>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"

namespace quorix {
namespace {

constexpr double count_margin = 1e-7;      // tick counts see b itself
constexpr float x_label_shift = 0.50001f;  // label decade, single precision along x
constexpr double y_label_shift = 0.50001;

// The constants in which the two axes differ, so that the first major tick
// lies strictly above a along x and the first minor tick does along y.
struct axis_kind {
  bool vertical;
  double decade_shift;
  double major_shift;
  double minor_shift;
  double label_shift;
};
constexpr axis_kind x_axis{false, 0.4999999, 0.5, 0.4999999, x_label_shift};
constexpr axis_kind y_axis{true, 0.49999999, 0.4999999, 0.5, y_label_shift};

// One \multiput line of n ticks from p0 every ps along an edge; far is the
// opposite edge (at coordinate l) with the tick pointing inwards.
void tick_line(const axis_kind& kind, int32_t l, bool far, double p0, double ps, int32_t n,
               const char* length) {
  const int32_t unit = latex_unit();
  const std::string tick = kind.vertical ? (far ? std::string("line(-1,0){") + length + "}}"
                                                : std::string("line(1,0){") + length + "}}")
                                         : (far ? std::string("line(0,-1){") + length + "}}"
                                                : std::string("line(0,1){") + length + "}}");
  if (!kind.vertical && !far) {
    io::write(unit, "(2A,F8.2,A,F8.2,A,I4,3A)", "\\", "multiput(", p0, ",0)(", ps, ",0){", n, "}{",
              "\\", tick);
  } else if (!kind.vertical) {
    io::write(unit, "(2A,F8.2,A,I4,A,F8.2,A,I4,3A)", "\\", "multiput(", p0, ",", l, ")(", ps,
              ",0){", n, "}{", "\\", tick);
  } else if (!far) {
    io::write(unit, "(2A,F8.2,A,F8.2,A,I4,3A)", "\\", "multiput(0,", p0, ")(0,", ps, "){", n, "}{",
              "\\", tick);
  } else {
    io::write(unit, "(2A,I4,A,F8.2,A,F8.2,A,I4,3A)", "\\", "multiput(", l, ",", p0, ")(0,", ps,
              "){", n, "}{", "\\", tick);
  }
}

void label_line(const axis_kind& kind, int32_t k, double v, double a, double b) {
  const int32_t unit = latex_unit();
  const int32_t e =
      nearest_int(std::log10(std::max(std::fabs(a), std::fabs(b))) - kind.label_shift);
  const char* head = kind.vertical ? "\\put(-25," : "\\put(";
  const char* tail =
      kind.vertical ? "){\\makebox(0,0)[r]{\\large $ " : ",-25){\\makebox(0,0)[t]{\\large $ ";
  if (e >= 0 && e <= 1) {
    io::write(unit, "(A,I4,A,F8.3,A)", head, k, tail, v, " $}}");
  } else {
    io::write(unit, "(A,I4,A,F8.3,A,I4,A)", head, k, tail, v / std::pow(10.0, e), "\\cdot 10^{", e,
              "} $}}");
  }
}

// Ticks (and labels) of the axis from a to b over l picture units; returns
// the number of major ticks, their values in tips.
int32_t draw_axis(const axis_kind& kind, const char* comment, bool labels, int32_t l, double a,
                  double b, double* tips) {
  const int32_t unit = latex_unit();
  const double d = std::fabs(b - a);
  latex_line(comment);
  // An empty or undefined range has no decade: the axis gets no ticks.
  if (!(d > 0) || !std::isfinite(d)) {
    io::write(unit, "(A,I4)", "%  JY= ", 0);
    return 0;
  }
  const int32_t p = nearest_int(std::log10(d) - kind.decade_shift);
  const double decade = std::pow(10.0, p);
  const int32_t f = nearest_int(d / decade);
  double s = 2 * decade;
  if (f == 1) {
    s = 0.25 * decade;
  } else if (f == 2 || f == 3) {
    s = 0.5 * decade;
  } else if (f >= 4 && f <= 6) {
    s = decade;
  }
  io::write(unit, "(A,I4)", "%  JY= ", f);
  const double t0 = nearest_int(a / s + kind.major_shift) * s;
  const double s2 = s / 10;
  const double u0 = nearest_int(a / s2 + kind.minor_shift) * s2;
  const double p0 = l * (t0 - a) / (b - a);
  const double ps = l * s / (b - a);
  const double q0 = l * (u0 - a) / (b - a);
  const double qs = l * s2 / (b - a);
  const int32_t n = integer_part(std::fabs(b - t0) / s + count_margin) + 1;
  const int32_t m = integer_part(std::fabs(b - u0) / s2 + count_margin) + 1;
  // The spacing bounds n by 8; the cap keeps a caller's tick array safe
  // whatever rounding does with extreme ranges.
  const int32_t ntip = std::clamp(n, 0, max_ticks);
  for (int32_t i = 1; i <= ntip; ++i) tips[i - 1] = t0 + (i - 1) * s;

  tick_line(kind, l, false, p0, ps, n, "25");
  tick_line(kind, l, false, q0, qs, m, "10");
  tick_line(kind, l, true, p0, ps, n, "25");
  tick_line(kind, l, true, q0, qs, m, "10");
  if (kind.vertical) {
    const double z = -l * a / (b - a);
    if (z > 0 && z < l)
      io::write(unit, "(2A,F8.2,3A,I4,A)", "\\", "put(0,", z, "){", "\\", "line(1,0){", l, "}}");
  }
  if (labels) {
    for (int32_t i = 1; i <= ntip; ++i) {
      const double v = tips[i - 1];
      label_line(kind, nearest_int((v - a) * l / (b - a)), v, a, b);
    }
  }
  return ntip;
}

}  // namespace

void saxix(int32_t kax, double xl, double xu, int32_t& ntipx, double* tipsx) {
  ntipx = draw_axis(x_axis, "% .......SAXIX........ ", true, kax, xl, xu, tipsx);
}

void saxiy(int32_t kay, double yl, double yu, int32_t& ntipy, double* tipsy) {
  ntipy = draw_axis(y_axis, "% .......SAXIY........ ", true, kay, yl, yu, tipsy);
}

void axisx(int32_t kax, double xl, double xu) {
  double tips[max_ticks];
  draw_axis(x_axis, "% -------axisX---- ", false, kax, xl, xu, tips);
}

void axisy(int32_t kay, double yl, double yu) {
  double tips[max_ticks];
  draw_axis(y_axis, "% --------saxiY------- ", false, kay, yl, yu, tips);
}

}  // namespace quorix
