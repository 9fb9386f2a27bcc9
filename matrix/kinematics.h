// What the matrix elements of this folder share: the coupling constants, the
// event's fermions, the soft-collinear factors chi and xdels, and the
// photon-count guard of the MOMZ tables.  Four-vector products are
// random/random.h's.
#pragma once

#include <cmath>
#include <cstdint>

#include "io/io.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix::matrix_kinematics {

// alpha = 1/137.03604.
constexpr double alpha_over_pi = 0.002322818772228026;            // alpha/pi
constexpr double two_alpha_over_pi = 0.004645637544456052;        // 2 alpha/pi
constexpr double alpha_over_two_pi = 0.001161409386114013;        // alpha/(2 pi)
constexpr double three_alpha_over_two_pi = 0.003484228158342039;  // 1.5 alpha/pi

// Entries of the per-photon tables; a line carries at most 19 photons.
constexpr int photon_table_size = 100;

// The incoming and outgoing fermions of both lines (MOMS1, MOMS2), and the
// outgoing ones with their photons, q + PHSUM.
struct event_fermions {
  const double* p1 = MOMS1.PIN;
  const double* q1 = MOMS1.POUT;
  const double* p2 = MOMS2.PIN;
  const double* q2 = MOMS2.POUT;
  double qt1[4], qt2[4];
  event_fermions() {
    add_vectors(q1, MOMS1.PHSUM, qt1);
    add_vectors(q2, MOMS2.PHSUM, qt2);
  }
};

// A line's gamma 2 alpha/pi (ln(1/delta) - 1) for delta = m**2/t.  Variant B
// and the Z correction take it for the same two lines in one event: the
// last two deltas' values are kept, and a delta with the same bits gives
// the same value without a second logarithm.
inline double line_gamma(double delta) {
  static kept_values<2> kept;
  return kept(delta, [](double d) { return two_alpha_over_pi * (std::log(1.0 / d) - 1.0); });
}

// ln(DEL), kept from the last call with the same DEL.
inline double log_of_cut(double del) {
  static bool known = false;
  static double last_del, value;
  if (!known || !same_bits(del, last_del)) {
    known = true;
    last_del = del;
    value = std::log(del);
  }
  return value;
}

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
