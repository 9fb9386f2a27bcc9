// The event selections on hand-built events with known leptons and photons:
// the in/out decision at the edges of the angles, of z and of the cone, the
// clusters, the asymmetric variant; the accumulators and their
// cross-sections; the summary's JSON round trip.
#include "tools/selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/records.h"
#include "tools/summary.h"

namespace {

using quorix::tools::angle_range;
using quorix::tools::selection_cuts;
using quorix::tools::selection_kind;

constexpr double beam = 45.5935;  // GeV
constexpr double wide_min = 0.024, wide_max = 0.058;

// A massless particle of energy e at polar angle theta from +z (the e-
// beam) and azimuth phi; `backward` measures theta from -z (the e+ beam).
void set_particle(double* p, double e, double theta, double phi, bool backward = false) {
  p[0] = e * std::sin(theta) * std::cos(phi);
  p[1] = e * std::sin(theta) * std::sin(phi);
  p[2] = (backward ? -1 : 1) * e * std::cos(theta);
  p[3] = e;
}

// The beams along +z (e-) and -z (e+), an e- at theta_e, an e+ at theta_p
// on the opposite side, both with their energies.
quorix_momset event(double theta_e, double e_e, double theta_p, double e_p) {
  quorix_momset m{};
  set_particle(m.P1, beam, 0, 0);
  set_particle(m.Q1, beam, 0, 0, true);
  set_particle(m.P2, e_e, theta_e, 0.3);
  set_particle(m.Q2, e_p, theta_p, 0.3 + 3.14159, true);
  return m;
}

void add_photon(quorix_momset& m, const double* k) {
  ++m.NPHO;
  quorix::set_photon_row(m.PHO, m.NPHO, k);
}

// A photon at angle `alpha` from the lepton momentum p, in the plane of p
// and the z axis, of energy e.
void photon_near(quorix_momset& m, const double* p, double alpha, double e) {
  const double theta = std::atan2(std::hypot(p[0], p[1]), p[2]) + alpha;
  const double phi = std::atan2(p[1], p[0]);
  double k[4];
  set_particle(k, e, theta, phi);
  add_photon(m, k);
}

selection_cuts cuts(selection_kind kind, angle_range theta, double cone = 0.010) {
  selection_cuts c;
  c.kind = kind;
  c.theta = theta;
  c.cone = cone;
  return c;
}

bool passes_bare(const quorix_momset& m, const selection_cuts& c, double zmin) {
  return quorix::tools::passes(c, quorix::tools::bare_variables(m), zmin);
}
bool passes_calo(const quorix_momset& m, const selection_cuts& c, double zmin) {
  return quorix::tools::passes(c, quorix::tools::calo_variables(m, c.cone), zmin);
}

TEST(Selections, AngleEdgesAreClosedAndZIsStrict) {
  // Each lepton in turn is the lower and the upper of the two angles.
  const quorix_momset low_electron = event(0.031, 44.0, 0.047, 40.0);
  const quorix_momset high_electron = event(0.047, 44.0, 0.031, 40.0);
  const quorix::tools::selection_variables v = quorix::tools::bare_variables(low_electron);
  // The angles are each lepton's from its own beam.
  EXPECT_NEAR(v.theta_electron, 0.031, 1e-15);
  EXPECT_NEAR(v.theta_positron, 0.047, 1e-15);
  // z = s'/s of the outgoing pair, (P2+Q2)**2 / (2 E_beam)**2.
  const double opening = quorix::tools::space_angle(low_electron.P2, low_electron.Q2);
  EXPECT_NEAR(v.z, 2 * 44.0 * 40.0 * (1 - std::cos(opening)) / (4 * beam * beam), 1e-15);

  enum edge { on_min, below_min, on_max, above_max, on_zmin, above_zmin };
  struct edge_case {
    const char* what;
    const quorix_momset* m;
    edge at;
    bool in;
  };
  const edge_case cases[] = {
      {"e- on theta_min", &low_electron, on_min, true},
      {"e- just below theta_min", &low_electron, below_min, false},
      {"e+ on theta_max", &low_electron, on_max, true},
      {"e+ just above theta_max", &low_electron, above_max, false},
      {"e+ on theta_min", &high_electron, on_min, true},
      {"e+ just below theta_min", &high_electron, below_min, false},
      {"e- on theta_max", &high_electron, on_max, true},
      {"e- just above theta_max", &high_electron, above_max, false},
      {"z on zmin", &low_electron, on_zmin, false},
      {"z just above zmin", &low_electron, above_zmin, true},
  };
  for (const selection_kind kind : {selection_kind::bare, selection_kind::calo}) {
    for (const edge_case& c : cases) {
      SCOPED_TRACE(std::string(quorix::tools::selection_kind_name(kind)) + ": " + c.what);
      // The edges are set to the angles and z the selection itself computes.
      const quorix::tools::selection_variables x = kind == selection_kind::bare
                                                       ? quorix::tools::bare_variables(*c.m)
                                                       : quorix::tools::calo_variables(*c.m, 0.010);
      const double lower = std::fmin(x.theta_electron, x.theta_positron);
      const double upper = std::fmax(x.theta_electron, x.theta_positron);
      angle_range theta = {wide_min, wide_max};
      double zmin = 0.5;
      if (c.at == on_min) theta.min = lower;
      if (c.at == below_min) theta.min = std::nextafter(lower, 1.0);
      if (c.at == on_max) theta.max = upper;
      if (c.at == above_max) theta.max = std::nextafter(upper, 0.0);
      if (c.at == on_zmin) zmin = x.z;
      if (c.at == above_zmin) zmin = std::nextafter(x.z, 0.0);
      EXPECT_EQ(quorix::tools::passes(cuts(kind, theta), x, zmin), c.in);
    }
  }
  // Without photons calo has the same angles, and z = E1 E2 / E_beam**2.
  const quorix::tools::selection_variables calo = quorix::tools::calo_variables(low_electron, 0.01);
  EXPECT_EQ(calo.theta_electron, v.theta_electron);
  EXPECT_EQ(calo.theta_positron, v.theta_positron);
  EXPECT_DOUBLE_EQ(calo.z, 44.0 * 40.0 / (beam * beam));
}

TEST(Selections, LeptonsOnOneSideOrWithoutFinalStateAreOut) {
  const selection_cuts all = cuts(selection_kind::bare, {0, 3.2});
  // The e+ goes along the e- beam: its angle from its own beam is near pi.
  quorix_momset same_side = event(0.03, 45, 0.04, 45);
  set_particle(same_side.Q2, 45, 0.04, 2.0);
  EXPECT_NEAR(quorix::tools::bare_variables(same_side).theta_positron, 3.14159265 - 0.04, 1e-8);
  EXPECT_FALSE(passes_bare(same_side, cuts(selection_kind::bare, {wide_min, wide_max}), 0));
  // A weightless attempt holds its beams only.
  quorix_momset beams_only = event(0.03, 45, 0.04, 45);
  for (double* p : {beams_only.P2, beams_only.Q2})
    for (int c = 0; c < 4; ++c) p[c] = 0;
  EXPECT_FALSE(passes_bare(beams_only, all, 0));
  EXPECT_FALSE(passes_calo(beams_only, all, 0));
}

TEST(Selections, PhotonsJoinTheNearerLeptonWithinTheCone) {
  constexpr double cone = 0.010, k = 3.0, e_e = 40.0, e_p = 42.0;
  const double electron_with_photon = (e_e + k) * e_p / (beam * beam);
  const double positron_with_photon = e_e * (e_p + k) / (beam * beam);
  const double alone = e_e * e_p / (beam * beam);
  struct cone_case {
    const char* what;
    bool near_electron;
    double alpha;        // rad from that lepton
    double cone_to_use;  // the selection's cone
    double z;            // expected
  };
  const cone_case cases[] = {
      {"just inside the cone of the e-", true, cone * (1 - 1e-6), cone, electron_with_photon},
      {"just outside the cone of the e-", true, cone * (1 + 1e-6), cone, alone},
      {"just inside the cone of the e+", false, cone * (1 - 1e-6), cone, positron_with_photon},
      {"just outside the cone of the e+", false, cone * (1 + 1e-6), cone, alone},
  };
  for (const cone_case& c : cases) {
    SCOPED_TRACE(c.what);
    quorix_momset m = event(0.035, e_e, 0.040, e_p);
    photon_near(m, c.near_electron ? m.P2 : m.Q2, c.alpha, k);
    EXPECT_DOUBLE_EQ(quorix::tools::calo_variables(m, c.cone_to_use).z, c.z);
    // The bare selection ignores every photon.
    EXPECT_DOUBLE_EQ(quorix::tools::bare_variables(m).z,
                     quorix::tools::bare_variables(event(0.035, e_e, 0.040, e_p)).z);
  }
  // On the cone exactly the photon is within it.
  quorix_momset m = event(0.035, e_e, 0.040, e_p);
  photon_near(m, m.P2, 0.007, k);
  double photon[4];
  quorix::photon_row(m.PHO, 1, photon);
  const double on_cone = quorix::tools::space_angle(photon, m.P2);
  EXPECT_DOUBLE_EQ(quorix::tools::calo_variables(m, on_cone).z, electron_with_photon);
  EXPECT_DOUBLE_EQ(quorix::tools::calo_variables(m, std::nextafter(on_cone, 0.0)).z, alone);

  // A cone wide enough to hold both leptons: each photon joins the nearer.
  quorix_momset both = event(0.035, e_e, 0.040, e_p);
  double k1[4], k2[4];
  set_particle(k1, k, 1.2, 0.3);  // 1.165 rad from the e-, about 1.9 from the e+
  set_particle(k2, 2 * k, 1.2, 0.3 + 3.14159, true);
  add_photon(both, k1);
  add_photon(both, k2);
  EXPECT_DOUBLE_EQ(quorix::tools::calo_variables(both, 3.0).z,
                   (e_e + k) * (e_p + 2 * k) / (beam * beam));
}

TEST(Selections, ClusterAngleComesFromTheSummedMomentum) {
  // An e- at 0.060 rad, outside the range, and a hard photon at 0.052 in
  // its plane: the cluster lies inside.
  quorix_momset m = event(0.060, 20.0, 0.040, 45.0);
  photon_near(m, m.P2, -0.008, 25.0);
  const double px = 20.0 * std::sin(0.060) + 25.0 * std::sin(0.052);
  const double pz = 20.0 * std::cos(0.060) + 25.0 * std::cos(0.052);
  const quorix::tools::selection_variables v = quorix::tools::calo_variables(m, 0.010);
  EXPECT_NEAR(v.theta_electron, std::atan2(px, pz), 1e-15);
  EXPECT_FALSE(passes_bare(m, cuts(selection_kind::bare, {wide_min, wide_max}), 0.1));
  EXPECT_TRUE(passes_calo(m, cuts(selection_kind::calo, {wide_min, wide_max}), 0.1));
  // A photon far from both leptons is ignored.
  photon_near(m, m.P2, 0.5, 10.0);
  EXPECT_DOUBLE_EQ(quorix::tools::calo_variables(m, 0.010).z, v.z);
}

TEST(Selections, AsymmetricSelectionHasTheNarrowRangeOnTheElectronSide) {
  selection_cuts c = cuts(selection_kind::bare, {wide_min, wide_max});
  c.asymmetric = true;
  c.narrow = {0.030, 0.050};
  // Each lepton in turn on the narrow side's angles, the other outside
  // them but inside the wide range.
  EXPECT_TRUE(passes_bare(event(0.040, 45, 0.026, 45), c, 0.5));
  EXPECT_FALSE(passes_bare(event(0.026, 45, 0.040, 45), c, 0.5));
  EXPECT_TRUE(passes_bare(event(0.031, 45, 0.055, 45), c, 0.5));
  EXPECT_FALSE(passes_bare(event(0.055, 45, 0.031, 45), c, 0.5));
  c.kind = selection_kind::calo;
  EXPECT_TRUE(passes_calo(event(0.040, 45, 0.026, 45), c, 0.5));
  EXPECT_FALSE(passes_calo(event(0.026, 45, 0.040, 45), c, 0.5));
}

TEST(Selections, SumsPerSelectionAndZminGiveTheCrossSections) {
  // Three weighted events and a weightless attempt; sigma_gen = 100 nb.
  const std::vector<selection_cuts> all = {cuts(selection_kind::bare, {wide_min, wide_max}),
                                           cuts(selection_kind::calo, {wide_min, wide_max})};
  quorix::tools::event_selections s(all, {0.9, 0.5});
  quorix_momset soft_photon = event(0.03, 45.0, 0.04, 45.0);
  photon_near(soft_photon, soft_photon.P2, 0.005, 1.0);
  const quorix_momset radiative = event(0.03, 30.0, 0.04, 45.0);  // z about 0.65
  const quorix_momset outside = event(0.07, 45.0, 0.04, 45.0);
  EXPECT_TRUE(s.add(soft_photon, 1.5));
  EXPECT_TRUE(s.add(radiative, 0.5));
  EXPECT_FALSE(s.add(outside, 2.0));
  quorix_momset beams_only{};
  EXPECT_FALSE(s.add(beams_only, 0.0));
  const std::vector<quorix::tools::selection_result> r = s.results(true, 100.0, 0, 4, 4.0);
  ASSERT_EQ(r.size(), 4u);
  const struct {
    const char* kind;
    double zmin;
    int64_t events;
    double weights;
  } expected[] = {
      {"bare", 0.9, 1, 1.5}, {"bare", 0.5, 2, 2.0}, {"calo", 0.9, 1, 1.5}, {"calo", 0.5, 2, 2.0}};
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].kind, expected[i].kind);
    EXPECT_EQ(r[i].zmin, expected[i].zmin);
    EXPECT_EQ(r[i].events, expected[i].events);
    EXPECT_EQ(r[i].sum_weights, expected[i].weights);
    // C = sigma_gen N / S = 100 nb: sigma_sel = 100 S_sel / 4.
    EXPECT_DOUBLE_EQ(r[i].cross_section_nb, 25.0 * expected[i].weights);
    EXPECT_EQ(r[i].cone, r[i].kind == std::string("calo") ? 0.010 : 0);
  }
  // Weights 1.5 and 0.5 out of N = 4: variance 2.5/4 - (2/4)**2 = 0.375.
  EXPECT_DOUBLE_EQ(r[1].error_nb, 100.0 * std::sqrt(0.375 / 4));

  // Everything selected gives back the generator's cross-section; nothing
  // selected gives zero.
  const auto w = quorix::tools::weighted_selection_estimate(80.0, 4, 4.0, 4.0, 6.0);
  EXPECT_DOUBLE_EQ(w.cross_section_nb, 80.0);
  EXPECT_DOUBLE_EQ(w.error_nb, 80.0 * std::sqrt((6.0 / 4 - 1.0) / 4));
  const auto u = quorix::tools::unweighted_selection_estimate(80.0, 0.4, 1000, 1000);
  EXPECT_DOUBLE_EQ(u.cross_section_nb, 80.0);
  EXPECT_DOUBLE_EQ(u.error_nb, 0.4);
  const auto none = quorix::tools::unweighted_selection_estimate(80.0, 0.4, 1000, 0);
  EXPECT_EQ(none.cross_section_nb, 0);
  EXPECT_EQ(none.error_nb, 0);
  // A quarter of the events: the binomial part adds to the scaled error.
  const auto quarter = quorix::tools::unweighted_selection_estimate(80.0, 0.4, 1000, 250);
  EXPECT_DOUBLE_EQ(quarter.cross_section_nb, 20.0);
  EXPECT_DOUBLE_EQ(quarter.error_nb, std::sqrt(0.1 * 0.1 + 6400.0 * 0.1875 / 1000));
}

