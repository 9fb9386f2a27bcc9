// Tests of the form factors and acceptance weights: bcud, wform against
// independent high-precision values, piatek's weights for lines without
// photons, with hard photons only, with a soft photon and with products below
// the floor, and the control weights on generated events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::pho;
using vec = std::array<double, 4>;

constexpr double amel = 0.0005111;
// (1 - cos(2 * 0.058)) * 91.187**2 / 2: the host's upper transfer (GeV**2).
constexpr double trmx2 = 27.94054026204044;
constexpr double del = 1e-5;
constexpr double emin = 0.0455935;  // 91.187 / 2 * 0.001

// Beam electron of 45.5935 GeV along +z, and outgoing fermions at the polar
// angles 0.05, 0.03, 0.7 (azimuths 0, 1, 2), written to 17 digits.
constexpr vec beam = {0.0, 0.0, 45.593499997135304, 45.5935};
constexpr vec elastic = {2.2787252539994975, 0.0, 45.53651999445678, 45.5935};
constexpr vec softer = {0.4861991376817406, 0.7572102927460952, 29.986501008117866, 30.0};
constexpr vec tilted = {6.973949610957731, 3.8098860365113425, 39.202663110449464, 40.0};
constexpr vec wide = {-11.795922713238179, 25.774561352377393, 33.653056238247096, 44.0};

TEST(Bcud, RatioOfProducts) {
  const vec zero = {0, 0, 0, 0};
  for (const auto& [p, q] : {std::pair{beam, elastic}, std::pair{tilted, wide}})
    EXPECT_EQ(quorix::bcud(p.data(), q.data(), zero.data()), 1.0);
  // mpmath, 50 digits, from the same doubles (scripts/reference/piatek_test.py).
  const vec k = {0.25, 0.1, 2.4, 2.456280237306559};
  EXPECT_NEAR(quorix::bcud(beam.data(), elastic.data(), k.data()), 1.9877190094109436599, 1e-13);
}

TEST(Wform, AgainstHighPrecisionValues) {
  // F = exp((alpha/pi) R + D - (alpha/pi) pi**2/6) with R and D evaluated by
  // mpmath at 50 digits (dilogarithms as the real part of polylog(2, x);
  // scripts/reference/piatek_test.py).
  struct form_case {
    vec p, q;
    double delta, emin, value;
  };
  const form_case cases[] = {
      {beam, elastic, 1e-5, 0.0455935, 1.4851541244978601658},
      {beam, softer, 3e-5, 0.1, 1.4716680936872659031},
      {tilted, wide, 1e-3, 0.5, 1.2360320644899080665},
  };
  for (const form_case& c : cases) {
    const double f = quorix::wform(trmx2, c.p.data(), c.q.data(), amel, c.delta, c.emin);
    EXPECT_NEAR(f, c.value, 1e-13 * c.value) << "delta " << c.delta;
  }
}

// Photons of the fixtures: two above emin and one below it.
constexpr vec hard1 = {0.3, -0.1, 1.5, 1.5329709716755893};
constexpr vec hard2 = {-0.05, 0.2, 0.9, 0.9233092656309694};
constexpr vec soft = {0.001, 0.002, 0.01, 0.010246950765959599};

