// Hand-built multiphoton events for the matrix-element tests and benchmark:
// each line's photons are made from their Sudakov variables in the line's own
// frame as the emission does it, and the line is carried into the centre-of-mass
// frame by the Lorentz transformation that takes its incoming fermion to the
// beam and its transfer to the common transfer (orthonormal tetrads).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "multiphoton/multiphoton.h"
#include "quorix.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix::matrix_events {

struct photon_setup {
  double alf, bet;  // Sudakov variables, as in MOMZ
  double phi;       // azimuth in the line's own frame (radians)
};

struct event_setup {
  double cmsene = 92.3;  // GeV
  double tran = 4.0;     // |t| of the event (GeV**2)
  std::vector<photon_setup> electron, positron;
};

// Electroweak and beam parameters as the generator's initialization sets them.
inline void set_parameters(int32_t key_rad, double cmsene) {
  QXPAR3.KeyRad = key_rad;
  QXPAR2.CMSENE = cmsene;
  QXPAR2.AMEL = 0.0005111;
  QXPAR1.EPSCM = 0.001;
  QXPAR1.DEL = QXPAR1.EPSCM * 0.01;
  QXPARZ.AMAZ = 91.187;
  QXPARZ.GAMMZ = 2.49;
  QXPARZ.SINW2 = 0.2319;
  QXPARZ.GA = -1.0 / (4.0 * std::sqrt(QXPARZ.SINW2 * (1.0 - QXPARZ.SINW2)));
  QXPARZ.GV = QXPARZ.GA * (1.0 - 4.0 * QXPARZ.SINW2);
  INOUT.NIN = 15;
  INOUT.NOUT = 16;
}

namespace detail {

using vec = double[4];

using quorix::minkowski;

// Orthonormal tetrad e0 = u/|u| (timelike), e1 along the part of v
// orthogonal to u, e2, e3 completing it; metric signs (+,-,-,-).
struct tetrad {
  double e[4][4];
};

inline double det4(const double (&m)[4][4]) {
  double a[4][4];
  std::memcpy(a, m, sizeof a);
  double det = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (pivot != c) {
      for (int k = 0; k < 4; ++k) std::swap(a[c][k], a[pivot][k]);
      det = -det;
    }
    det *= a[c][c];
    for (int r = c + 1; r < 4; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < 4; ++k) a[r][k] -= f * a[c][k];
    }
  }
  return det;
}