TEST(Selections, SummaryRoundTripKeepsSelectionsAndGeneration) {
  quorix::tools::run_summary s;
  s.version = "0.1.0";
  s.generator = "PELTRA";
  s.energy = 91.187;
  s.theta_min = 0.024;
  s.theta_max = 0.058;
  s.ir_cut = 0.001;
  s.seeds = {7};
  s.events = 10;
  s.attempts = 12;
  s.generation_theta_min = 0.0168;
  s.generation_theta_max = 0.116;
  s.generation_range_explicit = true;
  s.generation_range_covers = false;
  quorix::tools::selection_result bare;
  bare.kind = "bare";
  bare.theta_min = 0.024;
  bare.theta_max = 0.058;
  bare.asymmetric = true;
  bare.narrow_min = 0.03;
  bare.narrow_max = 0.05;
  bare.zmin = 0.1;
  bare.events = 9;
  bare.sum_weights = 8.25;
  bare.sum_squared_weights = 7.0 / 3;
  bare.cross_section_nb = 101.1;
  bare.error_nb = 1.0 / 7;
  quorix::tools::selection_result calo = bare;
  calo.kind = "calo";
  calo.asymmetric = false;
  calo.narrow_min = calo.narrow_max = 0;
  calo.cone = 0.02;
  s.selections = {bare, calo};
  const std::string json = quorix::tools::summary_json(s);
  // The keys in their order: a selection's narrow side only when
  // asymmetric, its cone only for calo.
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json);
  EXPECT_EQ(document["generation"].dump(),
            "{\"theta\":[0.0168,0.116],\"explicit\":true,\"covers\":false}");
  EXPECT_TRUE(document["selections"][0].dump().starts_with(
      "{\"kind\":\"bare\",\"theta\":[0.024,0.058],\"asymmetric\":true,\"narrow\":[0.03,0.05],"
      "\"zmin\":0.1,"));
  EXPECT_TRUE(document["selections"][1].dump().starts_with(
      "{\"kind\":\"calo\",\"theta\":[0.024,0.058],\"asymmetric\":false,\"cone\":0.02,"
      "\"zmin\":0.1,"));
  std::string why;
  ASSERT_TRUE(quorix::tools::write_summary("s.json", s, why)) << why;
  quorix::tools::run_summary back;
  ASSERT_TRUE(quorix::tools::read_summary("s.json", back, why)) << why;
  EXPECT_EQ(quorix::tools::summary_json(back), json);

  // A summary without selections has neither field and reads back with the
  // host's range.
  s.selections.clear();
  s.generation_range_explicit = false;
  const std::string plain = quorix::tools::summary_json(s);
  EXPECT_EQ(plain.find("generation"), std::string::npos);
  EXPECT_EQ(plain.find("selections"), std::string::npos);
  ASSERT_TRUE(quorix::tools::write_summary("plain.json", s, why));
  ASSERT_TRUE(quorix::tools::read_summary("plain.json", back, why)) << why;
  EXPECT_TRUE(back.selections.empty());
  EXPECT_DOUBLE_EQ(back.generation_theta_min, 0.7 * 0.024);
  EXPECT_DOUBLE_EQ(back.generation_theta_max, 2 * 0.058);
  EXPECT_TRUE(back.generation_range_covers);
}

}  // namespace
