/* A C caller of the shared library through include/quorix.h.  It selects the
   uniform generator through RANPAR, which must be the storage the library
   reads, checks that both names of the records resolve to one object, then
   draws and evaluates. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>

#include "quorix.h"

void varran_(double* drvec, const int32_t* len);
double dilogy_(const double* x);

static double two(const double* x) {
  (void)x;
  return 2.0;
}

int main(void) {
  double numbers[3];
  int32_t len = 3;
  double half = 0.5;
  int i;

  if (dlsym(RTLD_DEFAULT, "RANPAR") != (void*)&RANPAR ||
      dlsym(RTLD_DEFAULT, "ranpar_") != (void*)&RANPAR ||
      dlsym(RTLD_DEFAULT, "HEPEVT") != (void*)&HEPEVT ||
      dlsym(RTLD_DEFAULT, "hepevt_") != (void*)&HEPEVT) {
    printf("record names differ\n");
    return 1;
  }
  RANPAR.KeyRnd = 2; /* ecuran: no initialization line */
  varran(numbers, &len);
  for (i = 0; i < 3; ++i) printf("varran %.17g\n", numbers[i]);
  varran_(numbers, &len);
  printf("varran_ %.17g\n", numbers[0]);
  printf("dilogy %.16f %.16f\n", dilogy(&half), dilogy_(&half));
  {
    const int32_t build = -1, draw = 0;
    double x, fn, wt;
    vesk1w(&build, two, &x, &fn, &wt);
    vesk1w(&draw, two, &x, &fn, &wt);
    printf("vesk1w %.1f %.1f\n", fn, wt);
  }
  return 0;
}
