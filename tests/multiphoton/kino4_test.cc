// Tests of the event kinematics: kliper's line parameters, the beams and the
// conservation of four-momentum and transfer on generated events, the early
// return without transverse momentum, the boost chains of ptral and qtral
// (invariance, inverse, the pi turn between them) and bit-identical reruns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::minkowski;
using quorix::pho;
using vec = std::array<double, 4>;

constexpr double two_alpha_over_pi = 0.004645637544456052;
constexpr double amel = 0.0005111;
constexpr double pi = 3.141592653589793;
// marini gets this seed before each of the two rerun sequences, so both start from the same point
// of the random stream.
constexpr int32_t marran_default_seed = 54217137;

// The host's run: 91.187 GeV, angles 0.024-0.058 rad widened to the generated
// transfer range as run control does, infrared cut 0.001 (DEL = 1e-5).
struct host_run {
  // The initialisers use the members above them, so the declaration order matters. With these
  // numbers trmin is about 0.587 and trmax about 27.94 GeV**2; the latter is far below svar =
  // 8315, so trmx2 equals trmax.
  double cmsene = 91.187;
  double svar = cmsene * cmsene;
  double trmin = (1 - std::cos(0.7 * 0.024)) * svar / 2;
  double trmax = (1 - std::cos(2 * 0.058)) * svar / 2;
  double trmx2 = std::min(trmax, svar);
  double del = 0.001 * 0.01;
};

// Carries one attempt from mltibr to kino4: amsp and amsq are the squared masses of the two lines,
// and wt3 stays 0 when kino4 is not reached.
struct event {
  double tran = 0;
  double amsp = 0;
  double amsq = 0;
  double wt3 = 0;
};

// One attempt as the event loop makes it: transfer, both lines, kinematics.
// Returns false when a line failed (kino4 is then not called).
bool generate(const host_run& run, event& e) {
  double r;
  quorix::varran(&r, 1);
  // Linear interpolation in 1/t gives a density falling as 1/t**2. r near 0 gives trmax, r near 1
  // gives trmin, and r = 0.5 gives about 1.15, close to the lower end.
  e.tran = 1 / (r / run.trmin + (1 - r) / run.trmax);
  // Both lines get the same transfer and draw from one random stream, so swapping the calls would
  // change every generated event. The second line is made even when the first has failed.
  quorix::mltibr(e.tran, run.trmx2, amel, run.del, MOMS1, MOMZ1, e.amsp, WGTSUP.WTLP);
  quorix::mltibr(e.tran, run.trmx2, amel, run.del, MOMS2, MOMZ2, e.amsq, WGTSUP.WTLQ);
  if (WGTSUP.WTLP * WGTSUP.WTLQ == 0) return false;
  quorix::kino4(run.svar, e.tran, amel, e.amsp, e.amsq, e.wt3);
  return true;
}

// Euclidean length over all four components, energy included. It sets the scale of rounding
// errors, which a Minkowski square cannot do because it may cancel to nearly zero.
double norm(const vec& a) {
  return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
}

// pho counts photons and components from 1, while vec counts from 0; the energy comes last in
// both.
vec photon(const quorix_moms& line, int i) {
  return {pho(line.PHOT, i, 1), pho(line.PHOT, i, 2), pho(line.PHOT, i, 3), pho(line.PHOT, i, 4)};
}

TEST(Kliper, LineWithoutPhotonsHasUnitParameters) {
  const double tranp = 2.5;
  const double phsum[4] = {0, 0, 0, 0};
  // The outputs start at 9, a value none of the expectations allow, so an output that kliper
  // leaves untouched is noticed.
  double pout[4] = {9, 9, 9, 9};
  double th = 9, ext = 9, exb = 9;
  quorix::kliper(tranp, 1.0, amel, phsum, pout, th, ext, exb);
  EXPECT_EQ(th, 0.0);
  EXPECT_EQ(ext, 1.0);
  EXPECT_EQ(exb, 1.0);
  // The fermion comes in with -q and leaves with +q along z at equal energy, so its momentum
  // changes by 2q = sqrt(tranp). For tranp = 2.5, q is about 0.79.
  const double q = std::sqrt(tranp) / 2;
  EXPECT_EQ((vec{pout[0], pout[1], pout[2], pout[3]}),
            (vec{0, 0, q, std::sqrt(q * q + amel * amel)}));
}

