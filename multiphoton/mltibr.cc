// Photon emission of one fermion line: a Poisson number of photons with
// energy fractions uniform in ln v between the infrared cut and 1, Sudakov
// variables uniform in their logarithm between the collinear limits, and the
// rescaling of the line's transfer that keeps the event transfer fixed.
#include <cmath>
#include <cstring>

#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double two_alpha_over_pi = 0.004645637544456052;  // 2 alpha/pi
constexpr double two_pi = 6.283185307179586;
constexpr int32_t poissg_capacity = 100;    // largest number of draws
constexpr int32_t poissg_fail_limit = 100;  // rejections tolerated per process
constexpr int32_t mltibr_draws = 20;        // draws per multiplicity, so at most 19 photons
constexpr int32_t zeroed_rows = 50;         // photon rows cleared on every call

int32_t nfail = 0;

[[noreturn]] void stop_poissg(int32_t nmax) {
  io::write_list(6, " POISSG: TO SMALL OR TO BIG NMAX", nmax);
  io::stop();
}

}  // namespace

int32_t poissg_nfail() { return nfail; }

// Points of a Poisson process of intensity averg on (0, 1): partial sums of
// ln u are the (negated, scaled) arrival times; the first one beyond averg
// ends the draw.
void poissg(double averg, int32_t nmax, int32_t& mult, double* rr) {
  double u[poissg_capacity];
  for (;;) {
    if (nmax > poissg_capacity) stop_poissg(nmax);
    // nmax <= 0 draws nothing and is rejected below like any exhausted draw.
    if (nmax > 0) varran(u, nmax);
    double s = 0;
    for (int32_t k = 1; k <= nmax; ++k) {
      s = s + std::log(u[k - 1]);
      if (s < -averg) {
        mult = k - 1;
        return;
      }
      rr[k - 1] = s / (-averg);
    }
    ++nfail;
    if (nfail > poissg_fail_limit) stop_poissg(nmax);
  }
}

