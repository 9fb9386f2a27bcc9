// Event loop of the multiphoton generator at the host's settings: weights and
// photon lists of returned events, momentum conservation, one-line emission,
// the monitor fills, cross-sections of unweighted and weighted runs, the
// control weights, the perturbative orders of the model weights, wrong option
// digits, reproducibility and the absence of heap allocations per event.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/multiphoton/quorx4_run.h"
#include "tests/support/heap_count.h"

namespace {

using namespace quorix::testing;

const double sqrt_s = double(91.187f);
// Four-momentum balance tolerance: 1e-12 of the beam energy.
const double balance = 1e-12 * sqrt_s / 2;

struct monitor {
  double average, error;
  int nevtot, nevacc;
};
monitor query(int id) {
  double average, error, largest;
  quorix::gmonit(1, id, average, error, largest);
  return {average, error, CMONIT.NEVTOT, CMONIT.NEVACC};
}

// Largest component of (P1 + Q1) - (P2 + Q2 + photons), with the photons
// either MOMSET's or, when photons were removed, the lines' PHSUM.
double imbalance(bool from_line_sums) {
  double in[4] = {}, out[4] = {};
  add(in, MOMSET.P1);
  add(in, MOMSET.Q1);
  add(out, MOMSET.P2);
  add(out, MOMSET.Q2);
  if (from_line_sums) {
    add(out, MOMS1.PHSUM);
    add(out, MOMS2.PHSUM);
  } else {
    for (int i = 1; i <= MOMSET.NPHO; ++i)
      for (int k = 1; k <= 4; ++k) out[k - 1] += quorix::pho(MOMSET.PHO, i, k);
  }
  double worst = 0;
  for (int k = 0; k < 4; ++k) worst = std::max(worst, std::fabs(in[k] - out[k]));
  return worst;
}

bool same_photon(const double (&a)[4][100], int i, const double (&b)[4][100], int j) {
  for (int k = 1; k <= 4; ++k)
    if (quorix::pho(a, i, k) != quorix::pho(b, j, k)) return false;
  return true;
}

// MOMSET's photons are the two lines' photons, each line in its own order,
// merged by energy: the electron line's next photon goes first only when it
// is strictly more energetic than the positron line's next one.  (Within a
// line the photons run by decreasing energy fraction in the line's frame, so
// the merged list is not always sorted by the energy in the event frame.)
bool photons_merged_from_lines() {
  const int n1 = MOMS1.NPHOT, n2 = MOMS2.NPHOT;
  int k = 1, j = 1;
  for (int i = 1; i <= MOMSET.NPHO; ++i) {
    const bool electron_first =
        j > n2 || (k <= n1 && quorix::pho(MOMS1.PHOT, k, 4) > quorix::pho(MOMS2.PHOT, j, 4));
    if (electron_first && k <= n1 && same_photon(MOMSET.PHO, i, MOMS1.PHOT, k) &&
        MARPKP.MARKS[i - 1] == MOMZ1.MARK[k - 1])
      ++k;
    else if (!electron_first && j <= n2 && same_photon(MOMSET.PHO, i, MOMS2.PHOT, j) &&
             MARPKP.MARKS[i - 1] == MOMZ2.MARK[j - 1])
      ++j;
    else
      return false;
  }
  return MOMSET.NPHO == n1 + n2;
}

void generate_quietly(quorx4_inputs& in, int events) {
  capture_stdout([&] { generate(in, events); });
}

TEST(Quorx4Loop, UnweightedEventsHaveUnitWeightsAndHardPhotons) {
  quorx4_inputs in = host_inputs(3001);
  start_quorx4(in);
  const auto& state = quorix::quorx4_state();
  generate_quietly(in, 1);
  int events_with_removed_photons = 0, events_with_photons = 0;
  for (int n = 2; n <= 3000; ++n) {
    // Leftovers of the model weights must not survive an accepted event.
    for (double& w : WGTALL.WTVEC) w = 7;
    quorix::quorx4(0, in.xpar, in.npar);
    ASSERT_EQ(state.nevgen, n);
    ASSERT_GE(state.ievent, state.nevgen);
    ASSERT_EQ(WGTALL.WTMAIN, 1.0);
    ASSERT_EQ(WGTALL.WTCRUA, 1.0);
    ASSERT_EQ(WGTALL.WTCRUB, 1.0);
    for (double w : WGTALL.WTVEC) ASSERT_EQ(w, 0.0);
    ASSERT_EQ(MOMSET.NPHO, MOMS1.NPHOT + MOMS2.NPHOT);
    double energy = 0;
    for (int i = 1; i <= MOMSET.NPHO; ++i) {
      ASSERT_GE(quorix::pho(MOMSET.PHO, i, 4), state.emin) << "event " << n;
      energy += quorix::pho(MOMSET.PHO, i, 4);
    }
    ASSERT_TRUE(photons_merged_from_lines()) << "event " << n;
    ASSERT_LT(imbalance(true), balance) << "event " << n;
    if (MOMS1.PHSUM[3] + MOMS2.PHSUM[3] > energy) ++events_with_removed_photons;
    if (MOMSET.NPHO > 0) ++events_with_photons;
  }
  EXPECT_GT(events_with_removed_photons, 100);
  EXPECT_GT(events_with_photons, 100);
}

TEST(Quorx4Loop, EveryAttemptFillsTheMonitorsInItsStage) {
  quorx4_inputs in = host_inputs(3001);
  start_quorx4(in);
  generate_quietly(in, 2000);
  const auto& state = quorix::quorx4_state();
  const int attempts = state.ievent;
  // Once per attempt: total weight, its excess and negative part, the
  // cross-section monitor and histogram 9001.
  for (int id : {70, 68, 69, 3}) EXPECT_EQ(query(id).nevtot, attempts) << id;
  EXPECT_EQ(quorix::slot_nent(quorix::jadre2(9001)), attempts);
  // An attempt is accepted exactly when r2 * wtmax <= WT.
  EXPECT_EQ(query(70).nevacc, state.nevgen);
  // Kinematics only after a successful emission, the line and form-factor
  // weights only after successful kinematics; monitor 52 is never filled.
  const int built = query(53).nevtot;
  const int weighed = query(54).nevtot;
  EXPECT_LE(built, attempts);
  EXPECT_LE(weighed, built);
  EXPECT_GT(weighed, attempts / 2);
  for (int id : {51, 91, 92, 93, 94, 95, 96}) EXPECT_EQ(query(id).nevtot, weighed) << id;
  EXPECT_EQ(query(52).nevtot, 0);
}

TEST(Quorx4Loop, SoftPhotonsStayWithoutRemoval) {
  for (int key_opt : {3101, 3111}) {
    SCOPED_TRACE(key_opt);
    const child_result child = run_in_child([key_opt] {
      quorx4_inputs in = host_inputs(key_opt);
      start_quorx4(in);
      const double emin = quorix::quorx4_state().emin;
      int soft = 0;
      for (int n = 1; n <= 3000; ++n) {
        quorix::quorx4(0, in.xpar, in.npar);
        // Weighted events of zero crude weight keep stale momenta.
        if (WGTALL.WTCRUA * WGTALL.WTCRUB == 0) continue;
        if (MOMSET.NPHO != MOMS1.NPHOT + MOMS2.NPHOT || !photons_merged_from_lines() ||
            imbalance(false) >= balance || imbalance(true) >= balance)
          std::printf("BAD event %d\n", n);
        for (int i = 1; i <= MOMSET.NPHO; ++i)
          if (quorix::pho(MOMSET.PHO, i, 4) < emin) ++soft;
      }
      std::printf("SOFT %d\n", soft);
    });
    ASSERT_TRUE(child.returned) << child.output;
    EXPECT_EQ(child.output.find("BAD"), std::string::npos) << child.output;
    const size_t at = child.output.find("SOFT ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(child.output.c_str() + at + 5), 100);
  }
}

TEST(Quorx4Loop, OneLineRadiatesWithTheTestSwitch) {
  struct one_line {
    int32_t key_rad;
    const quorix_moms* radiating;
    const quorix_moms* quiet;
    const double* quiet_crude_weight;
  };
  const one_line cases[] = {{1122, &MOMS1, &MOMS2, &WGTSUP.WTLQ},
                            {1222, &MOMS2, &MOMS1, &WGTSUP.WTLP}};
  for (const one_line& c : cases) {
    SCOPED_TRACE(c.key_rad);
    const child_result child = run_in_child([&c] {
      quorx4_inputs in = host_inputs(3101, c.key_rad);
      start_quorx4(in);
      int with_photons = 0;
      for (int n = 1; n <= 2000; ++n) {
        quorix::quorx4(0, in.xpar, in.npar);
        if (c.quiet->NPHOT != 0 || *c.quiet_crude_weight != 1.0 ||
            MOMSET.NPHO != c.radiating->NPHOT || imbalance(false) >= balance)
          std::printf("BAD event %d\n", n);
        if (c.radiating->NPHOT > 0) ++with_photons;
      }
      std::printf("RADIATING %d\n", with_photons);
    });
    ASSERT_TRUE(child.returned) << child.output;
    EXPECT_EQ(child.output.find("BAD"), std::string::npos) << child.output;
    const size_t at = child.output.find("RADIATING ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(child.output.c_str() + at + 10), 100);
  }
}

TEST(Quorx4Loop, WrongOptionDigitsStop) {
  struct wrong_digit {
    int32_t key_opt, key_rad;
    const char* message;
  };
  const wrong_digit cases[] = {{3001, 1322, " +++++QUORX4:  wrong KeyUpd= 3\n"},
                               {3201, 1022, " +++++QUORX4:  wrong KeyRem= 2\n"}};
  for (const wrong_digit& c : cases) {
    SCOPED_TRACE(c.message);
    const child_result child = run_in_child([&c] {
      quorx4_inputs in = host_inputs(c.key_opt, c.key_rad);
      start_quorx4(in);
      quorix::quorx4(0, in.xpar, in.npar);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_FALSE(child.returned);
    EXPECT_EQ(child.exit_status, 0);
    const std::string report = read_file("fort.16");
    const std::string message = c.message;
    ASSERT_GE(report.size(), message.size());
    EXPECT_EQ(report.substr(report.size() - message.size()), message);
  }
}

// At 10 MeV and milliradian angles no attempt is ever accepted: the loop
// gives up after a million attempts in a row with one line on unit 6.
TEST(Quorx4Loop, SettingsWithoutEventsStopAfterAMillionAttempts) {
  const child_result child = run_in_child([] {
    quorx4_inputs in = host_inputs();
    const double e = 0.01;
    in.xpar[0] = e;
    in.xpar[1] = (1 - std::cos(0.7 * 0.001)) * e * e / 2;
    in.xpar[2] = (1 - std::cos(2 * 0.0024)) * e * e / 2;
    start_quorx4(in);
    quorix::quorx4(0, in.xpar, in.npar);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_FALSE(child.returned);
  EXPECT_EQ(child.exit_status, 0);
  // The warning of the initialization, the generator's start, the stop.
  const std::string message = " +++++QUORX4: no event accepted in 1000000 attempts, TRMIN=";
  EXPECT_EQ(child.output.find(" +++++QUORX4: WARNING, results not reliable: smallest transfer"), 0u)
      << child.output;
  EXPECT_EQ(child.output.find(message), child.output.find("\n", child.output.find("MARran")) + 1)
      << child.output;
  EXPECT_EQ(std::count(child.output.begin(), child.output.end(), '\n'), 3) << child.output;
}

TEST(Quorx4Loop, FinalModeOneReturnsTheCrossSectionSilently) {
  struct final_values {
    int32_t key_opt;
    bool weighted;
  };
  for (const final_values c : {final_values{3001, false}, final_values{3011, true}}) {
    SCOPED_TRACE(c.key_opt);
    const child_result child = run_in_child([c] {
      quorx4_inputs in = host_inputs(c.key_opt);
      start_quorx4(in);
      double main_weights = 0;
      for (int n = 1; n <= 2000; ++n) {
        quorix::quorx4(0, in.xpar, in.npar);
        main_weights += WGTALL.WTMAIN;
      }
      const auto& state = quorix::quorx4_state();
      const size_t before = read_file("fort.16").size();
      quorix::quorx4(1, in.xpar, in.npar);
      const monitor total = query(70);
      bool ok = read_file("fort.16").size() == before;
      ok = ok && in.npar[9] == 2000 && in.npar[19] == 2000;
      ok = ok && in.xpar[9] == state.sig0nb * total.average && in.xpar[10] == total.error &&
           in.xpar[11] == state.sig0 * total.average;
      if (c.weighted) {
        // Every attempt is returned, and WTMAIN is the attempt's weight.
        ok = ok && state.ievent == 2000 && in.xpar[19] == state.sig0nb && in.xpar[20] == 0 &&
             in.xpar[21] == state.sig0;
        ok = ok && std::fabs(main_weights / 2000 - total.average) < 1e-12 * total.average;
      } else {
        ok = ok && in.xpar[19] == in.xpar[9] && in.xpar[20] == in.xpar[10] &&
             in.xpar[21] == in.xpar[11];
      }
      std::printf(ok ? "FINAL OK\n" : "FINAL BAD\n");
    });
    ASSERT_TRUE(child.returned) << child.output;
    EXPECT_NE(child.output.find("FINAL OK"), std::string::npos) << child.output;
  }
}

struct cross_section {
  double value, error;  // nb
};

// A run of the given KeyOpt in a child: the cross-section of the final mode
// or, for the extended transfer sampling, the part with TRAN >= TRMIN that
// the other forms generate.
cross_section cross_section_of(int32_t key_opt, int events) {
  const child_result child = run_in_child([key_opt, events] {
    quorx4_inputs in = host_inputs(key_opt);
    start_quorx4(in);
    double sum = 0, sum2 = 0;
    for (int n = 1; n <= events; ++n) {
      quorix::quorx4(0, in.xpar, in.npar);
      const double w = TRANSR.TRAN >= TRANSR.TRMIN ? WGTALL.WTMAIN : 0.0;
      sum += w;
      sum2 += w * w;
    }
    quorix::quorx4(1, in.xpar, in.npar);
    double value = in.xpar[9], error = in.xpar[9] * in.xpar[10];
    if (key_opt / 10 % 10 == 2) {
      const double sig0nb = quorix::quorx4_state().sig0nb;
      const double mean = sum / events;
      value = sig0nb * mean;
      error = sig0nb * std::sqrt((sum2 / events - mean * mean) / events);
    }
    std::printf("XSEC %.17g %.17g\n", value, error);
  });
  const size_t at = child.output.find("XSEC ");
  if (!child.returned || at == std::string::npos) {
    ADD_FAILURE() << child.output;
    return {0, 0};
  }
  cross_section result{};
  std::sscanf(child.output.c_str() + at, "XSEC %lf %lf", &result.value, &result.error);
  return result;
}

TEST(Quorx4Loop, UnweightedAndWeightedCrossSectionsAgree) {
  const cross_section unweighted = cross_section_of(3001, 60000);
  const cross_section weighted = cross_section_of(3011, 200000);
  const cross_section extended = cross_section_of(3021, 200000);
  std::printf(
      "KeyWgt 0: %.4f +- %.4f nb\nKeyWgt 1: %.4f +- %.4f nb\n"
      "KeyWgt 2 (TRAN >= TRMIN): %.4f +- %.4f nb\n",
      unweighted.value, unweighted.error, weighted.value, weighted.error, extended.value,
      extended.error);
  auto agree = [](cross_section a, cross_section b) {
    return std::fabs(a.value - b.value) < 3 * std::hypot(a.error, b.error);
  };
  EXPECT_GT(unweighted.value, 0);
  EXPECT_TRUE(agree(unweighted, weighted));
  EXPECT_TRUE(agree(unweighted, extended));
  EXPECT_TRUE(agree(weighted, extended));
}

class Quorx4ControlWeights : public ::testing::TestWithParam<int32_t> {};

TEST_P(Quorx4ControlWeights, AverageToOneWithinThreeErrors) {
  quorx4_inputs in = host_inputs(GetParam());
  start_quorx4(in);
  generate_quietly(in, 200000);
  const char* const names[6] = {"WCTA1", "WCTA2", "WCTA1*WCTA2", "WCTB1", "WCTB2", "WCTB1*WCTB2"};
  for (int k = 1; k <= 6; ++k) {
    const monitor control = query(90 + k);
    const double error = control.average * control.error;
    std::printf("KeyOpt %d <%s> = %.6f +- %.6f\n", GetParam(), names[k - 1], control.average,
                error);
    EXPECT_EQ(control.nevtot, query(54).nevtot);
    EXPECT_LT(std::fabs(control.average - 1), 3 * error) << names[k - 1];
  }
}
INSTANTIATE_TEST_SUITE_P(KeyRem, Quorx4ControlWeights, ::testing::Values(3011, 3111));

TEST(Quorx4Loop, HigherOrdersOfTheModelWeightConverge) {
  quorx4_inputs in = host_inputs(3011);
  start_quorx4(in);
  constexpr int events = 200000;
  const int slots[2][3] = {{140, 141, 142}, {40, 41, 42}};
  double sum[2][3] = {}, sum2[2][3] = {};
  capture_stdout([&] {
    for (int n = 1; n <= events; ++n) {
      quorix::quorx4(0, in.xpar, in.npar);
      const double crude = WGTALL.WTCRUA * WGTALL.WTCRUB;
      if (crude == 0) continue;  // the model slots are stale then
      for (int v = 0; v < 2; ++v)
        for (int o = 0; o < 3; ++o) {
          const double w = crude * WGTALL.WTVEC[slots[v][o] - 1];
          sum[v][o] += w;
          sum2[v][o] += w * w;
        }
    }
  });
  for (int v = 0; v < 2; ++v) {
    double average[3];
    for (int o = 0; o < 3; ++o) {
      average[o] = sum[v][o] / events;
      const double error = std::sqrt((sum2[v][o] / events - average[o] * average[o]) / events);
      std::printf("<WTVEC(%d)> = %.6f +- %.6f\n", slots[v][o], average[o], error);
    }
    EXPECT_LT(std::fabs(average[2] - average[1]), std::fabs(average[1] - average[0]))
        << "slots " << slots[v][0];
  }
}

// FNV-1a over the bytes of a record.
uint64_t hash_bytes(uint64_t hash, const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

int mkdir_and_enter(const char* folder) {
  ::mkdir(folder, 0755);
  return ::chdir(folder);
}

TEST(Quorx4Loop, RerunsAreBitIdentical) {
  auto run_in = [](const char* folder) {
    return run_in_child([folder] {
      if (mkdir_and_enter(folder) != 0) return;
      quorx4_inputs in = host_inputs(3001);
      start_quorx4(in);
      uint64_t hash = 14695981039346656037ull;
      for (int n = 1; n <= 500; ++n) {
        quorix::quorx4(0, in.xpar, in.npar);
        hash = hash_bytes(hash, &MOMSET, sizeof MOMSET);
        hash = hash_bytes(hash, &WGTALL, sizeof WGTALL);
      }
      quorix::quorx4(2, in.xpar, in.npar);
      std::printf("EVENTS %016llx\n", static_cast<unsigned long long>(hash));
    });
  };
  const child_result first = run_in("first");
  const child_result second = run_in("second");
  ASSERT_TRUE(first.returned) << first.output;
  ASSERT_NE(first.output.find("EVENTS "), std::string::npos);
  EXPECT_EQ(first.output, second.output);
  const std::string report = read_file("first/fort.16");
  EXPECT_NE(report.find("WINDOW C"), std::string::npos);
  EXPECT_EQ(report, read_file("second/fort.16"));
}

TEST(Quorx4Loop, NoHeapAllocationPerEvent) {
  quorx4_inputs in = host_inputs(3001);
  start_quorx4(in);
  generate_quietly(in, 1);  // the random generator starts and prints here
  std::fflush(stdout);
  start_counting_allocations();
  allocations = 0;
  counting_allocations = true;
  generate(in, 10000);
  counting_allocations = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
