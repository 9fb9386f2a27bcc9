// Matrix-element weights of the multiphoton generator: the model weight of an
// event and the weight vector WTVEC of WGTALL, from the first-order and the
// two second-order exponentiated QED matrix elements and the Z exchange.
#pragma once

#include <cstdint>

namespace quorix {

// Model weight of the current event (KeyMod 1: model1, 2: model2); the mode
// is handed on unchanged and read by no one.
void model(int32_t mode, double& wt);
// The model weight alone, for callers that clear WTVEC before anyone reads
// it (unweighted events): with KeyMod 2 only the slots that feed WTVEC(1)
// are computed, the same value as model's.
// fixed_order: the both-lines fixed-order slots (170-187, 272) besides, the
// same values as in the whole vector (the theory spread reads them).
void model_weight_only(int32_t mode, double& wt, bool fixed_order = false);
void model1(int32_t mode);
// whole_vector false: WTVEC(1) and what it is built from (slots 12, 142)
// only.
void model2(int32_t mode);
void model2(int32_t mode, bool whole_vector, bool fixed_order = false);

// The factors model2 last dressed the QED weight with: WTVEC(1) =
// WTVEC(142) * vp * s_channel + z, with vp and s_channel 1 and z from slot 11
// when KeyPia is 0 (the multiplications then skipped), z 0 when KeyZet is 0.
// An alternative QED slot k dressed the same way is that model's weight.
struct model2_dressing {
  bool dressed = false;  // KeyPia != 0: the two factors apply
  double vp = 1, s_channel = 1;
  int32_t z_slot = 0;  // 11, 12, or 0 for none
};
const model2_dressing& last_model2_dressing();

// Second-order matrix element, variant A, and its Born-like factors.
void modl2a(int32_t mode);
double dix1(const double* p1, const double* q1, const double* p2, const double* q2);
double dix2(int32_t noga, const double* k, const double* p1, const double* q1, const double* p2,
            const double* q2);

// Second-order matrix element, variant B; whole_vector false: the
// exponentiated weights (slots 130-154, 232-251) only.
void modl2b(int32_t mode);
void modl2b(int32_t mode, bool whole_vector, bool fixed_order = false);

// Z exchange and s-channel photon corrections; whole_vector false: form A
// (slots 10-22) only.
void m2agzi(int32_t mode);
void m2agzi(int32_t mode, bool whole_vector);
// The four dilogarithm arguments of m2agzi's virtual correction for the
// event in MOMS1, MOMS2 and TRANSR: Li2(1 - tr/x), Li2(tr/x) at s and s'.
void m2agzi_dilog_arguments(double (&x)[4]);
// Their four values, for the inputs of the last m2agzi_dilog_arguments: m2agzi
// takes them while its inputs have the same bits.
void m2agzi_keep_dilogs(const double (&li2)[4]);

}  // namespace quorix
