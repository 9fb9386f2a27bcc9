// Z exchange: both forms against independent values for each photon
// configuration and on the Z peak, the vacuum-polarization dressing of slot
// 12 against slot 11, and the agreement of the two fixed-order branches at
// the peak.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "matrix/matrix.h"
#include "numeric/numeric.h"
#include "tests/matrix/events.h"
#include "vacpol/vacpol.h"

namespace {

using namespace quorix::matrix_events;
using quorix::minkowski;

double slot(int n) { return WGTALL.WTVEC[n - 1]; }

constexpr photon_setup photon_a{0.021, 0.0004, 0.7};
constexpr photon_setup photon_b{0.0003, 0.0082, 2.9};
constexpr photon_setup photon_c{0.11, 0.013, 4.4};
constexpr double amaz = 91.187;

constexpr int checked_slots[6] = {10, 11, 12, 80, 81, 82};

struct m2agzi_case {
  const char* name;
  double cmsene;
  std::vector<photon_setup> electron, positron;
  double expected[6];  // slots 10, 11, 12, 80, 81, 82
};

// mpmath at 50 digits, from the four-momenta, Sudakov variables and transfers
// of the built events (TRAN = 4, EPSCM = 0.001) and Re Pi of repi at t, s and
// s', with the formulas of both forms coded afresh (scripts/reference/m2agzi_test.py).
// clang-format off
const m2agzi_case m2agzi_cases[] = {
    {"no photons", 92.3, {}, {},
     {-2.9936955018932616e-3, -2.7661921051120451e-3, -3.0083449025767221e-3,
      -8.064695892987796e-3, 1.6225983138379248e-4, 1.7770687788062322e-4}},
    {"one photon on the electron line", 92.3, {photon_a}, {},
     {-1.2326623919032025e-3, 2.0439811545848852e-4, 2.2290774597451462e-4, 0.0,
      1.6620959131613902e-4, 1.8063738203672557e-4}},
    {"one photon on the positron line", 92.3, {}, {photon_b},
     {-2.6345256030167412e-3, -2.6493209500124013e-3, -2.8810983685520816e-3, 0.0,
      -7.56724642402554e-3, -8.2308841193167587e-3}},
    {"one photon on each line", 92.3, {photon_a}, {photon_b},
     {-2.2723678446073924e-4, 1.0944405913555276e-4, 1.1931465503294294e-4, 0.0, 0.0, 0.0}},
    {"two photons on the positron line", 92.3, {}, {photon_b, photon_c},
     {-7.1710145879716346e-4, -7.8813967398724687e-4, -8.5753180916425815e-4, 0.0, 0.0, 0.0}},
    {"three photons on the electron line", 92.3, {photon_a, photon_b, photon_c}, {},
     {-6.2492588888115512e-4, -2.1232440659531357e-4, -2.3138752852549912e-4, 0.0, 0.0, 0.0}},
    // On the peak, and 5e-11 GeV above it (still the peak form: the general
    // form would lose five digits to its 1/(CMSENE - AMAZ) terms there).
    {"on the Z peak", amaz, {}, {},
     {1.9287309495239631e-5, 8.721688899356645e-5, 9.5712093556967621e-5,
      5.0567974032657805e-5, 2.7169164566599361e-4, 2.9773171353672464e-4}},
    {"5e-11 above the Z peak", amaz + 5e-11, {}, {},
     {1.9287309245958064e-5, 8.7216888764080977e-5, 9.5712093307387643e-5,
      5.0567973379097683e-5, 2.7169164501205669e-4, 2.977317128255274e-4}},
};
// clang-format on

void build(double cmsene, const std::vector<photon_setup>& electron,
           const std::vector<photon_setup>& positron) {
  set_parameters(1022, cmsene);
  event_setup setup;
  setup.cmsene = cmsene;
  setup.tran = 4.0;
  setup.electron = electron;
  setup.positron = positron;
  ASSERT_TRUE(build_event(setup));
}

TEST(M2agzi, SlotsAgainstIndependentValues) {
  for (const auto& c : m2agzi_cases) {
    SCOPED_TRACE(c.name);
    build(c.cmsene, c.electron, c.positron);
    for (int n : {20, 21, 22, 90, 91, 92, 97, 98}) WGTALL.WTVEC[n - 1] = 5.0;
    quorix::m2agzi(1);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(checked_slots[i]);
      EXPECT_NEAR(slot(checked_slots[i]), c.expected[i], 1e-11 * std::fabs(c.expected[i]) + 1e-16);
    }
    for (int n : {20, 21, 22, 90, 91, 92, 97, 98}) EXPECT_EQ(slot(n), 0.0) << "slot " << n;
  }
}

