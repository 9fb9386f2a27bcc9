// Integration of a function of one variable by Gauss-Legendre quadrature,
// with the error estimated from the difference of the 8- and 16-point rules:
// gausjd on uniformly refined subdivisions, gaus by a walk with step halving.
#include <cmath>
#include <cstdint>

#include "io/io.h"
#include "numeric/numeric.h"

namespace quorix {
namespace {

constexpr int32_t ITERMX = 15;  // gausjd's refinements, the last with 16384 parts

// Positive nodes and weights on [-1, 1]: entries 1-4 of the 8-point rule,
// entries 5-12 of the 16-point rule.
// clang-format off
constexpr double XX[12] = {
    0.960289856497536, 0.796666477413627, 0.525532409916329, 0.18343464249565,
    0.98940093499165,  0.944575023073233, 0.865631202387832, 0.755404408355003,
    0.617876244402644, 0.458016777657227, 0.281603550779259, 0.095012509837637};
constexpr double WG[12] = {
    0.101228536290376, 0.222381034453374, 0.313706645877887, 0.362683783378362,
    0.027152459411754, 0.062253523938648, 0.095158511682493, 0.124628971255534,
    0.149595988816577, 0.169156519395003, 0.182603415044924, 0.189450610455069};
// clang-format on

// gaus uses the same nodes and weights rounded to single precision.
constexpr double X[12] = {
    double(0.960289856497536f), double(0.796666477413627f), double(0.525532409916329f),
    double(0.18343464249565f),  double(0.98940093499165f),  double(0.944575023073233f),
    double(0.865631202387832f), double(0.755404408355003f), double(0.617876244402644f),
    double(0.458016777657227f), double(0.281603550779259f), double(0.095012509837637f)};
constexpr double W[12] = {
    double(0.101228536290376f), double(0.222381034453374f), double(0.313706645877887f),
    double(0.362683783378362f), double(0.027152459411754f), double(0.062253523938648f),
    double(0.095158511682493f), double(0.124628971255534f), double(0.149595988816577f),
    double(0.169156519395003f), double(0.182603415044924f), double(0.189450610455069f)};
constexpr double CONST = 1e-19;  // gaus's smallest step, relative to |b - a|

// fun at m + offset plus fun at m - offset, evaluated in that order.
double symmetric_pair(quorix_function fun, double m, double offset) {
  const double plus = m + offset;
  const double minus = m - offset;
  const double f_plus = fun(&plus);
  const double f_minus = fun(&minus);
  return f_plus + f_minus;
}

}  // namespace

double gausjd(quorix_function fun, double a, double b, double eeps) {
  const double eps = std::fabs(eeps);
  int32_t parts = 1;
  double total16 = 0.0;
  double relative = 0.0;
  int32_t iteration = 1;
  for (; iteration <= ITERMX; ++iteration) {
    const double width = (b - a) / parts;
    double total8 = 0.0;
    total16 = 0.0;
    for (int32_t j = 1; j <= parts; ++j) {
      const double x1 = a + (j - 1) * width;
      const double x2 = a + j * width;
      const double m = (x1 + x2) / 2;
      const double h = (x2 - x1) / 2;
      double s8 = 0.0;
      double s16 = 0.0;
      for (int k = 0; k < 4; ++k) s8 += symmetric_pair(fun, m, h * XX[k]) * WG[k] / 2;
      for (int k = 4; k < 12; ++k) s16 += symmetric_pair(fun, m, h * XX[k]) * WG[k] / 2;
      total8 += s8 * (x2 - x1);
      total16 += s16 * (x2 - x1);
    }
    const double absolute = std::fabs(total16 - total8);
    relative = total16 == 0.0 ? 0.0 : absolute / std::fabs(total16);
    if (eeps > 0.0 ? absolute < eps : relative < eps) return total16;
    parts *= 2;
  }
  io::write_list(INOUT.NOUT, " +++++ GAUSJD:  REQUIRED PRECISION TO HIGH!");
  io::write_list(INOUT.NOUT, " +++++ GAUSJD:  ITER,ERELA=", iteration, relative);
  return total16;
}

double gaus(quorix_function fun, double a, double b, double eeps) {
  const double eps = std::fabs(eeps);
  const double delta = CONST * std::fabs(a - b);
  double total = 0.0;
  double current = a;
  for (;;) {
    double step = b - current;
    if (std::fabs(step) <= delta) return total;
    for (;;) {
      const double upper = current + step;
      const double m = (current + upper) / 2;
      const double h = m - current;
      double s8 = 0.0;
      double s16 = 0.0;
      for (int k = 0; k < 4; ++k) s8 += W[k] * symmetric_pair(fun, m, h * X[k]);
      for (int k = 4; k < 12; ++k) s16 += W[k] * symmetric_pair(fun, m, h * X[k]);
      s8 = h * s8;
      s16 = h * s16;
      const double difference = std::fabs(s16 - s8);
      const bool accepted = eeps < 0.0 ? difference <= eps * std::fabs(s16) : difference <= eps;
      // A step that no longer moves the lower point would repeat forever.
      if (accepted && upper != current) {
        total = total + s16;
        current = upper;
        break;
      }
      step = step / 2;
      if (!(std::fabs(step) > delta) || upper == current) {
        io::write(INOUT.NOUT, "(1X,36HGAUS  ... TOO HIGH ACCURACY REQUIRED)");
        return 0.0;
      }
    }
  }
}

}  // namespace quorix