inline tetrad make_tetrad(const double* u, const double* v) {
  tetrad t;
  const double nu = std::sqrt(minkowski(u, u));
  for (int k = 0; k < 4; ++k) t.e[0][k] = u[k] / nu;
  int filled = 1;
  const double seeds[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (int s = 0; s < 4 && filled < 4; ++s) {
    double n[4];
    if (s == 0) {
      for (int k = 0; k < 4; ++k) n[k] = v[k];
    } else {
      for (int k = 0; k < 4; ++k) n[k] = seeds[s][k];
    }
    // Remove the components along e0 (norm +1) and the spacelike e_i (norm -1).
    const double c0 = minkowski(n, t.e[0]);
    for (int k = 0; k < 4; ++k) n[k] -= c0 * t.e[0][k];
    for (int i = 1; i < filled; ++i) {
      const double ci = minkowski(n, t.e[i]);
      for (int k = 0; k < 4; ++k) n[k] += ci * t.e[i][k];
    }
    const double norm2 = -minkowski(n, n);
    const double reference = (s == 0) ? std::fabs(minkowski(v, v)) + 1.0 : 1.0;
    if (norm2 < 1e-10 * reference) continue;
    const double norm = std::sqrt(norm2);
    for (int k = 0; k < 4; ++k) t.e[filled][k] = n[k] / norm;
    ++filled;
  }
  return t;
}

// The proper Lorentz transformation taking (u, v) in one frame to (u2, v2)
// in the other (same invariants u.u, v.v, u.v).
struct transformation {
  tetrad from, to;
  void apply(const double* w, double* out) const {
    double c[4];
    for (int i = 0; i < 4; ++i) c[i] = (i == 0 ? 1.0 : -1.0) * minkowski(w, from.e[i]);
    for (int k = 0; k < 4; ++k) {
      out[k] = 0.0;
      for (int i = 0; i < 4; ++i) out[k] += c[i] * to.e[i][k];
    }
  }
};

inline transformation make_transformation(const double* u, const double* v, const double* u2,
                                          const double* v2) {
  transformation l{make_tetrad(u, v), make_tetrad(u2, v2)};
  if ((det4(l.from.e) > 0) != (det4(l.to.e) > 0))
    for (int k = 0; k < 4; ++k) l.to.e[3][k] = -l.to.e[3][k];
  return l;
}

// One line in its own frame: photons from (alf, bet, phi) scaled to the
// line's transfer, incoming p along -z and outgoing q along +z.
struct own_frame {
  double tranp;
  double p[4], q[4];
  double k[20][4];
  double ksum[4];
  double mass2;  // (q + photons)**2
};

inline own_frame line_in_own_frame(const std::vector<photon_setup>& photons, double tran,
                                   double m) {
  own_frame f{};
  double b_sum = 0.0;
  for (const auto& g : photons) b_sum += g.bet;
  double khat[20][4] = {};
  double ksum[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < photons.size(); ++i) {
    const double a = photons[i].alf / (1.0 - b_sum), b = photons[i].bet / (1.0 - b_sum);
    const double pt = 2.0 * std::sqrt(std::fabs(a * b));
    khat[i][0] = pt * std::cos(photons[i].phi);
    khat[i][1] = pt * std::sin(photons[i].phi);
    khat[i][2] = b - a;
    khat[i][3] = a + b;
    for (int c = 0; c < 4; ++c) ksum[c] += khat[i][c];
  }
  const double k2 = minkowski(ksum, ksum);
  const double y = 1.0 / (1.0 + ksum[2] - k2 / 4.0);
  f.tranp = photons.empty() ? tran : tran * y;
  const double scale = std::sqrt(f.tranp) / 2.0;
  for (std::size_t i = 0; i < photons.size(); ++i)
    for (int c = 0; c < 4; ++c) f.k[i][c] = khat[i][c] * scale;
  for (int c = 0; c < 4; ++c) f.ksum[c] = ksum[c] * scale;
  const double e = std::sqrt(scale * scale + m * m);
  const double p[4] = {0.0, 0.0, -scale, e}, q[4] = {0.0, 0.0, scale, e};
  std::memcpy(f.p, p, sizeof p);
  std::memcpy(f.q, q, sizeof q);
  double qk[4];
  for (int c = 0; c < 4; ++c) qk[c] = q[c] + f.ksum[c];
  f.mass2 = minkowski(qk, qk);
  return f;
}

inline void store_line(const own_frame& f, const std::vector<photon_setup>& photons,
                       const transformation& l, const double* beam, quorix_moms& moms,
                       quorix_momz& momz) {
  std::memset(&moms, 0, sizeof moms);
  std::memset(&momz, 0, sizeof momz);
  moms.TRANP = f.tranp;
  std::memcpy(moms.PIN, beam, 4 * sizeof(double));
  l.apply(f.q, moms.POUT);
  moms.NPHOT = static_cast<int32_t>(photons.size());
  for (std::size_t i = 0; i < photons.size(); ++i) {
    double k[4];
    l.apply(f.k[i], k);
    for (int c = 0; c < 4; ++c) {
      pho(moms.PHOT, static_cast<int>(i) + 1, c + 1) = k[c];
      moms.PHSUM[c] += k[c];
    }
    momz.ALF[i] = photons[i].alf;
    momz.BET[i] = photons[i].bet;
    momz.WTANG[i] = 1.0;
  }
}

}  // namespace detail

// Fills TRANSR.TRAN, MOMS1, MOMS2, MOMZ1, MOMZ2 with the event described by setup in the
// centre-of-mass frame (electron beam along +z); QXPAR2 must be set.  Returns
// false when the two lines cannot share the transfer (no real transverse
// momentum).
inline bool build_event(const event_setup& setup) {
  using namespace detail;
  const double m = QXPAR2.AMEL, m2 = m * m;
  TRANSR.TRAN = setup.tran;
  const own_frame e = line_in_own_frame(setup.electron, setup.tran, m);
  const own_frame p = line_in_own_frame(setup.positron, setup.tran, m);
  const double eb = setup.cmsene / 2.0, pb = std::sqrt(eb * eb - m2);
  const double beam1[4] = {0.0, 0.0, pb, eb}, beam2[4] = {0.0, 0.0, -pb, eb};
  // Common transfer x = p1 - (q1 + K1) = (q2 + K2) - p2 from p1.x, p2.x, x.x.
  const double a1 = (m2 - e.mass2 - setup.tran) / 2.0;
  const double a2 = (m2 - p.mass2 - setup.tran) / 2.0;
  double x[4];
  x[3] = (a1 - a2) / (2.0 * eb);
  x[2] = (eb * x[3] - a1) / pb;
  const double x1sq = x[3] * x[3] - x[2] * x[2] + setup.tran;
  if (!(x1sq > 0.0)) return false;
  x[0] = -std::sqrt(x1sq);
  x[1] = 0.0;
  const double minus_x[4] = {-x[0], -x[1], -x[2], -x[3]};
  double xe[4], xp[4];
  for (int c = 0; c < 4; ++c) {
    xe[c] = e.p[c] - e.q[c] - e.ksum[c];
    xp[c] = p.p[c] - p.q[c] - p.ksum[c];
  }
  // The tetrads are built on p + (q + K) = 2p - x, which is boosted far less
  // than p itself, and on x.
  double ue[4], up[4], ue_cm[4], up_cm[4];
  for (int c = 0; c < 4; ++c) {
    ue[c] = 2.0 * e.p[c] - xe[c];
    up[c] = 2.0 * p.p[c] - xp[c];
    ue_cm[c] = 2.0 * beam1[c] - x[c];
    up_cm[c] = 2.0 * beam2[c] - minus_x[c];
  }
  store_line(e, setup.electron, make_transformation(ue, xe, ue_cm, x), beam1, MOMS1, MOMZ1);
  store_line(p, setup.positron, make_transformation(up, xp, up_cm, minus_x), beam2, MOMS2, MOMZ2);
  return true;
}

