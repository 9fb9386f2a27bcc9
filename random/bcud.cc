// bcud: the ratio p.(q + k)/(p.q), by which the photons k of a line rescale
// the infrared cut of its form factor.
#include "random/random.h"

namespace quorix {

double bcud(const double* p, const double* q, const double* k) {
  double qk[4];
  add_vectors(q, k, qk);
  return minkowski(p, qk) / minkowski(p, q);
}

}  // namespace quorix
