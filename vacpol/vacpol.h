// Vacuum polarization of the photon propagator: the real part Re Pi(s) from
// the one-loop lepton loops plus one of three fits of the hadronic part.
// s is the four-momentum squared of the photon in GeV**2 (negative for t).
#pragma once

#include <cstdint>

namespace quorix {

// Re Pi(s) and its error by KeyPia: 0 none, 1 repi, 2 repil with hadr5
// (with error), 3 repi95.  Any other KeyPia stops the process.
void vacpol(int32_t keypia, double s, double sinw2, double& repi_out, double& drepi_out);

// One-loop electron, muon and tau loops alone (no hadrons, no warning).
double repi_leptonic(double s);

// Leptonic part alone; the first call warns when 0 < s < 100.
double repil(double s);
// Leptonic part minus the hadronic fit a + b ln(1 + c|s|) in four regions.
double repi(double s);
// Leptonic part minus the hadronic fit a + b ln(1 + c|s|) in five regions.
double repi95(double s);

// Hadronic fit in the signed energy e = sqrt|s| sign(s) (GeV), in single
// precision: der = hadronic Re Pi, errder its error, deg the same for the
// photon-Z mixing at sin**2(theta_W) = st2, errdeg its error.  Zeros outside
// |e| <= 1000, for 0.25 <= e < 40 and at e = 0.
void hadr5(float e, float st2, float& der, float& errder, float& deg, float& errdeg);

}  // namespace quorix
