// Beams with a crossing angle and unequal energies: their sqrt(s), and the
// Lorentz transformation L = B R from the generators' centre-of-mass frame
// into the laboratory (R about y, then the boost along the beams' total
// momentum, p' = p + (gamma^2 / (gamma + 1) (b.p) + gamma E) b).
#include "tools/beams.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "records/records.h"

namespace quorix::tools {
namespace {

// Shortest text that reads back to v, as %g writes it ("45.6", "0.0003",
// "1e+200", "nan").
std::string number_text(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general).ptr;
  return std::string(text, end);
}

// |p| of an electron of energy e (GeV), (e - m)(e + m) exact to rounding
// where e^2 - m^2 would lose the mass.
double momentum_of(double e) {
  return std::sqrt((e - electron_mass_gev) * (e + electron_mass_gev));
}

std::string energy_problem(const char* beam, double e) {
  const std::string head = std::string("the ") + beam + " beam energy " + number_text(e) + " GeV";
  if (!std::isfinite(e)) return head + " is not finite";
  if (e <= 0) return head + " is not positive";
  if (e <= electron_mass_gev)
    return head + " is not above the electron mass (" + number_text(electron_mass_gev) + " GeV)";
  return {};
}

// The boost of lab_frame by velocity (bx, 0, bz): p' = p + (gt (b.p) + g E) b,
// E' = g (E + b.p), with gt = g^2 / (g + 1).
inline void boost(double bx, double bz, double g, double gt, const double* p, double* q) {
  const double bp = bx * p[0] + bz * p[2];
  const double f = gt * bp + g * p[3];
  const double e = g * (p[3] + bp);
  q[0] = p[0] + f * bx;
  q[1] = p[1];
  q[2] = p[2] + f * bz;
  q[3] = e;
}

}  // namespace

double centre_of_mass_energy(const beam_setup& beams) {
  const double m = electron_mass_gev;
  const double e1 = beams.electron_gev, e2 = beams.positron_gev;
  // Equal beams head-on: exactly the sum, the energy the generators take.
  if (beams.crossing_rad == 0 && e1 == e2) return e1 + e2;
  const double p1 = momentum_of(e1), p2 = momentum_of(e2);
  const double s = 2 * m * m + 2 * (e1 * e2 + p1 * p2 * std::cos(beams.crossing_rad));
  return std::sqrt(s);
}

bool valid_beams(const beam_setup& beams, std::string& why) {
  why = energy_problem("e-", beams.electron_gev);
  if (why.empty()) why = energy_problem("e+", beams.positron_gev);
  if (why.empty()) {
    const double a = beams.crossing_rad;
    const std::string head = "the crossing angle " + number_text(a) + " rad";
    if (!std::isfinite(a))
      why = head + " is not finite";
    else if (a < 0)
      why = head + " is negative";
    else if (a >= largest_crossing_rad)
      why = head + " is not below " + number_text(largest_crossing_rad) +
            " rad (the full angle between the beams, in radians)";
  }
  // Energies near the largest double overflow the beams' invariants.
  if (why.empty() && !std::isfinite(centre_of_mass_energy(beams)))
    why = "the beams' centre-of-mass energy is not finite (e- " + number_text(beams.electron_gev) +
          " GeV, e+ " + number_text(beams.positron_gev) + " GeV)";
  return why.empty();
}

lab_frame::lab_frame(const beam_setup& beams) {
  std::string why;
  if (!valid_beams(beams, why)) throw std::invalid_argument(why);
  const double e1 = beams.electron_gev, e2 = beams.positron_gev;
  const double p1 = momentum_of(e1), p2 = momentum_of(e2);
  const double half = beams.crossing_rad / 2;
  const double sa = std::sin(half), ca = std::cos(half);
  sqrt_s_ = tools::centre_of_mass_energy(beams);
  identity_ = beams.crossing_rad == 0 && e1 == e2;

  const double electron_beam[4] = {p1 * sa, 0, p1 * ca, e1};
  const double positron_beam[4] = {p2 * sa, 0, -(p2 * ca), e2};
  std::memcpy(electron_beam_, electron_beam, sizeof electron_beam);
  std::memcpy(positron_beam_, positron_beam, sizeof positron_beam);
  if (identity_) return;
  const double electron_axis[3] = {sa, 0, ca}, positron_axis[3] = {sa, 0, -ca};
  std::memcpy(electron_axis_, electron_axis, sizeof electron_axis);
  std::memcpy(positron_axis_, positron_axis, sizeof positron_axis);

  // The beams' total four-momentum; |p1| - |p2| from (E1 - E2)(E1 + E2),
  // without the cancellation of the difference of two square roots.
  const double total_e = e1 + e2;
  const double p_difference = (e1 - e2) * total_e / (p1 + p2);
  const double total_x = (p1 + p2) * sa, total_z = p_difference * ca;
  beta_x_ = total_x / total_e;
  beta_z_ = total_z / total_e;
  gamma_ = total_e / sqrt_s_;
  gamma_term_ = gamma_ * (gamma_ / (gamma_ + 1));

  // In the rest frame the beams are back to back, so the e- direction is
  // that of the difference of the beams, whose energy part E1* - E2* is
  // zero there.  Boosting the difference keeps the exact zeros: for equal
  // energies (velocity along x, difference along z) and head-on (no x at all)
  // the turn is exactly none.
  const double difference[4] = {p_difference * sa, 0, (p1 + p2) * ca, e1 - e2};
  double rest[4];
  boost(-beta_x_, -beta_z_, gamma_, gamma_term_, difference, rest);
  const double length = std::hypot(rest[0], rest[2]);
  cos_turn_ = rest[2] / length;
  sin_turn_ = rest[0] / length;
}

void lab_frame::to_lab(const double* p, double* q) const {
  if (identity_) {
    if (q != p) std::memmove(q, p, 4 * sizeof(double));
    return;
  }
  const double c = cos_turn_, s = sin_turn_;
  const double turned[4] = {c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2], p[3]};
  boost(beta_x_, beta_z_, gamma_, gamma_term_, turned, q);
}

void lab_frame::to_centre_of_mass(const double* p, double* q) const {
  if (identity_) {
    if (q != p) std::memmove(q, p, 4 * sizeof(double));
    return;
  }
  double rest[4];
  boost(-beta_x_, -beta_z_, gamma_, gamma_term_, p, rest);
  const double c = cos_turn_, s = sin_turn_;
  q[0] = c * rest[0] - s * rest[2];
  q[1] = rest[1];
  q[2] = s * rest[0] + c * rest[2];
  q[3] = rest[3];
}

namespace {

template <class Transformation>
void transform_event(quorix_momset& event, Transformation transform) {
  for (double* v : {event.P1, event.Q1, event.P2, event.Q2}) transform(v, v);
  const int32_t photons = event.NPHO < 0 ? 0 : (event.NPHO > 100 ? 100 : event.NPHO);
  for (int i = 1; i <= photons; ++i) {
    double k[4];
    photon_row(event.PHO, i, k);
    transform(k, k);
    set_photon_row(event.PHO, i, k);
  }
}

}  // namespace

void lab_frame::to_lab(quorix_momset& event) const {
  if (identity_) return;
  transform_event(event, [this](const double* p, double* q) { to_lab(p, q); });
}

void lab_frame::to_centre_of_mass(quorix_momset& event) const {
  if (identity_) return;
  transform_event(event, [this](const double* p, double* q) { to_centre_of_mass(p, q); });
}

}  // namespace quorix::tools