// TH and EXT bring the momentum X = pout + photons - pin that the other line
// delivers onto the z axis with no energy part; EXB stops pin's x motion.
TEST(Kliper, ParametersAlignTransferAndBeam) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  int lines = 0;
  for (int attempt = 0; attempt < 2000; ++attempt) {
    double r;
    quorix::varran(&r, 1);
    const double tran = 1 / (r / run.trmin + (1 - r) / run.trmax);
    double amsp, wt;
    quorix::mltibr(tran, run.trmx2, amel, run.del, MOMS1, MOMZ1, amsp, wt);
    // Failed lines have no usable parameters, and lines without photons are covered by the test
    // above.
    if (wt == 0 || MOMS1.NPHOT == 0) continue;
    ++lines;
    double pout[4], th, ext, exb;
    quorix::kliper(MOMS1.TRANP, tran, amel, MOMS1.PHSUM, pout, th, ext, exb);
    const double q = std::sqrt(MOMS1.TRANP) / 2;
    // pin takes the energy of pout and the opposite z momentum, which makes the square of pin -
    // pout equal to -TRANP.
    double pin[4] = {0, 0, -q, pout[3]};
    double x[4];
    for (int k = 0; k < 4; ++k) x[k] = pout[k] + MOMS1.PHSUM[k] - pin[k];
    // Both vectors pass through the same three steps in place, in the order ptral applies them.
    // The rotation and the z boost leave x along z without energy, so the final boost along x can
    // stop pin without disturbing x.
    for (double* v : {x, pin}) {
      quorix::rotod2(-th, v, v);
      quorix::bostd3(ext, v, v);
      quorix::bostd1(exb, v, v);
    }
    const double scale = std::sqrt(tran);
    EXPECT_NEAR(x[0], 0.0, 1e-12 * scale);
    EXPECT_NEAR(x[1], 0.0, 1e-12 * scale);
    EXPECT_NEAR(x[3], 0.0, 1e-12 * scale);
    EXPECT_NEAR(x[2], scale, 1e-12 * scale);  // |t| = tran, pointing to +z
    EXPECT_NEAR(pin[0], 0.0, 1e-12 * scale);
  }
  // Guards against a run in which nearly every attempt is skipped and the checks above hardly
  // execute.
  EXPECT_GT(lines, 500);
}

TEST(Kino4, EventWithoutPhotons) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  const double tran = 3.0;
  const double am2 = amel * amel;
  // The lines are set by hand in place of mltibr: without photons TRANP is the event transfer
  // itself, and the squared mass passed to kino4 is that of the bare fermion.
  for (quorix_moms* line : {&MOMS1, &MOMS2}) {
    line->NPHOT = 0;
    line->TRANP = tran;
  }
  double wt3 = 0;
  quorix::kino4(run.svar, tran, amel, am2, am2, wt3);
  EXPECT_EQ(wt3, 1.0);
  // Two lines of equal mass need no relative boost along z, and a boost factor of 1 is the
  // identity, hence the exact comparison.
  EXPECT_EQ(PSIPHI.EXE, 1.0);
  EXPECT_EQ(PSIPHI.THP, 0.0);
  EXPECT_EQ(PSIPHI.EXTQ, 1.0);
  const double beam = run.cmsene / 2;
  const double pbeam = std::sqrt(beam * beam - am2);
  const double* p1 = MOMS1.PIN;
  const double* q1 = MOMS2.PIN;
  EXPECT_NEAR(p1[0], 0.0, 1e-13 * beam);
  EXPECT_EQ(p1[1], 0.0);
  EXPECT_NEAR(p1[2], pbeam, 1e-14 * beam);
  EXPECT_NEAR(p1[3], beam, 1e-14 * beam);
  EXPECT_NEAR(q1[0], 0.0, 1e-13 * beam);
  EXPECT_NEAR(q1[2], -pbeam, 1e-14 * beam);
  EXPECT_NEAR(q1[3], beam, 1e-14 * beam);
  for (const quorix_moms* line : {&MOMS1, &MOMS2}) {
    double d[4];
    for (int k = 0; k < 4; ++k) d[k] = line->PIN[k] - line->POUT[k];
    // d is a small difference of momenta near 45.6 GeV, so rounding weighs more here and the
    // tolerance is wider than for the beams.
    EXPECT_NEAR(minkowski(d, d), -tran, 1e-11 * tran);
  }
}

