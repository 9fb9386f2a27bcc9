// A C++ caller of QUORIX through include/quorix.h: unweighted Bhabha events
// from the multiphoton generator QUORX4, seeded, read from MOMSET and
// HEPEVT, with the energy spectrum of the photons and the cross-section.
#include <cmath>
#include <cstdio>

#include "quorix.h"

int main() {
  // Energy (GeV); the generated transfer range (GeV**2) reaches 0.7 times
  // the smallest and twice the largest scattering angle (rad).
  const double energy = 91.187, theta_min = 0.024, theta_max = 0.058, ir_cut = 0.001;
  double xpar[100] = {};
  int32_t npar[100] = {};
  xpar[0] = energy;
  xpar[1] = (1 - std::cos(0.7 * theta_min)) * energy * energy / 2;
  xpar[2] = (1 - std::cos(2 * theta_max)) * energy * energy / 2;
  xpar[3] = ir_cut;
  npar[0] = 3001;  // KeyOpt: QUORX4, unweighted, random generator 1 (marran)
  npar[1] = 1022;  // KeyRad: Z exchange, matrix element 2, vacuum polarization 2

  const int32_t capacity = 50000, seed = 12345, zero = 0;
  glimit(&capacity);
  marini(&seed, &zero, &zero);  // an independent stream for this job
  const int32_t initialize = -1, generate = 0, results = 1, reports = 2;
  quorix::quorix(&initialize, xpar, npar);

  // Photon energies as fractions of the beam energy, in five bins.
  const int events = 1000;
  int spectrum[5] = {};
  int bad = 0;
  for (int n = 0; n < events; ++n) {
    quorix::quorix(&generate, xpar, npar);
    qxepc();
    // HEPEVT holds e-, e+ and the photons of MOMSET.
    if (HEPEVT.NHEP != MOMSET.NPHO + 2 || HEPEVT.PHEP[0][3] != MOMSET.P2[3] ||
        HEPEVT.IDHEP[1] != -11)
      ++bad;
    for (int i = 0; i < MOMSET.NPHO; ++i) {
      const double x = MOMSET.PHO[3][i] / (energy / 2);
      ++spectrum[x < 0.01 ? 0 : x < 0.1 ? 1 : x < 0.3 ? 2 : x < 0.6 ? 3 : 4];
    }
  }
  quorix::quorix(&results, xpar, npar);
  std::printf("events %d, attempts %d, mismatches %d\n", events, CMONIT.NEVTOT, bad);
  std::printf(
      "photons with x = E/Ebeam in [0,.01) [.01,.1) [.1,.3) [.3,.6) [.6,1]: %d %d %d %d %d\n",
      spectrum[0], spectrum[1], spectrum[2], spectrum[3], spectrum[4]);
  std::printf("cross-section %.4f +- %.4f nb\n", xpar[9], xpar[9] * xpar[10]);
  std::fflush(stdout);
  quorix::quorix(&reports, xpar, npar);  // windows A, B, C on fort.16
  return bad == 0 ? 0 : 1;
}
