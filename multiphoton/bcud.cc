// bcud: the ratio p.(q + k)/(p.q), by which the photons k of a line rescale
// the infrared cut of its form factor.
#include "multiphoton/multiphoton.h"

namespace quorix {

double bcud(const double* p, const double* q, const double* k) {
  const double pq = p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2];
  const double pk = p[3] * k[3] - p[0] * k[0] - p[1] * k[1] - p[2] * k[2];
  return (pq + pk) / pq;
}

}  // namespace quorix
