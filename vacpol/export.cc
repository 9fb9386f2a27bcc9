// Exported C symbols and Fortran aliases of the vacuum polarization.
#include "quorix.h"
#include "records/export.h"
#include "vacpol/vacpol.h"

// Lets Fortran and C callers reach the quorix functions: inputs arrive by address, as Fortran
// passes them, and are dereferenced here, so each pointer must be valid.
QX_API void vacpol(const int32_t* keypia, const double* s, const double* sinw2, double* repi_out,
                   double* drepi_out) {
  quorix::vacpol(*keypia, *s, *sinw2, *repi_out, *drepi_out);
}
QX_ALIAS(vacpol, vacpol_)

QX_API double repil(const double* s) { return quorix::repil(*s); }
QX_ALIAS(repil, repil_)

QX_API double repi(const double* s) { return quorix::repi(*s); }
QX_ALIAS(repi, repi_)

QX_API double repi95(const double* s) { return quorix::repi95(*s); }
QX_ALIAS(repi95, repi95_)

QX_API void hadr5(const float* e, const float* st2, float* der, float* errder, float* deg,
                  float* errdeg) {
  // All four outputs are overwritten on every path, with zeros where no fit applies, such as *e =
  // 10.
  quorix::hadr5(*e, *st2, *der, *errder, *deg, *errdeg);
}
QX_ALIAS(hadr5, hadr5_)
