// Crude density, Born integrals and collinear kinematics of the leading-log
// generator: every photon is exactly parallel to a beam or to an outgoing
// lepton, so an event is elastic scattering of the two reduced beams at the
// angle of XIHAT, boosted along z and scaled by the final-state fractions.
#include <cmath>

#include "leadlog/leadlog.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double fourpi_alpha2 = 0.0006691758570173132;  // 4 pi alpha**2
constexpr double gev2_to_nb = 389385;                    // GeV**-2 -> nb
constexpr double two_pi = 6.283185307179586;
// Below this number raised to ETA a sampler coordinate gives no photon.
constexpr double no_photon_density = 1e-10;
// The same for the final-state photon draw.
constexpr double no_photon_final = 1e-5;
// Relative precision of the Born integrals (negative: relative request).
constexpr double born_precision = -1e-6;

double born_integrand(const double* xi) { return bornxf(*xi); }

power_of_constant density_threshold, density_jacobian, final_threshold;

}  // namespace

double funski(double x, double y) {
  PARFUN.R1 = x;
  PARFUN.R2 = y;
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  const double threshold = density_threshold(no_photon_density, eta);
  const double xx1 = x > threshold ? xmax * std::exp(std::log(x) / eta) : 0.0;
  const double xx2 = y > threshold ? xmax * std::exp(std::log(y) / eta) : 0.0;
  // Normalization of two spectra eta xx**(eta-1)/xmax**eta.
  const double rjac = density_jacobian(xmax, 2 * eta);
  const double z1 = 1 - xx1, z2 = 1 - xx2;
  const double slope = z1 / z2;
  const double sraxi = std::sqrt(PARFUN.XIB / PARFUN.XIA);
  // Outside this band of z1/z2 one of the leptons leaves the angular range.
  if (slope > sraxi || slope < 1 / sraxi) return 0;
  const double flux = 1 / (z1 * z2);  // s/s'
  const double djac = z1 < z2 ? z1 / z2 : z2 / z1;
  double dd1 = (1 + z1 * z1) / 2, dd2 = (1 + z2 * z2) / 2;
  if (PARFUN.KEYTES == 1) dd1 = dd2 = 1;
  return flux * rjac * djac * dd1 * dd2;
}

double bornxf(double xi) { return ((1 - xi) * (1 - xi) + 1) / (2 * xi * xi); }

double fobor(double xia, double xib) { return gausjd(born_integrand, xia, xib, born_precision); }

double bornb(double cmsene, double thmin, double thmax) {
  const double a = (1 - std::cos(thmin)) / 2;
  const double b = (1 - std::cos(thmax)) / 2;
  const double d = fourpi_alpha2 * gev2_to_nb / (cmsene * cmsene);
  return d * gausjd(born_integrand, a, b, born_precision);
}

void brelos(double eta, double& r, double& x, double& wt) {
  // x from eta x**(eta-1) by inversion, accepted with chi(x) >= 1/2.
  const double threshold = final_threshold(no_photon_final, eta);
  for (;;) {
    double rn[2];
    varran(rn, 2);
    r = rn[0];
    x = rn[0] > threshold ? std::exp(std::log(rn[0]) / eta) : 0.0;
    if (rn[1] <= chi(x)) break;
  }
  // Integral of eta x**(eta-1) chi(x) over (0, 1).
  wt = 1 - eta / (1 + eta) + eta / (2 * (2 + eta));
}

void kinolt() {
  const double ene = PARBLO.CMSENE / 2;
  double* p1 = MOMSET.P1;
  double* q1 = MOMSET.Q1;
  double* p2 = MOMSET.P2;
  double* q2 = MOMSET.Q2;
  p1[0] = p1[1] = 0;
  p1[2] = ene;
  p1[3] = ene;
  q1[0] = q1[1] = 0;
  q1[2] = -ene;
  q1[3] = ene;
  MOMSET.NPHO = 2;

  const double z1 = 1 - UTIBLO.XX1, z2 = 1 - UTIBLO.XX2;
  const double z3 = 1 - UTIBLO.XX3, z4 = 1 - UTIBLO.XX4;
  const double xihat = UTIBLO.XIHAT;
  TRANSR.TRAN = PARBLO.CMSENE * PARBLO.CMSENE * z1 * z2 * xihat;
  const double cdot = 1 - 2 * xihat;
  const double sdot = std::sqrt(std::fabs(4 * xihat * (1 - xihat)));
  const double xpt = 2 * std::sqrt(z1 * z2) * sdot;

  double r;
  varran(&r, 1);
  const double phi = two_pi * r;
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);

  // Elastic scattering of z1 ene (+z) on z2 ene (-z), boosted to the
  // laboratory, each lepton scaled by its final-state fraction.
  const double h3 = ene * 0.5 * z3;
  p2[3] = h3 * (z1 + z2 + (z1 - z2) * cdot);
  p2[2] = h3 * (z1 + (z1 + z2) * cdot - z2);
  p2[1] = sin_phi * h3 * xpt;
  p2[0] = cos_phi * h3 * xpt;
  const double h4 = ene * 0.5 * z4;
  q2[3] = h4 * (z1 + z2 - (z1 - z2) * cdot);
  q2[2] = h4 * (z1 - (z1 + z2) * cdot - z2);
  q2[1] = -sin_phi * h4 * xpt;
  q2[0] = -cos_phi * h4 * xpt;

  // Initial-state photons along the beams, stored even when empty.
  const double e1 = (1 - z1) * ene, e2 = (1 - z2) * ene;
  const double photon1[4] = {0, 0, e1, e1};
  const double photon2[4] = {0, 0, -e2, e2};
  set_photon_row(MOMSET.PHO, 1, photon1);
  set_photon_row(MOMSET.PHO, 2, photon2);

  // Final-state photons along their leptons, carrying XX3 (XX4) of the
  // lepton's momentum before emission.
  if (option_digit(PARBLO.KEYRAD, 100) == 1) {
    MOMSET.NPHO = 4;
    for (int k = 1; k <= 4; ++k) {
      pho(MOMSET.PHO, 3, k) = (1 - z3) / z3 * p2[k - 1];
      pho(MOMSET.PHO, 4, k) = (1 - z4) / z4 * q2[k - 1];
    }
  }
}

}  // namespace quorix