TEST(Piatek, WeightsOfOneLine) {
  // Expected F, e^G, e^-G from mpmath (50 digits,
  // scripts/reference/piatek_test.py) with delta = bcud * del and PHSUM the
  // double sum of the photons; wr, ws, wh are products of wtang.
  struct line_case {
    const char* name;
    std::vector<vec> photons;
    std::vector<double> wtang;
    double wr, wca, wa, wcb;
  };
  const double f_none = 1.4851541244978601658, eg_none = 0.94423206713057016678,
               emg_none = 1.0590616807146819127;
  const double f_hard = 1.4000588513963109226, eg_hard = 0.95234967032453945575,
               emg_hard = 1.0500344896000461451;
  const double eg_mixed = 0.94965162876152529631, emg_mixed = 1.0530177274630022148;
  const double emg_floor = 1.0500059927130376206;
  // clang-format off
  const line_case cases[] = {
      {"no photons", {}, {}, 1.0, f_none, eg_none, emg_none},
      {"hard photons", {hard1, hard2}, {0.8, 1.3}, 0.8 * 1.3, f_hard, eg_hard * (0.8 * 1.3),
       emg_hard},
      // A soft photon kills WCA and moves its angular weight into WCB.
      {"soft and hard", {hard1, soft}, {1.1, 0.9}, 1.1 * 0.9, 0.0, eg_mixed * 1.1,
       emg_mixed * 0.9},
      // 1e-16 is below the floor 1e-15: WR and the hard product become 0.
      {"below the floor", {hard1, hard2, soft}, {1e-8, 1e-8, 1e-8}, 0.0, 0.0, 0.0,
       emg_floor * 1e-8},
  };
  // clang-format on
  for (const line_case& c : cases) {
    quorix_moms line{};
    quorix_momz z{};
    std::copy(beam.begin(), beam.end(), line.PIN);
    std::copy(elastic.begin(), elastic.end(), line.POUT);
    line.NPHOT = static_cast<int32_t>(c.photons.size());
    for (int i = 1; i <= line.NPHOT; ++i) {
      for (int k = 1; k <= 4; ++k) {
        pho(line.PHOT, i, k) = c.photons[i - 1][k - 1];
        line.PHSUM[k - 1] += c.photons[i - 1][k - 1];
      }
      z.WTANG[i - 1] = c.wtang[i - 1];
    }
    double wr = -1, wa = -1, wca = -1, wcb = -1;
    quorix::piatek(91.187, trmx2, amel, emin, del, line, z, wr, wa, wca, wcb);
    EXPECT_NEAR(wr, c.wr, 1e-15 * c.wr) << c.name;
    EXPECT_NEAR(wca, c.wca, 1e-13 * c.wca) << c.name;
    EXPECT_NEAR(wa, c.wa, 1e-13 * c.wa) << c.name;
    EXPECT_NEAR(wcb, c.wcb, 1e-13 * c.wcb) << c.name;
  }
}

// A photon count beyond the 50 WTANG entries is limited to them.
TEST(Piatek, PhotonCountBeyondWeightTableIsLimited) {
  quorix_moms line{};
  quorix_momz z{};
  std::copy(beam.begin(), beam.end(), line.PIN);
  std::copy(elastic.begin(), elastic.end(), line.POUT);
  std::fill(std::begin(z.WTANG), std::end(z.WTANG), 1.01);
  for (int i = 1; i <= 100; ++i) pho(line.PHOT, i, 4) = 1.0;
  line.NPHOT = 80;
  double wr = 0, wa, wca, wcb;
  const std::string out = quorix::testing::capture_stdout(
      [&] { quorix::piatek(91.187, trmx2, amel, emin, del, line, z, wr, wa, wca, wcb); });
  EXPECT_EQ(out, "  PIATEK: NPHOT beyond the WTANG table, only 50 used: 80\n");
  EXPECT_NEAR(wr, std::pow(1.01, 50), 1e-13);
}

// The host's run as the event loop drives it, up to the form factors.
TEST(Piatek, ControlWeightsOnGeneratedEvents) {
  RANPAR.KeyRnd = 1;
  const double svar = 91.187 * 91.187;
  const double trmin = (1 - std::cos(0.7 * 0.024)) * svar / 2;
  const double trmax = (1 - std::cos(2 * 0.058)) * svar / 2;
  int events = 0, with_soft = 0, all_hard = 0;
  for (int attempt = 0; attempt < 20000; ++attempt) {
    double r;
    quorix::varran(&r, 1);
    const double tran = 1 / (r / trmin + (1 - r) / trmax);
    double amsp, amsq, wt3;
    quorix::mltibr(tran, trmx2, amel, del, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
    quorix::mltibr(tran, trmx2, amel, del, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
    if (WGTSUP.WTLP * WGTSUP.WTLQ == 0) continue;
    quorix::kino4(svar, tran, amel, amsp, amsq, wt3);
    if (wt3 == 0) continue;
    ++events;
    for (const auto& [line, z] : {std::pair{&MOMS1, &MOMZ1}, std::pair{&MOMS2, &MOMZ2}}) {
      double wr, wa, wca, wcb;
      quorix::piatek(91.187, trmx2, amel, emin, del, *line, *z, wr, wa, wca, wcb);
      bool soft_photon = false;
      double product = 1;
      for (int i = 1; i <= line->NPHOT; ++i) {
        soft_photon = soft_photon || pho(line->PHOT, i, 4) < emin;
        product *= z->WTANG[i - 1];
      }
      (soft_photon ? with_soft : all_hard)++;
      for (double w : {wa, wca, wcb}) {
        EXPECT_TRUE(std::isfinite(w));
        EXPECT_GE(w, 0.0);
      }
      EXPECT_EQ(wca == 0, soft_photon) << "wca " << wca;
      if (product >= 1e-15) {
        EXPECT_NEAR(wr, product, 1e-13 * product);
      }
    }
  }
  EXPECT_GT(events, 19000);
  EXPECT_GT(with_soft, 1000);
  EXPECT_GT(all_hard, 1000);
}

}  // namespace
