// Exported C symbols and Fortran aliases of the leading-log generator, and
// its three records.
#include "records/export.h"

#include "leadlog/leadlog.h"
#include "quorix.h"

// Gives C and Fortran callers the generator's functions under a plain and an underscored name.
// Scalar inputs come by address, as Fortran passes them, and are dereferenced unchecked, so none
// may be null. The wrappers keep no state, but funski, kinolt and the model weights work on shared
// records that must be filled first.
QX_RECORD(quorix_parblo, PARBLO, parblo_)
QX_RECORD(quorix_parfun, PARFUN, parfun_)
QX_RECORD(quorix_utiblo, UTIBLO, utiblo_)

static_assert(sizeof(quorix_parblo) == (alignof(quorix_parblo) == 8 ? 40 : 36));
// The size is 32 bytes plus a four-byte tail, 36, which eight-byte alignment pads to 40; the
// offset also catches a reordering that keeps the size.
static_assert(offsetof(quorix_parblo, KEYRAD) == 32);
static_assert(offsetof(quorix_parfun, KEYTES) == 64);
static_assert(sizeof(quorix_utiblo) == 7 * 8);

QX_API void qxalog(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::qxalog(*mode, xpar, npar);
}
QX_ALIAS(qxalog, qxalog_)

QX_API void dornav(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::dornav(*mode, xpar, npar);
}
QX_ALIAS(dornav, dornav_)

QX_API void dornav_results(double* xpar, int32_t* npar) { quorix::dornav_results(xpar, npar); }
QX_ALIAS(dornav_results, dornav_results_)

QX_API double funski(const double* x, const double* y) { return quorix::funski(*x, *y); }
// PARFUN.R1 and R2 hold this point even when z1/z2 falls outside the angular band and the density
// is 0.
QX_ALIAS(funski, funski_)

QX_API double fobor(const double* xia, const double* xib) { return quorix::fobor(*xia, *xib); }
QX_ALIAS(fobor, fobor_)

QX_API double bornxf(const double* xi) { return quorix::bornxf(*xi); }
QX_ALIAS(bornxf, bornxf_)

// The integrand of bornb: the same function.
QX_API double borxi(const double* xi) { return quorix::bornxf(*xi); }
QX_ALIAS(borxi, borxi_)

QX_API double bornb(const double* cmsene, const double* thmin, const double* thmax) {
  // The angles become xi = (1 - cos theta)/2, so pi/2 gives 0.5; thmin must stay above 0, where
  // the integrand diverges.
  return quorix::bornb(*cmsene, *thmin, *thmax);
}
QX_ALIAS(bornb, bornb_)

QX_API void brelos(const double* eta, double* r, double* x, double* wt) {
  // x comes back as 0 when the accepted r is at most 1e-5 to the power eta.
  quorix::brelos(*eta, *r, *x, *wt);
}
QX_ALIAS(brelos, brelos_)

QX_API void kinolt() { quorix::kinolt(); }
QX_ALIAS(kinolt, kinolt_)

QX_API double strufu(const int32_t* keydis, const double* beta, const double* x) {
  return quorix::strufu(*keydis, *beta, *x);
}
QX_ALIAS(strufu, strufu_)

QX_API void mdline() { quorix::mdline(); }
QX_ALIAS(mdline, mdline_)

QX_API void mdlinu() { quorix::mdlinu(); }
QX_ALIAS(mdlinu, mdlinu_)

QX_API void mdlife(const double* wtfin3, const double* wtfin4) { quorix::mdlife(*wtfin3, *wtfin4); }
QX_ALIAS(mdlife, mdlife_)

QX_API void mdlifu(const double* wtfin3, const double* wtfin4) { quorix::mdlifu(*wtfin3, *wtfin4); }
QX_ALIAS(mdlifu, mdlifu_)

QX_API void mdlbhe(const double* wtfin3, const double* wtfin4) { quorix::mdlbhe(*wtfin3, *wtfin4); }
QX_ALIAS(mdlbhe, mdlbhe_)

QX_API void mdlbhu(const double* wtfin3, const double* wtfin4) { quorix::mdlbhu(*wtfin3, *wtfin4); }
// Shares cached event variables with mdlbhe, remade only when their record inputs change, so
// either may run first.
QX_ALIAS(mdlbhu, mdlbhu_)

QX_API double rri1(const double* g, const double* v) { return quorix::rri1(*g, *v); }
QX_ALIAS(rri1, rri1_)

QX_API double rrf1(const double* g, const double* v) { return quorix::rrf1(*g, *v); }
QX_ALIAS(rrf1, rrf1_)

QX_API double rri2(const double* g, const double* v) { return quorix::rri2(*g, *v); }
QX_ALIAS(rri2, rri2_)

QX_API double rrf2(const double* g, const double* v) { return quorix::rrf2(*g, *v); }
QX_ALIAS(rrf2, rrf2_)

QX_API double rri2u(const double* g, const double* v) { return quorix::rri2u(*g, *v); }
QX_ALIAS(rri2u, rri2u_)

QX_API double rrf2u(const double* g, const double* v) { return quorix::rrf2u(*g, *v); }
QX_ALIAS(rrf2u, rrf2u_)

QX_API double b2ii(const double* g, const double* v) { return quorix::b2ii(*g, *v); }
QX_ALIAS(b2ii, b2ii_)

QX_API double wif(const double* v, const double* w) { return quorix::wif(*v, *w); }
// w must be below 1, since the formula takes ln(1 - w) and divides by 1 - w.
QX_ALIAS(wif, wif_)

QX_API double xkif(const double* v, const double* w) { return quorix::xkif(*v, *w); }
// For v = w = 0.5 the terms are -1 + 0.5 + 0.25 + 0.5 = 0.25.
QX_ALIAS(xkif, xkif_)
