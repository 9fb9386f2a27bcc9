// Exported C symbols and Fortran aliases of the numerical library.
#include "numeric/numeric.h"
#include "records/export.h"

// Fortran passes arguments by address, so scalar inputs arrive as pointers and are dereferenced
// without a null check.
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
  // A negative eeps is relative here as in gausjd, but zero is an absolute request here and a
  // relative one there.
  return quorix::gaus(fun, *a, *b, *eeps);
}
QX_ALIAS(gaus, gaus_)

QX_API void vesk1w(const int32_t* mode, quorix_function funsko, double* x, double* fn, double* wt) {
  // The outputs are bound by reference to the caller's variables, so x, fn and wt must all be
  // valid pointers in every mode.
  quorix::vesk1w(*mode, funsko, *x, *fn, *wt);
}
QX_ALIAS(vesk1w, vesk1w_)

QX_API void desk1w(quorix_function funsko, const int32_t* j) { quorix::desk1w(funsko, *j); }
QX_ALIAS(desk1w, desk1w_)

QX_API void vesk2w(const int32_t* mode, quorix_function2 funsko, double* x, double* y, double* wt) {
  quorix::vesk2w(*mode, funsko, *x, *y, *wt);
}
QX_ALIAS(vesk2w, vesk2w_)

QX_API void vinskw(quorix_function2 funsko) { quorix::vinskw(funsko); }
QX_ALIAS(vinskw, vinskw_)

QX_API void divskw(const int32_t* j, quorix_function2 funsko) { quorix::divskw(*j, funsko); }
// The index comes before the function here, the reverse of desk1w.
QX_ALIAS(divskw, divskw_)

QX_API void chbin1(const double* r, const double* alf, const double* bet, const double* xmax,
                   double* x, double* djac) {
  // Bad parameters stop the program before x and djac are written. With alf = bet = xmax = 1, r =
  // 0.3 gives x = 0.3 and djac = 1.
  quorix::chbin1(*r, *alf, *bet, *xmax, *x, *djac);
}
QX_ALIAS(chbin1, chbin1_)

QX_API void chbin3(const double* r, const double* alf, const double* bet, double* x, double* xprim,
                   double* djac) {
  // Near x = 1, xprim keeps digits that 1 - x loses: for xprim = 1e-20, x rounds to 1.
  quorix::chbin3(*r, *alf, *bet, *x, *xprim, *djac);
}
QX_ALIAS(chbin3, chbin3_)

QX_API void wmonit(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn) {
  quorix::wmonit(*mode, *id, *wt, *wtmax, *rn);
}
QX_ALIAS(wmonit, wmonit_)

QX_API void wmoni2(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn) {
  quorix::wmoni2(*mode, *id, *wt, *wtmax, *rn);
}
QX_ALIAS(wmoni2, wmoni2_)
