// Tests of the photon emission of one line: the Poisson multiplicity of
// poissg with its truncation, rejection count and stops, and mltibr's photons
// (massless, summed, turned into the xz half-plane), soft flags, the event
// transfer kept by the rescaling, failure codes and random draws per call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::minkowski;
using quorix::pho;
using quorix::testing::run_in_child;

constexpr double two_alpha_over_pi = 0.004645637544456052;
constexpr double amel = 0.0005111;

// The host's run: 91.187 GeV, angles 0.024-0.058 rad widened to the generated
// transfer range as run control does, infrared cut 0.001 (DEL = 1e-5).
struct host_run {
  double svar = 91.187 * 91.187;
  double trmin = (1 - std::cos(0.7 * 0.024)) * svar / 2;
  double trmax = (1 - std::cos(2 * 0.058)) * svar / 2;
  double trmx2 = std::min(trmax, svar);
  double del = 0.001 * 0.01;
  double averg = two_alpha_over_pi * std::log(trmx2 / (amel * amel)) * std::log(1 / del);
  // Transfer distributed as 1/t**2 between the ends.
  double draw_transfer() const {
    double r;
    quorix::varran(&r, 1);
    return 1 / (r / trmin + (1 - r) / trmax);
  }
};

struct emission {
  double tran = 0;
  double amsp = 0;
  double wt = 0;
};

// One line into MOMS1/MOMZ1, with the photon rows first filled with junk so
// that the clearing of rows is seen.
emission emit(const host_run& run, double tran, double del) {
  for (auto& column : MOMS1.PHOT) std::fill(std::begin(column), std::end(column), 7.0);
  emission e;
  e.tran = tran;
  quorix::mltibr(tran, run.trmx2, amel, del, MOMS1, MOMZ1, e.amsp, e.wt);
  return e;
}

// Pearson chi-square of observed counts against probabilities.
double chi_square(const std::vector<int64_t>& counts, const std::vector<double>& probability,
                  int64_t total) {
  double sum = 0;
  for (size_t j = 0; j < counts.size(); ++j) {
    const double expected = probability[j] * static_cast<double>(total);
    sum += (counts[j] - expected) * (counts[j] - expected) / expected;
  }
  return sum;
}

// Poisson probabilities of 0..nmax-1 renormalized to the truncated range.
std::vector<double> truncated_poisson(double mean, int nmax) {
  std::vector<double> p(nmax);
  double term = std::exp(-mean);
  double norm = 0;
  for (int n = 0; n < nmax; ++n) {
    p[n] = term;
    norm += term;
    term *= mean / (n + 1);
  }
  for (double& x : p) x /= norm;
  return p;
}

TEST(Poissg, TruncatedMultiplicityOrderedPointsAndRejectionCount) {
  RANPAR.KeyRnd = 1;
  // Mean 1 with 4 draws: multiplicities 0..3; 1.9% of the draws are rejected.
  constexpr double mean = 1.0;
  constexpr int32_t nmax = 4;
  constexpr int64_t calls = 3000;
  std::vector<int64_t> counts(nmax, 0);
  double rr[nmax];
  for (int64_t call = 0; call < calls; ++call) {
    int32_t mult = -1;
    quorix::poissg(mean, nmax, mult, rr);
    ASSERT_GE(mult, 0);
    ASSERT_LE(mult, nmax - 1);
    ++counts[mult];
    for (int k = 0; k < mult; ++k) {
      EXPECT_GT(rr[k], k == 0 ? 0.0 : rr[k - 1]);
      EXPECT_LT(rr[k], 1.0);
    }
  }
  // 99.9% point of chi-square with 3 degrees of freedom.
  EXPECT_LT(chi_square(counts, truncated_poisson(mean, nmax), calls), 16.27);
  // Rejections per call are geometric with p = P(N >= 4) = 0.018988:
  // mean 3000 p/(1-p) = 58.1, standard deviation 7.7; five of them allowed.
  EXPECT_NEAR(quorix::poissg_nfail(), 58.1, 5 * 7.7);
}

