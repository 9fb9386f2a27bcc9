// The generation range of the quorix program for selections: the host's
// range gives the host's inputs to the last bit; the range chosen for a
// selection loses less than 1e-4 of the bare cross-section against a run
// over a much wider range; the edge check tells a range that cuts into the
// selection from the chosen one.  Each run goes through the dispatcher in a
// child process of its own, from the records' load-time state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "hist/hist.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tools/generation_range.h"
#include "tools/generators.h"

namespace {

using quorix::tools::angle_range;
using quorix::tools::generator;

constexpr generator four_momentum_generators[] = {generator::quorx4, generator::peltra,
                                                  generator::dornav};

// The program's built-in settings: 91.187 GeV, 0.024 - 0.058 rad, IRCUT 0.001.
quorix_eventcontrol settings_of(double energy, double theta_min, double theta_max, double ir_cut) {
  quorix_eventcontrol s{};
  s.ENERGY = energy;
  s.THETAMIN = theta_min;
  s.THETAMAX = theta_max;
  s.IRCUT = ir_cut;
  return s;
}
const quorix_eventcontrol built_in = settings_of(91.187, 0.024, 0.058, 0.001);
const angle_range selected = {built_in.THETAMIN, built_in.THETAMAX};

// ---- the bare selection: both leptons inside 0.024 - 0.058 rad from their
// own beam, z = s'/s of the outgoing pair above zmin

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double space_angle(const double* a, const double* b) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(dot3(c, c)), dot3(a, b));
}
double mass2(const double* a, const double* b) {
  const double e = a[3] + b[3], x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
  return e * e - x * x - y * y - z * z;
}
bool bare_passes(double zmin) {
  const quorix_momset& m = MOMSET;
  const double theta_electron = space_angle(m.P2, m.P1), theta_positron = space_angle(m.Q2, m.Q1);
  const bool inside = selected.min <= theta_electron && theta_electron <= selected.max &&
                      selected.min <= theta_positron && theta_positron <= selected.max;
  return inside && mass2(m.P2, m.Q2) / mass2(m.P1, m.Q1) > zmin;
}

// ---- one weighted run with the bare selection

struct weight_sum {
  double weight = 0, squared = 0;
  int64_t events = 0;
  void add(double w) {
    weight += w;
    squared += w * w;
    ++events;
  }
};

// The bare selection at one zmin, and the part of it whose generated angle
// lies outside `kept`.
struct probe {
  double zmin = 0;
  angle_range kept;
  weight_sum selected, outside;
};

struct run_tally {
  probe probes[2];
  bool covers = false;  // the edge check of the run, on the first probe's selection
  double lower_share = 0, upper_share = 0;
  int64_t outside_generated = 0;  // events whose generated angle lies outside the run's range
  bool done = false;
};

// `events` weighted events of g over `generated` (the program's option
// words, seed `seed`) through the dispatcher in a child process, tallied
// into the probes of t.
run_tally run_bare(generator g, const angle_range& generated, run_tally t, int64_t events,
                   int32_t seed) {
  const char* tally_file = "tally.bin";
  std::remove(tally_file);
  quorix::testing::run_in_child([&] {
    double xpar[100] = {};
    int32_t npar[100] = {};
    quorix::tools::generator_inputs_for_range(g, built_in, generated, xpar);
    npar[0] = quorix::tools::default_key_opt(g, true, false);
    npar[1] = quorix::tools::default_key_rad(g);
    quorix::glimit(quorix::host_store_capacity);
    quorix::marini(seed, 0, 0);
    quorix::quorix(-1, xpar, npar);
    quorix::tools::generation_edge_check check(g, xpar);
    const angle_range range = quorix::tools::generated_angles(g, xpar);
    const double slack = 1e-9;  // rounding of the angle read back from the records
    for (int64_t n = 0; n < events; ++n) {
      quorix::quorix(0, xpar, npar);
      const double w = WGTALL.WTMAIN;
      if (w == 0) continue;
      const double angle = quorix::tools::generated_angle(g);
      if (angle < range.min * (1 - slack) || angle > range.max * (1 + slack)) ++t.outside_generated;
      for (int i = 0; i < 2; ++i) {
        probe& p = t.probes[i];
        if (!bare_passes(p.zmin)) continue;
        if (i == 0) check.add(w);
        p.selected.add(w);
        if (angle < p.kept.min || angle > p.kept.max) p.outside.add(w);
      }
    }
    t.covers = check.covers();
    t.lower_share = check.edge_fraction();
    t.upper_share = check.upper_edge_fraction();
    t.done = true;
    FILE* f = std::fopen(tally_file, "wb");
    std::fwrite(&t, sizeof t, 1, f);
    std::fclose(f);
  });
  run_tally result;
  FILE* f = std::fopen(tally_file, "rb");
  if (f != nullptr) {
    if (std::fread(&result, sizeof result, 1, f) != 1) result.done = false;
    std::fclose(f);
  }
  return result;
}

// A run whose two probes are the bare selection at zmin 0.1 and 0.5, with
// the ranges chosen for them.
run_tally run_chosen(generator g, const angle_range& generated, int64_t events, int32_t seed) {
  run_tally t;
  const double zmins[2] = {0.1, 0.5};
  for (int i = 0; i < 2; ++i) {
    t.probes[i].zmin = zmins[i];
    t.probes[i].kept = quorix::tools::generation_range_for(g, selected, zmins[i]);
  }
  return run_bare(g, generated, t, events, seed);
}

