// Arithmetic between histograms bin by bin, ID3 = F1*ID1 (op) F2*ID2, with
// the error sums (squared errors) propagated to first order for independent
// bins: added for a sum or difference, relative errors added for a product
// or quotient.
#include <cstring>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {

void gopera(int32_t id1, char chr, int32_t id2, int32_t id3, double f1, double f2) {
  const int32_t unit = store_unit();
  const int32_t k1 = jadres(id1);
  const int32_t k2 = jadres(id2);
  if (k1 == 0 || k2 == 0) return;
  const char* damaged = " gopera: damaged histogram, id=";
  const int32_t s1 = checked_start(k1, id1, damaged);
  const int32_t s2 = checked_start(k2, id2, damaged);
  const int32_t nchx = checked_bins(s1, id1, damaged);
  auto unequal = [&] {
    io::write_list(unit, "+++++ gopera: non-equal no. bins", id1, id2, id3);
    io::write_list(6, "+++++ gopera: non-equal no. bins", id1, id2, id3);
  };
  if (checked_bins(s2, id2, damaged) != nchx) return unequal();

  if (jadres(id3) == 0) {
    char title[hist_title_width];
    int32_t bins = 0;
    double xl = 0, xu = 0;
    ginbo1(id1, title, bins, xl, xu);
    gbook1(id3, std::string_view(title, hist_title_width), bins, xl, xu);
    store_word(slot_start(jadres(id3)) + 3) = store_word(s1 + 3);
  }
  const int32_t k3 = jadres(id3);
  slot_nent(k3) = 1;
  const int32_t s3 = checked_start(k3, id3, damaged);
  if (checked_bins(s3, id3, damaged) != nchx) return unequal();
  if (std::strchr("+-*/", chr) == nullptr || chr == '\0') {
    io::write_list(unit, "+++++ gopera: wrong chr=", std::string_view(&chr, 1));
    return;
  }

  // Contents at H24 + i, error sums at H24 + nchx + i.  Both operands are
  // read before ID3's words are written, so ID3 may be ID1 or ID2.
  for (int32_t i = 1; i <= nchx; ++i) {
    const double c1 = store_word(s1 + 24 + i);
    const double c2 = store_word(s2 + 24 + i);
    const double e1 = store_word(s1 + 24 + nchx + i);
    const double e2 = store_word(s2 + 24 + nchx + i);
    double content = 0;
    double error = 0;
    switch (chr) {
      case '+':
        content = f1 * c1 + f2 * c2;
        error = f1 * f1 * e1 + f2 * f2 * e2;
        break;
      case '-':
        content = f1 * c1 - f2 * c2;
        error = f1 * f1 * e1 + f2 * f2 * e2;
        break;
      case '*':
        error = (f1 * f2) * (f1 * f2) * (c2 * c2 * e1 + c1 * c1 * e2);
        content = f1 * c1 * f2 * c2;
        break;
      default:  // '/'
        if (c2 != 0) {
          error = (f1 / f2) * (f1 / f2) * (c2 * c2 * e1 + c1 * c1 * e2) / (c2 * c2 * c2 * c2);
          content = (f1 * c1) / (f2 * c2);
        }
        break;
    }
    store_word(s3 + 24 + i) = content;
    store_word(s3 + 24 + nchx + i) = error;
  }
}

}  // namespace quorix
