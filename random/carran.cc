// carran: the subtract-with-borrow generator of Marsaglia and Zaman (Ann.
// Appl. Prob. 1 (1991) 462) with lags 24 and 10, seeded from a multiplicative
// congruential sequence (multiplier 40014, modulus 2147483563, Schrage's form).
#include "io/io.h"
#include "random/random.h"

namespace quorix {
namespace {

constexpr int32_t default_seed = 314159265;
constexpr int32_t two_to_24 = 16777216;

// The 24 lagged numbers (multiples of 2^-24), the two lag positions, the
// borrow (0 or 2^-24), whether the default initialization is still due, 2^-24.
float SEEDS[24] = {};
int32_t I24 = 24;
int32_t J24 = 10;
float CARRY = 0.0f;
bool NOTYET = true;
float TWOM24 = 0.0f;

float& seeds(int32_t i) { return SEEDS[i - 1]; }

// Fills the lags from 24 steps of the congruential generator started at seed.
void initialize_from(int32_t seed) {
  int32_t integers[24];
  TWOM24 = 1.0f;
  for (int32_t i = 1; i <= 24; ++i) {
    TWOM24 = TWOM24 / 2.0f;
    const int32_t q = seed / 53668;
    seed = 40014 * (seed - 53668 * q) - 12211 * q;
    if (seed < 0) seed = seed + 2147483563;
    integers[i - 1] = seed % two_to_24;
  }
  for (int32_t i = 1; i <= 24; ++i) seeds(i) = static_cast<float>(integers[i - 1]) * TWOM24;
  I24 = 24;
  J24 = 10;
  CARRY = 0.0f;
  if (seeds(24) < seeds(14)) CARRY = TWOM24;
}

}  // namespace

void carran(float* rvec, int32_t len) {
  if (NOTYET) {
    NOTYET = false;
    io::write(6, "(A,I12)", " CARRAN DEFAULT INITIALIZATION: ", default_seed);
    initialize_from(default_seed);
  }
  int32_t i24 = I24;
  int32_t j24 = J24;
  float carry = CARRY;
  for (int32_t n = 0; n < len; ++n) {
    // Selects rather than branches: the borrow is random.
    float u = seeds(i24) - seeds(j24) - carry;
    const bool borrow = u < 0.0f;
    u = u + (borrow ? 1.0f : 0.0f);
    carry = borrow ? TWOM24 : 0.0f;
    seeds(i24) = u;
    i24 = i24 == 1 ? 24 : i24 - 1;
    j24 = j24 == 1 ? 24 : j24 - 1;
    rvec[n] = u;
  }
  I24 = i24;
  J24 = j24;
  CARRY = carry;
}

void carres(std::span<const int32_t, 25> istate) {
  const int32_t i24 = (istate[24] / 10) % 100;
  const int32_t j24 = istate[24] / 1000;
  io::write(6, "(A)", " FULL INITIALIZATION OF CARRAN WITH 25 INTEGERS:");
  io::write(6, "(5X,5I12)", std::span<const int32_t>(istate));
  // Lag positions outside the table would index outside SEEDS: stop, state unchanged.
  if (i24 < 1 || i24 > 24 || j24 < 1 || j24 > 24) {
    io::write_list(6, " +++++ STOP IN CARRES: I24,J24 OUTSIDE 1..24:", i24, j24);
    io::stop();
  }
  TWOM24 = 1.0f;
  for (int32_t n = 1; n <= 24; ++n) TWOM24 = TWOM24 / 2.0f;
  for (int32_t i = 1; i <= 24; ++i) seeds(i) = static_cast<float>(istate[i - 1]) * TWOM24;
  CARRY = static_cast<float>(istate[24] % 10) * TWOM24;
  I24 = i24;
  J24 = j24;
}

void carout(std::span<int32_t, 25> istate) {
  for (int32_t i = 1; i <= 24; ++i)
    istate[i - 1] = static_cast<int32_t>(seeds(i) * 4096.0f * 4096.0f);
  istate[24] = 1000 * J24 + 10 * I24 + (CARRY > 0.0f ? 1 : 0);
}

void carini(int32_t seed) {
  io::write(6, "(A,I12)", " CARRAN INITIALIZED FROM SEED ", seed);
  initialize_from(seed);
}

}  // namespace quorix
