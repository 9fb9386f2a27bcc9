// bcud: the ratio p.(q + k)/(p.q), by which the photons k of a line rescale
// the infrared cut of its form factor.
#include "multiphoton/multiphoton.h"

namespace quorix {

double bcud(const double* p, const double* q, const double* k) {
  const double qk[4] = {q[0] + k[0], q[1] + k[1], q[2] + k[2], q[3] + k[3]};
  const double pqk = p[3] * qk[3] - p[0] * qk[0] - p[1] * qk[1] - p[2] * qk[2];
  const double pq = p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2];
  return pqk / pq;
}

}  // namespace quorix