TEST(Kino4, NoRealTransverseMomentumGivesZeroWeight) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  const double tran = 3.0;
  for (quorix_moms* line : {&MOMS1, &MOMS2}) {
    line->NPHOT = 0;
    line->TRANP = tran;
    // The 7s show whether kino4 writes PIN before it gives up; the last check expects them
    // unchanged.
    std::fill(std::begin(line->PIN), std::end(line->PIN), 7.0);
  }
  // Lines as heavy as the whole energy cannot be made from the beams.
  double wt3 = 1;
  // The fifth and sixth arguments are squared masses, so each line weighs 91.187 GeV and the pair
  // would need twice the energy available.
  quorix::kino4(run.svar, tran, amel, run.svar, run.svar, wt3);
  EXPECT_EQ(wt3, 0.0);
  EXPECT_EQ((vec{MOMS1.PIN[0], MOMS1.PIN[1], MOMS1.PIN[2], MOMS1.PIN[3]}), (vec{7, 7, 7, 7}));
}

TEST(Kino4, GeneratedEventsConserveFourMomentumAndTransfer) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  const double rs = run.cmsene;
  const double am2 = amel * amel;
  const double pbeam = std::sqrt(rs * rs / 4 - am2);
  int built = 0, photonless_lines = 0, radiating_lines = 0;
  for (int attempt = 0; attempt < 20000; ++attempt) {
    event e;
    if (!generate(run, e)) continue;
    // A second way to lose an attempt: both lines were made, but kino4 found no real transverse
    // momentum and returned before filling the beams.
    if (e.wt3 == 0) continue;
    ++built;
    EXPECT_EQ(e.wt3, 1.0);
    for (double angle : {PSIPHI.PSIP, PSIPHI.PSIQ, PSIPHI.PHI}) {
      EXPECT_GT(angle, 0.0);
      EXPECT_LT(angle, 2 * pi);
    }
    const double* p1 = MOMS1.PIN;
    const double* q1 = MOMS2.PIN;
    for (int k : {0, 1}) {
      EXPECT_NEAR(p1[k], 0.0, 1e-12 * rs);
      EXPECT_NEAR(q1[k], 0.0, 1e-12 * rs);
    }
    EXPECT_NEAR(p1[2], pbeam, 1e-12 * rs);
    EXPECT_NEAR(q1[2], -pbeam, 1e-12 * rs);
    EXPECT_NEAR(p1[3], rs / 2, 1e-12 * rs);
    EXPECT_NEAR(q1[3], rs / 2, 1e-12 * rs);

    // Sums the outgoing fermions and photons of both lines. The beams are opposite, so the sum
    // must have no momentum and the full energy rs.
    vec total = {0, 0, 0, 0};
    for (const quorix_moms* line : {&MOMS1, &MOMS2}) {
      // The squared mass, 2.6e-7, is what remains of terms up to about 2000, so the tolerance
      // scales with svar. At 8.3e-10 it still resolves the mass.
      EXPECT_NEAR(minkowski(line->POUT, line->POUT), am2, 1e-13 * run.svar);
      vec lost = {line->PIN[0] - line->POUT[0], line->PIN[1] - line->POUT[1],
                  line->PIN[2] - line->POUT[2], line->PIN[3] - line->POUT[3]};
      for (int k = 0; k < 4; ++k) total[k] += line->POUT[k];
      vec sum = {0, 0, 0, 0};
      for (int i = 1; i <= line->NPHOT; ++i) {
        const vec k = photon(*line, i);
        EXPECT_NEAR(minkowski(k.data(), k.data()), 0.0, 1e-13 * k[3] * k[3]);
        for (int c = 0; c < 4; ++c) sum[c] += k[c];
      }
      for (int c = 0; c < 4; ++c) {
        total[c] += sum[c];
        // PHSUM is compared and subtracted only for a line with photons; for the others pin - pout
        // is already the whole t-channel momentum.
        if (line->NPHOT > 0) {
          EXPECT_NEAR(line->PHSUM[c], sum[c], 1e-13 * rs);
          lost[c] -= line->PHSUM[c];
        }
      }
      (line->NPHOT == 0 ? photonless_lines : radiating_lines)++;
      // The t-channel momentum of each line carries the event transfer.
      EXPECT_NEAR(minkowski(lost.data(), lost.data()), -e.tran, 1e-10 * e.tran);
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(total[k], 0.0, 1e-10 * rs) << k;
    EXPECT_NEAR(total[3], rs, 1e-10 * rs);
  }
  // These floors ensure that most attempts reach the checks and that lines with and without
  // photons are both well represented.
  EXPECT_GT(built, 19000);
  EXPECT_GT(photonless_lines, 5000);
  EXPECT_GT(radiating_lines, 5000);
}

