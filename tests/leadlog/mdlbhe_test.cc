// Exponentiated models of the leading-log generator: the hard-photon factors
// against independent high-precision values and their soft limits, the
// soft-event weights against the closed form, and which terms a photon at
// or below the hard threshold switches off; the weights of an event are the
// same whatever the models took before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "leadlog/leadlog.h"
#include "quorix.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

using quorix::chi;

constexpr double alpha_over_pi = 0.002322818772228026;

double wtvec(int n) { return WGTALL.WTVEC[n - 1]; }

// mpmath at 40 digits, scripts/reference/mdlbhe_test.py.
TEST(HardPhotonFactors, AgainstHighPrecisionValues) {
  struct factor_case {
    double g, v, rri1, rri2, rrf2, rri2u, rrf2u, b2ii;
  };
  const factor_case cases[] = {
      {0.08, 0.3, -0.034230400000000000931, -0.036257995052083398215, -0.037681204947916603909,
       -0.034888395052083398149, -0.036311604947916603843, -1.1716642097764872419e-6},
      {0.1, 0.001, -0.049976187500000002774, -0.053724405864393969668, -0.056223219135606036989,
       -0.051225593364393969391, -0.053724406635606036712, -4.7355727323921305156e-14},
      {0.05, 0.9, -0.014024218750000000523, -0.014330681729838055086, -0.01512088077016194609,
       -0.013979900479838055053, -0.014770099520161946057, -0.0000535893660671289853},
      {0.25, 2e-06, -0.124999888671875, -0.14843736816405403645, -0.16406235449219596355,
       -0.13281238183592903645, -0.14843736816407096355, -2.0073823242254489578e-21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_NEAR(quorix::rri1(c.g, c.v), c.rri1, 1e-14 * std::fabs(c.rri1));
    EXPECT_EQ(quorix::rrf1(c.g, c.v), quorix::rri1(c.g, c.v));
    // The 1/V terms cancel against L**2 and L near V = 0.
    const double tolerance = c.v < 1e-5 ? 1e-9 : 1e-12;
    EXPECT_NEAR(quorix::rri2(c.g, c.v), c.rri2, tolerance * std::fabs(c.rri2));
    EXPECT_NEAR(quorix::rrf2(c.g, c.v), c.rrf2, tolerance * std::fabs(c.rrf2));
    EXPECT_NEAR(quorix::rri2u(c.g, c.v), c.rri2u, tolerance * std::fabs(c.rri2u));
    EXPECT_NEAR(quorix::rrf2u(c.g, c.v), c.rrf2u, tolerance * std::fabs(c.rrf2u));
    // b2ii is of order V**2 from terms of order V: 1e-16/V relative.
    if (c.v > 1e-5) {
      const double b2ii_tolerance = c.v < 0.01 ? 1e-7 : 1e-10;
      EXPECT_NEAR(quorix::b2ii(c.g, c.v), c.b2ii, b2ii_tolerance * std::fabs(c.b2ii));
    }
    EXPECT_EQ(rri2(&c.g, &c.v), quorix::rri2(c.g, c.v));
  }
  struct interference_case {
    double v, w, wif, xkif;
  };
  const interference_case pairs[] = {
      {0.2, 0.5, 0.085203026391961682844, -0.19999999999999998335},
      {0.01, 0.001, -0.0045142741177534980621, 0.0045070095120145171135},
      {0.7, 0.95, -330.22899937067774493, 63.999999999999876765},
  };
  for (const auto& c : pairs) {
    SCOPED_TRACE(c.v);
    EXPECT_NEAR(quorix::wif(c.v, c.w), c.wif, 1e-13 * std::fabs(c.wif));
    EXPECT_NEAR(quorix::xkif(c.v, c.w), c.xkif, 1e-13 * std::fabs(c.xkif));
  }
}

TEST(HardPhotonFactors, SoftLimits) {
  for (double g : {0.05, 0.1, 0.3}) {
    EXPECT_DOUBLE_EQ(quorix::rri1(g, 0), -g / 2);
    EXPECT_DOUBLE_EQ(quorix::rrf1(g, 0), -g / 2);
  }
  EXPECT_EQ(quorix::xkif(0, 0), 0.0);
  const double zero = 0;
  EXPECT_EQ(xkif(&zero, &zero), 0.0);
}

// A run at 91.187 GeV near the host's angles, and an event.
void set_event(double xx1, double xx2, double xx3, double xx4) {
  PARBLO.CMSENE = 91.187;
  PARFUN.ETA = 0.0356;
  PARFUN.ZMIN = 0.000511 / 91.187;
  UTIBLO.XX1 = xx1;
  UTIBLO.XX2 = xx2;
  UTIBLO.XX3 = xx3;
  UTIBLO.XX4 = xx4;
  UTIBLO.XIHAT = 0.0004;
  PARFUN.R1 = 0.7;
  PARFUN.R2 = 0.8;
  PARFUN.R3 = 0.75;
  PARFUN.R4 = 0.85;
}

double event_beta() {
  const double s = 91.187 * 91.187 * (1 - UTIBLO.XX1) * (1 - UTIBLO.XX2);
  return (std::log(s * UTIBLO.XIHAT / 2.61121e-7) - 1) * alpha_over_pi;
}

TEST(Mdlbhe, SoftEventIsTheResummedBornTermAlone) {
  // Fractions at or below 1e-6: only the beta-bar 0 terms remain.
  for (double f : {0.0, 1e-6}) {
    SCOPED_TRACE(f);
    set_event(f, f, f, f);
    for (int k = 40; k <= 63; ++k) WGTALL.WTVEC[k - 1] = 99;
    for (int k = 130; k <= 149; ++k) WGTALL.WTVEC[k - 1] = 99;
    const double wtfin3 = 0.95, wtfin4 = 0.96;
    quorix::mdlbhe(wtfin3, wtfin4);
    quorix::mdlbhu(wtfin3, wtfin4);
    const double beta = event_beta(), gam = 2 * beta, eta = PARFUN.ETA;
    const double facton = chi(0.0004) * wtfin3 * wtfin4;
    if (f == 0) {
      // YV = YU = exp(beta/2), Z3 = Z4 = 1; the crude factors of soft photons.
      const double ffac = std::exp(-0.57721566 * beta) / std::tgamma(1 + beta);
      const double xmax = 1 - PARFUN.ZMIN, p = 1 - beta / eta;
      const double d0 = eta * std::pow(xmax, eta - beta) * std::pow(0.7, p) * eta *
                        std::pow(xmax, eta - beta) * std::pow(0.8, p) * eta * std::pow(0.75, p) *
                        eta * std::pow(0.85, p);
      const double bt00 = std::pow(beta, 4) * std::pow(ffac, 4) * std::exp(beta) / d0;
      EXPECT_NEAR(wtvec(40), bt00 * facton, 1e-12 * wtvec(40));
      const double bt00u = std::pow(beta, 4) * ffac * ffac * std::exp(beta / 2) / d0;
      EXPECT_NEAR(wtvec(130), bt00u * facton, 1e-12 * wtvec(130));
    }
    EXPECT_NEAR(wtvec(42), (gam + 1 + gam * gam / 2) * wtvec(40), 1e-14 * wtvec(42));
    EXPECT_NEAR(wtvec(41), (gam + 1) * wtvec(40), 1e-14 * wtvec(41));
    EXPECT_EQ(wtvec(43), wtvec(41));
    EXPECT_EQ(wtvec(47), wtvec(42));
    for (int k = 44; k <= 46; ++k) EXPECT_EQ(wtvec(k), 0.0) << k;
    for (int k = 48; k <= 63; ++k) EXPECT_EQ(wtvec(k), 0.0) << k;
    EXPECT_NEAR(wtvec(132), (gam / 2 + 1 + gam * gam / 8) * wtvec(130), 1e-14 * wtvec(132));
    EXPECT_EQ(wtvec(135), wtvec(131));
    EXPECT_EQ(wtvec(136), 0.0);
    EXPECT_EQ(wtvec(148), 0.0);
    EXPECT_EQ(wtvec(149), 0.0);
  }
}

TEST(Mdlbhe, PhotonAtTheHardThresholdSwitchesOffOnlyItsTerms) {
  // Electron line: a hard initial photon, a final one at 5e-7.
  set_event(0.2, 0, 5e-7, 0);
  quorix::mdlbhe(1, 1);
  EXPECT_NE(wtvec(62), 0.0);  // BT11UI
  EXPECT_EQ(wtvec(63), 0.0);  // BT11UF
  EXPECT_NE(wtvec(53), 0.0);  // BT20U: BT2UUII only
  EXPECT_EQ(wtvec(51), 0.0);  // positron line has no hard photon
  EXPECT_EQ(wtvec(52), 0.0);  // no pair across the lines
  for (int k = 44; k <= 46; ++k) EXPECT_EQ(wtvec(k), 0.0);

  // BT11UI against its formula, with the crude factor of the hard photon.
  const double beta = event_beta(), gam = 2 * beta, eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN, p = 1 - beta / eta;
  const double z3 = 1 - 5e-7, vi = 0.2 * z3;
  const double ffac = std::exp(-0.57721566 * beta) / std::tgamma(1 + beta);
  const double yv = std::exp(gam / 4 - gam * std::log(1 - 5e-7)), yu = std::exp(gam / 4);
  const double cru1 = eta * chi(0.2) * std::pow(0.2, eta - 1);
  const double xru2 = eta * std::pow(xmax, eta - beta) * std::pow(0.8, p);
  const double xru3 = eta * chi(5e-7) * std::pow(0.75, p);
  const double xru4 = eta * std::pow(0.85, p);
  const double bt11ui = std::pow(beta, 3) * std::pow(ffac, 4) * yv * yu * std::pow(vi, beta) *
                        quorix::rri2(gam, vi) * z3 / (cru1 * xru2 * xru3 * xru4);
  EXPECT_NEAR(wtvec(62), bt11ui * chi(0.0004), 1e-12 * std::fabs(wtvec(62)));

  // All four hard: every term is there.
  set_event(0.2, 0.1, 0.05, 0.3);
  quorix::mdlbhe(1, 1);
  for (int k : {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63})
    EXPECT_NE(wtvec(k), 0.0) << k;
  EXPECT_NEAR(wtvec(42), wtvec(47) + wtvec(48) + wtvec(49), 1e-14 * std::fabs(wtvec(42)));
  quorix::mdlbhu(1, 1);
  EXPECT_NEAR(wtvec(132), wtvec(147) + wtvec(148) + wtvec(149), 1e-14 * std::fabs(wtvec(132)));
}

// The models keep values they share (the radiators' exponent, the Gamma
// function of the normalization, the powers of z and of the fractions): an
// event's weights, bit for bit, are those of a process that took nothing
// before, after any other event, in any order of the models, and when a
// host changes the event between them.
TEST(Models, AnEventsWeightsDoNotDependOnWhatCameBefore) {
  struct event {
    double xx[4], xihat;
  };
  const event events[] = {{{0.2, 0.1, 0.05, 0.3}, 0.0004},
                          {{0, 0, 0, 0}, 0.0004},
                          {{0.3, 0, 0.01, 0}, 0.0009},
                          {{0.2, 0.1, 0, 0}, 0.0004}};
  auto set = [](const event& e) {
    set_event(e.xx[0], e.xx[1], e.xx[2], e.xx[3]);
    UTIBLO.XIHAT = e.xihat;
    PARBLO.KEYRAD = 3;
    PARBLO.XK0 = 0.001;
  };
  auto all_models = [] {
    quorix::mdlife(0.95, 0.96);
    quorix::mdlifu(0.95, 0.96);
    quorix::mdlbhe(0.95, 0.96);
    quorix::mdlbhu(0.95, 0.96);
  };
  auto words = [] {
    std::string text;
    char word[24];
    for (double w : WGTALL.WTVEC) {
      uint64_t bits;
      std::memcpy(&bits, &w, sizeof bits);
      std::snprintf(word, sizeof word, "%016llx\n", static_cast<unsigned long long>(bits));
      text += word;
    }
    return text;
  };
  // Each event alone in a child forked before this process takes any value.
  std::string fresh_words[std::size(events)];
  for (std::size_t i = 0; i < std::size(events); ++i) {
    fresh_words[i] = quorix::testing::run_in_child([&] {
                       set(events[i]);
                       all_models();
                       std::fputs(words().c_str(), stdout);
                     }).output;
    ASSERT_EQ(fresh_words[i].size(), std::size(WGTALL.WTVEC) * 17);
  }
  for (std::size_t i = 0; i < std::size(events); ++i) {
    const event& e = events[i];
    const std::string& fresh = fresh_words[i];
    SCOPED_TRACE(i);
    for (const event& before : events) {
      set(before);
      all_models();
      set(e);
      all_models();
      EXPECT_EQ(words(), fresh);
      // The exponentiated models first, then the structure functions.
      set(before);
      all_models();
      set(e);
      quorix::mdlbhu(0.95, 0.96);
      quorix::mdlbhe(0.95, 0.96);
      quorix::mdlifu(0.95, 0.96);
      quorix::mdlife(0.95, 0.96);
      EXPECT_EQ(words(), fresh);
      // A host that writes the event between the models.
      set(before);
      quorix::mdlife(0.95, 0.96);
      quorix::mdlifu(0.95, 0.96);
      set(e);
      quorix::mdlbhe(0.95, 0.96);
      quorix::mdlbhu(0.95, 0.96);
      set(before);
      quorix::mdlife(0.95, 0.96);
      set(e);
      quorix::mdlife(0.95, 0.96);
      quorix::mdlifu(0.95, 0.96);
      EXPECT_EQ(words(), fresh);
    }
  }
}

}  // namespace