TEST(GenerationRange, HostRangeGivesTheHostInputsToTheLastBit) {
  const quorix_eventcontrol settings[] = {built_in, settings_of(10.0, 0.05, 0.12, 0.01),
                                          settings_of(200.0, 0.0123, 0.0456, 0.0007)};
  const generator all[] = {generator::quorx4, generator::peltra, generator::dornav,
                           generator::qxlog4, generator::qxlog5};
  for (const quorix_eventcontrol& s : settings) {
    for (generator g : all) {
      double host[100] = {}, ranged[100] = {};
      quorix::tools::generator_inputs(g, s, host);
      quorix::tools::generator_inputs_for_range(g, s, quorix::tools::default_generation_range(s),
                                                ranged);
      EXPECT_EQ(std::memcmp(host, ranged, sizeof host), 0)
          << quorix::tools::generator_name(g) << " at " << s.ENERGY << " GeV";
    }
  }
}

// The chosen range against a run over 0.25 THETAMIN to 3 THETAMAX: the
// selected weight whose generated angle lies outside the chosen range, over
// the selected weight, is below 1e-4 by three standard deviations (sum of
// squared weights); with no event outside, the 95 % bound 3/N of N selected
// events is.  zmin 0.1 and 0.5, the lowest of each of QUORX4's two ranges:
// the lower z, the further below the generated angle reaches.  PELTRA's and
// DORNAV's generated angle is one lepton's own: they lose nothing.
TEST(GenerationRange, ChosenRangeLosesLessThanTenToTheMinusFourOfTheBareSelection) {
  const angle_range wide = {0.25 * selected.min, 3 * selected.max};
  struct case_of {
    generator g;
    int64_t events;
  };
  const case_of cases[] = {
      {generator::quorx4, 5000000}, {generator::peltra, 1000000}, {generator::dornav, 1000000}};
  for (const case_of& c : cases) {
    const run_tally t = run_chosen(c.g, wide, c.events, 4711);
    const char* name = quorix::tools::generator_name(c.g);
    ASSERT_TRUE(t.done) << name;
    EXPECT_EQ(t.outside_generated, 0) << name;
    for (const probe& p : t.probes) {
      ASSERT_GT(p.selected.events, 30000) << name;
      const double loss = p.outside.weight / p.selected.weight;
      const double error = std::sqrt(p.outside.squared) / p.selected.weight;
      const double bound =
          p.outside.events > 0 ? loss + 3 * error : 3.0 / static_cast<double>(p.selected.events);
      EXPECT_LT(bound, 1e-4) << name << " zmin " << p.zmin << ": loss " << loss << " +- " << error
                             << " from " << p.outside.events << " of " << p.selected.events
                             << " events";
      if (c.g != generator::quorx4) {
        EXPECT_EQ(p.outside.events, 0) << name;
      }
    }
  }
}

// A range whose lower edge lies inside the selection (0.030 for a selection
// from 0.024 rad), and one whose upper edge does (0.050 for one to 0.058),
// are told apart from the chosen range by the edge check.
TEST(GenerationRange, EdgeCheckFiresForARangeThatCutsInAndNotForTheChosenOne) {
  for (generator g : four_momentum_generators) {
    const char* name = quorix::tools::generator_name(g);
    const angle_range chosen = quorix::tools::generation_range_for(g, selected, 0.1);
    const run_tally quiet = run_chosen(g, chosen, 300000, 4712);
    ASSERT_TRUE(quiet.done) << name;
    EXPECT_EQ(quiet.outside_generated, 0) << name;
    EXPECT_TRUE(quiet.covers) << name << ": " << quiet.lower_share << " " << quiet.upper_share;

    const angle_range low = {0.030, selected.max};
    const run_tally cut_low = run_chosen(g, low, 100000, 4713);
    ASSERT_TRUE(cut_low.done) << name;
    EXPECT_FALSE(cut_low.covers) << name;
    EXPECT_GT(cut_low.lower_share, 0.01) << name;

    const angle_range high = {chosen.min, 0.050};
    const run_tally cut_high = run_chosen(g, high, 100000, 4714);
    ASSERT_TRUE(cut_high.done) << name;
    EXPECT_FALSE(cut_high.covers) << name;
    EXPECT_GT(cut_high.upper_share, 0.01) << name;
  }
}

// The edge check's test on a hand-made sample: a slice content above 1e-4
// of the selected weight by three standard deviations cuts, one event of the
// same weight there does not, and the line names the edge.
TEST(GenerationRange, EdgeCheckStatesItsTest) {
  double xpar[100] = {};
  quorix::tools::generator_inputs_for_range(generator::quorx4, built_in, {0.02, 0.06}, xpar);
  quorix::tools::generation_edge_check one(generator::quorx4, xpar);
  for (int i = 0; i < 9999; ++i) one.add(1.0, 0.04);
  one.add(1.0, 0.0201);
  EXPECT_TRUE(one.covers());
  EXPECT_DOUBLE_EQ(one.edge_fraction(), 1e-4);

  quorix::tools::generation_edge_check many(generator::quorx4, xpar);
  for (int i = 0; i < 99000; ++i) many.add(1.0, 0.04);
  for (int i = 0; i < 1000; ++i) many.add(1.0, 0.0599);
  EXPECT_FALSE(many.covers());
  EXPECT_DOUBLE_EQ(many.upper_edge_fraction(), 0.01);
  EXPECT_EQ(many.statement(),
            "0.01 of the selected cross-section lies within 5 % of the highest generated angle "
            "(0.02 to 0.06 rad): the generation range cuts into the selection");
}

}  // namespace