// A photon count beyond the 100 rows of PHOT is limited to them.
TEST(Kino4, PhotonCountBeyondTableIsLimited) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  const double am2 = amel * amel;
  MOMS1.TRANP = MOMS2.TRANP = 3.0;
  MOMS2.NPHOT = 0;
  MOMS1.NPHOT = 150;
  const double after_table = MOMS1.PHSUM[0];
  double wt3 = 0;
  const std::string out =
      quorix::testing::capture_stdout([&] { quorix::kino4(run.svar, 3.0, amel, am2, am2, wt3); });
  EXPECT_NE(out.find(" KINO4: NPHOT beyond the photon table, only 100 transformed: 150\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(MOMS1.PHSUM[0], after_table);  // zero photons and sum stay zero
  // The limit applies to the rows kino4 transforms; the count in the record keeps the value it was
  // given.
  EXPECT_EQ(MOMS1.NPHOT, 150);
}

// Parameter sets of the chains: those of generated events, and strong boosts.
struct chain {
  // Argument order of ptral and qtral. The first four and exw belong to one line, while exe, fif
  // and phi are shared by both lines of an event.
  double th, ext, exb, psi, exw, exe, fif, phi;
};

std::vector<chain> chains_to_test() {
  RANPAR.KeyRnd = 1;
  const host_run run;
  std::vector<chain> chains = {{0.7, 3.0, 0.2, 2.1, 5.0, 0.5, 2.9, 4.4},
                               {5.9, 0.1, 8.0, 0.3, 0.4, 1.7, 0.01, 6.2}};
  // Each accepted event adds two chains, so the two fixed sets and three events make eight.
  // Photons are required on both lines so that their own rotations and boosts are not trivial.
  while (chains.size() < 8) {
    event e;
    if (!generate(run, e) || e.wt3 == 0 || MOMS1.NPHOT == 0 || MOMS2.NPHOT == 0) continue;
    // s refers to the shared record that the next attempt overwrites, so its values are copied
    // into the chains at once.
    const quorix_psiphi& s = PSIPHI;
    chains.push_back({s.THP, s.EXTP, s.EXBP, s.PSIP, s.EXWP, s.EXE, s.FIF, s.PHI});
    chains.push_back({s.THQ, s.EXTQ, s.EXBQ, s.PSIQ, s.EXWQ, s.EXE, s.FIF, s.PHI});
  }
  return chains;
}

using transform = void (*)(double, double, double, double, double, double, double, double, double*);

// v is taken by value because the transform works in place; the caller's vector stays as it was
// for the later comparison.
vec apply(transform t, const chain& c, vec v) {
  t(c.th, c.ext, c.exb, c.psi, c.exw, c.exe, c.fif, c.phi, v.data());
  return v;
}

// The inverse chain: every step undone, last step first.
vec undo(bool positron, const chain& c, vec v) {
  // Rotations are undone by the opposite angle and boosts by the reciprocal factor. The last
  // rotation uses +th because the forward chain starts with -th.
  double* p = v.data();
  quorix::rotod3(-c.phi, p, p);
  quorix::rotod2(-c.fif, p, p);
  quorix::bostd3(1 / c.exe, p, p);
  quorix::bostd1(1 / c.exw, p, p);
  // The pi turn exists only in the positron chain and sits between the azimuth psi and the boost
  // by exw, so it must be undone at exactly this point.
  if (positron) quorix::rotod2(-pi, p, p);
  quorix::rotod3(-c.psi, p, p);
  quorix::bostd1(1 / c.exb, p, p);
  quorix::bostd3(1 / c.ext, p, p);
  quorix::rotod2(c.th, p, p);
  return v;
}

TEST(BoostChains, KeepMinkowskiProductsAndInvert) {
  // The first three vectors are timelike, the first close to a beam; the last is spacelike, with
  // square 0.25 - 14 = -13.75.
  const std::vector<vec> vectors = {
      {0, 0, 45.59, 45.5935}, {1.3, -0.4, -2.2, 2.6}, {0.01, 0.02, 0.03, 0.5}, {3, 1, -2, 0.5}};
  for (const chain& c : chains_to_test()) {
    for (const bool positron : {false, true}) {
      const transform t = positron ? quorix::qtral : quorix::ptral;
      std::vector<vec> moved;
      for (const vec& v : vectors) moved.push_back(apply(t, c, v));
      for (size_t a = 0; a < vectors.size(); ++a) {
        const vec back = undo(positron, c, moved[a]);
        // Strong boosts enlarge the components, and their rounding errors return through the
        // inverse, so the tolerance follows the moved vector and not the original.
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(back[k], vectors[a][k], 1e-12 * norm(moved[a])) << a << " " << k;
        // Starting at b = a covers each unordered pair once, ten in all, including the square of
        // each vector.
        for (size_t b = a; b < vectors.size(); ++b) {
          const double scale = norm(moved[a]) * norm(moved[b]);
          EXPECT_NEAR(minkowski(moved[a].data(), moved[b].data()),
                      minkowski(vectors[a].data(), vectors[b].data()), 1e-13 * scale)
              << "chain th=" << c.th << " vectors " << a << "," << b;
        }
      }
    }
  }
}

// qtral is ptral with a turn by pi about y right after the line's azimuth.
TEST(BoostChains, PositronChainIsElectronChainWithPiTurn) {
  const vec v = {1.3, -0.4, -2.2, 2.6};
  for (const chain& c : chains_to_test()) {
    vec want = v;
    // Factors of 1 and angles of 0 switch steps off, so this call does only the line's own half of
    // the chain. The call after the turn does only the common half.
    quorix::ptral(c.th, c.ext, c.exb, c.psi, 1, 1, 0, 0, want.data());
    quorix::rotod2(pi, want.data(), want.data());
    quorix::ptral(0, 1, 1, 0, c.exw, c.exe, c.fif, c.phi, want.data());
    const vec got = apply(quorix::qtral, c, v);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-14 * norm(want)) << k;
  }
}

