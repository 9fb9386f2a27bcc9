// Lorentz transformations of four-vectors (px, py, pz, E), metric (+,-,-,-):
// boosts along an axis in light-cone form, the boost into or out of the rest
// frame of a time-like vector, rotations about the axes, azimuth, and a print.
#include <cmath>

#include "io/io.h"
#include "random/random.h"

namespace quorix {
namespace {

constexpr double pi = 3.141592653589793;

struct four_vector {
  double x1, x2, x3, x4;
};

// Inputs are copied first, so that an output may be an input array.
four_vector copy(const double* p) { return {p[0], p[1], p[2], p[3]}; }

void store(const four_vector& v, double* q) {
  q[0] = v.x1;
  q[1] = v.x2;
  q[2] = v.x3;
  q[3] = v.x4;
}

}  // namespace

void bostd1(double exe, const double* p, double* q) {
  four_vector v = copy(p);
  const double rpl = v.x4 + v.x1;
  const double rmi = v.x4 - v.x1;
  const double qpl = rpl * exe;
  const double qmi = rmi / exe;
  v.x1 = (qpl - qmi) / 2;
  v.x4 = (qpl + qmi) / 2;
  store(v, q);
}

void bostd3(double exe, const double* p, double* q) {
  four_vector v = copy(p);
  const double rpl = v.x4 + v.x3;
  const double rmi = v.x4 - v.x3;
  const double qpl = rpl * exe;
  const double qmi = rmi / exe;
  v.x3 = (qpl - qmi) / 2;
  v.x4 = (qpl + qmi) / 2;
  store(v, q);
}

void bostdq(int32_t mode, const double* qq, const double* p, double* r) {
  const four_vector b = copy(qq);
  const four_vector v = copy(p);
  if (mode != 1 && mode != -1) {
    io::write_list(6, " ++++++++ WRONG MODE IN BOOST3 ");
    io::stop();
  }
  const double amq = std::sqrt(b.x4 * b.x4 - b.x1 * b.x1 - b.x2 * b.x2 - b.x3 * b.x3);
  double r4;
  double fac;
  if (mode == -1) {
    r4 = (v.x1 * b.x1 + v.x2 * b.x2 + v.x3 * b.x3 + v.x4 * b.x4) / amq;
    fac = (r4 + v.x4) / (b.x4 + amq);
  } else {
    r4 = (v.x4 * b.x4 - v.x1 * b.x1 - v.x2 * b.x2 - v.x3 * b.x3) / amq;
    fac = -(r4 + v.x4) / (b.x4 + amq);
  }
  store({v.x1 + fac * b.x1, v.x2 + fac * b.x2, v.x3 + fac * b.x3, r4}, r);
}

void rotod1(double phi, const double* p, double* q) {
  const four_vector v = copy(p);
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  store({v.x1, c * v.x2 - s * v.x3, s * v.x2 + c * v.x3, v.x4}, q);
}

rotation rotation_by(double phi) { return {std::cos(phi), std::sin(phi)}; }

void rotod2(const rotation& r, const double* p, double* q) {
  const four_vector v = copy(p);
  const double c = r.c;
  const double s = r.s;
  store({c * v.x1 + s * v.x3, v.x2, -s * v.x1 + c * v.x3, v.x4}, q);
}

void rotod3(const rotation& r, const double* p, double* q) {
  const four_vector v = copy(p);
  const double c = r.c;
  const double s = r.s;
  store({c * v.x1 - s * v.x2, s * v.x1 + c * v.x2, v.x3, v.x4}, q);
}

void rotod2(double phi, const double* p, double* q) { rotod2(rotation_by(phi), p, q); }

void rotod3(double phi, const double* p, double* q) { rotod3(rotation_by(phi), p, q); }

double angfi(double x, double y) {
  double theta;
  if (std::fabs(y) < std::fabs(x)) {
    theta = std::atan(std::fabs(y / x));
    if (x <= 0) theta = pi - theta;
  } else {
    theta = std::acos(x / std::sqrt(x * x + y * y));
  }
  if (y < 0) theta = 2 * pi - theta;
  return theta;
}

void dumpt(int32_t unit, std::string_view word, const double* p) {
  // Mass for a time-like vector, otherwise the mass squared itself (<= 0).
  const double sum = p[3] * p[3] - p[2] * p[2] - p[1] * p[1] - p[0] * p[0];
  const double mass = sum > 0 ? std::sqrt(sum) : sum;
  io::write(unit, "(A4,4(1X,F15.11),1X,F10.8)", word.substr(0, 4), std::span<const double>(p, 4),
            mass);
}

}  // namespace quorix
