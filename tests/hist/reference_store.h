// The store behind the committed reference file data/store.txt: one- and
// two-dimensional histograms with options, fills in every region, weights
// that need all 16 digits, tiny and huge magnitudes and three-digit
// exponents, a deleted histogram and a weight monitor.
#pragma once

#include "hist/hist.h"

namespace quorix::testing {

inline void build_reference_store() {
  glimit(50000);
  gbook1(1, "weights 1/3$", 6, 0.0, 3.0);
  gbook1(99, "deleted below$", 4, 0.0, 1.0);
  gbook1(-7, "negative id with a long title that fills the whole width of the eighty columns", 3,
         -1.0, 1.0);
  gbook2(123456, "two dimensions$", 3, 0.0, 3.0, 2, 0.0, 2.0);
  gidopt(1, "LOGY");
  gidopt(1, "ERRO");
  gidopt(-7, "YMAX");
  for (int i = 0; i < 40; ++i) {
    const double x = -0.4 + 0.1 * i;
    gf1(1, x, 1.0 / (3 + i));
    gf1(-7, 0.05 * i - 1.1, (i % 2 ? -1.0 : 1.0) * 1.0e-150 * (i + 1));
    gfill(123456, 0.11 * i - 0.5, 0.07 * i - 0.3, 0.5 + i);
  }
  gf1(-7, 0.5, 2.5e200);
  gdelet(99);
  double wt = 0, wtmax = 2.0, rn = 10;
  gmonit(-1, 4, wt, wtmax, rn);
  for (int i = 0; i < 25; ++i) {
    wt = 0.17 * i - 0.5;
    gmonit(0, 4, wt, wtmax, rn);
  }
}

}  // namespace quorix::testing
