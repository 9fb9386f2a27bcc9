// Exported C symbols and Fortran aliases of the simple leading-log
// generators, and their record QXPCOL.
#include <cstddef>

#include "quorix.h"
#include "records/export.h"
#include "simplelog/simplelog.h"

// Hosts see this record as raw memory, so a change to its size or to the offset of XP4 stops the
// build.
static_assert(sizeof(quorix_qxpcol) == 32 && offsetof(quorix_qxpcol, XP4) == 24);

QX_RECORD(quorix_qxpcol, QXPCOL, qxpcol_)

QX_API void qxlog4(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::qxlog4(*mode, xpar, npar);
}
QX_ALIAS(qxlog4, qxlog4_)

QX_API void qxlog5(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::qxlog5(*mode, xpar, npar);
}
QX_ALIAS(qxlog5, qxlog5_)

QX_API void geniek(const double* tran, double* x1, double* x2, double* x, double* wt0, double* w15,
                   double* w12, double* w13, double* w14, double* w16) {
  // Every output is a double pointer, so a swapped pair would still compile; w15 comes before w12.
  // Once x1 + x2 reaches 0.9999999, wt0 is the only nonzero weight.
  const quorix::geniek_event e = quorix::geniek(*tran);
  *x1 = e.x1;
  *x2 = e.x2;
  *x = e.x;
  *wt0 = e.wt0;
  *w15 = e.w15;
  *w12 = e.w12;
  *w13 = e.w13;
  *w14 = e.w14;
  *w16 = e.w16;
}
QX_ALIAS(geniek, geniek_)

QX_API void geniak(const double* tran, const double* amel, const double* del, double* x1,
                   double* x2, double* w1, double* w2, double* w3, double* w4) {
  // Each call overwrites the lists behind geniak_photons. With x1 + x2 at 1 or more, w4 is 0 but
  // w1 to w3 stay set.
  const quorix::geniak_event e = quorix::geniak(*tran, *amel, *del);
  *x1 = e.x1;
  *x2 = e.x2;
  *w1 = e.w1;
  *w2 = e.w2;
  *w3 = e.w3;
  *w4 = e.w4;
}
QX_ALIAS(geniak, geniak_)