void mltibr(double tran, double trmx2, double amel, double del, quorix_moms& line,
            quorix_momz& sudakov, double& amsp, double& wt) {
  int32_t& nphot = line.NPHOT;
  double(&phot)[4][100] = line.PHOT;
  double(&phsum)[4] = line.PHSUM;
  double& tranp = line.TRANP;
  double(&alf)[50] = sudakov.ALF;
  double(&bet)[50] = sudakov.BET;
  int32_t(&mark)[50] = sudakov.MARK;
  double(&wtang)[50] = sudakov.WTANG;
  wt = 1;
  // Component by component: each is one contiguous run of rows, written as
  // pairs of words (plain stores; a string instruction starts slower).
  typedef double word_pair __attribute__((vector_size(16)));
  static_assert(zeroed_rows % 2 == 0);
  for (auto& component : phot) {
#pragma GCC unroll 25
    for (int i = 0; i < zeroed_rows; i += 2) {
      const word_pair zero = {0.0, 0.0};
      std::memcpy(&component[i], &zero, sizeof zero);
    }
  }
  const double am2 = amel * amel;
  const double dels = am2 / trmx2;
  // The logarithms depend on the run's trmx2, mass and cut only: kept from
  // the last call with the same three.
  static bool known = false;
  static double last_trmx2, last_am2, last_del, bilg, dlog, averg;
  if (!known || !same_bits(trmx2, last_trmx2) || !same_bits(am2, last_am2) ||
      !same_bits(del, last_del)) {
    known = true;
    bilg = std::log(trmx2 / am2);
    dlog = std::log(del);
    averg = two_alpha_over_pi * bilg * std::log(1 / del);
    last_trmx2 = trmx2;
    last_am2 = am2;
    last_del = del;
  }

  double rr[mltibr_draws];
  poissg(averg, mltibr_draws, nphot, rr);

  for (int k = 0; k < 4; ++k) phsum[k] = 0;
  if (nphot == 0) {
    tranp = tran;
  } else {
    // With trmx2 <= m**2 (only reachable with a cut del > 1) no Sudakov pair
    // is positive and the angular draw below would repeat for ever.
    if (!(dels < 1)) {
      tranp = -2;
      wt = 0;
      return;
    }
    // Angular draw; a photon outside the collinear limits repeats the whole
    // draw with the multiplicity and energies kept.
    double r[mltibr_draws];
    double b;
    for (;;) {
      varran(r, nphot);
      b = 0;
      bool inside = true;
      for (int i = 1; i <= nphot; ++i) {
        const double xk = dlog * rr[i - 1];
        const double v = std::exp(xk);
        mark[i - 1] = v < 3 * del ? 1 : 0;
        const double eta = 2 * r[i - 1];
        // One of the two light-cone components is v itself.
        double y1;
        double y2;
        if (eta > 1) {
          y1 = v;
          y2 = std::exp(xk - (eta - 1) * bilg);
        } else {
          y2 = v;
          y1 = std::exp(xk - eta * bilg);
        }
        alf[i - 1] = y1 - y2 * dels;
        bet[i - 1] = y2 - y1 * dels;
        if (alf[i - 1] <= 0 || bet[i - 1] <= 0) {
          inside = false;
          break;
        }
        b = b + bet[i - 1];
      }
      if (inside) break;
    }
    if (b > 1) {
      tranp = -1;
      wt = 0;
      return;
    }

    // Massless photons from their light-cone components (dimensionless).
    double phi[mltibr_draws];
    varran(phi, nphot);
    for (int i = 1; i <= nphot; ++i) {
      const double a = alf[i - 1] / (1 - b);
      const double bb = bet[i - 1] / (1 - b);
      pho(phot, i, 4) = a + bb;
      pho(phot, i, 3) = bb - a;
      const double pt = 2 * std::sqrt(std::fabs(a * bb));
      pho(phot, i, 1) = pt * std::cos(two_pi * phi[i - 1]);
      pho(phot, i, 2) = pt * std::sin(two_pi * phi[i - 1]);
      for (int k = 1; k <= 4; ++k) phsum[k - 1] = phsum[k - 1] + pho(phot, i, k);
    }

    // The line's transfer that keeps the event transfer at tran.
    const double xk2 =
        phsum[3] * phsum[3] - phsum[2] * phsum[2] - phsum[1] * phsum[1] - phsum[0] * phsum[0];
    const double y = 1 / (1 + phsum[2] - xk2 / 4);
    if (y <= 0) {
      tranp = -2;
      wt = 0;
      return;
    }
    tranp = tran * y;

    // Scale to GeV and turn the photon sum into the xz half-plane, x >= 0.
    const double scale = std::sqrt(tranp) / 2;
    for (int k = 0; k < 4; ++k) phsum[k] = phsum[k] * scale;
    for (int i = 1; i <= nphot; ++i)
      for (int k = 1; k <= 4; ++k) pho(phot, i, k) = pho(phot, i, k) * scale;
    const rotation turn = rotation_by(-angfi(phsum[0], phsum[1]));
    rotod3(turn, phsum, phsum);
    for (int i = 1; i <= nphot; ++i) {
      double v[4];
      photon_row(phot, i, v);
      rotod3(turn, v, v);
      set_photon_row(phot, i, v);
    }
  }

  if (tranp <= 4 * am2) {
    tranp = -2;
    wt = 0;
    return;
  }
  const double qp = std::sqrt(tranp) / 2;
  const double ep = std::sqrt(qp * qp + am2);
  amsp = (ep + phsum[3]) * (ep + phsum[3]) - (qp + phsum[2]) * (qp + phsum[2]) -
         phsum[1] * phsum[1] - phsum[0] * phsum[0];
  wt = tranp / tran;

  // Exact over crude collinear factor of each photon.
  const double delp = am2 / tranp;
  for (int i = 1; i <= nphot; ++i) {
    const double a = alf[i - 1];
    const double bb = bet[i - 1];
    const double crude = (delp * bb + a) * (delp * a + bb);
    wtang[i - 1] = a * bb * (dels * bb + a) * (dels * a + bb) / (crude * crude);
  }
}

}  // namespace quorix
