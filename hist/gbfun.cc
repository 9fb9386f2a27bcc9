// Histograms of a function of one variable: its values at the bin centres
// (gbfun1), or its bin averages by Simpson's rule, (f(left) + 4 f(centre) +
// f(right))/6, reusing each bin's right end for the next bin (gbfun2).
#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr int32_t most_bins = 200;  // size of the value array

struct function_messages {
  const char* exists;
  const char* too_many_bins;
};

// Books id afresh with the option SLAN on; false when nchx exceeds the value
// array (the booked histogram then stays empty).
bool book_for_function(const function_messages& text, int32_t id, std::string_view title,
                       int32_t nchx, double xmin, double xmax) {
  const int32_t unit = store_unit();
  if (gexist(id)) {
    io::write_list(unit, text.exists, id);
    io::write_list(6, text.exists, id);
    gdelet(id);
  }
  gbook1(id, title, nchx, xmin, xmax);
  gidopt(id, "SLAN");
  if (nchx > most_bins) {
    io::write_list(unit, text.too_many_bins);
    return false;
  }
  return true;
}

}  // namespace

void gbfun1(int32_t id, std::string_view title, int32_t nchx, double xmin, double xmax,
            histogram_function func) {
  if (!book_for_function({" +++gbfun1: already exists id=", " +++gbfun1: to many bins"}, id, title,
                         nchx, xmin, xmax))
    return;
  double values[most_bins];
  const double h = (xmax - xmin) / nchx;
  for (int32_t i = 1; i <= nchx; ++i) {
    const double x = xmin + (i - 0.5) * h;
    values[i - 1] = func(&x);
  }
  gpak(id, values);
}

void gbfun2(int32_t id, std::string_view title, int32_t nchx, double xmin, double xmax,
            histogram_function func) {
  if (!book_for_function({" +++gbfun2: already exists id=", " +++gbfun2: to many bins"}, id, title,
                         nchx, xmin, xmax))
    return;
  double values[most_bins];
  const double h = (xmax - xmin) / nchx;
  double fl = func(&xmin);
  for (int32_t i = 1; i <= nchx; ++i) {
    const double xm = xmin + (i - 0.5) * h;
    const double fm = func(&xm);
    const double xr = xmin + i * h;
    const double fr = func(&xr);
    values[i - 1] = (fl + 4 * fm + fr) / 6;
    fl = fr;
  }
  gpak(id, values);
}

}  // namespace quorix
