// marran: the universal generator of Marsaglia, Zaman and Tsang (Stat. Prob.
// Lett. 9 (1990) 35): lagged-Fibonacci subtraction, lags 97 and 33, combined
// with an arithmetic sequence modulo 16777213/2^24; exact in single precision.
#include <algorithm>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/io.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr int32_t default_seed = 54217137;  // IJ = 1802, KL = 9373
constexpr int32_t billion = 1000000000;     // NTOT runs over into NTOT2 here

// The lag table is a ring of 97 positions walked downwards; ILAG - JLAG is
// 64 modulo 97 in every state the sequence itself reaches (JLAG = ILAG + 33
// or ILAG - 64), so u(n) = u(n-97) - u(n-33).
constexpr int32_t lag_length = 97;
constexpr int32_t lag_gap = 64;

// 2^-24, and the step and modulus of the correction sequence in units of 1
// and of 2^-24.  All terms are multiples of 2^-24 below 1, so the float
// arithmetic of the sequence is exact integer arithmetic in units of 2^-24.
constexpr float TWOM24 = 0x1p-24f;
constexpr int32_t correction_step = 7654321;
constexpr int32_t correction_modulus = 16777213;
constexpr float CD = correction_step * TWOM24;
constexpr float CM = correction_modulus * TWOM24;

// Seed and count of numbers delivered since seeding, NTOT2*10^9 + NTOT;
// NTOT < 0 means not yet initialized.
int32_t IJKL = 0;
int32_t NTOT = -1;
int32_t NTOT2 = 0;

float& ulag(int32_t i) { return RASET1.ULAG[i - 1]; }

// Any state a caller may leave in RASET1: one step of the sequence as the
// generator defines it, lag positions wrapped one at a time, the correction
// term in float.  Returns the delivered number.
inline float general_step(int32_t& ilag, int32_t& jlag, float& ccorr) {
  float u = ulag(ilag) - ulag(jlag);
  u = u + (u < 0.0f ? 1.0f : 0.0f);
  ulag(ilag) = u;
  ilag = ilag == 1 ? lag_length : ilag - 1;
  jlag = jlag == 1 ? lag_length : jlag - 1;
  ccorr = ccorr - CD;
  ccorr = ccorr + (ccorr < 0.0f ? CM : 0.0f);
  u = u - ccorr;
  u = u + (u < 0.0f ? 1.0f : 0.0f);
  // Zero is never delivered: 2^-24 times another entry, or 2^-48.
  if (u == 0.0f) {
    u = TWOM24 * ulag(2);
    if (u == 0.0f) u = TWOM24 * TWOM24;
  }
  return u;
}

// A number outside (0, 1) makes varran draw its batch again; NaN passes, as
// it fails both comparisons.
inline bool outside_unit_interval(float r) { return r <= 0.0f || r >= 1.0f; }

template <class T>
bool general_fill(T* rvec, int32_t len) {
  int32_t ilag = RASET1.ILAG;
  int32_t jlag = RASET1.JLAG;
  float ccorr = RASET1.CCORR;
  bool inside = true;
  for (int32_t n = 0; n < len; ++n) {
    const float r = general_step(ilag, jlag, ccorr);
    inside = inside && !outside_unit_interval(r);
    rvec[n] = r;
  }
  RASET1.ILAG = ilag;
  RASET1.JLAG = jlag;
  RASET1.CCORR = ccorr;
  return inside;
}

// The correction term in units of 2^-24 when CCORR is one the sequence can
// reach (a multiple of 2^-24 in [0, CM)), else -1.  The term last written is
// kept as an integer as well, so that a call does not wait on the conversion
// of the previous call's term.
float written_ccorr = std::numeric_limits<float>::quiet_NaN();
int32_t written_units = -1;

int32_t correction_units(float ccorr) {
  if (ccorr == written_ccorr) return written_units;
  if (!(ccorr >= 0.0f && ccorr < CM)) return -1;
  const float scaled = ccorr * 16777216.0f;
  const auto units = static_cast<int32_t>(scaled);
  return static_cast<float>(units) == scaled ? units : -1;
}

