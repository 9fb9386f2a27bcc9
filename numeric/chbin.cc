// Mappings of a uniform number r onto the density x^(alf-1) (1-x)^(bet-1),
// approximated by x^(alf-1) (1-x0)^(bet-1) below a split point x0 and by
// x0^(alf-1) (1-x)^(bet-1) above it; each piece is inverted exactly, and the
// Jacobian dx/dr (the reciprocal of the normalized approximate density)
// makes the mapping exact as a weight.
#include <cmath>

#include "io/io.h"
#include "numeric/numeric.h"

namespace quorix {

void chbin1(double r, double alf, double bet, double xmax, double& x, double& djac) {
  constexpr const char* wrong = " ========= STOP IN CHBIN1: WRONG PARAMS";
  // Beyond alf <= 0: bet <= 0 or xmax outside (0, 1] take powers of negative
  // numbers or divide by zero, so they stop with the same line.
  if (!(alf > 0) || !(bet > 0) || !(xmax > 0 && xmax <= 1)) {
    io::write_list(INOUT.NOUT, wrong);
    io::stop();
  }
  // Split point; 0/0 (alf = bet = 1, a flat density) takes the upper end.
  double x0 = (alf - 1) / (alf + bet - 2);
  if (!(x0 <= xmax)) x0 = xmax;
  if (x0 < 0) x0 = 0;
  const double q1 = std::pow(x0, alf) * std::pow(1 - x0, bet - 1) / alf;
  const double q2 = std::pow(x0, alf - 1) * (std::pow(1 - x0, bet) - std::pow(1 - xmax, bet)) / bet;
  // A split point at 0 with alf < 1 puts an infinite weight on the upper
  // piece: no finite mapping exists for such parameters.
  const double norm = q1 + q2;
  if (!(q1 >= 0 && q2 >= 0 && norm > 0 && norm < HUGE_VAL)) {
    io::write_list(INOUT.NOUT, wrong);
    io::stop();
  }
  const double p1 = q1 / norm;
  if (r <= p1) {
    x = x0 * std::pow(r / p1, 1 / alf);
    djac = norm / (std::pow(x, alf - 1) * std::pow(1 - x0, bet - 1));
  } else {
    const double low = std::pow(1 - xmax, bet);
    x = 1 - std::pow(low + (std::pow(1 - x0, bet) - low) * (1 - r) / (1 - p1), 1 / bet);
    djac = norm / (std::pow(x0, alf - 1) * std::pow(1 - x, bet - 1));
  }
}

void chbin3(double r, double alf, double bet, double& x, double& xprim, double& djac) {
  if (!(alf > 1e-10 && alf <= 3) || !(bet > 1e-10 && bet <= 3)) {
    io::write_list(INOUT.NOUT, " ++++ STOP IN CHBIN3: wrong parameters");
    io::write_list(6, " ++++ STOP IN CHBIN3: wrong parameters");
    io::stop();
  }
  // Split point at the maximum of the density, kept inside [0.001, 0.999];
  // the undefined 0/0 of alf = bet = 1 takes 0.001.
  const double quotient = (1 - alf) / (2 - alf - bet);
  double x0 = quotient > 0.001 ? quotient : 0.001;
  if (x0 > 0.999) x0 = 0.999;
  const double q1 = bet * std::pow(x0, alf) * std::pow(1 - x0, bet - 1);
  const double q2 = alf * std::pow(x0, alf - 1) * std::pow(1 - x0, bet);
  const double p1 = q1 / (q1 + q2);
  if (r <= p1) {
    x = x0 * std::pow(r / p1, 1 / alf);
    xprim = 1 - x;
    djac = (q1 + q2) / (std::pow(x, alf - 1) * alf * bet * std::pow(1 - x0, bet - 1));
  } else {
    xprim = (1 - x0) * std::pow((1 - r) / (1 - p1), 1 / bet);
    x = 1 - xprim;
    djac = (q1 + q2) / (std::pow(x0, alf - 1) * alf * bet * std::pow(xprim, bet - 1));
  }
}

}  // namespace quorix
