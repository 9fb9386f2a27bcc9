// Four-momentum balance of QUORX4's events, measured by hand (a plain
// program, no benchmark): the run at the built-in settings, unweighted,
// seed SEED, N events; every event whose imbalance in any component exceeds
// 1e-12 of the beam energy is printed with its number, its photons and
// where the digits go: the imbalance of MOMSET as written (summed in long
// double, so the sum itself adds nothing) and the photons' share of the
// energy.
//   build/bench/balance_scan [SEED [N]]
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hist/hist.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"

int main(int argc, char** argv) {
  const int32_t seed = argc > 1 ? std::atoi(argv[1]) : 4242;
  const long long events = argc > 2 ? std::atoll(argv[2]) : 10000000;
  for (const char* command : {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058", "IRCUT=0.001",
                              "EVENTSTOPRINT=0"})
    quorix::quorixcommands(command);
  double xpar[100] = {};
  int32_t npar[100] = {};
  quorix::host_inputs(EVENTCONTROL, false, xpar, npar);
  npar[0] = 3101;  // QUORX4, photons kept, unweighted, marran
  npar[1] = quorix::host_key_rad;
  quorix::glimit(quorix::host_store_capacity);
  quorix::marini(seed, 0, 0);
  quorix::quorix(-1, xpar, npar);
  long long over = 0;
  double worst = 0;
  long long worst_event = 0;
  for (long long n = 1; n <= events; ++n) {
    quorix::quorix(0, xpar, npar);
    const quorix_momset& m = MOMSET;
    if (m.P2[3] == 0 && m.Q2[3] == 0) continue;
    const double beam = m.P1[3];
    const int photons = m.NPHO;
    double largest = 0;
    long double balance[4];
    double photon_energy = 0, smallest_photon = beam;
    for (int k = 0; k < 4; ++k)
      balance[k] = static_cast<long double>(m.P2[k]) + m.Q2[k] - m.P1[k] - m.Q1[k];
    for (int i = 1; i <= photons; ++i) {
      double p[4];
      quorix::photon_row(m.PHO, i, p);
      for (int k = 0; k < 4; ++k) balance[k] += p[k];
      photon_energy += p[3];
      smallest_photon = std::fmin(smallest_photon, p[3]);
    }
    int component = 0;
    for (int k = 0; k < 4; ++k) {
      const double b = std::fabs(static_cast<double>(balance[k])) / beam;
      if (b > largest) {
        largest = b;
        component = k;
      }
    }
    if (largest > 1e-12) {
      ++over;
      std::printf("event %lld: imbalance %.3g of the beam in component %d; %d photons with %.4g of the beam "
                  "(smallest %.3g); e- %.6g, e+ %.6g GeV\n",
                  n, largest, component, photons, photon_energy / beam, smallest_photon / beam, m.P2[3], m.Q2[3]);
    }
    if (largest > worst) {
      worst = largest;
      worst_event = n;
    }
  }
  std::printf("%lld events, %lld above 1e-12 of the beam energy, worst %.3g (event %lld)\n", events, over, worst,
              worst_event);
  return 0;
}
