// Beams with a crossing angle and unequal energies: sqrt(s) against an
// independent formula, the generators' beams carried to the lab beams, an
// event's four-momentum balance, masses and round trip through the
// laboratory, the lab directions of particles along and across the
// centre-of-mass axis, the equal head-on beams' identity and the refused setups.
// Reference values: scripts/reference/beams_test.py (mpmath, 50 digits).
#include "tools/beams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "hist/hist.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tools/generators.h"
#include "tools/selection.h"

namespace {

using quorix::tools::beam_setup;
using quorix::tools::electron_mass_gev;
using quorix::tools::lab_frame;

constexpr double m = electron_mass_gev;

const beam_setup equal_crossing = {45.6, 45.6, 0.030};
const beam_setup low_energy_crossing = {7.0, 4.0, 0.083};
const beam_setup unequal_head_on = {9.0, 3.1, 0.0};
const beam_setup equal_head_on = {45.6, 45.6, 0.0};

// The generator's beams in the centre-of-mass frame: mass m, sqrt(s)/2 each.
struct centre_of_mass_beams {
  double p1[4], q1[4];
};
centre_of_mass_beams cm_beams(double sqrt_s) {
  const double e = sqrt_s / 2;
  const double pz = std::sqrt(e * e - m * m);
  return {{0, 0, pz, e}, {0, 0, -pz, e}};
}

double largest_difference(const double* a, const double* b) {
  double d = 0;
  for (int k = 0; k < 4; ++k) d = std::max(d, std::fabs(a[k] - b[k]));
  return d;
}

// The four-momenta of an event: P1, Q1, P2, Q2 (index 0..3), then photons
// 1..NPHO (index 4..).
int vector_count(const quorix_momset& e) { return 4 + e.NPHO; }
void vector_of(const quorix_momset& e, int index, double* p) {
  const double* fixed[4] = {e.P1, e.Q1, e.P2, e.Q2};
  if (index < 4)
    std::memcpy(p, fixed[index], 4 * sizeof(double));
  else
    quorix::photon_row(e.PHO, index - 3, p);
}

// P1 + Q1 - P2 - Q2 - sum k, its largest component (GeV).
double imbalance(const quorix_momset& e) {
  double d[4];
  for (int c = 0; c < 4; ++c) d[c] = e.P1[c] + e.Q1[c] - e.P2[c] - e.Q2[c];
  for (int i = 1; i <= e.NPHO; ++i)
    for (int c = 0; c < 4; ++c) d[c] -= quorix::pho(e.PHO, i, c + 1);
  return std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2]), std::fabs(d[3])});
}

// ---- events

// A massless particle of energy e along (theta, phi) in the centre-of-mass frame.
void massless(double* p, double e, double theta, double phi) {
  p[0] = e * std::sin(theta) * std::cos(phi);
  p[1] = e * std::sin(theta) * std::sin(phi);
  p[2] = e * std::cos(theta);
  p[3] = e;
}

// Two photons and a lepton pair that takes the rest of the beams' momentum:
// the leptons back to back in the pair's rest frame, boosted out by bostdq.
quorix_momset hand_built_event(double sqrt_s) {
  quorix_momset e{};
  const centre_of_mass_beams beams = cm_beams(sqrt_s);
  std::memcpy(e.P1, beams.p1, sizeof beams.p1);
  std::memcpy(e.Q1, beams.q1, sizeof beams.q1);
  double k1[4], k2[4];
  massless(k1, 0.11 * sqrt_s, 0.004, 1.1);  // initial-state photon near the e- beam
  massless(k2, 0.03 * sqrt_s, 3.1, -2.0);   // near the e+ beam
  e.NPHO = 2;
  quorix::set_photon_row(e.PHO, 1, k1);
  quorix::set_photon_row(e.PHO, 2, k2);
  double pair[4];
  for (int c = 0; c < 4; ++c) pair[c] = e.P1[c] + e.Q1[c] - k1[c] - k2[c];
  const double mass = std::sqrt(quorix::minkowski(pair, pair));
  const double p = std::sqrt((mass / 2 - m) * (mass / 2 + m));
  const double theta = 0.04, phi = 0.7;
  const double lepton[4] = {p * std::sin(theta) * std::cos(phi),
                            p * std::sin(theta) * std::sin(phi), p * std::cos(theta), mass / 2};
  const double antilepton[4] = {-lepton[0], -lepton[1], -lepton[2], mass / 2};
  quorix::bostdq(-1, pair, lepton, e.P2);
  quorix::bostdq(-1, pair, antilepton, e.Q2);
  return e;
}

