// Event kinematics of the multiphoton generator: fixes the incoming beams from
// the event transfer and the two lines' masses, and takes each line from the
// rest frame of its own transfer into the centre-of-mass frame through a
// chain of rotations and light-cone boosts.
#include <cmath>

#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr int32_t photon_rows = 100;  // rows of a PHOT table

// A line's transformation chain with its rotations' cosines and sines
// computed once for all its vectors (the same numbers as ptral and qtral).
struct line_chain {
  rotation minus_th, psi, fif, phi;
  double ext, exb, exw, exe;
  bool positron;  // qtral's extra turn by pi about y
};

const rotation half_turn = rotation_by(pi);

// The rotation by -th of each line, which kliper and the transformation
// chain both take: the last two angles' rotations are kept, and an angle with
// the same bits gives the same rotation without a second sincos.
rotation minus_rotation(double th) {
  static double kept_th[2];
  static rotation kept_rotation[2];
  static bool kept[2] = {false, false};
  static int next = 0;
  for (int i = 0; i < 2; ++i)
    if (kept[i] && same_bits(th, kept_th[i])) return kept_rotation[i];
  const rotation r = rotation_by(-th);
  kept[next] = true;
  kept_th[next] = th;
  kept_rotation[next] = r;
  next = 1 - next;
  return r;
}

void apply_chain(const line_chain& k, double* v) {
  rotod2(k.minus_th, v, v);
  bostd3(k.ext, v, v);
  bostd1(k.exb, v, v);
  rotod3(k.psi, v, v);
  if (k.positron) rotod2(half_turn, v, v);
  bostd1(k.exw, v, v);
  bostd3(k.exe, v, v);
  rotod2(k.fif, v, v);
  rotod3(k.phi, v, v);
}

// Applies a line's transformation chain to its outgoing fermion, photon sum
// and photons.  The count is the line's NPHOT, which a caller can overwrite:
// it is limited to the 100 rows of PHOT.
void transform_line(quorix_moms& line, bool positron, double th, double ext, double exb, double psi,
                    double exw, const rotation& fif, const rotation& phi) {
  const line_chain k{minus_rotation(th), rotation_by(psi), fif, phi, ext, exb, exw,
                     PSIPHI.EXE,         positron};
  apply_chain(k, line.POUT);
  int32_t nphot = line.NPHOT;
  if (nphot <= 0) return;
  if (nphot > photon_rows) {
    io::write_list(6, " KINO4: NPHOT beyond the photon table, only 100 transformed:", nphot);
    nphot = photon_rows;
  }
  apply_chain(k, line.PHSUM);
  for (int i = 1; i <= nphot; ++i) {
    double v[4];
    photon_row(line.PHOT, i, v);
    apply_chain(k, v);
    set_photon_row(line.PHOT, i, v);
  }
}

// The part of the chain after the line's azimuth: common to both lines.
void common_chain(double exw, double exe, double fif, double phi, double* v) {
  bostd1(exw, v, v);
  bostd3(exe, v, v);
  rotod2(fif, v, v);
  rotod3(phi, v, v);
}

}  // namespace

// In the line's own frame the incoming fermion runs along -z and the
// outgoing one along +z; X = pout + photons - pin is the momentum the other
// line delivers, with -X**2 = tran, the event's transfer, by mltibr's choice
// of tranp.  TH turns X onto the z axis and EXT takes away its energy part;
// EXB then removes the incoming fermion's motion along x.
void kliper(double tranp, double tran, double amel, const double* phsum, double* pout, double& th,
            double& ext, double& exb) {
  const double q = std::sqrt(tranp) / 2;
  const double e = std::sqrt(q * q + amel * amel);
  pout[0] = 0;
  pout[1] = 0;
  pout[2] = q;
  pout[3] = e;
  if (phsum[3] == 0) {
    th = 0;
    ext = 1;
    exb = 1;
    return;
  }
  double p[4] = {0, 0, -q, e};
  double x[4];
  for (int k = 0; k < 4; ++k) x[k] = pout[k] + phsum[k] - p[k];
  th = angfi(x[2], x[0]);
  const rotation minus_th = minus_rotation(th);
  rotod2(minus_th, x, x);
  rotod2(minus_th, p, p);
  // sqrt((x3 - x4)/(x3 + x4)) with (x3 - x4)(x3 + x4) = -X**2 = tran.  A
  // hard photon at a wide angle to its fermion makes x3 and x4 some 100
  // times sqrt(tran), and x3 - x4 would keep little more than the rounding
  // of the photon's components (an event off balance by 2e-12 of the beam
  // energy in 200 000).
  ext = std::sqrt(tran) / (x[2] + x[3]);
  bostd3(ext, x, x);
  bostd3(ext, p, p);
  exb = std::sqrt((p[3] - p[0]) / (p[3] + p[0]));
}