TEST(Kino4, RerunFromTheSameSeedIsBitIdentical) {
  RANPAR.KeyRnd = 1;
  const host_run run;
  // Raw bytes of the records the kinematics writes, and the weight.
  auto snapshot = [](double wt3) {
    // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 would count as different.
    std::vector<unsigned char> bytes(2 * sizeof(quorix_moms) + sizeof(quorix_psiphi) + sizeof wt3);
    unsigned char* at = bytes.data();
    for (const void* record :
         {static_cast<const void*>(&MOMS1), static_cast<const void*>(&MOMS2)}) {
      std::memcpy(at, record, sizeof(quorix_moms));
      at += sizeof(quorix_moms);
    }
    std::memcpy(at, &PSIPHI, sizeof(quorix_psiphi));
    std::memcpy(at + sizeof(quorix_psiphi), &wt3, sizeof wt3);
    return bytes;
  };
  auto run_events = [&] {
    // Without this reset the second run would continue the random stream where the first stopped.
    quorix::marini(marran_default_seed, 0, 0);
    std::vector<std::vector<unsigned char>> events;
    while (events.size() < 300) {
      event e;
      // Only failed lines are skipped; events to which kino4 gives weight 0 are recorded too.
      if (!generate(run, e)) continue;
      events.push_back(snapshot(e.wt3));
    }
    return events;
  };
  const auto first = run_events();
  const auto second = run_events();
  ASSERT_EQ(first.size(), second.size());
  // EXPECT_TRUE on the comparison keeps a failure to the event number, where EXPECT_EQ would print
  // the byte vectors.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << "event " << i;
}

}  // namespace
