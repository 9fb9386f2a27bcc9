// The first-order generator's event into the shared records: beams of mass
// 0.0005111 GeV along z, the outgoing leptons and the photon of MOMBAB, the
// transfers of the electron and positron lines, and the weights.
#include <cmath>

#include "firstorder/firstorder.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double beam_mass = 0.0005111;  // electron mass of the beams (GeV)
constexpr int32_t listed_weights = 20;   // WTLIST into WTVEC(1..20)

}  // namespace

void kinbis() {
  const double e = PARM01.EBEAM;
  const double pz = std::sqrt(e * e - beam_mass * beam_mass);
  const double p1[4] = {0, 0, pz, e};
  const double q1[4] = {0, 0, -pz, e};
  for (int k = 0; k < 4; ++k) {
    MOMSET.P1[k] = p1[k];
    MOMSET.Q1[k] = q1[k];
    MOMSET.P2[k] = MOMBAB.PEL[k];
    MOMSET.Q2[k] = MOMBAB.PPO[k];
  }
  MOMSET.NPHO = 0;
  if (MOMBAB.PGA[3] != 0) {
    MOMSET.NPHO = 1;
    set_photon_row(MOMSET.PHO, 1, MOMBAB.PGA);
  }
  TRANSR.TRMIN = 2 * minkowski(MOMSET.P1, MOMSET.P2);
  TRANSR.TRMAX = 2 * minkowski(MOMSET.Q1, MOMSET.Q2);
  WGTALL.WTCRUA = 1;
  WGTALL.WTCRUB = 1;
  WGTALL.WTMAIN = MOMBAB.WTEV;
  for (int32_t k = 0; k < listed_weights; ++k) WGTALL.WTVEC[k] = MOMBAB.WTLIST[k];
}

}  // namespace quorix
