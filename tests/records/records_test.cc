#include "records/records.h"

#include <gtest/gtest.h>

#include <cstring>

// The records' second names: the header makes MOMSET refer to momset_, so the
// C names are reached here through their symbols directly.
extern "C" {
extern quorix_momset momset_c_name __asm__("MOMSET");
extern quorix_hepevt hepevt_c_name __asm__("HEPEVT");
extern quorix_raset1 raset1_c_name __asm__("RASET1");
extern quorix_wgtall wgtall_c_name __asm__("WGTALL");
}

namespace {

template <class Record>
bool all_zero(const Record& record) {
  unsigned char zero[sizeof(Record)] = {};
  return std::memcmp(&record, zero, sizeof(Record)) == 0;
}

}  // namespace

TEST(Records, AllZeroAtLoad) {
  EXPECT_TRUE(all_zero(MOMSET));
  EXPECT_EQ(MOMSET.NPHO, 0);
  EXPECT_TRUE(all_zero(WGTALL));
  EXPECT_TRUE(all_zero(TRANSR));
  EXPECT_TRUE(all_zero(QXPAR1) && all_zero(QXPAR2) && all_zero(QXPAR3) && all_zero(QXPARZ));
  EXPECT_TRUE(all_zero(INOUT) && all_zero(RANPAR) && all_zero(EVENTCONTROL));
  EXPECT_TRUE(all_zero(MOMS1) && all_zero(MOMS2) && all_zero(MOMZ1) && all_zero(MOMZ2));
  EXPECT_TRUE(all_zero(MARPKP) && all_zero(WGTSUP) && all_zero(PSIPHI) && all_zero(CMONIT));
  EXPECT_TRUE(all_zero(SLATE) && all_zero(HEPEVT) && all_zero(RASET1));
}

TEST(Records, CNamesAreTheSameStorage) {
  EXPECT_EQ(&momset_c_name, &MOMSET);
  EXPECT_EQ(&hepevt_c_name, &HEPEVT);
  EXPECT_EQ(&raset1_c_name, &RASET1);
  WGTALL.WTVEC[299] = 2.5;
  EXPECT_EQ(wgtall_c_name.WTVEC[299], 2.5);
}

TEST(Records, PhotonArraysArePhotonFirst) {
  // Row i of PHO holds px, py, pz, E of photon i: all 100 px come first.
  const auto* words = reinterpret_cast<const double*>(&MOMSET.PHO);
  quorix::pho(MOMSET.PHO, 3, 1) = 1.0;
  quorix::pho(MOMSET.PHO, 3, 4) = 4.0;
  quorix::pho(MOMSET.PHO, 100, 2) = 7.0;
  EXPECT_EQ(words[2], 1.0);
  EXPECT_EQ(words[3 * 100 + 2], 4.0);
  EXPECT_EQ(words[1 * 100 + 99], 7.0);
}

TEST(Records, HepevtEntryLayoutIsTheCommonBlock) {
  // PHEP(5,NMXHEP) and JMOHEP(2,NMXHEP): first index fastest, entry by entry.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&HEPEVT);
  HEPEVT.PHEP[1][4] = 0.000511;  // mass of entry 2
  HEPEVT.JMOHEP[2][1] = 9;       // second mother of entry 3
  double mass;
  std::memcpy(&mass, bytes + 8 + 4 * 4000 * 6 + 8 * (5 * 1 + 4), sizeof mass);
  int32_t mother;
  std::memcpy(&mother, bytes + 8 + 4 * 4000 * 2 + 4 * (2 * 2 + 1), sizeof mother);
  EXPECT_EQ(mass, 0.000511);
  EXPECT_EQ(mother, 9);
}