TEST(Poissg, StopsWithItsMessage) {
  struct stop_case {
    double averg;
    int32_t nmax;
    const char* message;
  };
  const stop_case cases[] = {
      {1.0, 101, "  POISSG: TO SMALL OR TO BIG NMAX 101\n"},
      // Every draw of 20 is rejected: the 101st rejection stops.
      {1000.0, 20, "  POISSG: TO SMALL OR TO BIG NMAX 20\n"},
      // No draws at all: rejected like an exhausted draw, never read.
      {1.0, 0, "  POISSG: TO SMALL OR TO BIG NMAX 0\n"},
  };
  for (const stop_case& c : cases) {
    auto result = run_in_child([&] {
      RANPAR.KeyRnd = 1;
      double rr[100];
      int32_t mult = 0;
      quorix::poissg(c.averg, c.nmax, mult, rr);
    });
    EXPECT_TRUE(result.exited) << c.nmax;
    EXPECT_FALSE(result.returned) << c.nmax;
    EXPECT_EQ(result.exit_status, 0) << c.nmax;
    const std::string& out = result.output;
    const std::string want = c.message;
    ASSERT_GE(out.size(), want.size());
    EXPECT_EQ(out.substr(out.size() - want.size()), want);
    EXPECT_EQ(out.find("POISSG"), out.rfind("POISSG")) << "one message only";
  }
}

TEST(Mltibr, PhotonCountIsPoissonTruncatedAt19) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  constexpr int64_t lines = 200000;
  constexpr int bins = 7;  // 0..5 photons and 6 or more
  std::vector<int64_t> counts(bins, 0);
  double sum = 0;
  for (int64_t line = 0; line < lines; ++line) {
    emit(run, run.draw_transfer(), run.del);
    const int32_t n = MOMS1.NPHOT;
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 19);
    ++counts[std::min(n, bins - 1)];
    sum += n;
  }
  std::vector<double> probability = truncated_poisson(run.averg, 20);
  double tail = 0;
  for (int n = bins - 1; n < 20; ++n) tail += probability[n];
  probability.resize(bins);
  probability[bins - 1] = tail;
  // 99.9% point of chi-square with 6 degrees of freedom.
  EXPECT_LT(chi_square(counts, probability, lines), 22.46);
  // The mean within four standard deviations sqrt(averg/lines).
  EXPECT_NEAR(sum / lines, run.averg, 4 * std::sqrt(run.averg / lines));
}

TEST(Mltibr, GeneratedLinesKeepTransferAndPhotonProperties) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  const double am2 = amel * amel;
  const double dels = am2 / run.trmx2;
  int fail_beta = 0, fail_rescale = 0, marked = 0, unmarked = 0;
  for (int line = 0; line < 20000; ++line) {
    const emission e = emit(run, run.draw_transfer(), run.del);
    const int32_t n = MOMS1.NPHOT;
    for (int i = n + 1; i <= 50; ++i)
      for (int k = 1; k <= 4; ++k) ASSERT_EQ(pho(MOMS1.PHOT, i, k), 0.0) << i;

    // Soft flag against the energy fraction v, recovered from the Sudakov
    // pair: one of y1, y2 is v, the other v (m**2/T)**x, 0 <= x <= 1.
    for (int i = 0; i < n; ++i) {
      const double a = MOMZ1.ALF[i], b = MOMZ1.BET[i];
      const double v = std::max(a + dels * b, b + dels * a) / (1 - dels * dels);
      if (std::fabs(v / (3 * run.del) - 1) < 1e-9) continue;
      EXPECT_EQ(MOMZ1.MARK[i], v < 3 * run.del ? 1 : 0) << v;
      (MOMZ1.MARK[i] ? marked : unmarked)++;
    }

    if (MOMS1.TRANP == -1) {
      ++fail_beta;
      EXPECT_EQ(e.wt, 0.0);
      double b = 0;
      for (int i = 0; i < n; ++i) b += MOMZ1.BET[i];
      EXPECT_GT(b, 1.0);
      continue;
    }
    if (MOMS1.TRANP == -2) {
      ++fail_rescale;
      EXPECT_EQ(e.wt, 0.0);
      continue;
    }
    ASSERT_GT(MOMS1.TRANP, 4 * am2);
    EXPECT_EQ(e.wt, MOMS1.TRANP / e.tran);

    double sum[4] = {0, 0, 0, 0};
    for (int i = 1; i <= n; ++i) {
      double k[4];
      for (int c = 1; c <= 4; ++c) k[c - 1] = pho(MOMS1.PHOT, i, c);
      EXPECT_NEAR(minkowski(k, k), 0.0, 1e-14 * k[3] * k[3]) << "photon " << i;
      EXPECT_GT(k[3], 0.0);
      EXPECT_GT(MOMZ1.WTANG[i - 1], 0.0);
      EXPECT_TRUE(std::isfinite(MOMZ1.WTANG[i - 1]));
      for (int c = 0; c < 4; ++c) sum[c] += k[c];
    }
    const double* phsum = MOMS1.PHSUM;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(phsum[c], sum[c], 1e-14 * (phsum[3] + 1e-300));
    EXPECT_NEAR(phsum[1], 0.0, 1e-15 * phsum[3]);
    EXPECT_GE(phsum[0], 0.0);

    // In the line's frame the fermion comes in along -z and leaves along +z
    // with |t| = TRANP; what the other line delivers has (p' + k - p)^2 = -tran.
    const double q = std::sqrt(MOMS1.TRANP) / 2;
    const double x[4] = {phsum[0], phsum[1], 2 * q + phsum[2], phsum[3]};
    EXPECT_NEAR(minkowski(x, x), -e.tran, 1e-12 * e.tran);
    if (n > 0) {
      EXPECT_GT(e.amsp, am2);
    }
  }
  EXPECT_GT(fail_beta, 0);
  EXPECT_GT(fail_rescale, 0);
  EXPECT_GT(marked, 0);
  EXPECT_GT(unmarked, 0);
}

