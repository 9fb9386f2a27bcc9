// Search of a normalized cumulative table for the first entry above a
// uniform number r, through a guide table (Chen and Asau): bucket k of a
// power-of-two number of buckets starts the search at the first entry above
// k/buckets, so a draw mostly compares once or twice instead of scanning.
// Internal to numeric/, shared by the two samplers.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quorix {

template <int32_t Buckets>
class guide_table {
  static_assert((Buckets & (Buckets - 1)) == 0,
                "a power of two keeps r * Buckets and k / Buckets exact");

 public:
  // For the non-decreasing table[0..n) ending in 1.
  void build(const double* table, int32_t n) {
    int32_t j = 0;
    for (int32_t k = 0; k < Buckets; ++k) {
      const double lower = static_cast<double>(k) / Buckets;
      while (j < n - 1 && !(table[j] > lower)) ++j;
      start_[k] = j;
    }
    entries_ = n;
  }

  // The table changed after build (a halving called directly).
  void forget() { entries_ = 0; }

  // 0-based index of the first of table[0..n) above r, 0 < r < 1, as a scan
  // from the left finds it: every entry before start_[k] is at most
  // k/Buckets <= r.  The last entry when none is above r.  A table that is
  // not the one built on is searched by bisection.
  int32_t first_above(double r, const double* table, int32_t n) const {
    if (n != entries_) {
      const int32_t j = static_cast<int32_t>(std::upper_bound(table, table + n, r) - table);
      return std::min(j, n - 1);
    }
    const int32_t k = std::clamp(static_cast<int32_t>(r * Buckets), 0, Buckets - 1);
    int32_t j = start_[k];
    while (j < n - 1 && !(table[j] > r)) ++j;
    return j;
  }

 private:
  int32_t start_[Buckets] = {};
  int32_t entries_ = 0;
};

}  // namespace quorix
