// The first-order generator: soft events below a photon-energy cut weighted
// by the analytic soft-plus-virtual correction, hard events with one photon
// reweighted by the exact single-bremsstrahlung matrix element, the transfer
// of its event into MOMSET and its statistics print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quorix.h"

namespace quorix {

// The generator: mode -1 initializes from xpar(1..6), npar(1..2) and prints
// its input report and initialization blocks on NOUT; mode 0 generates one
// event into MOMBAB, MOMSET and WGTALL; modes 1 and 2 return the
// cross-sections in xpar and npar, 2 also prints windows A, B and babinf.
// Any other mode does nothing.
void peltra(int32_t mode, double* xpar, int32_t* npar);

// Born cross section (nb/sr, s channel included) at the electron scattering
// cosine c, and the relative first-order correction for photons softer than
// xk0 EBEAM: soft plus virtual photons, vacuum polarization, Z exchange.
void virsof(const quorix_parm01& parm01, double xk0, double c, double& born, double& corr);
// Born factor over 8 (soft weight (1 + corr) wborn (1 - c)**2) and the
// relative correction of variant k: 1 t channel with the vertex correction,
// 2 t channel with boxes, 3 t and s channels with every correction.  Any
// other k returns the previous call's Born factor and leaves corr alone.
void virsel(int32_t k, const quorix_parm01& parm01, double xk0, double c, double& wborn,
            double& corr);
// Relative Z-exchange correction at cosine c for Z mass amz, width gamz (GeV)
// and weak mixing sw2.
double yyweak(const quorix_parm01& parm01, double amz, double gamz, double sw2, double c);
// MOMBAB (GeV) into MOMSET, TRANSR.TRMIN/TRMAX and WGTALL.
void kinbis();
// The generation statistics of PARM02 on NOUT.
void babinf();

}  // namespace quorix

static_assert(sizeof(quorix_parm01) == 7 * 8);
static_assert(sizeof(quorix_parm02) == 22 * 8);
static_assert(offsetof(quorix_parm02, NHTRY) == 4 * 8 && offsetof(quorix_parm02, WSMAX) == 21 * 8);
static_assert(sizeof(quorix_mombab) == 33 * 8 && offsetof(quorix_mombab, WTLIST) == 13 * 8);