inline int32_t next_correction(int32_t c, int32_t step) {
  c = c - step;
  return c < 0 ? c + correction_modulus : c;
}

// One step with the lag positions p, q (0-based) known not to wrap.
inline float lag_step(float* U, int32_t p, int32_t q, int32_t& c) {
  float u = U[p] - U[q];
  u = u + (u < 0.0f ? 1.0f : 0.0f);
  U[p] = u;
  c = next_correction(c, correction_step);
  float r = u - static_cast<float>(c) * TWOM24;
  r = r + (r < 0.0f ? 1.0f : 0.0f);
  if (r == 0.0f) {
    r = TWOM24 * U[1];
    if (r == 0.0f) r = TWOM24 * TWOM24;
  }
  return r;
}

// (m * CD) mod CM: the correction term m steps on, in units of 2^-24.
constexpr int32_t correction_multiple(int32_t m) {
  return static_cast<int32_t>((int64_t{m} * correction_step) % correction_modulus);
}
constexpr int32_t correction_multiples[5] = {0, correction_multiple(1), correction_multiple(2),
                                             correction_multiple(3), correction_multiple(4)};

// lag_step, noting a number outside (0, 1).
inline float checked_step(float* U, int32_t p, int32_t q, int32_t& c, bool& inside) {
  const float x = lag_step(U, p, q, c);
  inside = inside & !outside_unit_interval(x);
  return x;
}

#if defined(__SSE2__)
// The first count numbers of r (time order, lane 0 first).
template <int32_t count>
inline void store_numbers(float* out, __m128 r) {
  if constexpr (count == 4) {
    _mm_storeu_ps(out, r);
  } else {
    for (int32_t m = 0; m < count; ++m) {
      _mm_store_ss(out + m, r);
      r = _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 3, 2, 1));
    }
  }
}
template <int32_t count>
inline void store_numbers(double* out, __m128 r) {
  const __m128d low = _mm_cvtps_pd(r);
  if constexpr (count == 1) {
    _mm_store_sd(out, low);
  } else {
    _mm_storeu_pd(out, low);
    const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(r, r));
    if constexpr (count == 4) _mm_storeu_pd(out + 2, high);
    if constexpr (count == 3) _mm_store_sd(out + 2, high);
  }
}

// count (1..4) steps at positions p, p-1, ... and q, q-1, ... (0-based, all
// at least 0) from correction term c, in SSE2: lane 3 holds the first step.
// The entries read by four consecutive steps were written 30 to 33 steps
// before, so the four are independent.  Lanes beyond count keep their
// entries.  Stores nothing and returns false when a delivered number would
// be 0: that step needs ULAG(2) as it stands then.
template <int32_t count, class T>
inline bool step_group(float* U, int32_t p, int32_t q, int32_t c, T* out, __m128& outside) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 a = _mm_loadu_ps(U + p - 3);
  __m128 u = _mm_sub_ps(a, _mm_loadu_ps(U + q - 3));
  u = _mm_add_ps(u, _mm_and_ps(_mm_cmplt_ps(u, zero), one));
  const __m128i multiples = _mm_setr_epi32(correction_multiples[4], correction_multiples[3],
                                           correction_multiples[2], correction_multiples[1]);
  __m128i cv = _mm_sub_epi32(_mm_set1_epi32(c), multiples);
  cv = _mm_add_epi32(cv, _mm_and_si128(_mm_cmplt_epi32(cv, _mm_setzero_si128()),
                                       _mm_set1_epi32(correction_modulus)));
  __m128 r = _mm_sub_ps(u, _mm_mul_ps(_mm_cvtepi32_ps(cv), _mm_set1_ps(TWOM24)));
  r = _mm_add_ps(r, _mm_and_ps(_mm_cmplt_ps(r, zero), one));
  // Lanes 4-count..3 are stepped.
  const __m128 stepped =
      _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_setr_epi32(1, 2, 3, 4), _mm_set1_epi32(4 - count)));
  __m128 bad = _mm_or_ps(_mm_cmple_ps(r, zero), _mm_cmpge_ps(r, one));
  if constexpr (count == 4) {
    if (_mm_movemask_ps(_mm_cmpeq_ps(r, zero)) != 0) return false;
    _mm_storeu_ps(U + p - 3, u);
  } else {
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(r, zero), stepped)) != 0) return false;
    _mm_storeu_ps(U + p - 3, _mm_or_ps(_mm_and_ps(stepped, u), _mm_andnot_ps(stepped, a)));
    bad = _mm_and_ps(stepped, bad);
  }
  outside = _mm_or_ps(outside, bad);
  store_numbers<count>(out, _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 1, 2, 3)));
  return true;
}
#endif

