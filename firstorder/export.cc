// Exported C symbols and Fortran aliases of the first-order generator.
#include "firstorder/firstorder.h"
#include "quorix.h"
#include "records/export.h"

// Scalars arrive by address, as Fortran passes them, so mode must not be null. Modes 1 and 2 write
// up to xpar[70] and npar[19]; the caller's arrays must reach that far.
QX_API void peltra(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::peltra(*mode, xpar, npar);
}
QX_ALIAS(peltra, peltra_)
QX_API void virsof(const quorix_parm01* parm01, const double* xk0, const double* c, double* born,
                   double* corr) {
  quorix::virsof(*parm01, *xk0, *c, *born, *corr);
}
QX_ALIAS(virsof, virsof_)
QX_API void virsel(const int32_t* k, const quorix_parm01* parm01, const double* xk0,
                   const double* c, double* wborn, double* corr) {
  // For k outside 1 to 3 the caller's corr keeps its old value, so it should be set beforehand.
  quorix::virsel(*k, *parm01, *xk0, *c, *wborn, *corr);
}
QX_ALIAS(virsel, virsel_)
QX_API double yyweak(const quorix_parm01* parm01, const double* amz, const double* gamz,
                     const double* sw2, const double* c) {
  return quorix::yyweak(*parm01, *amz, *gamz, *sw2, *c);
}
QX_ALIAS(yyweak, yyweak_)
QX_API void kinbis() { quorix::kinbis(); }
QX_ALIAS(kinbis, kinbis_)
QX_API void babinf() { quorix::babinf(); }
QX_ALIAS(babinf, babinf_)
