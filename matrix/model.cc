// Model weight of a multiphoton Bhabha event: dispatch on the KeyMod digit of
// KeyRad to the first-order matrix element or to the second-order assembly,
// which dresses variant B with t-channel vacuum polarization, the s-channel
// photon and the Z correction.
#include "io/io.h"
#include "matrix/kinematics.h"
#include "matrix/matrix.h"
#include "records/records.h"
#include "vacpol/vacpol.h"

namespace quorix {

namespace {
model2_dressing dressing;
}

const model2_dressing& last_model2_dressing() { return dressing; }

void model(int32_t mode, double& wt) {
  const int32_t key_mod = option_digit(QXPAR3.KeyRad, 10);
  if (key_mod == 1) {
    model1(mode);
    wt = WGTALL.WTVEC[2 - 1];
  } else if (key_mod == 2) {
    model2(mode);
    wt = WGTALL.WTVEC[1 - 1];
  } else {
    io::write_list(INOUT.NOUT, " +++++ MODEL: wrong keyMod=", key_mod);
    io::stop();
  }
}

void model_weight_only(int32_t mode, double& wt, bool fixed_order) {
  if (option_digit(QXPAR3.KeyRad, 10) == 2) {
    model2(mode, false, fixed_order);
    wt = WGTALL.WTVEC[1 - 1];
  } else {
    model(mode, wt);
  }
}

void model2(int32_t mode) { model2(mode, true); }

void model2(int32_t mode, bool whole_vector, bool fixed_order) {
  const int32_t key_zet = option_digit(QXPAR3.KeyRad, 1000);
  const double svar = QXPAR2.CMSENE * QXPAR2.CMSENE;
  if (whole_vector) {
    modl2a(mode);
  } else {
    // Variant A feeds other slots only; its photon-count warnings stay.
    matrix_kinematics::usable_photons(MOMS1.NPHOT, " +++++ MODL2A: NPHOT OF MOMS1 ABOVE 50:");
    matrix_kinematics::usable_photons(MOMS2.NPHOT, " +++++ MODL2A: NPHOT OF MOMS2 ABOVE 50:");
  }
  modl2b(mode, whole_vector, fixed_order);
  m2agzi(mode, whole_vector);

  const int32_t key_pia = option_digit(QXPAR3.KeyRad, 1);
  double pi_t = 0.0, error = 0.0;
  vacpol(key_pia, -TRANSR.TRAN, QXPARZ.SINW2, pi_t, error);
  const double vp = 1.0 / ((1.0 + pi_t) * (1.0 + pi_t));
  // s-channel photon: t/s + 1.5 (t/s)**2 with t = -TRAN.
  const double ratio = TRANSR.TRAN / svar;
  const double delta_s = -ratio + 1.5 * (ratio * ratio);

  double* wtvec = WGTALL.WTVEC;
  if (key_zet != 0 && key_zet != 1) {
    io::write_list(INOUT.NOUT, " +++++ MODEL: wrong keyZet=", key_zet);
    io::stop();
  }
  dressing = {key_pia != 0, vp, 1.0 + delta_s, key_zet == 1 ? (key_pia != 0 ? 12 : 11) : 0};
  if (key_pia != 0) {
    wtvec[1 - 1] = wtvec[142 - 1] * vp * (1.0 + delta_s);
    if (key_zet == 1) wtvec[1 - 1] = wtvec[1 - 1] + wtvec[12 - 1];
  } else {
    wtvec[1 - 1] = wtvec[142 - 1];
    if (key_zet == 1) wtvec[1 - 1] = wtvec[1 - 1] + wtvec[11 - 1];
  }

  if (!whole_vector) return;
  double pi3 = 0.0;
  vacpol(3, -TRANSR.TRAN, QXPARZ.SINW2, pi3, error);
  wtvec[2 - 1] = 1.0 / ((1.0 + pi3) * (1.0 + pi3));
  wtvec[3 - 1] = 1.0 + delta_s;
}

}  // namespace quorix
