// The order in which an attempt of the event loop consumes uniform numbers:
// the transfer takes the attempt's first number, and each attempt takes two
// numbers, then per line 20 for the multiplicity and two per photon, then
// three for the event's angles.  A change of order would change every later
// event without changing any distribution.
#include <gtest/gtest.h>

#include <vector>

#include "random/random.h"
#include "tests/multiphoton/quorx4_run.h"

namespace {

using namespace quorix::testing;

TEST(Quorx4Draws, EachAttemptTakesItsShareOfTheStreamInOrder) {
  // The default stream of the first generator, recorded, then restarted.
  RANPAR.KeyRnd = 1;
  std::vector<double> stream(1000);
  quorix::varran(stream.data(), 1000);
  quorix::marini(54217137, 0, 0);

  // Weighted events (every attempt is returned), photons kept.
  quorx4_inputs in = host_inputs(3111);
  start_quorx4(in);
  int32_t used_before = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    quorix::quorx4(0, in.xpar, in.npar);
    const double r1 = stream.at(used_before);
    EXPECT_DOUBLE_EQ(TRANSR.TRAN, 1 / (r1 / TRANSR.TRMIN + (1 - r1) / TRANSR.TRMAX))
        << "attempt " << attempt;
    int32_t seed, used, billions;
    quorix::marout(seed, used, billions);
    const bool kinematics_ran = MOMS1.TRANP > 0 && MOMS2.TRANP > 0;
    EXPECT_EQ(used - used_before,
              2 + (20 + 2 * MOMS1.NPHOT) + (20 + 2 * MOMS2.NPHOT) + (kinematics_ran ? 3 : 0))
        << "attempt " << attempt;
    used_before = used;
  }
}

}  // namespace
