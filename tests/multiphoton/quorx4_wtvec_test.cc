// The whole weight record of weighted multiphoton events, bit for bit: a
// fingerprint of WTMAIN, WTCRUA, WTCRUB and all 300 words of WTVEC over a few
// thousand events, against the value this build of the generator recorded.
// A change that alters any alternative weight of any event changes it.  A
// host that asks for the main weight only gets the same events and weights.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "random/random.h"
#include "tests/multiphoton/quorx4_run.h"

namespace {

using namespace quorix::testing;

// FNV-1a over the bytes of the doubles, in record order.
struct fingerprint {
  uint64_t value = 1469598103934665603ull;
  void add(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (int b = 0; b < 8; ++b) {
      value ^= (bits >> (8 * b)) & 0xff;
      value *= 1099511628211ull;
    }
  }
};

uint64_t weight_record_fingerprint(int32_t key_opt, int32_t key_rad, int events) {
  quorx4_inputs in = host_inputs(key_opt, key_rad);
  fingerprint f;
  capture_stdout([&] {
    start_quorx4(in);
    // The same numbers and no words left by an earlier run in any process.
    quorix::marini(54217137, 0, 0);
    for (double& w : WGTALL.WTVEC) w = 0;
    for (int n = 0; n < events; ++n) {
      quorix::quorx4(0, in.xpar, in.npar);
      f.add(WGTALL.WTMAIN);
      f.add(WGTALL.WTCRUA);
      f.add(WGTALL.WTCRUB);
      for (double w : WGTALL.WTVEC) f.add(w);
    }
  });
  return f.value;
}

struct wtvec_case {
  const char* name;
  int32_t key_opt, key_rad;
  uint64_t expected;
};

class Quorx4WeightRecord : public ::testing::TestWithParam<wtvec_case> {};

TEST_P(Quorx4WeightRecord, EveryWordOfThreeThousandWeightedEventsKeepsItsBits) {
  const wtvec_case& c = GetParam();
  EXPECT_EQ(weight_record_fingerprint(c.key_opt, c.key_rad, 3000), c.expected)
      << std::hex << weight_record_fingerprint(c.key_opt, c.key_rad, 3000);
}

INSTANTIATE_TEST_SUITE_P(Models, Quorx4WeightRecord,
                         ::testing::Values(
                             // The host's second-order model with Z and vacuum polarization.
                             wtvec_case{"second_order", quorix::host_key_opt_weighted,
                                        quorix::host_key_rad, 17219519046759948828ull},
                             // The first-order model, photon removal off.
                             wtvec_case{"first_order", 3111, 1012, 10850263333071760505ull}),
                         [](const auto& info) { return std::string(info.param.name); });

// The events and their main weights with the whole vector and without it:
// WTMAIN, WTCRUA, WTCRUB, the model weight WTVEC(1) and MOMSET, event by
// event, from the same random numbers.
uint64_t main_weight_fingerprint(int32_t key_opt, bool whole, int events) {
  quorx4_inputs in = host_inputs(key_opt, quorix::host_key_rad);
  quorix::quorx4_weight_vector(whole);
  fingerprint f;
  capture_stdout([&] {
    start_quorx4(in);
    quorix::marini(54217137, 0, 0);
    for (int n = 0; n < events; ++n) {
      quorix::quorx4(0, in.xpar, in.npar);
      f.add(WGTALL.WTMAIN);
      f.add(WGTALL.WTCRUA);
      f.add(WGTALL.WTCRUB);
      f.add(WGTALL.WTVEC[0]);
      for (const double* v : {MOMSET.P1, MOMSET.Q1, MOMSET.P2, MOMSET.Q2})
        for (int k = 0; k < 4; ++k) f.add(v[k]);
      for (const auto& component : MOMSET.PHO)
        for (int i = 0; i < MOMSET.NPHO; ++i) f.add(component[i]);
      f.add(MOMSET.NPHO);
    }
  });
  quorix::quorx4_weight_vector(true);
  return f.value;
}

TEST(Quorx4WeightVector, MainWeightOnlyGivesTheSameEventsAndWeights) {
  EXPECT_TRUE(quorix::quorx4_whole_weight_vector());  // the library's default
  for (int32_t key_opt : {quorix::host_key_opt_weighted, 3021}) {
    const uint64_t whole = main_weight_fingerprint(key_opt, true, 3000);
    const uint64_t main_only = main_weight_fingerprint(key_opt, false, 3000);
    EXPECT_EQ(main_only, whole) << "KeyOpt " << key_opt;
  }
}

}  // namespace
