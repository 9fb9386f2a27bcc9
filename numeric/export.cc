// Exported C symbols and Fortran aliases of the numerical library.
#include "numeric/numeric.h"
#include "records/export.h"

QX_API double dilogy(const double* x) { return quorix::dilogy(*x); }
QX_ALIAS(dilogy, dilogy_)

QX_API double dpgamm(const double* x) { return quorix::dpgamm(*x); }
QX_ALIAS(dpgamm, dpgamm_)

QX_API void gausjd(quorix_function fun, const double* a, const double* b, const double* eeps,
                   double* result) {
  *result = quorix::gausjd(fun, *a, *b, *eeps);
}
QX_ALIAS(gausjd, gausjd_)

QX_API double gaus(quorix_function fun, const double* a, const double* b, const double* eeps) {
  return quorix::gaus(fun, *a, *b, *eeps);
}
QX_ALIAS(gaus, gaus_)