// The same event carried into the centre-of-mass frame by the generator's own
// kinematics (kino4, which draws three azimuths): each line is left in its
// own frame as the emission leaves it, photon sum turned into the xz plane.
inline bool build_event_with_kino4(const event_setup& setup) {
  using namespace detail;
  const double m = QXPAR2.AMEL;
  TRANSR.TRAN = setup.tran;
  double masses[2];
  const std::vector<photon_setup>* photons[2] = {&setup.electron, &setup.positron};
  quorix_moms* lines[2] = {&MOMS1, &MOMS2};
  quorix_momz* tables[2] = {&MOMZ1, &MOMZ2};
  for (int l = 0; l < 2; ++l) {
    const own_frame f = line_in_own_frame(*photons[l], setup.tran, m);
    quorix_moms& moms = *lines[l];
    quorix_momz& momz = *tables[l];
    std::memset(&moms, 0, sizeof moms);
    std::memset(&momz, 0, sizeof momz);
    moms.TRANP = f.tranp;
    moms.NPHOT = static_cast<int32_t>(photons[l]->size());
    std::memcpy(moms.PHSUM, f.ksum, sizeof f.ksum);
    const double phi0 = moms.NPHOT > 0 ? quorix::angfi(f.ksum[0], f.ksum[1]) : 0.0;
    if (moms.NPHOT > 0) quorix::rotod3(-phi0, moms.PHSUM, moms.PHSUM);
    for (int i = 0; i < moms.NPHOT; ++i) {
      double k[4];
      quorix::rotod3(-phi0, f.k[i], k);
      for (int c = 0; c < 4; ++c) pho(moms.PHOT, i + 1, c + 1) = k[c];
      momz.ALF[i] = (*photons[l])[i].alf;
      momz.BET[i] = (*photons[l])[i].bet;
      momz.WTANG[i] = 1.0;
    }
    masses[l] = f.mass2;
  }
  if (RANPAR.KeyRnd == 0) RANPAR.KeyRnd = 1;
  double wt3 = 0.0;
  quorix::kino4(setup.cmsene * setup.cmsene, setup.tran, m, masses[0], masses[1], wt3);
  return wt3 != 0.0;
}

// A short event with 0 to 3 hard and soft photons, as the generator makes
// them: index 0..3 gives that many photons spread over the two lines.
inline event_setup typical_event(int n_photons) {
  event_setup setup;
  setup.cmsene = 92.3;
  setup.tran = 3.7;
  const photon_setup pool[3] = {{0.021, 0.0004, 0.7}, {0.00003, 0.0082, 2.9}, {0.11, 0.013, 4.4}};
  for (int i = 0; i < n_photons; ++i)
    (i % 2 == 0 ? setup.electron : setup.positron).push_back(pool[i]);
  return setup;
}

// One attempt of the generator's event loop for the host's run (91.187 GeV,
// transfers 1.58-27.9 GeV**2 distributed as 1/t**2, infrared cut DEL =
// 1e-5): transfer, the emission of each line, the event kinematics.  Returns
// false when the attempt failed (a line's emission or the kinematics).
inline bool generate_event() {
  const double cmsene = 91.187, svar = cmsene * cmsene;
  const double trmin = (1 - std::cos(0.7 * 0.024)) * svar / 2;
  const double trmax = (1 - std::cos(2 * 0.058)) * svar / 2;
  const double trmx2 = trmax < svar ? trmax : svar;
  set_parameters(QXPAR3.KeyRad, cmsene);
  if (RANPAR.KeyRnd == 0) RANPAR.KeyRnd = 1;
  double r;
  quorix::varran(&r, 1);
  TRANSR.TRAN = 1 / (r / trmin + (1 - r) / trmax);
  TRANSR.TRMIN = trmin;
  TRANSR.TRMAX = trmax;
  double amsp, amsq, wt3 = 0;
  quorix::mltibr(TRANSR.TRAN, trmx2, QXPAR2.AMEL, QXPAR1.DEL, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
  quorix::mltibr(TRANSR.TRAN, trmx2, QXPAR2.AMEL, QXPAR1.DEL, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
  if (WGTSUP.WTLP * WGTSUP.WTLQ == 0) return false;
  quorix::kino4(svar, TRANSR.TRAN, QXPAR2.AMEL, amsp, amsq, wt3);
  return wt3 != 0;
}

}  // namespace quorix::matrix_events
