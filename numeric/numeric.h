// Numerical library: special functions (real dilogarithm, gamma function)
// and Gauss-Legendre quadrature of one-dimensional functions.
#pragma once

#include "quorix.h"

namespace quorix {

// Real part of the dilogarithm Li2(x) = -int_0^x ln(1-t)/t dt.
double dilogy(double x);

// Gamma function; prints a message on unit 6 and returns 0 at a pole or when
// the value is beyond e^174.
double dpgamm(double x);

// Integral of fun over [a, b] by 8- against 16-point Gauss-Legendre rules on
// a uniform subdivision refined by halving.  eeps > 0: absolute request,
// eeps <= 0: relative request |eeps|.
double gausjd(quorix_function fun, double a, double b, double eeps);

// Integral of fun over [a, b] by panels walked from a to b with step halving.
// eeps < 0: relative request |eeps|, eeps >= 0: absolute request.
double gaus(quorix_function fun, double a, double b, double eeps);

}  // namespace quorix