// The first unweighted QUORX4 event with two photons or more at sqrt(s)
// (the program's built-in angles and cut), from seed 4242 through the
// dispatcher in a child process.
quorix_momset generated_event(double sqrt_s) {
  const char* file = "event.bin";
  std::remove(file);
  quorix::testing::run_in_child([&] {
    using quorix::tools::generator;
    quorix_eventcontrol settings{};
    settings.ENERGY = sqrt_s;
    settings.THETAMIN = 0.024;
    settings.THETAMAX = 0.058;
    settings.IRCUT = 0.001;
    double xpar[100] = {};
    int32_t npar[100] = {};
    quorix::tools::generator_inputs(generator::quorx4, settings, xpar);
    npar[0] = quorix::tools::default_key_opt(generator::quorx4, false, false);
    npar[1] = quorix::tools::default_key_rad(generator::quorx4);
    quorix::glimit(quorix::host_store_capacity);
    quorix::marini(4242, 0, 0);
    quorix::quorix(-1, xpar, npar);
    for (int n = 0; n < 100000; ++n) {
      quorix::quorix(0, xpar, npar);
      if (WGTALL.WTMAIN != 0 && MOMSET.NPHO >= 2) {
        FILE* f = std::fopen(file, "wb");
        std::fwrite(&MOMSET, sizeof MOMSET, 1, f);
        std::fclose(f);
        return;
      }
    }
  });
  quorix_momset e{};
  FILE* f = std::fopen(file, "rb");
  EXPECT_NE(f, nullptr) << "no generated event";
  if (f != nullptr) {
    EXPECT_EQ(std::fread(&e, sizeof e, 1, f), 1u);
    std::fclose(f);
  }
  return e;
}

// ---- sqrt(s)

TEST(Beams, CentreOfMassEnergyAgainstIndependentFormula) {
  // sqrt((E1 + E2)^2 - |p1 + p2|^2) at 50 digits.
  const struct {
    beam_setup beams;
    double sqrt_s;
  } cases[] = {
      {equal_crossing, 91.189740192374849},
      {low_energy_crossing, 10.573893257867688},
      {unequal_head_on, 10.564090101569542},
  };
  for (const auto& c : cases) {
    const double got = quorix::tools::centre_of_mass_energy(c.beams);
    EXPECT_NEAR(got, c.sqrt_s, 2e-16 * c.sqrt_s)
        << c.beams.electron_gev << " on " << c.beams.positron_gev;
    EXPECT_DOUBLE_EQ(lab_frame(c.beams).centre_of_mass_energy(), got);
  }
  // Equal beams head-on: the sum itself, as the generators take it.
  EXPECT_EQ(quorix::tools::centre_of_mass_energy(equal_head_on), 45.6 + 45.6);
}

// ---- the beams

