// The soft-plus-virtual corrections, the Z-exchange term, the event transfer
// and the statistics print of the first-order generator at their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "firstorder/firstorder.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::read_file;

quorix_parm01 beam(double ebeam) {
  quorix_parm01 p{};
  p.EBEAM = ebeam;
  return p;
}

// The t-channel Born factor of variant 1 is ((1 + c)**2 + 4)/(8 (1 - c)**2)
// at any energy and cut, and variant 2 shares it.
TEST(Virsel, TChannelBornFactorHasItsClosedForm) {
  for (const double ebeam : {5.29, 45.5935, 100.0})
    for (const double c : {-0.9, 0.0, 0.5, 0.99, 0.9997, 0.999999}) {
      const double closed = ((1 + c) * (1 + c) + 4) / (8 * (1 - c) * (1 - c));
      double wborn = 0, corr = 0;
      quorix::virsel(1, beam(ebeam), 1e-3, c, wborn, corr);
      EXPECT_NEAR(wborn, closed, 1e-13 * closed) << ebeam << " " << c;
      EXPECT_TRUE(std::isfinite(corr));
      quorix::virsel(2, beam(ebeam), 1e-3, c, wborn, corr);
      EXPECT_NEAR(wborn, closed, 1e-13 * closed) << ebeam << " " << c;
    }
  // Forward, the soft weight of variant 1 tends to 1 + corr.
  double wborn, corr;
  const double c = 1 - 1e-9;
  quorix::virsel(1, beam(45.5935), 1e-3, c, wborn, corr);
  EXPECT_NEAR(wborn * (1 - c) * (1 - c), 1.0, 1e-9);
}

// Variant 3 adds the s channel and the interference to the Born factor;
// any other variant repeats the previous Born factor and leaves corr alone.
TEST(Virsel, FullBornFactorAndOtherVariants) {
  const double c = 0.6;
  const double xt = ((1 + c) * (1 + c) + 4) / ((1 - c) * (1 - c));
  const double xs = ((1 + c) * (1 + c) + (1 - c) * (1 - c)) / 4;
  const double xst = -(1 + c) * (1 + c) / (1 - c);
  double wborn = 0, corr = 0;
  quorix::virsel(3, beam(45.5935), 1e-3, c, wborn, corr);
  EXPECT_NEAR(wborn, (xt + xs + xst) / 8, 1e-14 * wborn);
  double again = 0, kept = 12.5;
  quorix::virsel(0, beam(1.0), 0.5, -0.3, again, kept);
  EXPECT_EQ(again, wborn);
  EXPECT_EQ(kept, 12.5);
  quorix::virsel(4, beam(1.0), 0.5, -0.3, again, kept);
  EXPECT_EQ(again, wborn);
}

// The cut enters the soft correction only through its logarithm, so cuts a
// decade apart change it by equal steps, and a larger cut gives more.
TEST(Virsof, CutDependenceIsLinearInLogarithm) {
  const quorix_parm01 p = beam(45.5935);
  for (const double c : {0.9990, 0.9997}) {
    double born, c1, c2, c3;
    quorix::virsof(p, 1e-4, c, born, c1);
    quorix::virsof(p, 1e-3, c, born, c2);
    quorix::virsof(p, 1e-2, c, born, c3);
    EXPECT_NEAR(c2 - c1, c3 - c2, 1e-12);
    EXPECT_GT(c2 - c1, 0);
    // The Born cross section in nb/sr: 1.295958/E**2 (9 + 6c**2 + c**4)/(1 - c)**2.
    EXPECT_NEAR(
        born,
        1.295958 / (45.5935 * 45.5935) * (9 + 6 * c * c + c * c * c * c) / ((1 - c) * (1 - c)),
        1e-12 * born);
  }
}

// Far below the pole the Z term vanishes like s/MZ**2 (and t/MZ**2).
TEST(Yyweak, VanishesFarBelowThePole) {
  double previous = 1;
  for (const double ebeam : {5.0, 0.5, 0.05, 0.005}) {
    const double z = std::fabs(quorix::yyweak(beam(ebeam), 92, 2.4533, 0.2288, 0.5));
    EXPECT_LT(z, 0.02 * ebeam * ebeam / 25) << ebeam;
    EXPECT_LT(z, previous / 50) << ebeam;
    previous = z;
  }
  EXPECT_NE(quorix::yyweak(beam(45.5935), 92, 2.4533, 0.2288, 0.5), 0.0);
}

// A soft event: no photon and the photon list as it was; beams of mass
// 0.0005111 GeV and the transfers of both lines.
TEST(Kinbis, SoftEventKeepsThePhotonList) {
  PARM01.EBEAM = 45.5935;
  MOMSET.PHO[0][0] = 7;
  MOMSET.PHO[3][1] = 9;
  MOMBAB = quorix_mombab{};
  const double e = 45.5935, s = std::sqrt(1 - 0.99 * 0.99);
  const double pel[4] = {s * e, 0, 0.99 * e, e};
  for (int k = 0; k < 4; ++k) {
    MOMBAB.PEL[k] = pel[k];
    MOMBAB.PPO[k] = k < 3 ? -pel[k] : e;
  }
  MOMBAB.WTEV = 0.75;
  MOMBAB.WTLIST[1] = 0.75;
  MOMBAB.WTLIST[19] = 3;
  quorix::kinbis();
  EXPECT_EQ(MOMSET.NPHO, 0);
  EXPECT_EQ(MOMSET.PHO[0][0], 7);
  EXPECT_EQ(MOMSET.PHO[3][1], 9);
  const double pz = std::sqrt(e * e - 0.0005111 * 0.0005111);
  EXPECT_EQ(MOMSET.P1[2], pz);
  EXPECT_EQ(MOMSET.Q1[2], -pz);
  EXPECT_NEAR(TRANSR.TRMIN, 2 * e * e * (1 - 0.99), 1e-6);
  EXPECT_EQ(TRANSR.TRMIN, TRANSR.TRMAX);
  EXPECT_EQ(WGTALL.WTMAIN, 0.75);
  EXPECT_EQ(WGTALL.WTCRUA * WGTALL.WTCRUB, 1);
  EXPECT_EQ(WGTALL.WTVEC[1], 0.75);
  EXPECT_EQ(WGTALL.WTVEC[19], 3);
  EXPECT_EQ(WGTALL.WTVEC[20], 0);
}

// With no hard (or soft) tries babinf divides by none of their counts: those
// ratios print as zero, nothing prints as NaN.
TEST(Babinf, NoTriesDividesByNothing) {
  INOUT.NOUT = 16;
  PARM02 = quorix_parm02{};
  PARM02.XSBORN = 180;
  PARM02.XSSOFT = 100;
  PARM02.XSHARD = 80;
  PARM02.XSCRUD = 180;
  PARM02.NSTRY = 4;
  PARM02.NSACC = 4;
  PARM02.SUMWS = 2;
  PARM02.SUMWS2 = 1.5;
  quorix::babinf();
  const std::string printed = read_file("fort.16");
  EXPECT_EQ(printed.find("NaN"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Inf"), std::string::npos) << printed;
  EXPECT_NE(printed.find("          EXACT HARD PHOTON XSECTION =        .000000"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("          EXACT SOFT PHOTON XSECTION =        .277778"),
            std::string::npos)
      << printed;
  PARM02.NSTRY = 0;
  quorix::babinf();
  const std::string again = read_file("fort.16").substr(printed.size());
  // A part without tries keeps what the previous print computed.
  EXPECT_NE(again.find("          EXACT SOFT PHOTON XSECTION =        .277778"), std::string::npos)
      << again;
}

}  // namespace
