// Named luminometer selections and the theory spread: the cuts on hand-built
// events (energy edges, acollinearity, acoplanarity folding, sectors round
// the circle, calo clusters, the beams' axes, z against s'/s), generated
// QUORX4 events taken into a laboratory with crossing beams and evaluated
// back in the centre-of-mass frame against the same events head-on, the
// alternative model weights against the whole weight vector, and the spread's
// cross-sections and difference errors on hand numbers.
#include "tools/luminometer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "matrix/matrix.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tools/beams.h"
#include "tools/generators.h"
#include "tools/theory_spread.h"

namespace {

using quorix::tools::angle_range;
using quorix::tools::beam_setup;
using quorix::tools::lab_frame;
using quorix::tools::lumi_values;
using quorix::tools::lumi_variable;
using quorix::tools::named_selection;
using quorix::tools::named_selections;
using quorix::tools::selection_kind;

constexpr double beam = 45.5935;  // GeV
constexpr double mrad = 1e-3, deg = std::numbers::pi / 180;

// A massless particle of energy e at polar angle theta from +z (from -z when
// `backward`) and azimuth phi.
void set_particle(double* p, double e, double theta, double phi, bool backward = false) {
  p[0] = e * std::sin(theta) * std::cos(phi);
  p[1] = e * std::sin(theta) * std::sin(phi);
  p[2] = (backward ? -1 : 1) * e * std::cos(theta);
  p[3] = e;
}

// Head-on beams of `beam` GeV, an e- (energy, theta from +z, phi) and an e+
// (energy, theta from -z, phi).
struct lepton {
  double energy, theta, phi;
};
quorix_momset event(lepton e, lepton p) {
  quorix_momset m{};
  set_particle(m.P1, beam, 0, 0);
  set_particle(m.Q1, beam, 0, 0, true);
  set_particle(m.P2, e.energy, e.theta, e.phi);
  set_particle(m.Q2, p.energy, p.theta, p.phi, true);
  return m;
}
void add_photon(quorix_momset& m, double e, double theta, double phi) {
  double k[4];
  set_particle(k, e, theta, phi);
  ++m.NPHO;
  quorix::set_photon_row(m.PHO, m.NPHO, k);
}

named_selection selection(selection_kind kind, angle_range theta) {
  named_selection s;
  s.name = "s";
  s.kind = kind;
  s.electron.theta = theta;
  s.positron.theta = theta;
  return s;
}

// ---- cuts on hand-built events

TEST(Luminometer, CutsOnHandBuiltEvents) {
  const lab_frame head_on(beam_setup{beam, beam, 0});
  const angle_range wide = {20 * mrad, 0.4};
  // A back-to-back pair at 40 mrad, both leptons at the beams' energy.
  const lepton e40 = {beam, 40 * mrad, 0.3}, p40 = {beam, 40 * mrad, 0.3 + std::numbers::pi};
  // The e- with 0.3 E_beam and a photon of 0.6 E_beam 5 mrad from it.
  quorix_momset near_photon = event({0.3 * beam, 40 * mrad, 0.3}, p40);
  add_photon(near_photon, 0.6 * beam, 45 * mrad, 0.3);
  quorix_momset far_photon = event({0.3 * beam, 40 * mrad, 0.3}, p40);
  add_photon(far_photon, 0.6 * beam, 55 * mrad, 0.3);
  // Leptons at 0.3 rad, both at phi 0, e- with 0.8 E_beam: z = 0.8, but
  // s'/s = z cos^2(0.3) = 0.7298.
  const quorix_momset acollinear_pair = event({0.8 * beam, 0.3, 0}, {beam, 0.3, 0});
  using S = named_selection;
  const struct {
    const char* what;
    quorix_momset event;
    selection_kind kind;
    std::function<void(S&)> cut;
    bool inside;
  } cases[] = {
      // E > f E_beam is strict: on the edge out, just above in.
      {"energy on the edge", event({0.5 * beam, 40 * mrad, 0.3}, p40), selection_kind::bare,
       [](S& s) { s.electron.energy_fraction = 0.5; }, false},
      {"energy above the edge", event({0.5 * beam * (1 + 1e-15), 40 * mrad, 0.3}, p40),
       selection_kind::bare, [](S& s) { s.electron.energy_fraction = 0.5; }, true},
      {"e+ energy, own side's cut", event(e40, {0.4 * beam, 40 * mrad, 0.3 + std::numbers::pi}),
       selection_kind::bare, [](S& s) { s.positron.energy_fraction = 0.5; }, false},
      {"e+ energy, the other side's cut",
       event(e40, {0.4 * beam, 40 * mrad, 0.3 + std::numbers::pi}), selection_kind::bare,
       [](S& s) { s.electron.energy_fraction = 0.5; }, true},
      // |theta- - theta+| <= max.
      {"acollinearity 4.9 mrad",
       event({beam, 40 * mrad, 0.3}, {beam, 44.9 * mrad, 0.3 + std::numbers::pi}),
       selection_kind::bare, [](S& s) { s.acollinearity_max = 5 * mrad; }, true},
      {"acollinearity 5.1 mrad",
       event({beam, 45.1 * mrad, 0.3}, {beam, 40 * mrad, 0.3 + std::numbers::pi}),
       selection_kind::bare, [](S& s) { s.acollinearity_max = 5 * mrad; }, false},
      // pi - |phi- - phi+| folded: 350 and 170 deg are back to back.
      {"acoplanarity across 0", event({beam, 40 * mrad, 350 * deg}, {beam, 40 * mrad, 170 * deg}),
       selection_kind::bare, [](S& s) { s.acoplanarity_max = 1 * deg; }, true},
      {"acoplanarity 20 deg across 0",
       event({beam, 40 * mrad, 10 * deg}, {beam, 40 * mrad, 170 * deg}), selection_kind::bare,
       [](S& s) { s.acoplanarity_max = 10 * deg; }, false},
      // A sector [-30, 30] deg round the circle holds 350 deg, not 40 deg;
      // a second sector adds its own range.
      {"sector holds 350 deg", event({beam, 40 * mrad, 350 * deg}, p40), selection_kind::bare,
       [](S& s) {
         s.electron.phi = {{-30 * deg, 30 * deg}};
       },
       true},
      {"sector misses 40 deg", event({beam, 40 * mrad, 40 * deg}, p40), selection_kind::bare,
       [](S& s) {
         s.electron.phi = {{-30 * deg, 30 * deg}};
       },
       false},
      {"sector misses 329 deg", event({beam, 40 * mrad, 329 * deg}, p40), selection_kind::bare,
       [](S& s) {
         s.electron.phi = {{-30 * deg, 30 * deg}};
       },
       false},
      {"second sector holds 180 deg", event({beam, 40 * mrad, 180 * deg}, p40),
       selection_kind::bare,
       [](S& s) {
         s.electron.phi = {{-30 * deg, 30 * deg}, {150 * deg, 210 * deg}};
       },
       true},
      {"e+ sector about its own axis", event(e40, {beam, 40 * mrad, 200 * deg}),
       selection_kind::bare,
       [](S& s) {
         s.positron.phi = {{150 * deg, 210 * deg}};
       },
       true},
      // calo: the photon within the cone makes the e- cluster 0.9 E_beam.
      {"bare lepton below f", near_photon, selection_kind::bare,
       [](S& s) { s.electron.energy_fraction = 0.5; }, false},
      {"calo cluster above f", near_photon, selection_kind::calo,
       [](S& s) { s.electron.energy_fraction = 0.5; }, true},
      {"calo photon outside the cone", far_photon, selection_kind::calo,
       [](S& s) { s.electron.energy_fraction = 0.5; }, false},
      {"calo photon inside a wider cone", far_photon, selection_kind::calo,
       [](S& s) {
         s.electron.energy_fraction = 0.5;
         s.cone = 20 * mrad;
       },
       true},
      // calo: z = E- E+ / E_beam^2 = 0.8, s'/s = 0.7298; bare: z = s'/s.
      {"calo zmin 0.75", acollinear_pair, selection_kind::calo, [](S& s) { s.zmin = 0.75; }, true},
      {"calo sprime_min 0.75", acollinear_pair, selection_kind::calo,
       [](S& s) { s.sprime_min = 0.75; }, false},
      {"calo sprime_min 0.72", acollinear_pair, selection_kind::calo,
       [](S& s) { s.sprime_min = 0.72; }, true},
      {"bare zmin 0.75", acollinear_pair, selection_kind::bare, [](S& s) { s.zmin = 0.75; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    named_selection s = selection(c.kind, wide);
    c.cut(s);
    named_selections n({s}, head_on, false);
    EXPECT_EQ(n.passes(0, n.values(0, c.event)), c.inside);
    EXPECT_EQ(n.add(c.event, 1.5, nullptr), c.inside);
    // Every selection without its cut holds the event.
    named_selections open({selection(c.kind, s.electron.theta.value())}, head_on, false);
    EXPECT_TRUE(open.add(c.event, 1.5, nullptr));
  }
}

// pi - |phi- - phi+| folded into [0, pi], {phi-, phi+, acoplanarity} in deg.
TEST(Luminometer, AcoplanarityFoldsRoundTheCircle) {
  const lab_frame head_on(beam_setup{beam, beam, 0});
  named_selections n({selection(selection_kind::bare, {20 * mrad, 60 * mrad})}, head_on, false);
  const double cases[][3] = {{350, 170, 0}, {10, 170, 20}, {5, 190, 5},   {90, 270, 0},
                             {0, 0, 180},   {359, 1, 178}, {100, 300, 20}};
  for (const auto& c : cases) {
    const lumi_values v =
        n.values(0, event({beam, 40 * mrad, c[0] * deg}, {beam, 40 * mrad, c[1] * deg}));
    EXPECT_NEAR(v[lumi_variable::acoplanarity], c[2] * deg, 1e-13) << c[0] << " and " << c[1];
    EXPECT_NEAR(v[lumi_variable::phi_electron], std::fmod(c[0] * deg, 2 * std::numbers::pi), 1e-13);
  }
}

// The acollinearity's default bins reach the wider side's width or, where
// it is larger, the largest |theta- - theta+| the two sides' ranges allow
// (the distance between their far edges), so that events in opposite
// corners of shifted ranges are inside them.
TEST(Luminometer, AcollinearityBinsHoldEveryEventOfTheRanges) {
  const lab_frame head_on(beam_setup{beam, beam, 0});
  const struct {
    angle_range electron, positron;
    double bins_max;  // mrad
  } cases[] = {{{30, 50}, {30, 50}, 20},
               {{32, 48}, {30, 50}, 20},
               {{30, 45}, {35, 50}, 20},
               {{40, 50}, {20, 30}, 30}};
  for (const auto& c : cases) {
    named_selection s =
        selection(selection_kind::bare, {c.positron.min * mrad, c.positron.max * mrad});
    s.electron.theta = angle_range{c.electron.min * mrad, c.electron.max * mrad};
    s.distributions = {{lumi_variable::acollinearity,
                        quorix::tools::default_binning(lumi_variable::acollinearity, s, 2 * beam)}};
    const quorix::tools::binning b = *s.distributions[0].bins;
    EXPECT_EQ(b.min, 0);
    EXPECT_NEAR(b.max, c.bins_max * mrad, 1e-15) << c.electron.min << " and " << c.positron.min;
    // The events in the two opposite corners of the ranges.
    named_selections n({s}, head_on, false);
    for (const auto& [e, p] :
         {std::pair{c.electron.min, c.positron.max}, std::pair{c.electron.max, c.positron.min}})
      n.add(
          event({beam, (e + 0.01) * mrad, 0.3}, {beam, (p - 0.01) * mrad, 0.3 + std::numbers::pi}),
          1, nullptr);
    const auto d = n.results(true, 1.0, 0.0, 2, 2.0);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].distributions.size(), 1u);
    EXPECT_EQ(d[0].distributions[0].overflow().entries, 0)
        << c.electron.min << " and " << c.positron.min;
  }
}

// At a 30 mrad crossing angle a lepton along the outgoing e- beam line lies
// 15 mrad from z and on the e- side's axis when axes = beams; the same for
// the e+ side; in the centre-of-mass frame both lie along the z axis.
TEST(Luminometer, BeamAxesTurnTheAngles) {
  const lab_frame crossing(beam_setup{beam, beam, 30 * mrad});
  quorix_momset lab{};
  std::memcpy(lab.P1, crossing.electron_beam(), sizeof lab.P1);
  std::memcpy(lab.Q1, crossing.positron_beam(), sizeof lab.Q1);
  // Leptons of 40 GeV along each beam line.
  const double* a = crossing.electron_axis();
  const double* b = crossing.positron_axis();
  for (int k = 0; k < 3; ++k) {
    lab.P2[k] = 40 * a[k];
    lab.Q2[k] = 40 * b[k];
  }
  lab.P2[3] = lab.Q2[3] = 40;
  named_selection z_axes = selection(selection_kind::bare, {10 * mrad, 20 * mrad});
  named_selection beam_axes = z_axes, in_cm = z_axes;
  beam_axes.beam_axes = true;
  in_cm.centre_of_mass = true;
  named_selections n({z_axes, beam_axes, in_cm}, crossing, false);
  const struct {
    size_t selection;
    double theta, tolerance;
    bool inside;
  } cases[] = {{0, 15 * mrad, 1e-17, true}, {1, 0, 1e-15, false}, {2, 0, 1e-12, false}};
  for (const auto& c : cases) {
    const lumi_values v = n.values(c.selection, lab);
    EXPECT_NEAR(v[lumi_variable::theta_electron], c.theta, c.tolerance) << c.selection;
    EXPECT_NEAR(v[lumi_variable::theta_positron], c.theta, c.tolerance) << c.selection;
    EXPECT_EQ(n.passes(c.selection, v), c.inside) << c.selection;
  }
  // About the beam axes a lepton 40 mrad from the e- beam line, turned
  // towards +x, has phi 0 and theta 40 mrad.
  const double turn = 15 * mrad + 40 * mrad;
  set_particle(lab.P2, 40, turn, 0);
  const lumi_values v = n.values(1, lab);
  EXPECT_NEAR(v[lumi_variable::theta_electron], 40 * mrad, 1e-15);
  EXPECT_NEAR(v[lumi_variable::phi_electron], 0, 1e-15);
  EXPECT_NEAR(n.values(0, lab)[lumi_variable::theta_electron], turn, 1e-15);
}

// values() of an event in the centre-of-mass frame is that event's, also
// right after add() took another one back.
TEST(Luminometer, ValuesAreThoseOfTheEventGiven) {
  const lab_frame crossing(beam_setup{beam, beam, 30 * mrad});
  named_selection s = selection(selection_kind::bare, {20 * mrad, 60 * mrad});
  s.centre_of_mass = true;
  quorix_momset first = event({beam, 30 * mrad, 0.3}, {beam, 30 * mrad, 0.3 + std::numbers::pi});
  quorix_momset second = event({0.7 * beam, 50 * mrad, 2.0}, {beam, 45 * mrad, 5.0});
  crossing.to_lab(first);
  crossing.to_lab(second);
  named_selections fresh({s}, crossing, false), used({s}, crossing, false);
  const lumi_values expected = fresh.values(0, second);
  used.add(first, 1, nullptr);
  const lumi_values got = used.values(0, second);
  EXPECT_EQ(std::memcmp(got.values, expected.values, sizeof got.values), 0);
  EXPECT_NEAR(got[lumi_variable::theta_electron], 50 * mrad, 1e-12);
  EXPECT_EQ(got.energy_fraction_electron, expected.energy_fraction_electron);
}

// The angles the generator must cover for a laboratory selection of equal
// beams crossing at a = 30 mrad, whose lab moves along +x with
// beta = |p| sin(a/2) / E: a massless direction at theta from z and
// azimuth phi has, in the centre-of-mass frame, px* = gamma (sin theta cos phi
// - beta) and pz* = cos theta, so its angle is smallest at phi = 0 and
// largest at phi = pi.  Centre-of-mass selections and head-on beams keep
// their own angles; the kinds' range joins them.
TEST(Luminometer, GeneratedRangeCoversTheLaboratorySelection) {
  const double a = 30 * mrad;
  const lab_frame crossing(beam_setup{beam, beam, a}), head_on(beam_setup{beam, beam, 0});
  const double m = quorix::tools::electron_mass_gev;
  const double beta = std::sqrt((beam - m) * (beam + m)) * std::sin(a / 2) / beam;
  const double gamma = 1 / std::sqrt((1 - beta) * (1 + beta));
  const auto cm_angle = [&](double theta, double sign) {
    return std::atan2(gamma * std::fabs(std::sin(theta) + sign * beta), std::cos(theta));
  };
  const named_selection lab = selection(selection_kind::calo, {30 * mrad, 50 * mrad});
  const named_selection narrow = selection(selection_kind::bare, {35 * mrad, 40 * mrad});
  named_selection cm = selection(selection_kind::bare, {20 * mrad, 40 * mrad});
  cm.centre_of_mass = true;
  const angle_range kinds = {24 * mrad, 58 * mrad};
  const struct {
    const char* what;
    std::vector<named_selection> selections;
    const lab_frame* frame;
    bool any_kinds;
    angle_range range;
  } cases[] = {
      {"lab", {lab}, &crossing, false, {cm_angle(30 * mrad, -1), cm_angle(50 * mrad, 1)}},
      {"lab and kinds", {narrow}, &crossing, true, {cm_angle(35 * mrad, -1), 58 * mrad}},
      {"centre of mass", {cm}, &crossing, false, {20 * mrad, 40 * mrad}},
      {"both", {cm, lab}, &crossing, false, {cm_angle(30 * mrad, -1), cm_angle(50 * mrad, 1)}},
      {"head-on", {lab}, &head_on, false, {30 * mrad, 50 * mrad}},
      {"none", {}, &crossing, true, kinds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const angle_range r =
        quorix::tools::centre_of_mass_range(c.selections, *c.frame, kinds, c.any_kinds);
    EXPECT_NEAR(r.min, c.range.min, 1e-15);
    EXPECT_NEAR(r.max, c.range.max, 1e-15);
  }
  // About 15 mrad to 65 mrad: each side's range moved by the half angle.
  EXPECT_NEAR(cm_angle(30 * mrad, -1), 15 * mrad, 0.1 * mrad);
  EXPECT_NEAR(cm_angle(50 * mrad, 1), 65 * mrad, 0.1 * mrad);
}

// ---- generated events

// What a child writes of each generated event.
struct generated {
  quorix_momset event;
  double wtmain, wtcrua, wtcrub;
  double slots[5];  // WTVEC 141, 140, 171, 172, the Z slot (0 without one)
  double main_model, models[quorix::tools::spread_model_count];
  int32_t z_slot;
};

// `count` weighted QUORX4 events at sqrt(s) (the built-in angles and cut)
// from `seed`, in a child process; `whole`: the whole weight vector, else
// the model weight alone with the spread's slots; KeyPia and KeyZet as given
// (the default's when negative).
std::vector<generated> generate(double sqrt_s, int seed, int count, bool whole, int key_pia = -1,
                                int key_zet = -1) {
  const char* file = "generated.bin";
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
    int64_t key_opt = quorix::tools::default_key_opt(generator::quorx4, true, false);
    int64_t key_rad = quorix::tools::default_key_rad(generator::quorx4);
    if (key_pia >= 0)
      quorix::tools::set_named_digit(generator::quorx4, "KeyPia", key_pia, key_opt, key_rad);
    if (key_zet >= 0)
      quorix::tools::set_named_digit(generator::quorx4, "KeyZet", key_zet, key_opt, key_rad);
    npar[0] = static_cast<int32_t>(key_opt);
    npar[1] = static_cast<int32_t>(key_rad);
    quorix::glimit(quorix::host_store_capacity);
    quorix::marini(seed, 0, 0);
    quorix::quorix(-1, xpar, npar);
    quorix::quorx4_weight_vector(whole);
    quorix::quorx4_spread_slots(!whole);
    FILE* f = std::fopen(file, "wb");
    for (int n = 0; n < count; ++n) {
      quorix::quorix(0, xpar, npar);
      generated g{};
      g.event = MOMSET;
      g.wtmain = WGTALL.WTMAIN;
      g.wtcrua = WGTALL.WTCRUA;
      g.wtcrub = WGTALL.WTCRUB;
      g.z_slot = quorix::last_model2_dressing().z_slot;
      const int slots[4] = {141, 140, 171, 172};
      for (int k = 0; k < 4; ++k) g.slots[k] = WGTALL.WTVEC[slots[k] - 1];
      g.slots[4] = g.z_slot != 0 ? WGTALL.WTVEC[g.z_slot - 1] : 0;
      g.main_model = quorix::tools::main_model_weight();
      quorix::tools::model_weights(g.models);
      std::fwrite(&g, sizeof g, 1, f);
    }
    std::fclose(f);
  });
  std::vector<generated> out(static_cast<size_t>(count));
  FILE* f = std::fopen(file, "rb");
  EXPECT_NE(f, nullptr) << "no generated events";
  if (f != nullptr) {
    EXPECT_EQ(std::fread(out.data(), sizeof(generated), out.size(), f), out.size());
    std::fclose(f);
  }
  return out;
}