TEST(Beams, CentreOfMassBeamsBecomeTheLabBeams) {
  // {e- px, pz, E}, {e+ px, pz, E} of the lab beams at 50 digits.
  const struct {
    beam_setup beams;
    double electron[3], positron[3];
  } cases[] = {
      {equal_crossing,
       {0.68397435024559822, 45.594870093322813, 45.600000000000001},
       {0.68397435024559822, -45.594870093322813, 45.600000000000001}},
      {low_energy_crossing,
       {0.29041662080196377, 6.9939729714332438, 7.0},
       {0.16595235383162596, -3.9965559617043439, 4.0}},
      {unequal_head_on,
       {0.0, 8.9999999854875994, 9.0},
       {0.0, -3.099999957867224, 3.1000000000000001}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.beams.electron_gev) + " on " +
                 std::to_string(c.beams.positron_gev));
    const lab_frame frame(c.beams);
    ASSERT_FALSE(frame.identity());
    const double sqrt_s = frame.centre_of_mass_energy();
    centre_of_mass_beams b = cm_beams(sqrt_s);
    double p1[4], q1[4];
    frame.to_lab(b.p1, p1);
    frame.to_lab(b.q1, q1);
    const double electron[4] = {c.electron[0], 0, c.electron[1], c.electron[2]};
    const double positron[4] = {c.positron[0], 0, c.positron[1], c.positron[2]};
    // Two ulp of each beam's energy (measured: up to 1.3e-16 of it).
    const double electron_tolerance = 4e-16 * c.beams.electron_gev;
    const double positron_tolerance = 4e-16 * c.beams.positron_gev;
    EXPECT_LE(largest_difference(p1, electron), electron_tolerance);
    EXPECT_LE(largest_difference(q1, positron), positron_tolerance);
    EXPECT_LE(largest_difference(frame.electron_beam(), electron), electron_tolerance);
    EXPECT_LE(largest_difference(frame.positron_beam(), positron), positron_tolerance);
    EXPECT_EQ(frame.beam_energy_electron(), c.beams.electron_gev);
    EXPECT_EQ(frame.beam_energy_positron(), c.beams.positron_gev);
    // The lab beams' sum: no y, the beams' invariant mass.
    double sum[4];
    quorix::add_vectors(p1, q1, sum);
    EXPECT_EQ(sum[1], 0.0);
    EXPECT_NEAR(std::sqrt(quorix::minkowski(sum, sum)), sqrt_s, 1e-15 * sqrt_s);
    // And back: the generator's beams.
    frame.to_centre_of_mass(p1, p1);
    frame.to_centre_of_mass(q1, q1);
    EXPECT_LE(largest_difference(p1, b.p1), 4e-16 * sqrt_s);
    EXPECT_LE(largest_difference(q1, b.q1), 4e-16 * sqrt_s);
    // The axes: unit vectors along the lab beams.
    const double* axes[2] = {frame.electron_axis(), frame.positron_axis()};
    const double* beams[2] = {electron, positron};
    for (int side = 0; side < 2; ++side) {
      const double* a = axes[side];
      EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0, 4e-16);
      const double axis_vector[4] = {a[0], a[1], a[2], 1};
      EXPECT_LE(quorix::tools::space_angle(axis_vector, beams[side]), 1e-15);
    }
  }
}

// ---- events

TEST(Beams, EventKeepsBalanceMassesAndComesBack) {
  for (const beam_setup& beams : {equal_crossing, low_energy_crossing, unequal_head_on}) {
    const lab_frame frame(beams);
    const double sqrt_s = frame.centre_of_mass_energy();
    const quorix_momset hand = hand_built_event(sqrt_s), generated = generated_event(sqrt_s);
    for (const quorix_momset* cm : {&hand, &generated}) {
      SCOPED_TRACE(std::to_string(beams.electron_gev) + " on " +
                   std::to_string(beams.positron_gev) +
                   (cm == &hand ? ", hand-built" : ", generated"));
      ASSERT_GE(cm->NPHO, 2);
      quorix_momset lab = *cm;
      frame.to_lab(lab);
      // A Lorentz transformation is linear: the lab imbalance is the
      // transformed one of the centre-of-mass frame and rounding.
      EXPECT_LE(imbalance(lab), 2e-11 * sqrt_s);
      EXPECT_LE(imbalance(lab), 2 * imbalance(*cm) + 2e-15 * sqrt_s);
      if (cm == &hand) {
        EXPECT_LE(imbalance(lab), 2e-15 * sqrt_s);
      }
      for (int i = 0; i < vector_count(lab); ++i) {
        double p[4], p_cm[4];
        vector_of(lab, i, p);
        vector_of(*cm, i, p_cm);
        // Masses: m^2 for the leptons, 0 for the photons, to the rounding
        // of E^2 (a few ulp of E^2).
        const double mass2 = i < 4 ? m * m : 0.0;
        EXPECT_NEAR(quorix::minkowski(p, p), mass2, 4e-15 * p[3] * p[3]) << "vector " << i;
        EXPECT_NEAR(quorix::minkowski(p, p), quorix::minkowski(p_cm, p_cm), 4e-15 * p[3] * p[3]);
        // Energies: the lab ones are not the centre-of-mass ones.
        if (i < 2) {
          EXPECT_NE(p[3], p_cm[3]);
        }
      }
      quorix_momset back = lab;
      frame.to_centre_of_mass(back);
      for (int i = 0; i < vector_count(back); ++i) {
        double p[4], p_cm[4];
        vector_of(back, i, p);
        vector_of(*cm, i, p_cm);
        EXPECT_LE(largest_difference(p, p_cm), 1e-15 * p_cm[3]) << "vector " << i;
      }
    }
  }
}

