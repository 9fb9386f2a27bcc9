// ecuran: L'Ecuyer's combined multiplicative linear congruential generator
// (Comm. ACM 31 (1988) 742), moduli 2147483563 and 2147483399, each step in
// Schrage's form so that no product leaves 32-bit integers.
#include "random/random.h"

namespace quorix {
namespace {

// The single-precision value of 4.656613E-10 is 2^-31 exactly.
constexpr float scale = 4.656613E-10f;
static_assert(scale == 0x1p-31f);

// The two seeds: the complete state.
int32_t ISEED1 = 12345;
int32_t ISEED2 = 67890;

}  // namespace

void ecuran(float* rvec, int32_t len) {
  int32_t iseed1 = ISEED1;
  int32_t iseed2 = ISEED2;
  for (int32_t n = 0; n < len; ++n) {
    iseed1 = 40014 * (iseed1 % 53668) - 12211 * (iseed1 / 53668);
    if (iseed1 < 0) iseed1 = iseed1 + 2147483563;
    iseed2 = 40692 * (iseed2 % 52774) - 3791 * (iseed2 / 52774);
    if (iseed2 < 0) iseed2 = iseed2 + 2147483399;
    int32_t z = iseed1 - iseed2;
    if (z < 1) z = z + 2147483562;
    // z is rounded to single precision first; the factor is a power of two.
    rvec[n] = static_cast<float>(z) * scale;
  }
  ISEED1 = iseed1;
  ISEED2 = iseed2;
}

void ecuini(int32_t iseed1, int32_t iseed2) {
  ISEED1 = iseed1;
  ISEED2 = iseed2;
}

void ecuout(int32_t& iseed1, int32_t& iseed2) {
  iseed1 = ISEED1;
  iseed2 = ISEED2;
}

}  // namespace quorix
