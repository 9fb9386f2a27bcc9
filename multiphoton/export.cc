// Exported C symbols and Fortran aliases of the multiphoton generator.
#include "multiphoton/multiphoton.h"
#include "quorix.h"
#include "records/export.h"

QX_API void quorx4(const int32_t* mode, double* xpar, int32_t* npar) {
  quorix::quorx4(*mode, xpar, npar);
}
QX_ALIAS(quorx4, quorx4_)
QX_API void quorx4_weight_vector(const int32_t* whole) {
  quorix::quorx4_weight_vector(*whole != 0);
}
QX_ALIAS(quorx4_weight_vector, quorx4_weight_vector_)