TEST(Beams, PhotonRowsFollowTheirCount) {
  const lab_frame frame(low_energy_crossing);
  quorix_momset filled{};
  for (int i = 1; i <= 100; ++i) {
    double k[4];
    massless(k, 0.01 * i, 0.03 * i, 0.1 * i);
    quorix::set_photon_row(filled.PHO, i, k);
  }
  const struct {
    int32_t npho;
    int transformed;
  } cases[] = {{3, 3}, {0, 0}, {-5, 0}, {100, 100}, {250, 100}};
  for (const auto& c : cases) {
    quorix_momset e = filled;
    e.NPHO = c.npho;
    frame.to_lab(e);
    EXPECT_EQ(e.NPHO, c.npho);
    for (int i = 1; i <= 100; ++i) {
      double k[4], expected[4];
      quorix::photon_row(filled.PHO, i, k);
      if (i <= c.transformed)
        frame.to_lab(k, expected);
      else
        std::memcpy(expected, k, sizeof k);
      double got[4];
      quorix::photon_row(e.PHO, i, got);
      EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << "NPHO " << c.npho << ", row " << i;
    }
  }
}

TEST(Beams, EqualBeamsHeadOnLeaveEverythingAsItIs) {
  const lab_frame frame(equal_head_on);
  EXPECT_TRUE(frame.identity());
  EXPECT_TRUE(lab_frame(beam_setup{45.6, 45.6, -0.0}).identity());
  for (const beam_setup& other : {equal_crossing, unequal_head_on, beam_setup{45.6, 45.6, 1e-300}})
    EXPECT_FALSE(lab_frame(other).identity());
  quorix_momset e = hand_built_event(frame.centre_of_mass_energy());
  // Rows beyond NPHO hold numbers that no arithmetic would leave alone.
  const double odd[4] = {-0.0, 1e-310, 3.0000000000000004, 7e300};
  for (int i = 3; i <= 100; ++i) quorix::set_photon_row(e.PHO, i, odd);
  for (const int32_t npho : {2, 100, 250, -1}) {
    e.NPHO = npho;
    quorix_momset lab = e, back = e;
    frame.to_lab(lab);
    frame.to_centre_of_mass(back);
    EXPECT_EQ(std::memcmp(&lab, &e, sizeof e), 0);
    EXPECT_EQ(std::memcmp(&back, &e, sizeof e), 0);
  }
  double q[4];
  frame.to_lab(odd, q);
  EXPECT_EQ(std::memcmp(q, odd, sizeof q), 0);
  frame.to_centre_of_mass(odd, q);
  EXPECT_EQ(std::memcmp(q, odd, sizeof q), 0);
  const double z_axis[3] = {0, 0, 1}, minus_z_axis[3] = {0, 0, -1};
  EXPECT_EQ(std::memcmp(frame.electron_axis(), z_axis, sizeof z_axis), 0);
  EXPECT_EQ(std::memcmp(frame.positron_axis(), minus_z_axis, sizeof minus_z_axis), 0);
}

TEST(Beams, OutputMayBeTheInput) {
  const lab_frame frame(low_energy_crossing);
  const double p[4] = {0.3, -1.2, 2.5, 2.8};
  double apart[4], same[4];
  std::memcpy(same, p, sizeof p);
  frame.to_lab(p, apart);
  frame.to_lab(same, same);
  EXPECT_EQ(std::memcmp(apart, same, sizeof same), 0);
  frame.to_centre_of_mass(p, apart);
  std::memcpy(same, p, sizeof p);
  frame.to_centre_of_mass(same, same);
  EXPECT_EQ(std::memcmp(apart, same, sizeof same), 0);
}

// ---- directions