// Events taken into a laboratory with a 30 mrad crossing angle (and with
// unequal beams crossing at 20 mrad) and judged in the centre-of-mass frame
// are the same events as head-on beams of the same sqrt(s) judged in their
// lab: per event the same decision of every selection, and the same counts
// and bit-identical sums of weights (the same weights added in the same
// order).  Selections in the crossing lab itself differ, so the events did
// move.
TEST(Luminometer, CentreOfMassSelectionsUndoTheCrossingAngle) {
  for (const beam_setup& beams :
       {beam_setup{beam, beam, 30 * mrad}, beam_setup{50.0, 41.2, 20 * mrad}}) {
    SCOPED_TRACE("e- " + std::to_string(beams.electron_gev) + " GeV");
    const lab_frame crossing(beams);
    const double sqrt_s = crossing.centre_of_mass_energy();
    const lab_frame head_on(beam_setup{sqrt_s / 2, sqrt_s / 2, 0});
    ASSERT_TRUE(head_on.identity());
    const std::vector<generated> events = generate(sqrt_s, 2718, 4000, false);
    ASSERT_EQ(events.size(), 4000u);

    std::vector<named_selection> in_lab;
    named_selection bare = selection(selection_kind::bare, {30 * mrad, 50 * mrad});
    bare.zmin = 0.5;
    named_selection calo = selection(selection_kind::calo, {30 * mrad, 50 * mrad});
    calo.electron.energy_fraction = 0.5;
    calo.positron.energy_fraction = 0.6;
    calo.acoplanarity_max = 10 * deg;
    named_selection sectors = selection(selection_kind::calo, {30 * mrad, 50 * mrad});
    sectors.electron.theta = angle_range{32 * mrad, 48 * mrad};
    sectors.electron.phi = {{-30 * deg, 30 * deg}, {150 * deg, 210 * deg}};
    sectors.acollinearity_max = 5 * mrad;
    sectors.sprime_min = 0.6;
    sectors.cone = 20 * mrad;
    for (named_selection* s : {&bare, &calo, &sectors}) in_lab.push_back(*s);
    std::vector<named_selection> in_cm = in_lab;
    for (named_selection& s : in_cm) s.centre_of_mass = true;

    named_selections cm_of_crossing(in_cm, crossing, false), lab_of_head_on(in_lab, head_on, false),
        lab_of_crossing(in_lab, crossing, false);
    int64_t differing = 0, weight_sum_events = 0;
    double sum_weights = 0;
    for (const generated& g : events) {
      quorix_momset lab = g.event;
      crossing.to_lab(lab);
      for (size_t i = 0; i < in_lab.size(); ++i) {
        // values() of a new event, never the last one's.
        const bool a = cm_of_crossing.passes(i, cm_of_crossing.values(i, lab));
        const bool b = lab_of_head_on.passes(i, lab_of_head_on.values(i, g.event));
        if (a != b) ++differing;
      }
      cm_of_crossing.add(lab, g.wtmain, nullptr);
      lab_of_head_on.add(g.event, g.wtmain, nullptr);
      lab_of_crossing.add(lab, g.wtmain, nullptr);
      sum_weights += g.wtmain;
      ++weight_sum_events;
    }
    EXPECT_EQ(differing, 0);
    const auto a = cm_of_crossing.results(true, 100.0, 1.0, weight_sum_events, sum_weights);
    const auto b = lab_of_head_on.results(true, 100.0, 1.0, weight_sum_events, sum_weights);
    const auto c = lab_of_crossing.results(true, 100.0, 1.0, weight_sum_events, sum_weights);
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(a[i].events, 100);
      EXPECT_EQ(a[i].events, b[i].events);
      EXPECT_EQ(a[i].sum_weights, b[i].sum_weights);
      EXPECT_EQ(a[i].sum_squared_weights, b[i].sum_squared_weights);
      EXPECT_EQ(a[i].cross_section_nb, b[i].cross_section_nb);
      EXPECT_NE(c[i].events, b[i].events);
    }
  }
}

