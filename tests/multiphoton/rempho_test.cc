// Final photon lists: removal of soft photons from one line keeps the order
// and the per-photon quantities of the others; the merge of both lines into
// MOMSET takes the more energetic photon, the positron line's on ties.
#include <gtest/gtest.h>

#include <vector>

#include "multiphoton/multiphoton.h"
#include "records/records.h"

namespace {

using quorix::pho;

// Photon i of a line: energy e, and px, py, pz, ALF, BET, WTANG, MARK that
// identify it (tag = 10 * line + i).
void put_photon(quorix_moms& line, quorix_momz& z, int i, double e, int tag) {
  pho(line.PHOT, i, 1) = tag;
  pho(line.PHOT, i, 2) = -tag;
  pho(line.PHOT, i, 3) = 0.5 * tag;
  pho(line.PHOT, i, 4) = e;
  z.ALF[i - 1] = tag + 0.1;
  z.BET[i - 1] = tag + 0.2;
  z.WTANG[i - 1] = tag + 0.3;
  z.MARK[i - 1] = tag;
}

void fill_line(quorix_moms& line, quorix_momz& z, int line_number,
               const std::vector<double>& energies) {
  line = {};
  z = {};
  line.NPHOT = static_cast<int32_t>(energies.size());
  for (size_t i = 0; i < energies.size(); ++i)
    put_photon(line, z, static_cast<int>(i) + 1, energies[i], 10 * line_number + int(i) + 1);
}

TEST(Rempho, RemovesPhotonsBelowEminKeepingTheOthersInOrder) {
  constexpr double emin = 0.0456;
  struct removal {
    std::vector<double> energies;
    std::vector<int> kept;  // original positions, in order
  };
  const removal cases[] = {
      {{5.0, 3.0, 0.5}, {1, 2, 3}},                  // nothing soft
      {{0.01, 0.02}, {}},                            // everything soft
      {{0.01, 5.0, 0.02, 0.03, 3.0, 0.04}, {2, 5}},  // first, middle runs and last
      {{emin, 0.04, emin}, {1, 3}},                  // exactly emin stays
      {{}, {}},
  };
  for (const removal& c : cases) {
    quorix_moms line;
    quorix_momz z;
    fill_line(line, z, 1, c.energies);
    quorix::rempho(emin, line, z);
    ASSERT_EQ(line.NPHOT, static_cast<int32_t>(c.kept.size()));
    for (size_t n = 0; n < c.kept.size(); ++n) {
      const int i = static_cast<int>(n) + 1;
      const int tag = 10 + c.kept[n];
      EXPECT_EQ(pho(line.PHOT, i, 1), tag);
      EXPECT_EQ(pho(line.PHOT, i, 2), -tag);
      EXPECT_EQ(pho(line.PHOT, i, 3), 0.5 * tag);
      EXPECT_EQ(pho(line.PHOT, i, 4), c.energies[c.kept[n] - 1]);
      EXPECT_EQ(z.ALF[i - 1], tag + 0.1);
      EXPECT_EQ(z.BET[i - 1], tag + 0.2);
      EXPECT_EQ(z.WTANG[i - 1], tag + 0.3);
      EXPECT_EQ(z.MARK[i - 1], tag);
    }
    // The vacated rows are cleared, so that the merge sees zero rows there.
    for (size_t i = c.kept.size() + 1; i <= c.energies.size(); ++i)
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(pho(line.PHOT, int(i), k), 0.0) << i;
  }
}

TEST(Mergik, MergesByEnergyWithThePositronLineFirstOnTies) {
  struct merge {
    std::vector<double> electron, positron;
    std::vector<int> order;  // tags: 11.. electron line, 21.. positron line
  };
  const merge cases[] = {
      {{9, 4, 4, 1}, {6, 4, 2}, {11, 21, 22, 12, 13, 23, 14}},
      {{3, 2}, {3, 2}, {21, 11, 22, 12}},
      {{}, {5, 1}, {21, 22}},
      {{5, 1}, {}, {11, 12}},
      {{}, {}, {}},
  };
  for (const merge& c : cases) {
    fill_line(MOMS1, MOMZ1, 1, c.electron);
    fill_line(MOMS2, MOMZ2, 2, c.positron);
    // A silent line's rows past its photons may hold an earlier event's
    // photons; they are never taken.
    put_photon(MOMS2, MOMZ2, MOMS2.NPHOT + 1, 100.0, 99);
    for (int k = 0; k < 4; ++k) {
      MOMS1.PIN[k] = 1 + k;
      MOMS1.POUT[k] = 5 + k;
      MOMS2.PIN[k] = 9 + k;
      MOMS2.POUT[k] = 13 + k;
    }
    quorix::mergik();
    ASSERT_EQ(MOMSET.NPHO, static_cast<int32_t>(c.order.size()));
    for (size_t n = 0; n < c.order.size(); ++n) {
      const int i = static_cast<int>(n) + 1;
      const int tag = c.order[n];
      const std::vector<double>& energies = tag < 20 ? c.electron : c.positron;
      EXPECT_EQ(pho(MOMSET.PHO, i, 1), tag) << "row " << i;
      EXPECT_EQ(pho(MOMSET.PHO, i, 2), -tag);
      EXPECT_EQ(pho(MOMSET.PHO, i, 3), 0.5 * tag);
      EXPECT_EQ(pho(MOMSET.PHO, i, 4), energies[tag % 10 - 1]);
      EXPECT_EQ(MARPKP.MARKS[i - 1], tag);
    }
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(MOMSET.P1[k], 1 + k);
      EXPECT_EQ(MOMSET.P2[k], 5 + k);
      EXPECT_EQ(MOMSET.Q1[k], 9 + k);
      EXPECT_EQ(MOMSET.Q2[k], 13 + k);
    }
  }
}

}  // namespace
