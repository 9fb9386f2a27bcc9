// marran: the universal generator of Marsaglia, Zaman and Tsang (Stat. Prob.
// Lett. 9 (1990) 35): lagged-Fibonacci subtraction, lags 97 and 33, combined
// with an arithmetic sequence modulo 16777213/2^24; exact in single precision.
#include "io/io.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr int32_t default_seed = 54217137;  // IJ = 1802, KL = 9373
constexpr int32_t billion = 1000000000;     // NTOT runs over into NTOT2 here

// Seed and count of numbers delivered since seeding, NTOT2*10^9 + NTOT;
// NTOT < 0 means not yet initialized.
int32_t IJKL = 0;
int32_t NTOT = -1;
int32_t NTOT2 = 0;
// 2^-24, and the step and modulus of the correction sequence in units of 1.
float TWOM24 = 0.0f;
float CD = 0.0f;
float CM = 0.0f;

float& ulag(int32_t i) { return RASET1.ULAG[i - 1]; }

// One step of the sequence before the correction is applied: lagged
// difference stored back, lags moved down, correction term advanced; returns
// the lagged difference.  The conditional additions are selects, not
// branches: their outcome is random.
inline float advance(int32_t& ilag, int32_t& jlag, float& ccorr) {
  float u = ulag(ilag) - ulag(jlag);
  u = u + (u < 0.0f ? 1.0f : 0.0f);
  ulag(ilag) = u;
  ilag = ilag == 1 ? 97 : ilag - 1;
  jlag = jlag == 1 ? 97 : jlag - 1;
  ccorr = ccorr - CD;
  ccorr = ccorr + (ccorr < 0.0f ? CM : 0.0f);
  return u;
}

// Sets the seed and counters, fills the lag table from the seed and skips
// NTOT2*10^9 + NTOT numbers.
void initialize(int32_t ijkl, int32_t ntot, int32_t ntot2) {
  IJKL = ijkl;
  NTOT = ntot < 0 ? 0 : ntot;
  NTOT2 = ntot2 < 0 ? 0 : ntot2;

  const int32_t IJ = IJKL / 30082;
  const int32_t KL = IJKL - 30082 * IJ;
  int32_t i = ((IJ / 177) % 177) + 2;
  int32_t j = (IJ % 177) + 2;
  int32_t k = ((KL / 169) % 178) + 1;
  int32_t l = KL % 169;
  io::write(6, "(A,5I10)", "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=", IJ, KL, IJKL, NTOT,
            NTOT2);

  // Each lag entry takes 24 bits from a lagged-Fibonacci sequence mod 179
  // combined with a congruential sequence mod 169.
  for (int32_t ii = 1; ii <= 97; ++ii) {
    float s = 0.0f;
    float t = 0.5f;
    for (int32_t jj = 1; jj <= 24; ++jj) {
      const int32_t m = (((i * j) % 179) * k) % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s = s + t;
      t = t / 2.0f;
    }
    ulag(ii) = s;
  }

  TWOM24 = 1.0f;
  for (int32_t n = 1; n <= 24; ++n) TWOM24 = TWOM24 / 2.0f;
  RASET1.CCORR = 362436.0f * TWOM24;
  CD = 7654321.0f * TWOM24;
  CM = 16777213.0f * TWOM24;
  RASET1.ILAG = 97;
  RASET1.JLAG = 33;

  // The counters already include the skipped numbers.
  int32_t ilag = RASET1.ILAG;
  int32_t jlag = RASET1.JLAG;
  float ccorr = RASET1.CCORR;
  const int64_t passes = int64_t{NTOT2} + 1;
  for (int64_t pass = 1; pass <= passes; ++pass) {
    const int32_t n = pass == passes ? NTOT : billion;
    if (n <= 0) continue;
    io::write(6, "(A,I15)", " MARINI SKIPPING OVER ", n);
    for (int32_t step = 1; step <= n; ++step) advance(ilag, jlag, ccorr);
  }
  RASET1.ILAG = ilag;
  RASET1.JLAG = jlag;
  RASET1.CCORR = ccorr;
}

}  // namespace

void marran(float* rvec, int32_t len) {
  if (NTOT < 0) initialize(default_seed, 0, 0);
  int32_t ilag = RASET1.ILAG;
  int32_t jlag = RASET1.JLAG;
  // RASET1 is an exported record: lag positions a caller set outside the table stop here.
  if (ilag < 1 || ilag > 97 || jlag < 1 || jlag > 97) {
    io::write_list(6, " +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97:", ilag, jlag);
    io::stop();
  }
  float ccorr = RASET1.CCORR;
  for (int32_t n = 0; n < len; ++n) {
    float u = advance(ilag, jlag, ccorr);
    u = u - ccorr;
    u = u + (u < 0.0f ? 1.0f : 0.0f);
    // Zero is never delivered: 2^-24 times another entry, or 2^-48.
    if (u == 0.0f) {
      u = TWOM24 * ulag(2);
      if (u == 0.0f) u = TWOM24 * TWOM24;
    }
    rvec[n] = u;
  }
  RASET1.ILAG = ilag;
  RASET1.JLAG = jlag;
  RASET1.CCORR = ccorr;

  int64_t count = int64_t{NTOT} + len;
  if (count >= billion) {
    NTOT2 = NTOT2 + 1;
    count = count - billion;
  }
  NTOT = static_cast<int32_t>(count);
}

void marini(int32_t ijkl, int32_t ntot, int32_t ntot2) { initialize(ijkl, ntot, ntot2); }

void marout(int32_t& ijkl, int32_t& ntot, int32_t& ntot2) {
  ijkl = IJKL;
  ntot = NTOT;
  ntot2 = NTOT2;
}

}  // namespace quorix
