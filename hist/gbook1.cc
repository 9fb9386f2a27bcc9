// Booking of a one-dimensional histogram: a slot of the index and
// 2*nchx + 25 words appended after the last histogram (24 header words, the
// bin contents, the bin error sums and one spare word).
#include <algorithm>
#include <cstdint>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr double marker = 9999999999999.0;  // H1
constexpr int32_t booked_options = 11111;   // all five options off
constexpr int32_t one_dimensional = 1;
constexpr double booked_ymin = -100.0;
constexpr double booked_ymax = 100.0;

}  // namespace

void write_booking_header(int32_t start, int32_t id, int32_t type, int32_t nchx, double xl,
                          double xu) {
  store_word(start + 1) = marker;
  store_word(start + 2) = code_word(id);
  store_word(start + 3) = code_word(booked_options);
  store_word(start + 4) = code_word(type);
  store_word(start + 5) = booked_ymin;
  store_word(start + 6) = booked_ymax;
  store_word(start + 7) = 0.0;
  store_word(start + 8) = nchx;
  store_word(start + 9) = xl;
  store_word(start + 10) = xu;
}

void gbook1(int32_t id, std::string_view title, int32_t nchx, double xl, double xu) {
  int32_t unit = store_unit();
  if (jadres(id) != 0) {
    io::write_list(6, " WARNING gbook1: already exists id=", id);
    io::write_list(unit, " WARNING gbook1: already exists id=", id);
    return;
  }
  // A bin count below 1 would lay the histogram over words it does not own.
  if (nchx <= 0) gstop1(" gbook1: wrong number of bins, nchx=", nchx);
  int32_t k = 0;
  for (int32_t i = 1; i <= hist_slots && k == 0; ++i)
    if (slot_id(i) == 0) k = i;
  if (k == 0) gstop1(" gbook1: to many histos !!!!!,     id=", id);

  const int32_t start = GIND.LENGTH;
  slot_id(k) = id;
  slot_start(k) = start;
  slot_nent(k) = 0;
  copch(title, slot_title(k));

  // LENGTH and LENMAX are caller-writable: the new words must also lie
  // inside BSTORE (e + 1 <= 50000) whatever they hold.
  const int64_t end = int64_t{start} + 2 * int64_t{nchx} + 25;
  if (end >= GIND.LENMAX || end >= hist_words || start < 0)
    gstop1(" gbook1: to litle storage!!!!,  lenmax=", GIND.LENMAX);
  const int32_t e = static_cast<int32_t>(end);
  std::fill(&store_word(start + 1), &store_word(e + 1) + 1, 0.0);
  GIND.LENGTH = e;

  write_booking_header(start, id, one_dimensional, nchx, xl, xu);
  const double width = xu - xl;
  if (width == 0) gstop1("  gbook1:    xl=xu,               id=", id);
  store_word(start + 11) = nchx / width;
  for (int32_t h = 12; h <= hist_header_words; ++h) store_word(start + h) = 0.0;
}

}  // namespace quorix
