// The multiphoton generator: initialization and input report, photon
// emission per fermion line, event kinematics in the centre-of-mass frame,
// form factors and acceptance weights, the event loop with its rejection,
// cross-section and report windows.
#pragma once

#include <cstdint>
#include <string>

#include "quorix.h"

namespace quorix {

// The generator: mode -1 initializes from xpar(1..4), npar(1..2) and prints
// the input report on NOUT; mode 0 generates one event into MOMSET and
// WGTALL (unweighted by rejection against wtmax, or weighted); any other
// mode returns the cross-section in xpar(10..12), xpar(20..22), npar(10),
// npar(20), and all but mode 1 also print histogram 9001 and windows A, B, C.
void quorx4(int32_t mode, double* xpar, int32_t* npar);
// Weighted events carry the whole WTVEC (true, the default) or, for a host
// that reads only WTMAIN, WTCRUA and WTCRUB, the model weight's slots only;
// WTMAIN keeps its bits either way.  Held across initializations.
void quorx4_weight_vector(bool whole);
bool quorx4_whole_weight_vector();
// With the model weight's slots alone, weighted events carry the slots of
// the theory spread's models too (141, 140 and the both-lines fixed-order
// slots 170-187, 272), with the bits of the whole vector.
void quorx4_spread_slots(bool on);
// Fills the parameter records from xpar, npar and prints the input report.
void filbh2(const double* xpar, const int32_t* npar);

// Where the generator's results are right, for the inputs xpar(1..4) and
// option words npar(1..2) of quorx4: a refusal when they are wrong (the
// smallest transfer below 1000 electron masses squared: weights of 1e10 and
// more, cross-sections off by tens of percent), warnings when they may be
// off by more than 0.1 % (rare weights of 1e4 below 3e4 m**2, transfers
// above 1000 GeV**2 where weights above the maximum grow and the t-channel
// Z is missing, smallest angles above 0.07 rad, an infrared cut above 0.005
// with photon removal).  Empty texts inside the domain.  Initialization
// warns once per process about either.
struct quorx4_validity {
  std::string refusal;
  std::string warning;
};
quorx4_validity quorx4_validity_of(const double* xpar, const int32_t* npar);

// Persistent quantities of quorx4 that its initialization sets and the event
// loop reads (transfers in GeV**2, energies in GeV, cross-sections in GeV**-2
// and nb).
struct quorx4_quantities {
  double svar;    // CMSENE**2
  double sig0;    // crude cross-section (GeV**-2)
  double sig0nb;  // sig0 * 389385 (nb)
  double wtmax;   // maximum weight of the rejection
  double trmx2;   // min(TRMAX, svar)
  double emin;    // photons below this energy are removed (GeV)
  double wtnorm;  // form-factor normalization exp((2 alpha/pi) ln(trmx2/m**2) ln(1/DEL))
  int32_t keywgt, keyrem, keyupd;
  int32_t idgen;   // cross-section monitor
  int32_t ida;     // base of the weight monitors
  int32_t idc;     // base of the control-weight monitors
  int64_t nevgen;  // events returned
  int64_t ievent;  // attempts
};
const quorx4_quantities& quorx4_state();

// ---- photon emission of one fermion line (mltibr.cc)

// Poisson multiplicity mult of mean averg, drawn from nmax (<= 100) uniform
// numbers, and the mult ordered points rr(1..mult) in (0, 1) of the Poisson
// process (rr needs room for nmax numbers).  A draw that uses all nmax
// numbers is rejected and repeated; the 101st rejection of the process, or
// nmax > 100, prints " POISSG: TO SMALL OR TO BIG NMAX" and stops.
void poissg(double averg, int32_t nmax, int32_t& mult, double* rr);
// Number of rejected multiplicity draws since the library was loaded.
int32_t poissg_nfail();

// Photons of one line for the event transfer tran (GeV**2), upper transfer
// trmx2, electron mass amel and infrared cut del, into the line's records:
// NPHOT (<= 19) photons in PHOT (rows after the last one up to row 50 zero)
// with their sum PHSUM, in the rest frame of the line's transfer; the Sudakov
// variables ALF, BET, the soft flags MARK and angular weights WTANG; the
// line's transfer TRANP (-1 or -2 on failure, with wt = 0).  Returns the
// squared mass amsp of the outgoing fermion with its photons and the crude
// weight wt = TRANP/tran.
// Typical use: mltibr(TRANSR.TRAN, trmx2, QXPAR2.AMEL, QXPAR1.DEL, MOMS1,
//   MOMZ1, amsp, WGTSUP.WTLP).
void mltibr(double tran, double trmx2, double amel, double del, quorix_moms& line,
            quorix_momz& sudakov, double& amsp, double& wt);

// ---- event kinematics in the centre-of-mass frame (kino4.cc)

// Builds the event from MOMS1 and MOMS2 as mltibr left them: sets PIN and
// POUT of both lines, takes their photons and PHSUM into the frame where the
// electron beam runs along +z, fills PSIPHI and returns the kinematic weight
// wt3 (0 for a configuration without real transverse momentum).  svar = s,
// tran = |t| (GeV**2); amsp, amsq the two lines' squared masses from mltibr.
void kino4(double svar, double tran, double amel, double amsp, double amsq, double& wt3);
// One line in its own frame: sets pout and returns the rotation angle th
// about y and the boost factors ext (along z) and exb (along x); tran is the
// event's transfer, which the line's photons and tranp keep.
void kliper(double tranp, double tran, double amel, const double* phsum, double* pout, double& th,
            double& ext, double& exb);
// The chain from the electron line's (ptral) or positron line's (qtral) own
// frame into the event frame, applied to v in place.
void ptral(double th, double ext, double exb, double psi, double exw, double exe, double fif,
           double phi, double* v);
void qtral(double th, double ext, double exb, double psi, double exw, double exe, double fif,
           double phi, double* v);

// ---- form factors and acceptance (piatek.cc)

// Form factor of a line with incoming p and outgoing q for real photons below
// emin (GeV), with the effective infrared cut delta; trmx2 in GeV**2.
// li2, when given, holds the four dilogarithms of wform_dilog_arguments(p, q)
// (evaluated by the caller with others side by side).
double wform(double trmx2, const double* p, const double* q, double amel, double delta, double emin,
             const double (*li2)[4] = nullptr);
// The four dilogarithm arguments of wform for p and q.
void wform_dilog_arguments(const double* p, const double* q, double (&x)[4]);
// Weights of one line after kino4: wr the product of the angular weights,
// wa the main weight, wca and wcb the two control weights; the effective
// infrared cut bcud(PIN, POUT, PHSUM) * del into *delta when given;
// form_factor_li2 as wform's li2 for PIN and POUT.
void piatek(double cmsene, double trmx2, double amel, double emin, double del,
            const quorix_moms& line, const quorix_momz& sudakov, double& wr, double& wa,
            double& wca, double& wcb, double* delta = nullptr,
            const double (*form_factor_li2)[4] = nullptr);

// ---- final photon lists (rempho.cc)

// Removes the photons of one line whose energy PHOT(i,4) is below emin
// (GeV), keeping the order of the others with their ALF, BET, WTANG, MARK;
// the vacated rows of PHOT become zero.
void rempho(double emin, quorix_moms& line, quorix_momz& sudakov);
// MOMSET from MOMS1, MOMS2: beams and outgoing fermions, and both lines'
// photons merged by energy (the electron line's next photon only when
// strictly more energetic, so the positron line's first on ties), with their
// MARK flags into MARPKP.
void mergik();

}  // namespace quorix
