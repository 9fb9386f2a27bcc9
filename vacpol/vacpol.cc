// Choice of the vacuum polarization Re Pi(s) of the photon propagator by
// KeyPia: none, the leptonic loops with one of three hadronic fits, and for
// the energy-interval fit also its error.
#include <cmath>

#include "io/io.h"
#include "vacpol/vacpol.h"

namespace quorix {

void vacpol(int32_t keypia, double s, double sinw2, double& repi_out, double& drepi_out) {
  switch (keypia) {
    case 0:
      repi_out = 0.0;
      drepi_out = 0.0;
      return;
    case 1:
      repi_out = repi(s);
      drepi_out = 0.0;
      return;
    case 2: {
      // The hadronic fit takes the signed energy and sin**2(theta_W) in
      // single precision.
      const float e = static_cast<float>(s / std::sqrt(std::fabs(s)));
      const float st2 = static_cast<float>(sinw2);
      float der, errder, deg, errdeg;
      hadr5(e, st2, der, errder, deg, errdeg);
      repi_out = repil(s) - double(der);
      drepi_out = double(errder);
      return;
    }
    case 3:
      repi_out = repi95(s);
      drepi_out = 0.0;
      return;
    default:
      io::write_list(6, "STOP in VACPOL ++++ WRONG KeyPia=", keypia);
      io::stop();
  }
}

}  // namespace quorix
