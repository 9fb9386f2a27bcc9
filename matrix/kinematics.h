// Radiator functions shared by the matrix elements of this folder: the
// soft-collinear factors chi and xdels, and the photon-count guard of the
// MOMZ tables.  Four-vector products are random/random.h's.
#pragma once

#include <cstdint>

#include "io/io.h"

namespace quorix::matrix_kinematics {

// The MOMZ tables hold 50 photons per line.
constexpr int32_t momz_capacity = 50;

// (1 + (1 - x)**2)/2.
inline double chi(double x) { return (1.0 + (1.0 - x) * (1.0 - x)) / 2.0; }

// delta (a**2 + b**2)**2 / [((1 - a)**2 + (1 - b)**2) a b].
inline double xdels(double a, double b, double delta) {
  const double s = a * a + b * b;
  return delta * (s * s) / (((1.0 - a) * (1.0 - a) + (1.0 - b) * (1.0 - b)) * a * b);
}

// Number of photons of a line that the MOMZ tables can describe.  NPHOT is an
// exported record field: a count beyond the tables is cut to them with a
// warning on unit 6.
inline int32_t usable_photons(int32_t nphot, const char* message) {
  if (nphot <= momz_capacity) return nphot;
  io::write_list(6, message, nphot);
  return momz_capacity;
}

}  // namespace quorix::matrix_kinematics