TEST(Mltibr, OnePhotonEnergyFromItsSudakovPair) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  int seen = 0;
  for (int line = 0; line < 2000 && seen < 50; ++line) {
    emit(run, run.draw_transfer(), run.del);
    if (MOMS1.NPHOT != 1 || MOMS1.TRANP <= 0) continue;
    ++seen;
    const double b = MOMZ1.BET[0];
    const double energy = (MOMZ1.ALF[0] / (1 - b) + b / (1 - b)) * std::sqrt(MOMS1.TRANP) / 2;
    EXPECT_NEAR(pho(MOMS1.PHOT, 1, 4), energy, 4e-16 * energy);
    // The photon is the whole sum: after the turn it lies at y = 0, x >= 0.
    EXPECT_EQ(MOMS1.PHSUM[3], pho(MOMS1.PHOT, 1, 4));
    EXPECT_GE(pho(MOMS1.PHOT, 1, 1), 0.0);
  }
  EXPECT_EQ(seen, 50);
}

TEST(Mltibr, NoPhotonsForCutAtOrAboveOne) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  // del = 1 gives mean 0 and del = 2 a negative mean: never a photon.  Just
  // below 1 the mean is 8.6e-5: photons are rare.
  struct cut_case {
    double del;
    int most_lines_with_photons;
  };
  for (const cut_case c : {cut_case{1.0, 0}, cut_case{2.0, 0}, cut_case{0.999, 5}}) {
    int with_photons = 0;
    for (int line = 0; line < 1000; ++line) {
      const emission e = emit(run, run.draw_transfer(), c.del);
      if (MOMS1.NPHOT != 0) {
        ++with_photons;
        continue;
      }
      EXPECT_EQ(MOMS1.TRANP, e.tran);
      EXPECT_EQ(e.wt, 1.0);
      for (double p : MOMS1.PHSUM) EXPECT_EQ(p, 0.0);
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(pho(MOMS1.PHOT, 1, k), 0.0);
      EXPECT_NEAR(e.amsp, amel * amel, 1e-15 * e.tran);
    }
    EXPECT_LE(with_photons, c.most_lines_with_photons) << c.del;
  }
}

TEST(Mltibr, TransferAtPairThresholdFails) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  for (const double tran : {4 * amel * amel, 3 * amel * amel, 0.0}) {
    const emission e = emit(run, tran, 1.0);
    EXPECT_EQ(MOMS1.NPHOT, 0);
    EXPECT_EQ(MOMS1.TRANP, -2.0) << tran;
    EXPECT_EQ(e.wt, 0.0);
  }
}