void ptral(double th, double ext, double exb, double psi, double exw, double exe, double fif,
           double phi, double* v) {
  rotod2(-th, v, v);
  bostd3(ext, v, v);
  bostd1(exb, v, v);
  rotod3(psi, v, v);
  common_chain(exw, exe, fif, phi, v);
}

// The positron line's frame is turned by pi about y against the electron's.
void qtral(double th, double ext, double exb, double psi, double exw, double exe, double fif,
           double phi, double* v) {
  rotod2(-th, v, v);
  bostd3(ext, v, v);
  bostd1(exb, v, v);
  rotod3(psi, v, v);
  rotod2(pi, v, v);
  common_chain(exw, exe, fif, phi, v);
}

void kino4(double svar, double tran, double amel, double amsp, double amsq, double& wt3) {
  const double am2 = amel * amel;
  const double beta = std::sqrt(1 - 4 * am2 / svar);
  wt3 = 1;
  double r[3];
  varran(r, 3);
  PSIPHI.PSIP = two_pi * r[0];
  PSIPHI.PSIQ = two_pi * r[1];
  PSIPHI.PHI = two_pi * r[2];

  kliper(MOMS1.TRANP, tran, amel, MOMS1.PHSUM, MOMS1.POUT, PSIPHI.THP, PSIPHI.EXTP, PSIPHI.EXBP);
  kliper(MOMS2.TRANP, tran, amel, MOMS2.PHSUM, MOMS2.POUT, PSIPHI.THQ, PSIPHI.EXTQ, PSIPHI.EXBQ);

  // Incoming fermions in the frame where the transfer has no energy part.
  const double rtran = std::sqrt(tran);
  const double rs = std::sqrt(svar);
  const double pz = -(tran + amsp - am2) / (2 * rtran);
  const double qz = (tran + amsq - am2) / (2 * rtran);
  const double a = (qz + pz) / rs;
  const double b = pz - qz;
  const double pt2 = (beta * beta * svar * (a * a + 1) - b * b) / (a * a + 1) / 4;
  if (pt2 <= 0) {
    wt3 = 0;
    return;
  }
  const double pt = std::sqrt(pt2);
  const double e1 = std::sqrt(pt2 + pz * pz + am2);
  const double e2 = std::sqrt(pt2 + qz * qz + am2);
  double* pin = MOMS1.PIN;
  double* qin = MOMS2.PIN;
  pin[0] = -pt;
  pin[1] = 0;
  pin[2] = pz;
  pin[3] = e1;
  qin[0] = pt;
  qin[1] = 0;
  qin[2] = qz;
  qin[3] = e2;
  // Light-cone factors of the boosts along x that bring the incoming
  // fermions to (-pt, 0, pz, e1) and (pt, 0, qz, e2): sqrt((e1 - pt)/(e1 +
  // pt)) and sqrt((e2 + pt)/(e2 - pt)).  e - pt cancels to (pz**2 + m**2)/2pt,
  // a few MeV against 45 GeV, and the lost digits would unbalance every
  // event by up to 5e-12 of the beam energy; with (e - pt)(e + pt) = pz**2 +
  // m**2 the factors need no difference.
  PSIPHI.EXWP = std::sqrt(pz * pz + am2) / (e1 + pt);
  PSIPHI.EXWQ = (e2 + pt) / std::sqrt(qz * qz + am2);

  // From there to the centre-of-mass frame: boost along z, turn about y.
  const double qzcm = (amsp - amsq) / (2 * rs);
  const double eq = std::sqrt(qzcm * qzcm + tran);
  const double qt = (-tran - amsp / 2 - amsq / 2 + am2) / std::sqrt(svar - 4 * am2);
  PSIPHI.FIF = angfi(qt, std::sqrt(eq * eq - qt * qt));
  PSIPHI.EXE = std::sqrt((eq + qzcm) / (eq - qzcm));

  const rotation fif = rotation_by(PSIPHI.FIF);
  const rotation phi = rotation_by(PSIPHI.PHI);
  transform_line(MOMS1, false, PSIPHI.THP, PSIPHI.EXTP, PSIPHI.EXBP, PSIPHI.PSIP, PSIPHI.EXWP, fif,
                 phi);
  transform_line(MOMS2, true, PSIPHI.THQ, PSIPHI.EXTQ, PSIPHI.EXBQ, PSIPHI.PSIQ, PSIPHI.EXWQ, fif,
                 phi);

  bostd3(PSIPHI.EXE, pin, pin);
  rotod2(fif, pin, pin);
  bostd3(PSIPHI.EXE, qin, qin);
  rotod2(fif, qin, qin);
}

}  // namespace quorix
