// Uniform random numbers and four-vector transformations: the generators
// behind varran (marran, ecuran, carran) with their seeding, saving and
// restoring operations, and the boosts, rotations and print of four-vectors.
#pragma once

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
// Angle of the point (x, y) in [0, 2 pi).
double angfi(double x, double y);
// One line on unit: the first four characters of word, p and its mass.
void dumpt(int32_t unit, std::string_view word, const double* p);

}  // namespace quorix
