// Weights of the multiphoton event loop: the flat lower branch of the
// extended transfer sampling against plain 1/t**2 sampling over the same
// transfers, and the form-factor weights recomputed from the event records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "random/random.h"
#include "tests/multiphoton/quorx4_run.h"

namespace {

using namespace quorix::testing;

// alpha/pi and 2 alpha/pi for alpha = 1/137.03604 (mpmath, 30 digits;
// scripts/reference/quorx4_weights_test.py).
constexpr double alpha_over_pi = 0.002322818772228026;
constexpr double two_alpha_over_pi = 0.004645637544456052;

struct partial_cross_section {
  double value, error;  // nb
};

// Generates `events` weighted events and returns sig0nb * <WTMAIN restricted
// to low <= TRAN <= high>, the average taken over all attempts: sig0nb / N
// times the sum is the integral of the event weight times the crude
// cross-section density over [low, high], whatever the transfer sampling.
partial_cross_section transfer_window(quorx4_inputs& in, int events, double low, double high,
                                      double& lowest_transfer) {
  double sum = 0, sum2 = 0;
  capture_stdout([&] {
    start_quorx4(in);  // a repeated start warns that the monitors exist
    lowest_transfer = TRANSR.TRMAX;
    for (int n = 1; n <= events; ++n) {
      quorix::quorx4(0, in.xpar, in.npar);
      lowest_transfer = std::min(lowest_transfer, TRANSR.TRAN);
      if (TRANSR.TRAN < low || TRANSR.TRAN > high) continue;
      sum += WGTALL.WTMAIN;
      sum2 += WGTALL.WTMAIN * WGTALL.WTMAIN;
    }
  });
  const auto& state = quorix::quorx4_state();
  const double attempts = state.ievent;
  const double mean = sum / attempts;
  return {state.sig0nb * mean,
          state.sig0nb * std::sqrt((sum2 / attempts - mean * mean) / attempts)};
}

// KeyWgt 2 draws TRAN below TRMIN flat, with probability p1 = (1/TRMIN)/A,
// A = 2/TRMIN - 1/TRMAX, and weight WT1 = TRMIN**2/TRAN**2; per attempt
// that is (1/A) dt/t**2, and sig0 = 4 pi alpha**2 A turns it into
// 4 pi alpha**2 dt/t**2, which KeyWgt 1 generates directly once its range
// reaches below TRMIN.  TRMAX (hence trmx2 and the photon generation) is the
// same in both runs, so only the transfer sampling differs.  The two runs
// follow each other in one process, so their random numbers are independent.
TEST(Quorx4Weights, ExtendedSamplingBelowTrminMatchesDirectSampling) {
  quorx4_inputs extended = host_inputs(3021);
  const double trmin = extended.xpar[1];
  const double low = 0.6 * trmin, high = 0.9 * trmin;

  double lowest_extended, lowest_direct;
  const partial_cross_section from_extended =
      transfer_window(extended, 200000, low, high, lowest_extended);
  const auto& state = quorix::quorx4_state();
  const int redrawn = state.ievent - state.nevgen;

  quorx4_inputs direct = host_inputs(3011);
  direct.xpar[1] = trmin / 2;
  const partial_cross_section from_direct =
      transfer_window(direct, 150000, low, high, lowest_direct);
  ASSERT_EQ(TRANSR.TRMIN, trmin / 2);

  std::printf(
      "TRAN in [%.6f, %.6f] GeV^2:\n  KeyWgt 2 lower branch: %.5f +- %.5f nb"
      " (%d attempts redrawn)\n  KeyWgt 1 from TRMIN/2: %.5f +- %.5f nb\n",
      low, high, from_extended.value, from_extended.error, redrawn, from_direct.value,
      from_direct.error);
  EXPECT_GT(from_extended.value, 0);
  EXPECT_LT(from_extended.error, 0.02 * from_extended.value);
  EXPECT_LT(std::fabs(from_extended.value - from_direct.value),
            3 * std::hypot(from_extended.error, from_direct.error));
  // Draws below (10 AMEL)**2 start a new attempt, never an event.
  const double floor_transfer = (10 * QXPAR2.AMEL) * (10 * QXPAR2.AMEL);
  EXPECT_GE(lowest_extended, floor_transfer);
  EXPECT_GE(lowest_direct, trmin / 2);
}

// Minkowski product, energy in component 4.
// Form factor of one line: the cut DEL rescaled by p.(q + K)/(p.q) with K
// all photons the line emitted, and L = ln(TRANP/m**2).
double line_form_factor(const quorix_moms& line, double amel, double del) {
  double out_with_photons[4];
  for (int k = 0; k < 4; ++k) out_with_photons[k] = line.POUT[k] + line.PHSUM[k];
  const double delta =
      quorix::minkowski(line.PIN, out_with_photons) / quorix::minkowski(line.PIN, line.POUT) * del;
  const double big_l = std::log(line.TRANP / (amel * amel));
  return std::exp(alpha_over_pi * (big_l / 2 - 2 * (big_l - 1) * std::log(1 / delta) - 1));
}

bool close(double actual, double expected) {
  return std::fabs(actual - expected) <= 1e-13 * std::fabs(expected);
}

TEST(Quorx4Weights, FormFactorWeightsFollowFromTheEventRecords) {
  struct options {
    int32_t key_opt, key_rad;
  };
  // Both removal settings with both lines radiating, then each line alone.
  const options cases[] = {{3011, 1022}, {3111, 1022}, {3011, 1122}, {3011, 1222}};
  for (const options& c : cases) {
    SCOPED_TRACE(::testing::Message() << "KeyOpt " << c.key_opt << " KeyRad " << c.key_rad);
    quorx4_inputs in = host_inputs(c.key_opt, c.key_rad);
    capture_stdout([&] { start_quorx4(in); });
    const auto& state = quorix::quorx4_state();
    const double amel = QXPAR2.AMEL, del = QXPAR1.DEL;
    const double wtnorm =
        std::exp(two_alpha_over_pi * std::log(state.trmx2 / (amel * amel)) * std::log(1 / del));
    int checked = 0, wrong = 0;
    std::ostringstream first_wrong;  // reported after the capture
    first_wrong.precision(17);
    capture_stdout([&] {
      for (int n = 1; n <= 3000; ++n) {
        quorix::quorx4(0, in.xpar, in.npar);
        if (WGTSUP.WT3 == 0) continue;  // form factors not computed
        ++checked;
        const double wtyfp = line_form_factor(MOMS1, amel, del);
        const double wtyfq = line_form_factor(MOMS2, amel, del);
        const double wtff = state.keyupd == 0   ? wtnorm * wtnorm * wtyfp * wtyfq
                            : state.keyupd == 1 ? wtnorm * wtyfp
                                                : wtnorm * wtyfq;
        if (close(WGTSUP.WTYFP, wtyfp) && close(WGTSUP.WTYFQ, wtyfq) &&
            close(WGTSUP.WTNORM, wtnorm) && close(WGTALL.WTCRUB, WGTSUP.WT3 * wtff))
          continue;
        if (++wrong == 1)
          first_wrong << "event " << n << ": WTYFP " << WGTSUP.WTYFP << " vs " << wtyfp
                      << ", WTYFQ " << WGTSUP.WTYFQ << " vs " << wtyfq << ", WTNORM "
                      << WGTSUP.WTNORM << " vs " << wtnorm << ", WTCRUB " << WGTALL.WTCRUB << " vs "
                      << WGTSUP.WT3 * wtff;
      }
    });
    EXPECT_EQ(wrong, 0) << "first: " << first_wrong.str();
    EXPECT_GT(checked, 2000);
    std::printf("KeyOpt %d KeyRad %d: %d events checked\n", c.key_opt, c.key_rad, checked);
  }
}

}  // namespace
