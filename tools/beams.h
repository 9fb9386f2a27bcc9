// Colliding beams of unequal energies with a crossing angle, and the Lorentz
// transformation between the generators' centre-of-mass frame (beams along
// +-z, sqrt(s)/2 each) and the laboratory: a rotation about y, then a boost.
#pragma once

#include <string>

#include "quorix.h"

namespace quorix::tools {

// The beams' electron mass, QXPAR2.AMEL as the generators set it (GeV).
constexpr double electron_mass_gev = 0.0005111;

// Colliders cross at up to about 0.1 rad; the bound leaves room for any of
// them and refuses an angle given in milliradians or degrees by mistake.
constexpr double largest_crossing_rad = 0.5;

// Beam energies in the laboratory (GeV) and the FULL crossing angle (rad).
// The beams lie in the x-z plane, each at half the crossing angle a from the
// z axis, both leaning towards +x:
//   e- along (sin(a/2), 0,  cos(a/2)),
//   e+ along (sin(a/2), 0, -cos(a/2)),
// so the centre of mass moves along +x (and along z when the energies differ).
struct beam_setup {
  double electron_gev = 0, positron_gev = 0;
  double crossing_rad = 0;
};

// sqrt(s) of the beams (GeV), electron masses included, from
// s = 2 m^2 + 2 (E1 E2 + |p1| |p2| cos a): a sum of positive terms, without
// the cancellation of (E1 + E2)^2 - |p1 + p2|^2.  Equal beams head-on give
// E1 + E2 exactly.
double centre_of_mass_energy(const beam_setup& beams);

// True when the beams make a collision: finite energies above the electron
// mass, a crossing angle in [0, largest_crossing_rad) and a finite sqrt(s).
// Otherwise false, with `why` one line naming the value.
bool valid_beams(const beam_setup& beams, std::string& why);

// The transformation L = B R from the centre-of-mass frame into the
// laboratory: R turns +z about the y axis into the direction of the e- beam
// as seen in the beams' rest frame, B boosts by the beams' total
// four-momentum.  Four-vectors are (px, py, pz, E) in GeV.  For equal
// energies head-on the frames coincide and every transformation leaves its
// input as it is, bit for bit.  Per vector the work is a few multiplications;
// nothing is allocated.
class lab_frame {
 public:
  // beams must pass valid_beams; std::invalid_argument with its reason
  // otherwise.
  explicit lab_frame(const beam_setup& beams);

  bool identity() const { return identity_; }

  // P1, Q1, P2, Q2 and the photons 1..NPHO (NPHO taken into 0..100; the rows
  // beyond it are left alone).
  void to_lab(quorix_momset& event) const;
  void to_centre_of_mass(quorix_momset& event) const;
  // q = L p (or L^-1 p); q may be p.
  void to_lab(const double* p, double* q) const;
  void to_centre_of_mass(const double* p, double* q) const;

  // Unit three-vectors along the lab e- and e+ beams, the axes about which
  // each side's acceptance is measured.
  const double* electron_axis() const { return electron_axis_; }
  const double* positron_axis() const { return positron_axis_; }
  // The lab beams' four-momenta (GeV).
  const double* electron_beam() const { return electron_beam_; }
  const double* positron_beam() const { return positron_beam_; }
  double beam_energy_electron() const { return electron_beam_[3]; }
  double beam_energy_positron() const { return positron_beam_[3]; }
  double centre_of_mass_energy() const { return sqrt_s_; }

 private:
  bool identity_ = true;
  double sqrt_s_ = 0;
  double electron_axis_[3] = {0, 0, 1}, positron_axis_[3] = {0, 0, -1};
  double electron_beam_[4] = {}, positron_beam_[4] = {};
  // R: cosine and sine of the turn about y, +z into (sin, 0, cos).
  double cos_turn_ = 1, sin_turn_ = 0;
  // B: velocity (beta_x, 0, beta_z), gamma and gamma^2 / (gamma + 1), which
  // stands for (gamma - 1) / beta^2 without its cancellation at small beta.
  double beta_x_ = 0, beta_z_ = 0, gamma_ = 1, gamma_term_ = 0.5;
};

}  // namespace quorix::tools