// Without photons s' = s: slot 11 is an interference part I plus the Z
// squared Z = G2**2 (u**2 + u'**2 + t1**2 + t2**2)/4/Ds/crude, and slot 12
// dresses them as Vs I + (Vs/Vt)**2 Z with Vt = 1/(1 + Pi(t)) and
// Vs = Vt/(1 + Pi(s)).  Off the peak the interference dominates, on it Z.
TEST(M2agzi, VacuumPolarizationOfSlot12AgainstSlot11) {
  for (double cmsene : {92.3, amaz, 89.0}) {
    SCOPED_TRACE(cmsene);
    build(cmsene, {}, {});
    quorix::m2agzi(1);
    const double s = cmsene * cmsene, tr = TRANSR.TRAN;
    double q12[4], p1q2[4], q1p2[4];
    for (int k = 0; k < 4; ++k) {
      p1q2[k] = MOMS1.PIN[k] - MOMS2.POUT[k];
      q1p2[k] = MOMS1.POUT[k] - MOMS2.PIN[k];
      q12[k] = MOMS1.POUT[k] + MOMS2.POUT[k];
    }
    const double u = minkowski(p1q2, p1q2), up = minkowski(q1p2, q1p2);
    const double g2 = QXPARZ.GV * QXPARZ.GV + QXPARZ.GA * QXPARZ.GA;
    const double mz2 = amaz * amaz, gams = 2.49 * s / mz2;
    const double ds = (s - mz2) * (s - mz2) + mz2 * gams * gams;
    const double t1 = MOMS1.TRANP, t2 = MOMS2.TRANP;
    const double z =
        g2 * g2 * (u * u + up * up + t1 * t1 + t2 * t2) / 4.0 / ds / (s * s / (tr * tr));
    const double vt = 1.0 / (1.0 + quorix::repi(-tr));
    const double vs = vt / (1.0 + quorix::repi(s));
    EXPECT_NEAR(minkowski(q12, q12) / s, 1.0, 1e-12);
    EXPECT_NEAR(slot(12), vs * (slot(11) - z) + (vs / vt) * (vs / vt) * z,
                1e-10 * std::fabs(slot(12)));
  }
}

// The fixed-order Born term W81 of an event without photons has its own form
// on the peak (within 1e-10 GeV); 1e-6 GeV on either side the general form
// must meet it, up to the change of s itself.
TEST(M2agzi, PeakAndGeneralFixedOrderFormsMeet) {
  build(amaz, {}, {});
  quorix::m2agzi(1);
  const double on_peak = slot(81), on_peak_vp = slot(82);
  for (double offset : {-1e-6, 1e-6}) {
    SCOPED_TRACE(offset);
    build(amaz + offset, {}, {});
    quorix::m2agzi(1);
    EXPECT_NEAR(slot(81), on_peak, 1e-5 * std::fabs(on_peak));
    EXPECT_NEAR(slot(82), on_peak_vp, 1e-5 * std::fabs(on_peak_vp));
  }
}

// Dilogarithms evaluated ahead (as the generator does for an attempt) are
// taken only while s, the transfer and s' have the bits they were made for:
// bogus kept values change the weights for the same event, and are left
// alone once any of the three differs (s and the transfer in their last bit).
TEST(M2agzi, DilogarithmsKeptAheadServeOnlyTheirOwnInputs) {
  auto weights = [] {
    quorix::m2agzi(1);
    std::vector<double> w;
    for (int n : checked_slots) w.push_back(slot(n));
    return w;
  };
  const double bogus[4] = {0.5, -0.25, 1.5, 2.0};
  struct change {
    const char* name;
    void (*apply)();
  };
  const change changes[] = {
      {"transfer", [] { TRANSR.TRAN = std::nextafter(TRANSR.TRAN, 10.0); }},
      {"s'", [] { MOMS2.POUT[3] *= 1.0 + 1e-12; }},
      {"s", [] { QXPAR2.CMSENE = std::nextafter(QXPAR2.CMSENE, 100.0); }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    build(92.3, {photon_a}, {photon_b});
    double x[4], li2[4];
    quorix::m2agzi_dilog_arguments(x);
    quorix::dilogy4(x, li2);
    const std::vector<double> fresh = weights();
    quorix::m2agzi_keep_dilogs(li2);
    EXPECT_EQ(weights(), fresh);
    quorix::m2agzi_keep_dilogs(bogus);
    EXPECT_NE(weights(), fresh);
    c.apply();
    const std::vector<double> changed = weights();  // with the bogus values still kept
    quorix::m2agzi_dilog_arguments(x);              // forgets them
    EXPECT_EQ(weights(), changed);
  }
}

}  // namespace
