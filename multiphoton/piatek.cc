// Form factors and acceptance weights of one fermion line: the product of
// the photons' angular weights, the soft-photon form factor of real photons
// below the removal energy (exponentiated eikonal integral, with dilogarithms),
// and the main and control weights built from them.
#include <cmath>

#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double alpha_over_pi = 0.002322818772228026;      // alpha/pi
constexpr double two_alpha_over_pi = 0.004645637544456052;  // 2 alpha/pi
constexpr double pi2_over_2 = 4.934802200544679;            // pi**2/2
constexpr double pi2_over_6 = 1.6449340668482264;           // pi**2/6
constexpr double weight_floor = 1e-15;                      // products below this are set to 0
constexpr int32_t weight_rows = 50;                         // entries of a WTANG table

double square(double x) { return x * x; }

// Multiplies a running weight product, flushing tiny products to zero.
void multiply(double& product, double factor) {
  product = product * factor;
  if (product < weight_floor) product = 0;
}

}  // namespace

void wform_dilog_arguments(const double* p, const double* q, double (&x)[4]) {
  const double e1 = p[3];
  const double e2 = q[3];
  const double pq = minkowski(p, q);
  const double eplus = e1 + e2;
  const double eminus = e1 - e2;
  const double qq = std::sqrt(2 * pq + eminus * eminus);
  x[0] = (qq + eplus) / (qq + eminus);
  x[1] = (qq - eplus) / (qq - eminus);
  x[2] = (qq - eplus) / (qq + eminus);
  x[3] = (qq + eplus) / (qq - eminus);
}

double wform(double trmx2, const double* p, const double* q, double amel, double delta, double emin,
             const double (*li2_given)[4]) {
  const double e1 = p[3];
  const double e2 = q[3];
  const double pq = minkowski(p, q);
  // b depends on the run's trmx2 and mass only: kept from the last call
  // with the same two.
  static bool known = false;
  static double last_trmx2, last_amel, b;
  if (!known || !same_bits(trmx2, last_trmx2) || !same_bits(amel, last_amel)) {
    known = true;
    b = two_alpha_over_pi * std::log(trmx2 / (amel * amel));
    last_trmx2 = trmx2;
    last_amel = amel;
  }
  const double d = b * std::log(emin / std::sqrt(e1 * e2) / delta);
  const double eminus = e1 - e2;
  const double qq = std::sqrt(2 * pq + eminus * eminus);
  const double four_e1e2 = 4 * e1 * e2;
  double li2[4];
  if (li2_given != nullptr) {
    for (int i = 0; i < 4; ++i) li2[i] = (*li2_given)[i];
  } else {
    double x[4];
    wform_dilog_arguments(p, q, x);
    dilogy4(x, li2);
  }
  const double r = pi2_over_2 - 0.5 * square(std::log(e1 / e2)) -
                   0.25 * square(std::log(square(qq + eminus) / four_e1e2)) -
                   0.25 * square(std::log(square(qq - eminus) / four_e1e2)) - li2[0] - li2[1] -
                   li2[2] - li2[3];
  return std::exp(alpha_over_pi * r + d + alpha_over_pi * (-pi2_over_6));
}

void piatek(double cmsene, double trmx2, double amel, double emin, double del,
            const quorix_moms& line, const quorix_momz& sudakov, double& wr, double& wa,
            double& wca, double& wcb, double* delta_out, const double (*form_factor_li2)[4]) {
  int32_t nphot = line.NPHOT;
  const double* pin = line.PIN;
  const double* pout = line.POUT;
  const double(&phot)[4][100] = line.PHOT;
  const double* phsum = line.PHSUM;
  const double(&wtang)[50] = sudakov.WTANG;
  (void)cmsene;  // part of the line's inputs; the weights depend on it only through emin
  wr = 1;
  double wh = 1;
  double ws = 1;
  double all_hard = 1;
  // NPHOT can be overwritten by a caller: only the 50 WTANG entries exist.
  if (nphot > weight_rows) {
    io::write_list(6, " PIATEK: NPHOT beyond the WTANG table, only 50 used:", nphot);
    nphot = weight_rows;
  }
  for (int i = 1; i <= nphot; ++i) {
    const double w = wtang[i - 1];
    multiply(wr, w);
    if (pho(phot, i, 4) < emin) {
      multiply(ws, w);
      all_hard = 0;
    } else {
      multiply(wh, w);
    }
  }
  const double delta = bcud(pin, pout, phsum) * del;
  if (delta_out != nullptr) *delta_out = delta;
  const double f = wform(trmx2, pin, pout, amel, delta, emin, form_factor_li2);
  wca = all_hard * f;
  const double x = 2 * minkowski(pin, pout);
  const double r = std::sqrt(emin * emin / (pin[3] * pout[3]));
  const double g = -two_alpha_over_pi * (1 + std::log(trmx2 / x)) * std::log(r / delta);
  wcb = std::exp(-g) * ws;
  wa = std::exp(g) * wh;
}

}  // namespace quorix
