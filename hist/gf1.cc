// Filling: one weighted entry into the under-, in- or overflow sums, the bin
// found by (x - xl)*FACTX + 1 limited to 1..nchx, and the running sums of
// w, w*x and w*x*x.  Positions come from the index and header, and are checked
// against BSTORE before any word is written.
#include "hist/hist.h"

namespace quorix {

int32_t checked_start(int32_t k, int32_t id, const char* message) {
  int32_t s = slot_start(k);
  if (s < 0 || s > hist_last_start) gstop1(message, id);
  return s;
}

int32_t checked_bins(int32_t s, int32_t id, const char* message) {
  double bins = store_word(s + 8);
  if (!(bins >= 1.0 && bins <= (hist_words - 25 - s) / 2)) gstop1(message, id);
  return static_cast<int32_t>(bins);
}

int32_t fill_slot(int32_t k, int32_t id, double x, double wt) {
  const char* damaged = " gf1: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  // The type word of a one-dimensional histogram is usually exactly its code.
  const double type = store_word(s + 4);
  if (type != code_word(1) && decode_word(type) != 1) return s;
  const int32_t nchx = checked_bins(s, id, damaged);
  slot_nent(k) += 1;
  store_word(s + 18) += 1;
  store_word(s + 19) += wt * x;
  store_word(s + 20) += wt * (x * x);
  const double xl = store_word(s + 9);
  const double xu = store_word(s + 10);
  if (x < xl) {
    store_word(s + 12) += wt;
    store_word(s + 15) += wt * wt;
  } else if (x > xu) {
    store_word(s + 14) += wt;
    store_word(s + 17) += wt * wt;
  } else {
    // Limited in double precision, so NaN or a damaged FACTX still gives a bin.
    const double position = (x - xl) * store_word(s + 11) + 1;
    int32_t bin = 1;
    if (position >= nchx)
      bin = nchx;
    else if (position >= 1)
      bin = static_cast<int32_t>(position);
    store_word(s + 13) += wt;
    store_word(s + 24 + bin) += wt;
    store_word(s + 16) += wt * wt;
    store_word(s + 24 + nchx + bin) += wt * wt;
  }
  return s;
}

void gf1(int32_t id, double x, double wt) {
  const int32_t k = jadres(id);
  if (k != 0) fill_slot(k, id, x, wt);
}

}  // namespace quorix