// The sequence for a state it can reach itself (lags 64 apart, correction
// term a multiple of 2^-24 in [0, CM)): each stretch in which neither lag
// position wraps runs without tests on the positions, up to four steps at a
// time in SSE2.  Every float operation is the one general_step does, in the
// same order; the correction term comes exact from integers.
template <class T>
bool fast_fill(T* rvec, int32_t len, int32_t c) {
  float* const U = RASET1.ULAG;
  int32_t p = RASET1.ILAG - 1;
  int32_t q = RASET1.JLAG - 1;
  bool inside = true;
#if defined(__SSE2__)
  __m128 outside = _mm_setzero_ps();
#endif
  int32_t n = 0;
  while (n < len) {
    const int32_t stretch_end = n + std::min(len - n, std::min(p, q) + 1);
#if defined(__SSE2__)
    // Groups of four, and a last shorter one where four positions lie below
    // both lags.
    for (; n + 4 <= stretch_end; n += 4, p -= 4, q -= 4) {
      if (step_group<4>(U, p, q, c, rvec + n, outside))
        c = next_correction(c, correction_multiples[4]);
      else
        for (int32_t m = 0; m < 4; ++m) rvec[n + m] = checked_step(U, p - m, q - m, c, inside);
    }
    const int32_t count = stretch_end - n;
    if (count > 0 && std::min(p, q) >= 3) {
      const bool grouped = count == 1   ? step_group<1>(U, p, q, c, rvec + n, outside)
                           : count == 2 ? step_group<2>(U, p, q, c, rvec + n, outside)
                                        : step_group<3>(U, p, q, c, rvec + n, outside);
      if (grouped) {
        c = next_correction(c, correction_multiples[count]);
        n += count;
        p -= count;
        q -= count;
      }
    }
#endif
    for (; n < stretch_end; ++n, --p, --q) rvec[n] = checked_step(U, p, q, c, inside);
    if (p < 0) p += lag_length;
    if (q < 0) q += lag_length;
  }
#if defined(__SSE2__)
  inside = inside && _mm_movemask_ps(outside) == 0;
#endif
  written_ccorr = static_cast<float>(c) * TWOM24;
  written_units = c;
  RASET1.ILAG = p + 1;
  RASET1.JLAG = q + 1;
  RASET1.CCORR = written_ccorr;
  return inside;
}

