// Soft-plus-virtual correction to Bhabha scattering at fixed beam energy,
// differential in the electron scattering cosine c: the O(alpha) QED terms
// for photons softer than xk0 EBEAM in the leading logarithms
// u = ln(4 E**2/m**2) and the collinear logs of (1 +- c)/2, the vacuum
// polarization of the s- and t-channel photons, and the Z-exchange term.
#include <cmath>

#include "firstorder/firstorder.h"
#include "numeric/numeric.h"
#include "vacpol/vacpol.h"

namespace quorix {
namespace {

constexpr double born_constant = 1.295958;   // alpha**2 389385/16 (nb GeV**2)
constexpr double two_over_mass = 3913.9;     // 2/AMEL, AMEL = 0.000511 GeV
constexpr double ln2 = 0.6931472;            // ln 2 as the formula writes it
constexpr double alpha_over_pi = 0.0023228;  // alpha/pi as the formula writes it
constexpr double constant_term = 6.5797;     // 2 pi**2/3, rounded
constexpr double pi2_over_3 = 3.2899f;       // pi**2/3 in single precision
// The Z-exchange term's own electroweak values.
constexpr double z_mass = 92;           // GeV
constexpr double z_width = 2.4533;      // GeV
constexpr double weak_mixing = 0.2288;  // sin**2 theta_W

}  // namespace

void virsof(const quorix_parm01& parm01, double xk0, double c, double& born, double& corr) {
  const double e = parm01.EBEAM;
  const double c2 = c * c, c3 = c2 * c, c4 = c3 * c;
  const double xnum = 9 + 6 * c2 + c4;
  born = born_constant / (e * e) * xnum / ((1 - c) * (1 - c));

  // u: the beam's logarithm, v and w: those of (1 + c)/2 and (1 - c)/2 added.
  const double u = 2 * std::log(two_over_mass * e);
  const double v = std::log(1 + c) + u - ln2;
  const double w = std::log(1 - c) + u - ln2;
  const double p = u * (1 - 12 * c + 12 * c2 - 4 * c3 + 3 * c4) - v * (5 - 7 * c + 3 * c2 - c3) +
                   w * (31 + 5 * c + 9 * c2 + 3 * c3) +
                   (u * u / 2) * (3 + 7 * c - 5 * c2 - 3 * c3 - 2 * c4) +
                   v * v * (3 - 3 * c + c2 - c3) - (w * w / 2) * (9 + 7 * c + 11 * c2 + 5 * c3) -
                   2 * c * u * v * (2 - c - c3) - u * w * (21 + 3 * c + 9 * c2 - 3 * c3 + 2 * c4) +
                   2 * v * w * (6 + 5 * c + 4 * c2 + c3) - (36 + 24 * c2 + 4 * c4) +
                   pi2_over_3 * (18 - 15 * c + 12 * c2 - 3 * c3 + 4 * c4);
  corr = alpha_over_pi * (-4 * (1 - u + v - w) * std::log(xk0) - constant_term + u * u - v * v +
                          w * w + 2 * dilogy((1 + c) / 2) - 2 * dilogy((1 - c) / 2) + p / xnum);

  // Vacuum polarization in the s channel (s = 4 E**2) and the t channel.
  const double pi_s = repi(4 * e * e);
  const double pi_t = repi(-2 * e * e * (1 - c));
  corr = corr + (6 * c - 6 * c2 + 2 * c3 - 2 * c4) * pi_s / xnum +
         (-18 - 6 * c - 6 * c2 - 2 * c3) * pi_t / xnum;
  corr = corr + yyweak(parm01, z_mass, z_width, weak_mixing, c);
}

double yyweak(const quorix_parm01& parm01, double amz, double gamz, double sw2, double c) {
  const double e = parm01.EBEAM;
  const double xnum = 9 + 6 * c * c + c * c * c * c;
  const double xm = 1 - c;
  const double a2 = 1 / (16 * sw2 * (1 - sw2));
  const double vp = ((1 - 4 * sw2) * (1 - 4 * sw2) + 1) * a2;
  const double vm = vp - 2 * a2;
  // Z propagators of the s channel (real part) and the t channel.
  const double ss = 4 * e * e;
  const double tt = (1 - c) * ss / 2;
  const double xs =
      ss * (ss - amz * amz) / ((ss - amz * amz) * (ss - amz * amz) + (amz * gamz) * (amz * gamz));
  const double xt = tt / (tt + amz * amz);
  const double xp = (1 + c) * (1 + c);
  const double fact = 4 * xm * xm / xnum;
  return fact * ((vp * xp + xm * xm * vm) * xs / 4 + (vp * xp + 4 * vm) * xt / (xm * xm) -
                 vp * xp * (xs + xt) / (2 * xm));
}

}  // namespace quorix