TEST(Beams, DirectionsFollowTheBoost) {
  const lab_frame frame(equal_crossing);
  const double sqrt_s = frame.centre_of_mass_energy();
  // A lepton of the beams' energy along +z (-z) goes on along the lab e-
  // (e+) beam line.
  const centre_of_mass_beams b = cm_beams(sqrt_s);
  double p[4], q[4];
  frame.to_lab(b.p1, p);
  frame.to_lab(b.q1, q);
  const double* e_axis = frame.electron_axis();
  const double* p_axis = frame.positron_axis();
  const double electron_line[4] = {e_axis[0], e_axis[1], e_axis[2], 1};
  const double positron_line[4] = {p_axis[0], p_axis[1], p_axis[2], 1};
  EXPECT_LE(quorix::tools::space_angle(p, electron_line), 1e-15);
  EXPECT_LE(quorix::tools::space_angle(q, positron_line), 1e-15);
  EXPECT_NEAR(std::atan2(e_axis[0], e_axis[2]), 0.015, 1e-17);

  // A massless particle along +z leans by atan(gamma beta), short of the
  // beam's 15 mrad by the beams' mass effect, 9.4e-13 rad; any energy.
  constexpr double massless_polar = 0.014999999999057728;
  for (const double energy : {0.5, 20.0, 45.0}) {
    double k[4] = {0, 0, energy, energy}, lab[4];
    frame.to_lab(k, lab);
    EXPECT_NEAR(std::atan2(lab[0], lab[2]), massless_polar, 1e-17) << energy;
    EXPECT_EQ(lab[1], 0.0);
  }

  // Across the axis the boost along x bends the azimuth towards +x:
  // tan phi' = sin phi / (gamma (cos phi + beta)); {phi, phi'}.
  const double azimuths[][2] = {
      {0.5, 0.49285553746957174},  {1.5, 1.4850455074430927},     {2.5, 2.4909685433143005},
      {-2.0, -1.9863177912765039}, {-0.25, -0.24631564932604756},
  };
  for (const auto& a : azimuths) {
    double k[4], lab[4];
    massless(k, 30.0, std::acos(0.0), a[0]);
    k[2] = 0;
    frame.to_lab(k, lab);
    EXPECT_NEAR(std::atan2(lab[1], lab[0]), a[1], 4e-16 * std::fabs(a[1])) << a[0];
    EXPECT_EQ(lab[2], 0.0) << a[0];
  }
}

// ---- refused setups

TEST(Beams, BadSetupsAreRefusedWithOneLine) {
  const double inf = HUGE_VAL, nan = std::nan("");
  const struct {
    beam_setup beams;
    const char* why;
  } cases[] = {
      {{nan, 45.6, 0}, "the e- beam energy nan GeV is not finite"},
      {{45.6, inf, 0}, "the e+ beam energy inf GeV is not finite"},
      {{-inf, 45.6, 0}, "the e- beam energy -inf GeV is not finite"},
      {{-45.6, 45.6, 0}, "the e- beam energy -45.6 GeV is not positive"},
      {{45.6, 0, 0}, "the e+ beam energy 0 GeV is not positive"},
      {{0.0005111, 45.6, 0},
       "the e- beam energy 0.0005111 GeV is not above the electron mass (0.0005111 GeV)"},
      {{45.6, 0.0003, 0.01},
       "the e+ beam energy 0.0003 GeV is not above the electron mass (0.0005111 GeV)"},
      {{45.6, 45.6, nan}, "the crossing angle nan rad is not finite"},
      {{45.6, 45.6, -0.03}, "the crossing angle -0.03 rad is negative"},
      {{45.6, 45.6, 0.5},
       "the crossing angle 0.5 rad is not below 0.5 rad (the full angle between the beams, in "
       "radians)"},
      {{45.6, 45.6, 30},
       "the crossing angle 30 rad is not below 0.5 rad (the full angle between the beams, in "
       "radians)"},
      {{1e200, 1e199, 0},
       "the beams' centre-of-mass energy is not finite (e- 1e+200 GeV, e+ 1e+199 GeV)"},
      {{-1, nan, 9}, "the e- beam energy -1 GeV is not positive"},
  };
  for (const auto& c : cases) {
    std::string why = "left over";
    EXPECT_FALSE(quorix::tools::valid_beams(c.beams, why));
    EXPECT_EQ(why, c.why);
    try {
      const lab_frame frame(c.beams);
      ADD_FAILURE() << "made a frame: " << c.why;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.why);
    }
  }
  // At the edges: just above the mass, just below the bound, an equal pair
  // of huge energies head-on.
  for (const beam_setup& good :
       {beam_setup{std::nextafter(m, 1.0), 45.6, 0.03},
        beam_setup{45.6, 45.6, std::nextafter(0.5, 0.0)}, beam_setup{1e200, 1e200, 0}}) {
    std::string why = "left over";
    EXPECT_TRUE(quorix::tools::valid_beams(good, why)) << why;
    EXPECT_EQ(why, "");
  }
}

}  // namespace
