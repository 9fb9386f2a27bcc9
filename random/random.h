// Uniform random numbers and four-vector transformations: the generators
// behind varran (marran, ecuran, carran) with their seeding, saving and
// restoring operations, the boosts, rotations and print of four-vectors, and
// the four-vector products and sums that the generators share.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorix {

// ---- random numbers.  Arrays hold len numbers; all generators are
// single precision, varran widens to double.

// Fills drvec(1..len), 1 <= len <= 1000, with numbers strictly inside (0, 1)
// from the generator chosen by RANPAR.KeyRnd (1 marran, 2 ecuran, 3 carran).
void varran(double* drvec, int32_t len);

// Lagged-Fibonacci generator with an arithmetic correction sequence; its
// state is RASET1 plus the seed and the count of delivered numbers.
void marran(float* rvec, int32_t len);
// marran's numbers widened to double (varran's KeyRnd 1), drvec lying apart
// from RASET1; returns whether every number lies strictly inside (0, 1).
bool marran_widened(double* drvec, int32_t len);
// Whether array(1..len) shares storage with record.
template <class T, class Record>
bool overlaps_record(const T* array, int32_t len, const Record& record) {
  const auto* first = reinterpret_cast<const char*>(array);
  const auto* last = reinterpret_cast<const char*>(array + len);
  const auto* begin = reinterpret_cast<const char*>(&record);
  return last > begin && first < begin + sizeof(Record);
}
void marini(int32_t ijkl, int32_t ntot, int32_t ntot2);
void marout(int32_t& ijkl, int32_t& ntot, int32_t& ntot2);

// Subtract-with-borrow generator, lags 24 and 10.
void carran(float* rvec, int32_t len);
void carres(std::span<const int32_t, 25> istate);
void carout(std::span<int32_t, 25> istate);
void carini(int32_t seed);

// Combined multiplicative congruential generator.
void ecuran(float* rvec, int32_t len);
void ecuini(int32_t iseed1, int32_t iseed2);
void ecuout(int32_t& iseed1, int32_t& iseed2);

// ---- Lorentz transformations of four-vectors (px, py, pz, E).  Every
// output may be the same array as an input.

// q = p boosted along axis 1 (bostd1) or axis 3 (bostd3); exe = e^rapidity.
void bostd1(double exe, const double* p, double* q);
void bostd3(double exe, const double* p, double* q);
// r = p taken into (mode 1) or out of (mode -1) the rest frame of qq.
void bostdq(int32_t mode, const double* qq, const double* p, double* r);
// q = p rotated by phi (radians) about axis 1, 2 or 3.
void rotod1(double phi, const double* p, double* q);
void rotod2(double phi, const double* p, double* q);
void rotod3(double phi, const double* p, double* q);
// A rotation's cosine and sine, computed once for several vectors; the
// rotations by it give the same numbers as rotod2 and rotod3 by its angle.
// True when a and b have the same bits: a value kept from a call with a
// is then exactly the value for b.
inline bool same_bits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

struct rotation {
  double c, s;
};
rotation rotation_by(double phi);
void rotod2(const rotation& r, const double* p, double* q);
void rotod3(const rotation& r, const double* p, double* q);
// Angle of the point (x, y) in [0, 2 pi).
double angfi(double x, double y);
// One line on unit: the first four characters of word, p and its mass.
void dumpt(int32_t unit, std::string_view word, const double* p);

// ---- four-vector products and sums (px, py, pz, E), metric (+, -, -, -).
// Each product is summed in the order a4 b4 - a1 b1 - a2 b2 - a3 b3, which the
// generators' results depend on to the last bit.

inline double minkowski(const double* a, const double* b) {
  return a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}
// (a + b)**2 and (a - b)**2, from the summed components.
inline double minkowski_sum_square(const double* a, const double* b) {
  const double e = a[3] + b[3], x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
  return e * e - x * x - y * y - z * z;
}
inline double minkowski_difference_square(const double* a, const double* b) {
  const double e = a[3] - b[3], x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return e * e - x * x - y * y - z * z;
}
// sum = a + b (sum may be a or b).
inline void add_vectors(const double* a, const double* b, double* sum) {
  for (int c = 0; c < 4; ++c) sum[c] = a[c] + b[c];
}
// p.(q + k) / (p.q): how the photons k of a line with incoming p and
// outgoing q rescale the infrared cut of its form factor.
double bcud(const double* p, const double* q, const double* k);

}  // namespace quorix
