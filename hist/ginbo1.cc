// Enquiry and bulk access of a histogram: title and binning, contents or
// errors as an array, contents and errors set from an array, and the
// display limits (smallest and largest content, or the fixed H5/H6).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

// Reads and overwrites whole histograms by id, without going through single fills. Each call looks
// the id up in the index, checks the start offset and then works on header or content words
// directly; stored_bins gives the array length for both dimensions. The limits set by gminim and
// gmaxim take effect through an option digit, which grang1 tests before it prefers them to the
// limits found in the contents. A missing id stops the program in the ginbo calls, is reported by
// the packing calls and is passed over silently by the limit calls.
constexpr int32_t ymin_place = 1000;   // option digit YMIN
constexpr int32_t ymax_place = 10000;  // option digit YMAX

// Number of bins (one dimension) or cells (two dimensions) of the histogram
// at start s; types other than 1 and 2 have none.
int32_t stored_bins(int32_t s, int32_t id, const char* damaged) {
  const int32_t type = decode_word(store_word(s + 4));
  if (type == 1) return checked_bins(s, id, damaged);
  if (type == 2) {
    int32_t nchx = 0, nchy = 0;
    return checked_cells(s, id, damaged, nchx, nchy);
  }
  // A count of 0 makes the copy loops of gunpak and gpak do nothing for such a type.
  return 0;
}

// Sets the display limit in word h and switches its option on, for one id or
// (id 0) for every histogram in the store.
void fix_limit(int32_t id, int32_t h, std::string_view option, double value) {
  const char* damaged =
      h == 5 ? " gminim: damaged histogram, id=" : " gmaxim: damaged histogram, id=";
  if (id == 0) {
    // Booking takes the first free slot and deletion closes gaps, so the first empty slot ends the
    // list.
    for (int32_t k = 1; k <= hist_slots && slot_id(k) != 0; ++k) {
      const int32_t s = checked_start(k, slot_id(k), damaged);
      store_word(s + h) = value;
      gidopt(slot_id(k), option);
    }
    return;
  }
  const int32_t k = jadres(id);
  if (k == 0) return;
  store_word(checked_start(k, id, damaged) + h) = value;
  gidopt(id, option);
}

}  // namespace

void ginbo1(int32_t id, char* title, int32_t& nchx, double& xl, double& xu) {
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(6, "+++++ STOP in ginbo1: wrong id=", id);
    io::stop();
  }
  const int32_t s = checked_start(k, id, " ginbo1: damaged histogram, id=");
  // Copies exactly hist_title_width characters and adds no terminating zero, so the caller's
  // buffer must hold that many.
  std::memcpy(title, slot_title(k), hist_title_width);
  nchx = integer_part(store_word(s + 8));
  xl = store_word(s + 9);
  xu = store_word(s + 10);
}

void ginbo2(int32_t id, int32_t& nchx, double& xl, double& xu, int32_t& nchy, double& yl,
            double& yu) {
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(6, "+++++ STOP in ginbo2: wrong id=", id);
    io::stop();
  }
  const int32_t s = checked_start(k, id, " ginbo2: damaged histogram, id=");
  nchx = integer_part(store_word(s + 8));
  xl = store_word(s + 9);
  xu = store_word(s + 10);
  // Words 12 to 14 hold the y binning only in a two-dimensional histogram; in a one-dimensional
  // one they are the underflow, inside and overflow sums, so id has to name a two-dimensional one.
  nchy = integer_part(store_word(s + 12));
  yl = store_word(s + 13);
  yu = store_word(s + 14);
}

void gunpak(int32_t id, double* array, std::string_view choice) {
  const int32_t unit = store_unit();
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(unit, "+++gunpak: nonexisting id=", id);
    io::write_list(6, "+++gunpak: nonexisting id=", id);
    return;
  }
  const char* damaged = " gunpak: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t n = stored_bins(s, id, damaged);
  // Blank-padded comparison with "ERRO".
  while (!choice.empty() && choice.back() == ' ') choice.remove_suffix(1);
  if (choice == "ERRO") {
    if (decode_word(store_word(s + 4)) == 2) {
      io::write_list(unit, "+++gunpak: no errors, two-dim, id=", id);
      return;
    }
    // The error words follow the n contents and hold sums of squared weights, hence the root; fabs
    // keeps a negative sum from giving NaN.
    for (int32_t i = 1; i <= n; ++i)
      array[i - 1] = std::sqrt(std::fabs(store_word(s + 24 + n + i)));
    return;
  }
  // Two-dimensional cells come out with x running fastest: with nchx = 4, cell kx = 3, ky = 2 is
  // array[6]. The array needs room for n values.
  for (int32_t i = 1; i <= n; ++i) array[i - 1] = store_word(s + 24 + i);
}

void gpak(int32_t id, const double* array) {
  const int32_t unit = store_unit();
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(unit, "+++gpak: nonexisting id=", id);
    io::write_list(6, "+++gpak: nonexisting id=", id);
    return;
  }
  const char* damaged = " gpak: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t n = stored_bins(s, id, damaged);
  // Only bin contents are replaced; error words, underflow, overflow and the running sums keep
  // their earlier values.
  for (int32_t i = 1; i <= n; ++i) store_word(s + 24 + i) = array[i - 1];
  slot_nent(k) = 1;
}

void gpake(int32_t id, const double* array) {
  const int32_t unit = store_unit();
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(unit, "+++ gpake: nonexisting id=", id);
    io::write_list(6, "+++ gpake: nonexisting id=", id);
    return;
  }
  const char* damaged = " gpake: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  if (decode_word(store_word(s + 4)) == 2) {
    io::write_list(unit, " +++++ gpake: only for one-dim histos");
    return;
  }
  const int32_t nchx = checked_bins(s, id, damaged);
  // Squared because the words hold sums of squares: an error of 3 is stored as 9, and gunpak with
  // ERRO returns 3.
  for (int32_t i = 1; i <= nchx; ++i) store_word(s + 24 + nchx + i) = array[i - 1] * array[i - 1];
}

void grang1(int32_t id, double& yl, double& yu) {
  const int32_t k = jadres(id);
  if (k == 0) return;
  const char* damaged = " grang1: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t nchx = checked_bins(s, id, damaged);
  // Bin 1 can seed both limits because checked_bins accepts no count below 1.
  double lowest = store_word(s + 25);
  double highest = lowest;
  for (int32_t i = 2; i <= nchx; ++i) {
    lowest = std::min(lowest, store_word(s + 24 + i));
    highest = std::max(highest, store_word(s + 24 + i));
  }
  const int32_t options = decode_word(store_word(s + 3));
  // A digit of 2 means the option is on, so the fixed limit replaces the one found, even if
  // contents lie outside it. Each side is decided separately.
  if (option_digit(options, ymin_place) == 2) lowest = store_word(s + 5);
  if (option_digit(options, ymax_place) == 2) highest = store_word(s + 6);
  yl = lowest;
  yu = highest;
}

void gmaxim(int32_t id, double wmax) { fix_limit(id, 6, "YMAX", wmax); }

void gminim(int32_t id, double wmin) { fix_limit(id, 5, "YMIN", wmin); }

// An id of 0 passes through both calls and so sets the limits of every booked histogram.
void gmimax(int32_t id, double wmin, double wmax) {
  gminim(id, wmin);
  gmaxim(id, wmax);
}

}  // namespace quorix
