// Final photon lists of the multiphoton generator: removal of the photons
// below the removal energy from one fermion line (rempho), and the merge of
// both lines' photons by decreasing energy into MOMSET (mergik).
#include "multiphoton/multiphoton.h"
#include "records/records.h"

namespace quorix {

void rempho(double emin, quorix_moms& line, quorix_momz& sudakov) {
  int32_t& nphot = line.NPHOT;
  double(&phot)[4][100] = line.PHOT;
  double(&alf)[50] = sudakov.ALF;
  double(&bet)[50] = sudakov.BET;
  double(&wtang)[50] = sudakov.WTANG;
  int32_t(&mark)[50] = sudakov.MARK;
  const int32_t given = nphot;
  int32_t kept = given;
  // From the last photon down, so that each shift moves kept photons only.
  for (int32_t i = given; i >= 1; --i) {
    if (pho(phot, i, 4) >= emin) continue;
    for (int32_t j = i; j < kept; ++j) {
      for (int k = 1; k <= 4; ++k) pho(phot, j, k) = pho(phot, j + 1, k);
      alf[j - 1] = alf[j];
      bet[j - 1] = bet[j];
      wtang[j - 1] = wtang[j];
      mark[j - 1] = mark[j];
    }
    --kept;
  }
  for (int32_t i = kept + 1; i <= given; ++i)
    for (int k = 1; k <= 4; ++k) pho(phot, i, k) = 0;
  nphot = kept;
}

void mergik() {
  const int32_t n1 = MOMS1.NPHOT;
  const int32_t n2 = MOMS2.NPHOT;
  MOMSET.NPHO = n1 + n2;
  // An exhausted list offers energy zero, so the other list is taken; on equal
  // energies the positron line's photon comes first.
  int32_t k = 1, j = 1;
  for (int32_t i = 1; i <= MOMSET.NPHO; ++i) {
    const double electron_energy = k <= n1 ? pho(MOMS1.PHOT, k, 4) : 0.0;
    const double positron_energy = j <= n2 ? pho(MOMS2.PHOT, j, 4) : 0.0;
    if (j > n2 || (k <= n1 && electron_energy > positron_energy)) {
      for (int c = 1; c <= 4; ++c) pho(MOMSET.PHO, i, c) = pho(MOMS1.PHOT, k, c);
      MARPKP.MARKS[i - 1] = MOMZ1.MARK[k - 1];
      ++k;
    } else {
      for (int c = 1; c <= 4; ++c) pho(MOMSET.PHO, i, c) = pho(MOMS2.PHOT, j, c);
      MARPKP.MARKS[i - 1] = MOMZ2.MARK[j - 1];
      ++j;
    }
  }
  for (int c = 0; c < 4; ++c) {
    MOMSET.P1[c] = MOMS1.PIN[c];
    MOMSET.P2[c] = MOMS1.POUT[c];
    MOMSET.Q1[c] = MOMS2.PIN[c];
    MOMSET.Q2[c] = MOMS2.POUT[c];
  }
}

}  // namespace quorix