// Below the electron mass squared (trmx2 < m**2) with a cut above 1 the mean
// is positive but no Sudakov pair can be positive: the line fails at once.
TEST(Mltibr, EmptyCollinearRangeFailsInsteadOfRepeating) {
  RANPAR.KeyRnd = 1;
  host_run run;
  run.trmx2 = 1e-8;
  int with_photons = 0;
  for (int line = 0; line < 1000; ++line) {
    const emission e = emit(run, 1e-8, 5.0);
    with_photons += MOMS1.NPHOT > 0;
    EXPECT_EQ(MOMS1.TRANP, -2.0);
    EXPECT_EQ(e.wt, 0.0);
  }
  EXPECT_GT(with_photons, 0);
}

// The multiplicity takes 20 numbers, the angular draw one per photon, the
// azimuths one per photon; a beta sum beyond 1 returns before the azimuths.
TEST(Mltibr, RandomNumbersPerCall) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  int fail_beta = 0;
  for (int line = 0; line < 5000; ++line) {
    const double tran = run.draw_transfer();
    int32_t seed, before, before2, after, after2;
    quorix::marout(seed, before, before2);
    emit(run, tran, run.del);
    quorix::marout(seed, after, after2);
    const int32_t n = MOMS1.NPHOT;
    int32_t want = n == 0 ? 20 : (MOMS1.TRANP == -1 ? 20 + n : 20 + 2 * n);
    if (MOMS1.TRANP == -1) ++fail_beta;
    ASSERT_EQ(after2, before2);
    EXPECT_EQ(after - before, want) << "line " << line << " with " << n << " photons";
  }
  EXPECT_GT(fail_beta, 0);
}

}  // namespace

// Whatever a caller left in NPHOT and the photon rows, rows 1..50 of every
// component come out as +0 beyond the new photons, and rows 51..100 are not
// touched: rows written beyond the old NPHOT (one word, -0, NaN, the last
// row) are found and cleared.
TEST(Mltibr, RowsBeyondThePhotonsAreZeroWhateverTheCallerWrote) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  struct left_case {
    int32_t nphot;       // NPHOT as the caller left it
    int component, row;  // one word written beyond it (row 0: none)
    double value;
  };
  const left_case cases[] = {{0, 0, 0, 0.0},  {3, 0, 0, 0.0},  {2, 2, 37, 5.0}, {2, 3, 50, 1e-300},
                             {1, 0, 2, -0.0}, {4, 1, 5, NAN},  {-7, 0, 1, 3.0}, {49, 3, 50, 2.0},
                             {50, 0, 0, 0.0}, {80, 1, 0, 0.0}, {0, 3, 49, -1.0}};
  for (const left_case& c : cases) {
    for (int line = 0; line < 20; ++line) {
      for (auto& column : MOMS1.PHOT) {
        std::fill(std::begin(column), std::begin(column) + 50, 0.0);
        std::fill(std::begin(column) + 50, std::end(column), 7.0);
      }
      const int32_t held = std::clamp(c.nphot, 0, 50);
      for (auto& column : MOMS1.PHOT) std::fill(std::begin(column), std::begin(column) + held, 9.0);
      if (c.row > 0) MOMS1.PHOT[c.component][c.row - 1] = c.value;
      MOMS1.NPHOT = c.nphot;
      double amsp, wt;
      quorix::mltibr(run.draw_transfer(), run.trmx2, amel, run.del, MOMS1, MOMZ1, amsp, wt);
      const int32_t n = MOMS1.NPHOT;
      for (int k = 0; k < 4; ++k) {
        for (int i = n; i < 50; ++i)
          ASSERT_EQ(std::bit_cast<uint64_t>(MOMS1.PHOT[k][i]), 0u)
              << "NPHOT " << c.nphot << " component " << k << " row " << i + 1;
        for (int i = 50; i < 100; ++i) ASSERT_EQ(MOMS1.PHOT[k][i], 7.0);
      }
    }
  }
}
