/* A C caller of the shared library through include/quorix.h.  It selects the
   uniform generator through the record's Fortran name (ranpar_), which must be
   the same storage the library reads as RANPAR, then draws and evaluates. */
#include <stdio.h>

#include "quorix.h"

extern quorix_ranpar ranpar_;
extern quorix_hepevt hepevt_;
void varran_(double* drvec, const int32_t* len);
double dilogy_(const double* x);

int main(void) {
  double numbers[3];
  int32_t len = 3;
  double half = 0.5;
  int i;

  if ((void*)&ranpar_ != (void*)&RANPAR || (void*)&hepevt_ != (void*)&HEPEVT) {
    printf("record aliases differ\n");
    return 1;
  }
  ranpar_.KeyRnd = 2; /* ecuran: no initialization line */
  varran(numbers, &len);
  for (i = 0; i < 3; ++i) printf("varran %.17g\n", numbers[i]);
  varran_(numbers, &len);
  printf("varran_ %.17g\n", numbers[0]);
  printf("dilogy %.16f %.16f\n", dilogy(&half), dilogy_(&half));
  return 0;
}
