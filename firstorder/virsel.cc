// Soft-plus-virtual corrections to Bhabha scattering from the Mandelstam
// invariants s, t, u at beam energy E: vertex corrections of the t- and
// s-channel photons, box diagrams and the eikonal soft-photon factors, with a
// photon mass AMGAM that cancels between the virtual and the soft parts.
// Three variants: t channel with the vertex correction only, t channel with
// boxes, and t and s channels with every correction.
#include <cmath>

#include "firstorder/firstorder.h"
#include "numeric/numeric.h"

namespace quorix {
namespace {

constexpr double pi = 3.141592653589793;
constexpr double alfinv = 137.03604;  // 1/alpha
constexpr double amgam = 1;           // photon-mass regulator (GeV)
constexpr double amel = 0.000511;     // electron mass (GeV)

// Born factor of the last call with k = 1, 2 or 3.
double last_born = 0;

// Eikonal soft factor of the t (or u) channel photon: x the invariant
// (T or U, negative), dlx = ln(-x/AMEL**2), dlxs = ln(-x/S).
double soft_factor(double alfpi, double e, double x, double dlx, double dlxs, double dlkgm) {
  const double r = 2 * e / std::sqrt(-x);
  return 2 * alfpi *
         ((dlx - 1) * dlkgm + dlx * dlx / 2 - dlxs * dlxs / 2 + pi * pi / 6 - 2 * dilogy(1 + r) -
          2 * dilogy(1 - r));
}

// The building blocks at one beam energy, cut and cosine: the Born pieces,
// vertex corrections, boxes and soft factors.  A soft event asks for all
// three variants at the same point, so the last point's blocks are kept.
struct blocks {
  bool filled;
  double e, xk0, c;
  double xt1, xt3, xs1, xs2, xt, xs, xst;
  double virt, virs, boxs1, boxs2, boxt1, boxt3, sofs, soft_t, soft_u;
};
blocks last{};

void compute_blocks(double e, double xk0, double c, blocks& b) {
  b.filled = true;
  b.e = e;
  b.xk0 = xk0;
  b.c = c;
  const double alfa = 1 / alfinv;
  const double alfpi = alfa / pi;
  const double akmax = xk0 * e;
  const double s = 4 * e * e;
  const double t = -(s / 2) * (1 - c);
  const double u = -(s / 2) * (1 + c);

  const double amel2 = amel * amel;
  const double amgam2 = amgam * amgam;
  const double dlt = std::log(-t / amel2);
  const double dls = std::log(s / amel2);
  const double dlu = std::log(-u / amel2);
  const double dltg = std::log(-t / amgam2);
  const double dlsg = std::log(s / amgam2);
  const double dlkgm = std::log(amel2 * akmax * akmax / amgam2 / (e * e));
  const double dlus = std::log(-u / s);
  const double dlts = std::log(-t / s);
  const double dltu = std::log(t / u);

  // Born pieces: t channel, s channel and their interference.
  b.xt1 = u / t;
  b.xt3 = s / t;
  b.xs1 = u / s;
  b.xs2 = t / s;
  b.xt = b.xt1 * b.xt1 + b.xt3 * b.xt3;
  b.xs = b.xs1 * b.xs1 + b.xs2 * b.xs2;
  b.xst = 2 * b.xs1 * b.xt1;

  // Vertex corrections of the t- and s-channel photons.
  b.virt = alfpi * (pi * pi / 12 - 1 + dlt / 4 + dlt * dlt / 4 + (dltg / 2) * (1 - dlt));
  b.virs = alfpi * (pi * pi / 3 - 1 + dls / 4 + dls * dls / 4 + (dlsg / 2) * (1 - dls));
  // Boxes.
  b.boxs1 = 2 * alfpi *
            (s / (2 * (t + s)) * dlts - dltu * dlsg -
             s * (s + 2 * t) / (4 * (t + s) * (t + s)) * dlts * dlts);
  b.boxs2 = 2 * alfpi *
            (-dltu * dlsg - s / (2 * (u + s)) * dlus +
             s * (s + 2 * u) / (4 * (s + u) * (s + u)) * dlus * dlus);
  b.boxt1 = 2 * alfpi *
            (dlus * dltg - t / (2 * (s + t)) * dlts -
             t * (t + 2 * s) / (4 * (t + s) * (t + s)) * dlts * dlts);
  b.boxt3 = 2 * alfpi *
            (dlus * dltg + t / (2 * (u + t)) * dltu +
             t * (t + 2 * u) / (4 * (t + u) * (t + u)) * (dltu * dltu + pi * pi));
  // Soft factors of the s, t and u antennas.
  b.sofs = 2 * alfpi * ((dls - 1) * dlkgm + dls * dls / 2 - pi * pi / 3);
  b.soft_t = soft_factor(alfpi, e, t, dlt, dlts, dlkgm);
  b.soft_u = soft_factor(alfpi, e, u, dlu, dlus, dlkgm);
}

}  // namespace

void virsel(int32_t k, const quorix_parm01& parm01, double xk0, double c, double& wborn,
            double& corr) {
  if (k < 1 || k > 3) {
    wborn = last_born / 8;
    return;
  }
  const double e = parm01.EBEAM;
  if (!(last.filled && e == last.e && xk0 == last.xk0 && c == last.c))
    compute_blocks(e, xk0, c, last);
  const blocks& b = last;
  double born;
  if (k == 1) {
    born = b.xt;
    corr = 4 * b.virt + b.soft_t;
  } else {
    const double soft = b.sofs + b.soft_t - b.soft_u;
    const double dvirt = 4 * b.xt * b.virt;
    const double dboxt = b.xt1 * b.xt1 * b.boxt1 + b.xt3 * b.xt3 * b.boxt3;
    double borncor;
    if (k == 2) {
      born = b.xt;
      borncor = born + born * soft + dvirt + dboxt;
    } else {
      born = b.xt + b.xs + b.xst;
      const double dvirs = 4 * b.xs * b.virs;
      const double dvirst = 2 * (b.virs + b.virt) * b.xst;
      const double dboxs = b.xs1 * b.xs1 * b.boxs1 + b.xs2 * b.xs2 * b.boxs2;
      const double dboxst = (b.boxs1 + b.boxt1) / 2 * b.xst;
      borncor = born + born * soft + (dvirs + dboxs) + (dvirt + dboxt) + (dvirst + dboxst);
    }
    corr = (borncor - born) / born;
  }
  last_born = born;
  wborn = born / 8;
}

}  // namespace quorix
