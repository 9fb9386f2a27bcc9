// Weight monitor: the sums of the event weights of monitor ID kept in the
// header of histogram -ID (count H18, sum H19, sum of squares H20, below
// range H12, zeros H21, above maximum H22, accepted H23, signed largest
// weight H24); results are the mean, its relative error and the counts.
#include <cmath>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr int32_t most_bins = 100;
constexpr std::string_view monitor_title = " gmonit $";

void both_units(int32_t unit, std::string_view text, int32_t value) {
  io::write_list(unit, text, value);
  io::write_list(6, text, value);
}

void initialize(int32_t unit, int32_t id, double wt, double wtmax, double rn) {
  const double size = std::fabs(rn);
  int32_t bins = size >= most_bins ? most_bins : nearest_int(size);
  if (bins == 0) bins = 1;
  double lower = wt;
  double upper = wtmax;
  if (wtmax <= wt) {
    lower = 0;
    upper = 1;
  }
  if (jadres(-id) != 0) {
    both_units(unit, " WARNING gmonit: exists, id=", id);
    return;
  }
  gbook1(-id, monitor_title, bins, lower, upper);
}

void record(int32_t id, double wt, double wtmax, double rn) {
  int32_t k = jadres(-id);
  if (k == 0) {
    both_units(store_unit(), " *****> Gmonit: uninitialized, id=", id);
    gbook1(-id, monitor_title, 1, 0.0, 1.0);
    k = jadres(-id);
  }
  const int32_t s = fill_slot(k, -id, wt, 1.0);
  double& wwmax = store_word(s + 24);
  wwmax = std::max(std::fabs(wwmax), std::fabs(wt));
  if (wt != 0) wwmax = wwmax * wt / std::fabs(wt);
  if (wt == 0) store_word(s + 21) += 1;
  if (wt > wtmax) store_word(s + 22) += 1;
  if (rn * wtmax <= wt) store_word(s + 23) += 1;
}

// The store position of monitor id for a query: the lookup, and the stops of
// a monitor never booked or of a damaged store.
int32_t queried_start(int32_t unit, int32_t id) {
  const int32_t k = jadres(-id);
  if (k == 0) {
    io::write_list(unit, " +++++++++ STOP in  gmonit ++++++++++++++");
    io::write_list(6, " +++++++++ STOP in  gmonit ++++++++++++++");
    both_units(unit, " lack of initialization, id=", id);
    io::stop();
  }
  return checked_start(k, -id, " gmonit: damaged histogram, id=");
}

void results(int32_t unit, int32_t mode, int32_t id, double& wt, double& wtmax, double& rn) {
  const int32_t s = queried_start(unit, id);
  // The count is kept as a double, exact far beyond the 32-bit range of
  // NEVTOT: the mean and its error use it as it is.
  const double n = store_word(s + 18);
  const double sum = store_word(s + 19);
  if (!(n > 0) || sum == 0) {
    CMONIT.AVERWT = 0;
    CMONIT.ERRELA = 0;
  } else {
    CMONIT.AVERWT = sum / n;
    CMONIT.ERRELA = std::sqrt(std::fabs(store_word(s + 20) / (sum * sum) - 1.0 / n));
  }
  CMONIT.NEVTOT = nearest_int(n);
  CMONIT.NEVACC = integer_part(store_word(s + 23));
  CMONIT.NEVNEG = integer_part(store_word(s + 12));
  CMONIT.NEVOVE = integer_part(store_word(s + 22));
  CMONIT.NEVZER = integer_part(store_word(s + 21));
  const double wwmax = store_word(s + 24);
  wt = CMONIT.AVERWT;
  wtmax = CMONIT.ERRELA;
  rn = wwmax;
  if (mode == 1) return;
  io::write(unit, "(a)", " =======================gmonit========================");
  io::write(unit, "(a)", "   id           averwt         errela            wwmax");
  io::write(unit, "(I5,E17.7,F15.9,E17.7)", id, CMONIT.AVERWT, CMONIT.ERRELA, wwmax);
  io::write(unit, "(a)", " -----------------------------------------------------------");
  io::write(unit, "(a)", "      nevtot      nevacc      nevneg      nevove      nevzer");
  io::write(unit, "(5I12)", CMONIT.NEVTOT, CMONIT.NEVACC, CMONIT.NEVNEG, CMONIT.NEVOVE,
            CMONIT.NEVZER);
  // A count the 32-bit fields cannot hold is shown as their largest value
  // above; the true one follows.
  if (n > 2147483647.0) io::write(unit, "(A,F20.0)", "   nevtot beyond 32 bits, true count:", n);
  if (mode == 3) gprint(-id);
}

}  // namespace

void gmonit_lookup(int32_t id) {
  const int32_t unit = store_unit();
  if (id <= 0) {
    both_units(unit, " =====> Gmonit: wrong id=", id);
    io::stop();
  }
  queried_start(unit, id);
}

void gmonit_fill(int32_t id, double wt, double wtmax, double rn) {
  if (id > 0)
    record(id, wt, wtmax, rn);
  else
    gmonit(0, id, wt, wtmax, rn);
}

void gmonit(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn) {
  if (mode == 0 && id > 0) {
    record(id, wt, wtmax, rn);
    return;
  }
  const int32_t unit = store_unit();
  if (id <= 0) {
    both_units(unit, " =====> Gmonit: wrong id=", id);
    io::stop();
  }
  switch (mode) {
    case -1:
      initialize(unit, id, wt, wtmax, rn);
      break;
    case 1:
    case 2:
    case 3:
      results(unit, mode, id, wt, wtmax, rn);
      break;
    default:
      both_units(unit, " =====gmonit: wrong mode", mode);
      io::stop();
  }
}

}  // namespace quorix