// ---- the theory spread

// Every event's main weight made as the models' are is WTMAIN bit for bit,
// and the model weight alone with the spread's slots (the program's mode)
// gives each slot, the dressing and the models' weights of the whole vector
// bit for bit, event by event from the same seed: with the default option
// words, and with each vacuum polarization (KeyPia 0: undressed) with and
// without the Z.
TEST(TheorySpread, SlotsOfTheWeightAloneAreThoseOfTheWholeVector) {
  const struct {
    int key_pia, key_zet, count;
  } cases[] = {{-1, -1, 3000}, {0, 1, 800}, {1, 1, 800}, {3, 1, 800}, {0, 0, 800}, {2, 0, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE("KeyPia " + std::to_string(c.key_pia) + ", KeyZet " + std::to_string(c.key_zet));
    const int count = c.count;
    const std::vector<generated> whole = generate(91.187, 31415, count, true, c.key_pia, c.key_zet);
    const std::vector<generated> alone =
        generate(91.187, 31415, count, false, c.key_pia, c.key_zet);
    ASSERT_EQ(whole.size(), alone.size());
    int with_z = 0, weighted = 0;
    for (size_t n = 0; n < whole.size(); ++n) {
      const generated &w = whole[n], &a = alone[n];
      SCOPED_TRACE("event " + std::to_string(n + 1));
      ASSERT_EQ(std::memcmp(&w.event, &a.event, sizeof w.event), 0);
      ASSERT_EQ(std::memcmp(&w.wtmain, &a.wtmain, sizeof w.wtmain), 0);
      ASSERT_EQ(std::memcmp(&w.main_model, &w.wtmain, sizeof w.wtmain), 0);
      ASSERT_EQ(std::memcmp(&a.main_model, &a.wtmain, sizeof a.wtmain), 0);
      ASSERT_EQ(w.z_slot, a.z_slot);
      ASSERT_EQ(std::memcmp(w.models, a.models, sizeof w.models), 0);
      if (w.wtmain == 0) continue;
      ++weighted;
      ASSERT_EQ(std::memcmp(w.slots, a.slots, sizeof w.slots), 0);
      if (w.z_slot != 0) ++with_z;
    }
    // The events carry weights, and the Z term at the Z unless it is off.
    EXPECT_GT(weighted, count / 2);
    EXPECT_EQ(with_z, c.key_zet == 0 ? 0 : weighted);
  }
}

// Three events in a selection and one outside it; C = sigma_gen N / S =
// 10 nb * 4 / 8 = 5 nb.  Main weights 1, 2, 4 inside and 1 outside; each
// model's weights a few percent off them, event by event.  Values from exact
// fractions (the square roots to 17 digits).
TEST(TheorySpread, ResultsOnHandNumbers) {
  quorix::tools::spread_sums sums;
  const double main[3] = {1, 2, 4};
  const double models[3][4] = {
      {1.0625, 1.03125, 0.9375, 1.125}, {2.125, 2.0625, 1.875, 2.125}, {4.125, 4.125, 3.75, 4.5}};
  for (int e = 0; e < 3; ++e) sums.add(main[e], models[e]);
  EXPECT_EQ(sums.main_weights, 7);
  EXPECT_EQ(sums.weights[0], 7.3125);
  EXPECT_EQ(sums.squared_weights[0], 22.66015625);
  EXPECT_EQ(sums.squared_differences[0], 0.03515625);
  const std::vector<quorix::tools::model_result> r = quorix::tools::spread_results(sums, 10, 4, 8);
  ASSERT_EQ(r.size(), 4u);
  // {sigma_k, error, difference, difference error} (nb): sigma = 5 S_k / 4,
  // error = 5 sqrt((S2_k/4 - (S_k/4)^2) / 4), difference = 5 (S_k - 7) / 4,
  // its error 5 sqrt((D2_k/4 - ((S_k - 7)/4)^2) / 4).
  const double expected[4][4] = {
      {9.140625, 3.8103461513317593, 0.390625,
       0.12955565587325781},  // S2 22.66015625, D2 0.03515625
      {9.0234375, 3.8130982977009244, 0.2734375,
       0.11554843326366438},  // S2 22.3330078125, D2 0.0205078125
      {8.203125, 3.4664529979099313, -0.546875,
       0.23109686652732875},                         // S2 18.45703125, D2 0.08203125
      {9.6875, 4.148724389797423, 0.9375, 0.46875},  // S2 26.03125, D2 0.28125
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(r[k].model);
    EXPECT_EQ(r[k].model, quorix::tools::spread_models[k].name);
    EXPECT_EQ(r[k].slot, quorix::tools::spread_models[k].slot);
    EXPECT_NEAR(r[k].cross_section_nb, expected[k][0], 1e-14);
    EXPECT_NEAR(r[k].error_nb, expected[k][1], 1e-14);
    EXPECT_NEAR(r[k].difference_nb, expected[k][2], 1e-14);
    EXPECT_NEAR(r[k].difference_error_nb, expected[k][3], 1e-14);
    // Correlated weights: the difference is far better known than either.
    EXPECT_LT(r[k].difference_error_nb, r[k].error_nb / 4);
  }
  // Nothing generated, or no weight: no results.
  EXPECT_TRUE(quorix::tools::spread_results(sums, 10, 0, 8).empty());
  EXPECT_TRUE(quorix::tools::spread_results(sums, 10, 4, 0).empty());
}

}  // namespace