// Fills rvec(1..len) from RASET1 and moves it on by len steps, without the
// counters; returns whether every number lies inside (0, 1).
template <class T>
bool fill(T* rvec, int32_t len) {
  if (len <= 0) return true;
  const int32_t ilag = RASET1.ILAG;
  const int32_t jlag = RASET1.JLAG;
  const int32_t c = correction_units(RASET1.CCORR);
  // An output array lying over RASET1 changes the table while it is read.
  const bool apart = !overlaps_record(rvec, len, RASET1);
  if (c >= 0 && apart && (ilag - jlag == lag_gap || jlag - ilag == lag_length - lag_gap))
    return fast_fill(rvec, len, c);
  return general_fill(rvec, len);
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
  io::write(6, "(A,5I10)", "MARran INITIALIZED: IJ,KL,IJKL,NTOT,NTOT2=", IJ, KL, IJKL, NTOT, NTOT2);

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

  RASET1.CCORR = 362436.0f * TWOM24;
  RASET1.ILAG = 97;
  RASET1.JLAG = 33;

  // The counters already include the skipped numbers; the numbers skipped
  // are drawn into a scratch batch and dropped.
  constexpr int32_t skip_batch = 1000;
  float skipped[skip_batch];
  const int64_t passes = int64_t{NTOT2} + 1;
  for (int64_t pass = 1; pass <= passes; ++pass) {
    int32_t n = pass == passes ? NTOT : billion;
    if (n <= 0) continue;
    io::write(6, "(A,I15)", " MARINI SKIPPING OVER ", n);
    for (; n > 0; n -= skip_batch) fill(skipped, std::min(n, skip_batch));
  }
}

inline void count_numbers(int32_t len) {
  int64_t count = int64_t{NTOT} + len;
  if (count >= billion) {
    NTOT2 = NTOT2 + 1;
    count = count - billion;
  }
  NTOT = static_cast<int32_t>(count);
}

// Fills rvec(1..len) and counts the numbers delivered.
template <class T>
[[gnu::noinline]] bool draw(T* rvec, int32_t len) {
  if (NTOT < 0) initialize(default_seed, 0, 0);
  // RASET1 is an exported record: lag positions a caller set outside the table stop here.
  const int32_t ilag = RASET1.ILAG;
  const int32_t jlag = RASET1.JLAG;
  if (ilag < 1 || ilag > lag_length || jlag < 1 || jlag > lag_length) {
    io::write_list(6, " +++++ STOP IN MARRAN: ILAG,JLAG OUTSIDE 1..97:", ilag, jlag);
    io::stop();
  }
  const bool inside = fill(rvec, len);
  count_numbers(len);
  return inside;
}

// The common short call (varran's calls of 2): a state the sequence reaches
// itself, its correction term the one last written, no lag position
// wrapping within the call.  Then the steps run one by one with nothing else
// to decide; otherwise draw does the call.
constexpr int32_t short_call = 4;

// apart: rvec is known to lie apart from RASET1.
template <bool apart, class T>
inline bool draw_short(T* rvec, int32_t len) {
  const int32_t p = RASET1.ILAG - 1;
  const int32_t q = RASET1.JLAG - 1;
  const bool straight = (q == p + (lag_length - lag_gap) && p >= len - 1 && q < lag_length) ||
                        (q == p - lag_gap && q >= len - 1 && p < lag_length);
  if (len <= 0 || len > short_call || !straight || NTOT < 0 || RASET1.CCORR != written_ccorr ||
      (!apart && overlaps_record(rvec, len, RASET1)))
    return draw(rvec, len);
  float* const U = RASET1.ULAG;
  int32_t c = written_units;
  bool inside = true;
  for (int32_t n = 0; n < len; ++n) rvec[n] = checked_step(U, p - n, q - n, c, inside);
  written_ccorr = static_cast<float>(c) * TWOM24;
  written_units = c;
  // Back to the top of the ring when the last step was at position 1.
  RASET1.ILAG = p - len < 0 ? p - len + 1 + lag_length : p - len + 1;
  RASET1.JLAG = q - len < 0 ? q - len + 1 + lag_length : q - len + 1;
  RASET1.CCORR = written_ccorr;
  count_numbers(len);
  return inside;
}

}  // namespace

void marran(float* rvec, int32_t len) { draw_short<false>(rvec, len); }

bool marran_widened(double* drvec, int32_t len) { return draw_short<true>(drvec, len); }

void marini(int32_t ijkl, int32_t ntot, int32_t ntot2) { initialize(ijkl, ntot, ntot2); }

void marout(int32_t& ijkl, int32_t& ntot, int32_t& ntot2) {
  ijkl = IJKL;
  ntot = NTOT;
  ntot2 = NTOT2;
}

}  // namespace quorix
