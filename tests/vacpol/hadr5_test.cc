// Hadronic fit in single precision: all four outputs against independent
// values over every interval and its edges, and zeros where no fit applies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quorix.h"

namespace {

struct hadr5_case {
  float e;
  double der, errder, deg, errdeg;
};

// mpmath at 50 digits from the fit formulas with E, st2 = 0.2319 and every
// coefficient rounded to float32 (struct.pack('f', c)); scripts/reference/hadr5_test.py.
// clang-format off
constexpr hadr5_case fitted[] = {
    {-1000.0f, 0.042069394141435623, 0.00064372653023062748, 0.086527131487321693, 0.0013221557492976849},  // interval 1
    {-500.0f, 0.038008449150061398, 0.00063898996233279589, 0.078169546673187745, 0.0013116503937118078},  // interval 1
    {-200.0f, 0.032624733763792252, 0.00064087237108867039, 0.067089774496419592, 0.0013166759559061312},  // interval 2
    {-50.0f, 0.02441197702239852, 0.00062322824038918545, 0.050195297195559789, 0.001279645851520013},  // interval 2
    {-20.0f, 0.018952616574441572, 0.00055202069488211379, 0.039011062050439762, 0.0011326972787122885},  // interval 3
    {-5.0f, 0.011014412786688109, 0.00038622762404294121, 0.022917365470550905, 0.00080260575050199873},  // interval 3
    {-2.0001f, 0.0065288443506314564, 0.00021470143443348809, 0.013818121785423794, 0.00045311716660632167},  // interval 3
    {-2.0f, 0.0065041515653209073, 0.0002062200996738221, 0.013749579464398135, 0.00043658982980012072},  // interval 4
    {-0.5f, 0.0016151758158822739, 0.000035934648316325873, 0.0034611076552816451, 0.000077072963918870786},  // interval 4
    {0.1f, -0.000095006513270406117, 0.000002048031502861341, -0.00020399274456581687, 0.0000043911318592443092},  // interval 4
    {0.2f, -0.00040771563993633818, 0.0000081186145382918939, -0.00087553089692993922, 0.000017398884471931068},  // interval 4
    {40.0f, 0.023198847875018553, 0.00077355616504456551, 0.047674864829574582, 0.0015859294298929996},  // interval 7
    {60.0f, 0.025575652645277011, 0.00066708082395718789, 0.052575125756045292, 0.0013694300584409947},  // interval 7
    {80.0f, 0.027267210047435514, 0.00065699821391929069, 0.056059224169342526, 0.0013489035534646017},  // interval 8
    {91.1888f, 0.028039809316396713, 0.00065365228309140211, 0.057650191131148027, 0.0013422194401509213},  // interval 8
    {200.0f, 0.032661851199343103, 0.0006461066059054061, 0.067164952577527257, 0.0013268983491911321},  // interval 8
    {250.0f, 0.033972829759508544, 0.0006451297370884393, 0.06986363277481294, 0.0013249762579444711},  // interval 9
    {500.0f, 0.038036768795460713, 0.00064483506850960368, 0.078227525461190151, 0.0013244682640582746},  // interval 9
    {1000.0f, 0.042092259973287582, 0.00064454039993076806, 0.086574220388431846, 0.0013239602701720782},  // interval 9
};
// clang-format on

// Single-precision arithmetic: a few float ulps relative, more where the terms
// of the small-|E| fit cancel (by a factor 5 near E = 0.1).
constexpr double float_tolerance = 1e-6;

TEST(Hadr5, AgreesWithIndependentValuesInEveryInterval) {
  const float st2 = 0.2319f;
  for (const auto& c : fitted) {
    float der = 0, errder = 0, deg = 0, errdeg = 0;
    hadr5(&c.e, &st2, &der, &errder, &deg, &errdeg);
    SCOPED_TRACE(c.e);
    EXPECT_NEAR(der, c.der, float_tolerance * std::fabs(c.der));
    EXPECT_NEAR(errder, c.errder, float_tolerance * std::fabs(c.errder));
    EXPECT_NEAR(deg, c.deg, float_tolerance * std::fabs(c.deg));
    EXPECT_NEAR(errdeg, c.errdeg, float_tolerance * std::fabs(c.errdeg));
  }
}

TEST(Hadr5, ZerosWhereNoFitApplies) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // clang-format off
  const float outside[] = {
      std::nextafter(-1000.0f, -inf), std::nextafter(1000.0f, inf),
      0.25f,  // the edge interval without a reference energy
      std::nextafter(0.25f, inf), 10.0f, std::nextafter(40.0f, 0.0f),
      0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::max()};
  // clang-format on
  const float st2 = 0.2319f;
  for (float e : outside) {
    float der = 7, errder = 7, deg = 7, errdeg = 7;
    hadr5(&e, &st2, &der, &errder, &deg, &errdeg);
    SCOPED_TRACE(e);
    EXPECT_EQ(der, 0.0f);
    EXPECT_EQ(errder, 0.0f);
    EXPECT_EQ(deg, 0.0f);
    EXPECT_EQ(errdeg, 0.0f);
  }
}

}  // namespace
