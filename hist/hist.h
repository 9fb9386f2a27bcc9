// Histogram store: 400 slots of index (GIND) over one array of 50000 words
// (CGLIB), booking and filling of one-dimensional histograms with a learned
// one-step lookup prediction, line-printer pictures and the weight monitor.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/records.h"

namespace quorix {

// ---- store layout
constexpr int32_t hist_slots = 400;    // IDMX
constexpr int32_t hist_words = 50000;  // size of BSTORE
constexpr int32_t hist_format = 111;   // NVRS
constexpr int32_t hist_title_width = 80;
constexpr int32_t hist_header_words = 24;  // H1..H24
// Highest start offset whose header and at least one bin pair and the spare
// word fit inside BSTORE.
constexpr int32_t hist_last_start = hist_words - 27;

// Slot k (1..400) of the index: id (0 = free), start offset s, fill count.
inline int32_t& slot_id(int32_t k) { return GIND.INDEX[0][k - 1]; }
inline int32_t& slot_start(int32_t k) { return GIND.INDEX[1][k - 1]; }
inline int32_t& slot_nent(int32_t k) { return GIND.INDEX[2][k - 1]; }
inline char* slot_title(int32_t k) { return GIND.TITLC[k - 1]; }
// Word i (1..50000) of BSTORE.
inline double& store_word(int32_t i) { return CGLIB.BSTORE[i - 1]; }

// Conversions of stored doubles to integers that stay defined for any word a
// caller may have written: values beyond the 32-bit range are clamped, NaN
// gives 0.  integer_part truncates; nearest_int rounds halves away from zero.
inline int32_t integer_part(double v) {
  if (v > -2147483648.0 && v < 2147483647.0) return static_cast<int32_t>(v);
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  return -2147483647 - 1;
}
inline int32_t nearest_int(double v) { return integer_part(v >= 0 ? v + 0.5 : v - 0.5); }

// Coded integer: n is stored as 9e12 + 10 n + 9.
inline double code_word(int32_t n) { return 9.0e12 + 10.0 * n + 9.0; }
inline int32_t decode_word(double w) { return nearest_int(w - 9.0 - 9.0e12) / 10; }

// Header words H1..H10 of a newly booked histogram after offset start: the
// marker, coded id, options (all off) and type, the booked display limits,
// an empty prediction, and the x axis.
void write_booking_header(int32_t start, int32_t id, int32_t type, int32_t nchx, double xl,
                          double xu);

// Text arguments: the characters before the first NUL (and, for titles, the
// first "$"), at most width of them.
std::string_view text_argument(const char* text, size_t width, bool title = false);

// ---- index and storage
void g_init();
void glimit(int32_t lenmx);
void goutpu(int32_t iout);
void gflush();
bool gexist(int32_t id);
// The store's unit after g_init (every message of the store goes there).
int32_t store_unit();

// Slot holding id (0: first free slot), learning the order of lookups.
int32_t jadres(int32_t id);
// Slot holding id by a plain scan; no side effects.
int32_t jadre2(int32_t id);
// Number of lookups that needed a full scan of the index (a diagnostic for
// the prediction; it never resets).
int64_t jadres_full_scans();

// ---- booking and filling
void gbook1(int32_t id, std::string_view title, int32_t nchx, double xl, double xu);
// Two-dimensional histogram, nchx*nchy + 25 words: H1..H11 as for one
// dimension (H4 coded 2, H8..H11 the x axis), H12 nchy, H13 yl, H14 yu,
// H15 FACTY, H16..H24 the sums of fills by region (ix, iy) at word
// H(15 + ix + 3*(iy - 1)), region 1 below, 2 inside, 3 above; cell (kx, ky)
// at H(24 + kx + (ky - 1)*nchx); one spare word.
void gbook2(int32_t id, std::string_view title, int32_t nchx, double xl, double xu, int32_t nchy,
            double yl, double yu);
// Cells nchx*nchy of the two-dimensional histogram at start s when they all
// lie inside BSTORE; otherwise the fatal box.
int32_t checked_cells(int32_t s, int32_t id, const char* message, int32_t& nchx, int32_t& nchy);
void gf1(int32_t id, double x, double wt);
void gfill(int32_t id, double x, double y, double wt);
// One fill of the histogram in slot k (found for id by the caller): returns
// the start offset of its header; fills only a one-dimensional histogram.
int32_t fill_slot(int32_t k, int32_t id, double x, double wt);
// Start offset of slot k when its header lies inside BSTORE; otherwise the
// fatal box naming operation and id.
int32_t checked_start(int32_t k, int32_t id, const char* message);
// Bin count of the one-dimensional histogram at start s when all its
// 2*nchx + 25 words lie inside BSTORE; otherwise the fatal box.
int32_t checked_bins(int32_t s, int32_t id, const char* message);

// ---- bins and options
double gi(int32_t id, int32_t ib);
double gie(int32_t id, int32_t ib);
void gidopt(int32_t id, std::string_view ch);
void goptou(int32_t id, int32_t& ioplog, int32_t& iopsla, int32_t& ioperb, int32_t& iopsc1,
            int32_t& iopsc2);

// ---- titles and the fatal box
// to[0..79] = from up to its first "$", blanks from there on (and past the
// end of a shorter from).
void copch(std::string_view from, char* to);
[[noreturn]] void gstop1(std::string_view text, int32_t n);

// ---- printing and the weight monitor
void gprint(int32_t id);
void gistdo();
void gmonit(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn);
// gmonit's mode 0 with the weight, maximum and acceptance number by value.
void gmonit_fill(int32_t id, double wt, double wtmax, double rn);
// What a query of monitor id (mode 1) does to the store, its lookup and its
// checks, without the results: for a caller that repeats a sequence of
// queries but needs the results of a few.
void gmonit_lookup(int32_t id);

// The generators' use of the monitors: a monitor of one bin on [0, maximum],
// one weight with its maximum and acceptance number, and the average with
// its relative error (CMONIT holds the counts after the query).
inline void book_monitor(int32_t id, double maximum) {
  double lower = 0, bins = 1;
  gmonit(-1, id, lower, maximum, bins);
}
inline void fill_monitor(int32_t id, double wt, double wtmax, double rn) {
  gmonit_fill(id, wt, wtmax, rn);
}
struct monitor_result {
  double average, error;
};
inline monitor_result query_monitor(int32_t id) {
  double average, error, largest;
  gmonit(1, id, average, error, largest);
  return {average, error};
}

// ---- enquiry, bulk access and display limits
// title receives 80 characters.
void ginbo1(int32_t id, char* title, int32_t& nchx, double& xl, double& xu);
void ginbo2(int32_t id, int32_t& nchx, double& xl, double& xu, int32_t& nchy, double& yl,
            double& yu);
// array holds nchx values (nchx*nchy for two dimensions).
void gunpak(int32_t id, double* array, std::string_view choice);
void gpak(int32_t id, const double* array);
void gpake(int32_t id, const double* array);
void grang1(int32_t id, double& yl, double& yu);
void gmaxim(int32_t id, double wmax);
void gminim(int32_t id, double wmin);
void gmimax(int32_t id, double wmin, double wmax);

// ---- arithmetic, functions, reset and deletion
void gopera(int32_t id1, char chr, int32_t id2, int32_t id3, double f1, double f2);
using histogram_function = double (*)(const double* x);
void gbfun1(int32_t id, std::string_view title, int32_t nchx, double xmin, double xmax,
            histogram_function func);
void gbfun2(int32_t id, std::string_view title, int32_t nchx, double xmin, double xmax,
            histogram_function func);
void greset(int32_t id);
void gdelet(int32_t id);

// ---- the store's text file on unit HRUNI
void grfile(int32_t nhruni);
void grout();
void grin();
void grin2();
void grend();

}  // namespace quorix

static_assert(offsetof(quorix_gind, IOUT) == 4);
static_assert(offsetof(quorix_gind, LENMAX) == 8);
static_assert(offsetof(quorix_gind, LENGTH) == 12);
static_assert(offsetof(quorix_gind, INDEX) == 16);
static_assert(offsetof(quorix_gind, TITLC) == 16 + 4 * 1200);
static_assert(sizeof(quorix_gind) == 16 + 4 * 1200 + 400 * 80);
static_assert(sizeof(quorix_cglib) == 8 * 50000);
