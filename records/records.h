// The process-wide records shared by the subsystems.  Their layout is fixed by
// include/quorix.h (C callers and Fortran COMMON blocks see the same bytes);
// this header adds the layout checks and 1-based accessors for C++ code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quorix.h"

namespace quorix {

// Photon i (1..100), component k (1..4) of a (100,4) photon array.
inline double& pho(double (&array)[4][100], int i, int k) { return array[k - 1][i - 1]; }
inline double pho(const double (&array)[4][100], int i, int k) { return array[k - 1][i - 1]; }
// Decimal digit of an option word at place 1, 10, 100, 1000, ... (KeyRnd is
// option_digit(KeyOpt, 1), KeyZet option_digit(KeyRad, 1000)), by truncating
// division as the option words are defined.
constexpr int32_t option_digit(int32_t word, int32_t place) { return word / place % 10; }

// Photon i (1..100) of a photon array as a four-vector v, and back.
inline void photon_row(const double (&array)[4][100], int i, double* v) {
  for (int k = 1; k <= 4; ++k) v[k - 1] = pho(array, i, k);
}
inline void set_photon_row(double (&array)[4][100], int i, const double* v) {
  for (int k = 1; k <= 4; ++k) pho(array, i, k) = v[k - 1];
}

}  // namespace quorix

// i386 aligns doubles inside structures to 4 bytes, so records ending in an
// integer carry no tail padding there.
static_assert(sizeof(quorix_momset) == (alignof(quorix_momset) == 8 ? 3336 : 3332));
static_assert(offsetof(quorix_momset, PHO) == 128);
static_assert(offsetof(quorix_momset, NPHO) == 3328);
static_assert(sizeof(quorix_wgtall) == 303 * 8);
static_assert(offsetof(quorix_wgtall, WTVEC) == 24);
static_assert(sizeof(quorix_transr) == 24);
static_assert(sizeof(quorix_qxpar1) == 32);
static_assert(sizeof(quorix_qxpar2) == 16);
static_assert(sizeof(quorix_qxpar3) == 8 && offsetof(quorix_qxpar3, KeyOpt) == 4);
static_assert(sizeof(quorix_qxparz) == 40);
static_assert(sizeof(quorix_inout) == 8);
static_assert(sizeof(quorix_ranpar) == 4);
static_assert(offsetof(quorix_eventcontrol, RUNNUMBER) == 32);
static_assert(offsetof(quorix_eventcontrol, EVENTSTOPRINT) == 40);
static_assert(offsetof(quorix_moms, PIN) == 8 && offsetof(quorix_moms, PHOT) == 72);
static_assert(offsetof(quorix_moms, PHSUM) == 3272 && offsetof(quorix_moms, NPHOT) == 3304);
static_assert(offsetof(quorix_momz, BET) == 400 && offsetof(quorix_momz, MARK) == 1200);
static_assert(sizeof(quorix_momz) == 1400);
static_assert(sizeof(quorix_marpkp) == 400);
static_assert(sizeof(quorix_wgtsup) == 64);
static_assert(sizeof(quorix_psiphi) == 13 * 8);
static_assert(offsetof(quorix_cmonit, NEVTOT) == 16);
static_assert(sizeof(quorix_cmonit) == (alignof(quorix_cmonit) == 8 ? 40 : 36));
static_assert(sizeof(quorix_slate) == 160);
// HEPEVT: the standard common block, NMXHEP = 4000, double precision.
static_assert(offsetof(quorix_hepevt, NHEP) == 4);
static_assert(offsetof(quorix_hepevt, ISTHEP) == 8);
static_assert(offsetof(quorix_hepevt, IDHEP) == 16008);
static_assert(offsetof(quorix_hepevt, JMOHEP) == 32008);
static_assert(offsetof(quorix_hepevt, JDAHEP) == 64008);
static_assert(offsetof(quorix_hepevt, PHEP) == 96008);
static_assert(offsetof(quorix_hepevt, VHEP) == 256008);
static_assert(sizeof(quorix_hepevt) == 384008);
static_assert(offsetof(quorix_raset1, CCORR) == 388);
static_assert(offsetof(quorix_raset1, ILAG) == 392 && sizeof(quorix_raset1) == 400);
