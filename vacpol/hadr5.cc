// Hadronic vacuum polarization from a piecewise fit in the signed energy
// E = sqrt|s| sign(s): Re Pi_had, its photon-Z mixing counterpart and their
// errors, with the fit evaluated in single precision throughout.
#include <cmath>

#include "vacpol/vacpol.h"

namespace quorix {
namespace {

// Upper ends of the energy intervals 1..9 (GeV); E = 1000 belongs to 9.
// clang-format off
constexpr float upper_ends[9] = {-200.0f, -20.0f, -2.0f, 0.25f, 2.0f,
                                 40.0f,   80.0f,  250.0f, 1000.0f};
// Reference energy of each interval (GeV); intervals 5 and 6 have none.
constexpr float reference[9] = {-1000.0f, -100.0f, -20.0f, -2.0f, 0.0f,
                                0.0f,     80.0f,   91.1888f, 1000.0f};
// clang-format on

// Fit coefficients [interval 1..9][j 1..4] (rows 5 and 6 unused): j = 1 for
// Re Pi_had, 2 for the photon-Z mixing, 3 and 4 for their errors.
constexpr float c1[9][4] = {
    {0.042069394f, 0.08641534f, 0.0006328993f, 0.0012999176f},
    {0.028526291f, 0.05858062f, 0.0006275985f, 0.0012883141f},
    {0.0028668314f, 0.005723159f, 0.00010147886f, 0.00020489733f},
    {0.002269424f, 0.0048065037f, -7.136862e-05f, -0.00015095409f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.027266588f, 0.055985276f, 0.0006494765f, 0.0013335156f},
    {0.02803981f, 0.05757571f, 0.0006426581f, 0.0013196438f},
    {0.04209226f, 0.08646237f, 0.00063369947f, 0.0013016918f},
};
constexpr float c2[9][4] = {
    {0.0029253566f, 0.0060127582f, 3.3592437e-06f, 7.450553e-06f},
    {0.0029520725f, 0.00606786f, -1.0816625e-06f, -1.3790827e-06f},
    {0.3514608f, 0.3588257f, 1.819327f, 2.065011f},
    {8.073429f, 8.255167f, 0.0009980347f, 0.000998475f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0029285045f, 0.006020383f, 4.938685e-07f, 2.2939612e-07f},
    {0.0029373798f, 0.006037215f, -2.8453374e-07f, 2.8937683e-09f},
    {0.0029233438f, 0.0060088057f, -2.089833e-07f, -3.6027674e-07f},
};
constexpr float c3[9][4] = {
    {-0.00067782454f, -0.0006737922f, 0.0f, 0.0f},
    {-0.002790631f, -0.0024153464f, 5.050189f, 8.056159f},
    {0.5496359f, 0.5532265f, -0.1174904f, -0.6172962f},
    {0.1636393f, 0.1599882f, 1.669151f, 1.636659f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {-0.0047720564f, -0.005006695f, -55.22332f, -246.4966f},
    {-0.0028432352f, -0.0034556778f, -23.38172f, 5449.778f},
    {-0.00032966913f, -0.0003323547f, 0.0f, 0.0f},
};
constexpr float c4[9][4] = {
    {9.321413e-06f, 9.087761e-06f, 0.0f, 0.0f},
    {6.417453e-05f, 6.193433e-05f, -0.09650537f, -0.1536313f},
    {0.00019892334f, 0.0006073057f, -0.00012404939f, -0.0002560366f},
    {-3.354554e-05f, -0.00018624817f, 3.56456e-05f, 7.5892596e-05f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.00077295507f, 0.00071363564f, 26.13011f, 114.9956f},
    {-0.00052537734f, -0.0004957435f, -6.251794f, 930.3875f},
    {3.4324117e-07f, 5.902105e-07f, 0.0f, 0.0f},
};
// Used by intervals 3 and 4 alike.
constexpr float c5[4] = {0.0093055f, 0.019954f, 0.00020243f, 0.00043408f};
// Weight of e**(-u) in the logarithm of the type-0 form (interval 2, j = 3, 4).
constexpr float k_interval2[4] = {0.0f, 0.0f, 1.0f, 1.0f};

constexpr float error_scale = 1.0171074f;
constexpr float reference_st2 = 0.2322f;  // sin**2(theta_W) of the fit

}  // namespace

void hadr5(float e, float st2, float& der, float& errder, float& deg, float& errdeg) {
  der = 0.0f;
  errder = 0.0f;
  deg = 0.0f;
  errdeg = 0.0f;
  // The first test also rejects a NaN energy, which no interval would hold.
  if (!(e >= -1000.0f && e <= 1000.0f)) return;
  if ((0.25f < e && e < 40.0f) || e == 0.0f) return;

  int i = 8;  // 0-based interval index; E = 1000 is in the last one
  for (int k = 0; k < 9; ++k) {
    if (e < upper_ends[k]) {
      i = k;
      break;
    }
  }
  // E = 0.25 exactly falls into interval 5, which has no fit: zeros, as in
  // the excluded region just above it.
  if (i == 4 || i == 5) return;

  const float r = reference[i];
  const float s0 = std::copysign(r * r, r);
  const float s = std::copysign(e * e, e);
  const float y = s0 / s;
  const float u = s / s0;

  float v[4];
  for (int j = 0; j < 4; ++j) {
    const float a1 = c1[i][j], a2 = c2[i][j], a3 = c3[i][j], a4 = c4[i][j];
    if (i == 2 || (i == 3 && j < 2)) {
      // Intervals 3 (type 3) and 4 (type 2, j = 1, 2).
      const float f = a3 * s / (a3 - s);
      const float power = (i == 2) ? u : u * u;
      v[j] = a1 * (std::log(std::fabs(1.0f - a2 * s)) + a2 * f) - c5[j] * f + a4 * power;
    } else if (i == 3) {
      // Interval 4 (type 2), j = 3, 4.
      const float g = -a3 * std::fabs(s) / (a3 + std::fabs(s));
      v[j] = a1 * (u * u * u) / (std::pow(std::fabs(u), 2.5f) + a2) - c5[j] * g + a4 * (u * u);
    } else {
      // Type 0.
      const float k = (i == 1) ? k_interval2[j] : 0.0f;
      v[j] = a1 + a2 * ((y * y - 1.0f) * a4 + (y - 1.0f) * a3 + std::log(u + std::exp(-u) * k));
    }
  }
  der = v[0];
  errder = v[2] * error_scale;
  deg = v[1] * reference_st2 / st2;
  errdeg = v[3] * error_scale;
}

}  // namespace quorix
