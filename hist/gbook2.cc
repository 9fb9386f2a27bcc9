// Two-dimensional histograms: booking of nchx*nchy cells after a 24-word
// header, and the fill that finds the cell by the same binning as in one
// dimension on each axis, or adds the weight to the sum of its (x, y) region.
#include <algorithm>
#include <cstdint>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

// Books and fills histograms over two axes inside the shared word store. gbook2 claims an index
// slot, appends header, region sums and cells behind the used words, and stores bins per unit for
// both axes. gfill reads that header back, turns x and y into regions and bins and adds the
// weight, or hands a one-dimensional histogram to fill_slot. checked_cells tests the stored bin
// counts before they serve as offsets or sizes.
constexpr int32_t two_dimensional = 2;

// Region (1 below, 2 inside, 3 above) and bin of a coordinate on one axis.
int32_t region_of(double v, double lower, double upper, double factor, int32_t bins, int32_t& bin) {
  if (v < lower) return 1;
  if (v > upper) return 3;
  // With 5 bins on 0 to 10 the factor is 0.5, so v = 3 gives 2.5 and bin 2, while v = 10 gives 6
  // and is held to bin 5.
  const double position = (v - lower) * factor + 1;
  bin = 1;
  if (position >= bins)
    bin = bins;
  else if (position >= 1)
    bin = static_cast<int32_t>(position);
  return 2;
}

}  // namespace

int32_t checked_cells(int32_t s, int32_t id, const char* message, int32_t& nchx, int32_t& nchy) {
  const double x_bins = store_word(s + 8);
  const double y_bins = store_word(s + 12);
  const double room = hist_words - 25 - s;
  // The condition is negated as a whole so that a NaN count fails too. The product is taken in
  // double, where it cannot wrap, and its bound by room lets nchx * nchy fit 32 bits below.
  if (!(x_bins >= 1.0 && y_bins >= 1.0 && x_bins <= room && y_bins <= room &&
        x_bins * y_bins <= room))
    gstop1(message, id);
  nchx = static_cast<int32_t>(x_bins);
  nchy = static_cast<int32_t>(y_bins);
  return nchx * nchy;
}

void gbook2(int32_t id, std::string_view title, int32_t nchx, double xl, double xu, int32_t nchy,
            double yl, double yu) {
  const int32_t unit = store_unit();
  if (jadres(id) != 0) {
    io::write_list(6, " GBOOK2: HISTO ALREADY EXISTS!!!! ID=", id);
    io::write_list(unit, " GBOOK2: HISTO ALREADY EXISTS!!!! ID=", id);
    return;
  }
  if (nchx <= 0) gstop1(" gbook2: wrong number of bins, nchx=", nchx);
  if (nchy <= 0) gstop1(" gbook2: wrong number of bins, nchy=", nchy);
  int32_t k = 0;
  for (int32_t i = 1; i <= hist_slots && k == 0; ++i)
    if (slot_id(i) == 0) k = i;
  if (k == 0) gstop1(" GBOOK2: TO MANY HISTOS !!!!!", id);

  const int32_t start = GIND.LENGTH;
  slot_id(k) = id;
  slot_start(k) = start;
  slot_nent(k) = 0;
  copch(title, slot_title(k));

  // Formed in 64 bits since the product of two positive counts can pass the 32-bit range: 70000 by
  // 70000 is 4.9e9.
  const int64_t end = int64_t{start} + int64_t{nchx} * int64_t{nchy} + 25;
  if (end >= GIND.LENMAX || end >= hist_words || start < 0)
    gstop1(" GBOOK2: TO LITLE STORAGE!!!!", GIND.LENMAX);
  const int32_t e = static_cast<int32_t>(end);
  std::fill(&store_word(start + 1), &store_word(e) + 1, 0.0);
  GIND.LENGTH = e;

  write_booking_header(start, id, two_dimensional, nchx, xl, xu);
  store_word(start + 12) = nchy;
  store_word(start + 13) = yl;
  store_word(start + 14) = yu;
  if (xu - xl == 0) gstop1("  gbook2:    xl=xu,               id=", id);
  if (yu - yl == 0) gstop1("  gbook2:    yl=yu,               id=", id);
  store_word(start + 11) = nchx / (xu - xl);
  store_word(start + 15) = nchy / (yu - yl);
}

void gfill(int32_t id, double x, double y, double wt) {
  const int32_t k = jadres(id);
  if (k == 0) return;
  const char* damaged = " gfill: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t type = decode_word(store_word(s + 4));
  if (type == 1) {
    fill_slot(k, id, x, wt);
    return;
  }
  if (type != 2) return;
  int32_t nchx = 0, nchy = 0;
  checked_cells(s, id, damaged, nchx, nchy);
  slot_nent(k) += 1;
  int32_t kx = 0, ky = 0;
  const int32_t ix =
      region_of(x, store_word(s + 9), store_word(s + 10), store_word(s + 11), nchx, kx);
  const int32_t iy =
      region_of(y, store_word(s + 13), store_word(s + 14), store_word(s + 15), nchy, ky);
  // The nine region sums fill words 16 to 24, x region fastest: x inside and y above, ix = 2 and
  // iy = 3, lands in word 23.
  store_word(s + 15 + ix + 3 * (iy - 1)) += wt;
  if (ix == 2 && iy == 2) store_word(s + 24 + kx + (ky - 1) * nchx) += wt;
}

}  // namespace quorix
