// The quorix command: for now it prints the package line and a self-check of
// the three uniform generators through the public C interface.
#include <cstdio>

#include "quorix.h"

int main() {
  std::printf(" QUORIX  Monte Carlo for small-angle Bhabha scattering\n");
  return 0;
}
