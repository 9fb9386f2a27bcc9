// Tests of the second-order matrix element, variant A (modl2a, dix1, dix2):
// reference weights on hand-built events, the slots it writes, the soft-photon
// limits of its beta-bar terms, the bad-selector message and the photon-count guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "multiphoton/multiphoton.h"
#include "random/random.h"
#include "records/records.h"
#include "tests/matrix/events.h"
#include "tests/support/child.h"

namespace quorix::modl2_fixtures {

// One fermion line as MOMS1/MOMS2 and MOMZ1/MOMZ2 hold it (at most three photons).
struct line_fixture {
  double tranp;
  double pin[4], pout[4], phsum[4];
  int32_t nphot;
  double phot[3][4];
  double alf[3], bet[3];
};

struct event_fixture {
  const char* name;
  double cmsene, amel, del, tran, psip, psiq;
  line_fixture electron, positron;
};

// Events made with build_event of tests/matrix/events.h (CMSENE 92.3 GeV,
// |t| 3.7 GeV**2, 500 GeV**2 for the last) and written out with 17 digits, so
// that the reference weights below belong to exactly these inputs.  The
// photons are (ALF, BET, azimuth): one_electron_photon (0.021, 0.0004, 0.7);
// one_positron_photon (0.0005, 0.03, 2.0); one_photon_each_line the first and
// (0.00003, 0.0082, 2.9); electron_pair_a1_equals_b1 (0.01, 0.01, 1.0),
// (0.05, 0.002, 3.0); electron_pair_same_side (0.2, 0.1, 0.5), (0.004, 0.0001,
// 2.5); positron_pair_nu1_equals_nu2 (0.03, 0.002, 1.3), (0.002, 0.03, 4.0);
// positron_pair_harder_first (0.001, 0.02, 1.1), (0.003, 0.0002, 3.3);
// three_photons_each_line electron (0.006, 0.0004, 5.0), (0.1, 0.6, 0.4),
// (0.26, 0.1, 1.9) and positron (0.2, 0.01, 0.3), (0.0005, 0.003, 2.2),
// (0.03, 0.02, 4.1).  Between them the pairs take every branch of the pair
// matrix element, and in the three-photon event the rescaled nu of the pair
// (0.1, 0.6), (0.26, 0.1) reaches the cap 1 - zeta.  sudakov_beyond_the_cap
// has the momenta of electron_pair_same_side with ALF, BET set by hand to
// (0.9998, 0.0001) and (0.3, 0.2), beyond what the kinematics allow: the
// first photon has 1 - a < zeta, and every rescaled variable of the pair
// except b1st is capped.
const event_fixture fixtures[] = {
    {"no_photons",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.7,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.9231206562709058, 0.0, 46.10991332327239, 46.14999999999449},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}},
     {3.7,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.9231206562709058, 0.0, -46.10991332327239, 46.14999999999449},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}}},
    {"one_electron_photon",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.77785495403473,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.9180338735191014, 0.0036290665124834006, 44.920306646204246, 44.96123682195959},
      {0.00507782083002667, -0.0036290665124834006, 1.189176738261562, 1.189193116869813},
      1,
      {{0.00507782083002667, -0.0036290665124834006, 1.189176738261562, 1.189193116869813}},
      {0.021},
      {0.0004}},
     {3.7,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.923111694348832, 0.0, -46.10948338445162, 46.14957006117375},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}}},
    {"one_positron_photon",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.7,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.9231204472680679, 0.0, 46.10990329655741, 46.14998997327952},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}},
     {3.59079539769885,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.862372708136876, -0.006673396397015462, -44.55847015420269, 44.597373682565966},
      {-0.06074773913083754, 0.006673396397015461, -1.5514331423377345, 1.5526363441491757},
      1,
      {{-0.06074773913083754, 0.006673396397015461, -1.5514331423377345, 1.5526363441491757}},
      {0.0005},
      {0.03}}},
    {"one_photon_each_line",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.77785495403473,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.918033860720814, 0.0036290665124834006, 44.92030604646212, 44.96123622221747},
      {0.005077820824905354, -0.0036290665124834006, 1.189176736673799, 1.1891931152820505},
      1,
      {{0.005077820824905354, -0.0036290665124834006, 1.189176736673799, 1.1891931152820505}},
      {0.021},
      {0.0004}},
     {3.669770093102793,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.906419622129554, -0.00022732003338066784, -45.68576659767479, 45.7255257564717},
      {-0.016692059416226885, 0.00022732003338066784, -0.42371618546410034, 0.42404490604911216},
      1,
      {{-0.016692059416226885, 0.00022732003338066784, -0.42371618546410034, 0.42404490604911216}},
      {3e-05},
      {0.0082}}},
    {"electron_pair_a1_equals_b1",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.89146378374125,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.90888752857889, 0.019383369619580818, 43.19687031470535, 43.239031355460284},
      {0.014206170839119448, -0.019383369619580815, 2.911749787846408, 2.9122618652555925},
      2,
      {{0.03010860667423377, -0.01660495001039458, 1.3850295840538225, 1.3854563151774277},
       {-0.01590243583511432, -0.002778419609186232, 1.5267202037925856, 1.5268055500781648}},
      {0.01, 0.05},
      {0.01, 0.002}},
     {3.7,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.9230936994180001, 0.0, -46.108620102551335, 46.14870677927352},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}}},
    {"electron_pair_same_side",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {4.18584155277317,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.4776377680034591, 0.1394907213272269, 24.26455585611137, 24.309906256305034},
      {0.44537544955457936, -0.13949072132722687, 21.840203339457112, 21.845247871401895},
      2,
      {{0.44636320997074774, -0.13864568194954086, 21.672553937799798, 21.677593430249132},
       {-0.0009877604161683865, -0.0008450393776860034, 0.16764940165731565, 0.1676544411527638}},
      {0.2, 0.004},
      {0.1, 0.0001}},
     {3.7,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.9230132175581796, 0.0, -46.1047591955754, 46.14484587229782},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}}},
    {"positron_pair_nu1_equals_nu2",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.7,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.923106377930843, 0.0, 46.10922833581619, 46.14931501253834},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}},
     {3.7040023097853587,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.8558104442275005, -0.003082256109882246, -42.89095951201843, 42.931089550907444},
      {-0.06729593370374286, 0.0030822561098822476, -3.2182688238170036, 3.2195954365624297},
      2,
      {{0.0002853105518225837, 0.014832946146255006, -1.3272345566530066, 1.3273174699624015},
       {-0.06758124425556544, -0.011750690036372758, -1.891034267163997, 1.892277966600028}},
      {0.03, 0.002},
      {0.002, 0.03}}},
    {"positron_pair_harder_first",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {3.7,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.923118950745746, 0.0, 46.1098315023356, 46.14991817905771},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}},
     {3.640059032828509,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.8866828513923959, -0.007370978551421974, -45.11052846027061, 45.149965722458425},
      {-0.03643609935360975, 0.007370978551421976, -0.9993030420774662, 1.000116098462629},
      2,
      {{-0.034561552332103895, 0.007610413528389685, -0.7774915658793429, 0.7782965722057309},
       {-0.0018745470215058566, -0.00023943497696770878, -0.22181147619812341, 0.2218195262568981}},
      {0.001, 0.003},
      {0.02, 0.0002}}},
    {"three_photons_each_line",
     92.3,
     0.0005111,
     1e-05,
     500.0,
     0.7,
     2.3,
     {1823.9556230896646,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {-5.749374696604735, 10.526974344605552, -6.2402993756958685, 13.520866644319652},
      {11.351894547099032, -10.526974344605561, 15.858727405799572, 62.05605944489522},
      3,
      {{0.05496690956968707, 0.2258202299400139, 1.01048491149539, 1.0368683107114658},
       {20.646883420776174, 7.484611752830467, -13.693904393983251, 25.88119443984925},
       {-9.349955783246827, -18.237406327376043, 28.542146888287434, 35.137996694334504}},
      {0.006, 0.1, 0.26},
      {0.0004, 0.6, 0.1}},
     {634.118773377536,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-6.12078394500799, 0.14699440038060613, 0.7069628756743783, 6.163229690999347},
      {0.5182640945137041, -0.14699440038060613, -10.325390905778079, 10.55984421978578},
      3,
      {{1.0492806733188278, 0.3456805972334653, -8.553821170414576, 8.624867629253023},
       {-0.0377584473404311, 0.026241947660817458, -0.038942973697053934, 0.06025691132942866},
       {-0.49325813146469255, -0.5189169452748889, -1.7326267616664495, 1.8747196792033283}},
      {0.2, 0.0005, 0.03},
      {0.01, 0.003, 0.02}}},
    {"sudakov_beyond_the_cap",
     92.3,
     0.0005111,
     1e-05,
     3.7,
     0.7,
     2.3,
     {4.18584155277317,
      {0.0, 0.0, 46.14999999716984, 46.15},
      {1.4776377680034591, 0.1394907213272269, 24.26455585611137, 24.309906256305034},
      {0.44537544955457936, -0.13949072132722687, 21.840203339457112, 21.845247871401895},
      2,
      {{0.44636320997074774, -0.13864568194954086, 21.672553937799798, 21.677593430249132},
       {-0.0009877604161683865, -0.0008450393776860034, 0.16764940165731565, 0.1676544411527638}},
      {0.9998, 0.3},
      {0.0001, 0.2}},
     {3.7,
      {0.0, 0.0, -46.14999999716984, 46.15},
      {-1.9230132175581796, 0.0, -46.1047591955754, 46.14484587229782},
      {0.0, 0.0, 0.0, 0.0},
      0,
      {},
      {},
      {}}},
};
constexpr int fixture_count = sizeof(fixtures) / sizeof(fixtures[0]);

void load_line(const line_fixture& f, quorix_moms& moms, quorix_momz& momz) {
  std::memset(&moms, 0, sizeof moms);
  std::memset(&momz, 0, sizeof momz);
  moms.TRANP = f.tranp;
  std::memcpy(moms.PIN, f.pin, sizeof f.pin);
  std::memcpy(moms.POUT, f.pout, sizeof f.pout);
  std::memcpy(moms.PHSUM, f.phsum, sizeof f.phsum);
  moms.NPHOT = f.nphot;
  for (int i = 1; i <= f.nphot; ++i) {
    for (int c = 1; c <= 4; ++c) pho(moms.PHOT, i, c) = f.phot[i - 1][c - 1];
    momz.ALF[i - 1] = f.alf[i - 1];
    momz.BET[i - 1] = f.bet[i - 1];
  }
}

// Puts fixture `index` into the records that modl2a and modl2b read.
const char* load(int index) {
  const event_fixture& f = fixtures[index];
  QXPAR2.CMSENE = f.cmsene;
  QXPAR2.AMEL = f.amel;
  QXPAR1.DEL = f.del;
  TRANSR.TRAN = f.tran;
  PSIPHI.PSIP = f.psip;
  PSIPHI.PSIQ = f.psiq;
  load_line(f.electron, MOMS1, MOMZ1);
  load_line(f.positron, MOMS2, MOMZ2);
  return f.name;
}

int count() { return fixture_count; }

using matrix_events::photon_setup;

// Photons of the two lines of a generated event (Sudakov variables and
// azimuths in the line's own frame).
struct generated_photons {
  std::vector<photon_setup> electron, positron;
};

// A line as mltibr leaves it, made from its photons' Sudakov variables and
// azimuths: own-frame momenta, turned about z so that the photon sum has no
// y component.  Returns the squared mass of the outgoing fermion and photons.
double emit_line(const std::vector<photon_setup>& photons, double tran, quorix_moms& moms,
                 quorix_momz& momz) {
  const auto f = matrix_events::detail::line_in_own_frame(photons, tran, QXPAR2.AMEL);
  std::memset(&moms, 0, sizeof moms);
  std::memset(&momz, 0, sizeof momz);
  moms.TRANP = f.tranp;
  moms.NPHOT = static_cast<int32_t>(photons.size());
  const double phi0 = photons.empty() ? 0.0 : angfi(f.ksum[0], f.ksum[1]);
  rotod3(-phi0, f.ksum, moms.PHSUM);
  for (int i = 1; i <= moms.NPHOT; ++i) {
    double k[4];
    rotod3(-phi0, f.k[i - 1], k);
    for (int c = 1; c <= 4; ++c) pho(moms.PHOT, i, c) = k[c - 1];
    momz.ALF[i - 1] = photons[i - 1].alf;
    momz.BET[i - 1] = photons[i - 1].bet;
  }
  return f.mass2;
}

constexpr double generated_cmsene = 92.3;  // GeV
constexpr double generated_tran = 3.7;     // GeV**2
constexpr double generated_trmx2 = 40.0;   // upper transfer of the emission (GeV**2)

// Photons of an event drawn by mltibr for both lines, redrawn until the lines
// carry exactly n_electron and n_positron photons.
generated_photons generate(int32_t n_electron, int32_t n_positron) {
  matrix_events::set_parameters(1022, generated_cmsene);
  RANPAR.KeyRnd = 1;
  generated_photons g;
  auto draw = [](quorix_moms& moms, quorix_momz& momz, std::vector<photon_setup>& photons) {
    double amsp, wt;
    mltibr(generated_tran, generated_trmx2, QXPAR2.AMEL, QXPAR1.DEL, moms, momz, amsp, wt);
    photons.clear();
    for (int i = 1; i <= moms.NPHOT; ++i)
      photons.push_back({momz.ALF[i - 1], momz.BET[i - 1],
                         std::atan2(pho(moms.PHOT, i, 2), pho(moms.PHOT, i, 1))});
    return moms.TRANP > 0.0;
  };
  testing::capture_stdout([&] {
    for (int attempt = 0; attempt < 10000; ++attempt) {
      const bool ok = draw(MOMS1, MOMZ1, g.electron) && draw(MOMS2, MOMZ2, g.positron);
      if (ok && MOMS1.NPHOT == n_electron && MOMS2.NPHOT == n_positron) return;
    }
    g.electron.clear();
    g.positron.clear();
  });
  return g;
}

// Puts the photons into MOMS1/MOMS2 as mltibr does and builds the event in the
// centre-of-mass frame with kino4; false when kino4 rejects it.
bool place(const generated_photons& g) {
  TRANSR.TRAN = generated_tran;
  const double amsp = emit_line(g.electron, generated_tran, MOMS1, MOMZ1);
  const double amsq = emit_line(g.positron, generated_tran, MOMS2, MOMZ2);
  double wt3 = 0.0;
  kino4(generated_cmsene * generated_cmsene, generated_tran, QXPAR2.AMEL, amsp, amsq, wt3);
  return wt3 > 0.0;
}

// Soft limit on a generated event with n_electron and n_positron photons:
// photon `which` of the electron (soft_on_electron) or positron line has its
// Sudakov variables scaled by four decreasing powers of ten at a fixed ratio; the
// event is rebuilt each time, `element` (modl2a or modl2b) is called and
// |WTVEC(slot)| is returned for each lambda.  Empty when no event was found.
// The generator drawing the numbers is marran (KeyRnd 1), its state RASET1.
std::vector<double> soft_sweep(void (*element)(int32_t), int slot, int32_t n_electron,
                               int32_t n_positron, bool soft_on_electron, int which) {
  const generated_photons g = generate(n_electron, n_positron);
  std::vector<double> values;
  if (static_cast<int32_t>(g.electron.size()) != n_electron ||
      static_cast<int32_t>(g.positron.size()) != n_positron)
    return values;
  // The photon starts a hundred times softer than every other photon (in
  // nu = a + b - a b), so that the order of the photons stays fixed.
  auto nu = [](const photon_setup& k) { return k.alf + k.bet - k.alf * k.bet; };
  const photon_setup target = (soft_on_electron ? g.electron : g.positron)[which - 1];
  double start = 1e-2;
  for (const auto* line : {&g.electron, &g.positron})
    for (const photon_setup& k : *line)
      if (&k != &(soft_on_electron ? g.electron : g.positron)[which - 1])
        start = std::min(start, 1e-2 * nu(k) / nu(target));
  // kino4 draws the line azimuths: the same numbers for every lambda.
  const quorix_raset1 random_state = RASET1;
  for (double lambda : {start, start * 1e-1, start * 1e-2, start * 1e-3}) {
    RASET1 = random_state;
    generated_photons scaled = g;
    photon_setup& k = (soft_on_electron ? scaled.electron : scaled.positron)[which - 1];
    k.alf = target.alf * lambda;
    k.bet = target.bet * lambda;
    if (!place(scaled)) return {};
    element(1);
    values.push_back(std::fabs(WGTALL.WTVEC[slot - 1]));
  }
  return values;
}

}  // namespace quorix::modl2_fixtures

namespace {

using quorix::modl2_fixtures::fixture_count;
using quorix::testing::capture_stdout;

constexpr double sentinel = -7.25e33;

// The slots of variant A.
const int a_slots[] = {30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                       49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 70, 71, 72};
constexpr int a_slot_count = sizeof(a_slots) / sizeof(a_slots[0]);

// Weights of the slots above for each fixture, evaluated with python3 + mpmath
// at 50 digits from the fixture's doubles, formula by formula
// (scripts/reference/modl2a_test.py).
const double expected_a[][a_slot_count] = {
    {
        // no_photons
        0.99956578581882438,
        1.0713850554433519,
        1.073965179514513,
        1.0,
        1.0713850554433519,
        0.0,
        1.073965179514513,
        0.0,
        0.0,
        0.99956578581882438,
        1.0713850554433519,
        1.073965179514513,
        1.0713850554433519,
        0.0,
        0.0,
        0.0,
        1.073965179514513,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.38840781342834422,
        1.1574809562204313,
        0.0,
        0.0,
        0.0,
        0.50692887003952876,
        0.0,
        0.0,
        0.0,
        5.0550181569038283,
        -2.7750294816629247,
        3.2891928660339094,
    },
    {
        // one_electron_photon
        0.95405568379615744,
        1.0226050320670817,
        1.0254245437780337,
        0.97939175670268096,
        1.0226050312863172,
        7.8076456210795243e-10,
        1.0250676826394486,
        3.5686113858507518e-4,
        0.0,
        0.95405568379615744,
        1.0226050320670817,
        1.0254245437780337,
        1.0226050312863172,
        7.8076456210795243e-10,
        7.8076456210795243e-10,
        0.0,
        1.0250676826394486,
        3.5686113858507518e-4,
        0.0,
        3.5686113858507518e-4,
        0.0,
        0.0,
        0.0,
        0.0,
        2.1477814204566503,
        0.0,
        0.0,
        0.0,
        0.0,
        2.1477814222143167,
        0.0,
        0.0,
        0.0,
        0.0,
        4.8299846477076725,
        -2.6548107950325083,
    },
    {
        // one_positron_photon
        0.99589557166348329,
        1.0674511346828609,
        1.0700217850325094,
        1.0304123711340206,
        1.0674511346828609,
        0.0,
        1.0700217850325094,
        0.0,
        0.0,
        0.99589557166348329,
        1.0674511367007185,
        1.0694858524413264,
        1.0674511346828609,
        2.0178575797362126e-9,
        0.0,
        2.0178575797362126e-9,
        1.0700217850325094,
        -5.3593259118297933e-4,
        0.0,
        0.0,
        -5.3593259118297933e-4,
        0.0,
        0.0,
        0.0,
        0.38698165431494278,
        1.1532309077990781,
        0.0,
        0.0,
        0.0,
        0.50506752430224342,
        0.0,
        0.0,
        0.0,
        0.0,
        5.0175965703381934,
        -2.7383613366315872,
    },
    {
        // one_photon_each_line
        0.9531167066241094,
        1.0215985889449027,
        1.0244153257055264,
        0.9874595432042549,
        1.0215985881649066,
        7.7999613725286809e-10,
        1.0240588157880162,
        3.565099175102327e-4,
        0.0,
        0.9531167066241094,
        1.0215985895735329,
        1.0242748727590051,
        1.0215985881649066,
        1.408626323332419e-9,
        7.7999613725286809e-10,
        6.2863018607955092e-10,
        1.0240588157880162,
        2.1605759961909312e-4,
        -6.2863018607955092e-10,
        3.565099175102327e-4,
        -1.4045231789113958e-4,
        -6.2863018607955092e-10,
        0.0,
        0.0,
        2.145667583959881,
        0.0,
        0.0,
        0.0,
        0.0,
        2.1456675857158175,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        4.8203091679560426,
    },
    {
        // electron_pair_a1_equals_b1
        0.89228212755915988,
        0.95639301810682499,
        0.96853179417492004,
        0.95079903234839392,
        0.95639301611645755,
        1.9903674446175671e-9,
        0.95869621479356751,
        7.9002926265422304e-4,
        9.0455501186983052e-3,
        0.89228212755915988,
        0.95639301810682499,
        0.96853179417492004,
        0.95639301611645755,
        1.9903674446175671e-9,
        1.9903674446175671e-9,
        0.0,
        0.95869621479356751,
        7.9002926265422304e-4,
        9.0455501186983052e-3,
        7.9002926265422304e-4,
        0.0,
        0.0,
        9.0455501186983052e-3,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        4.5662803802662978,
    },
    {
        // electron_pair_same_side
        0.56421891897309653,
        0.60475831546836386,
        0.60598090201542293,
        0.88393216832316688,
        0.60475831242161638,
        3.0467474801850899e-9,
        0.60621469961983815,
        1.2333236316717072e-3,
        -1.4671212360869283e-3,
        0.56421891897309653,
        0.60475831546836386,
        0.60598090201542293,
        0.60475831242161638,
        3.0467474801850899e-9,
        3.0467474801850899e-9,
        0.0,
        0.60621469961983815,
        1.2333236316717072e-3,
        -1.4671212360869283e-3,
        1.2333236316717072e-3,
        0.0,
        0.0,
        -1.4671212360869283e-3,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        2.8425908880349219,
    },
    {
        // positron_pair_nu1_equals_nu2
        0.93124286057111261,
        0.99815309603348916,
        1.0005568619033746,
        0.99891946347474323,
        0.99815309603348916,
        0.0,
        1.0005568619033746,
        0.0,
        0.0,
        0.93124286057111261,
        0.99815309695714673,
        0.99545975944779034,
        0.99815309603348916,
        9.2365757604477058e-10,
        0.0,
        9.2365757604477058e-10,
        1.0005568619033746,
        9.9002280526313103e-10,
        -5.0971034456070718e-3,
        0.0,
        9.9002280526313103e-10,
        0.0,
        0.0,
        -5.0971034456070718e-3,
        0.36185912760997837,
        1.078364117719686,
        0.0,
        0.0,
        0.0,
        0.47227896126414433,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        4.6730487703269354,
    },
    {
        // positron_pair_harder_first
        0.99424477989821198,
        1.0656817327564917,
        1.068248122008341,
        1.0164670316142961,
        1.0656817327564917,
        0.0,
        1.068248122008341,
        0.0,
        0.0,
        0.99424477989821198,
        1.0656817330542895,
        1.0694036131428468,
        1.0656817327564917,
        2.9779785398198978e-10,
        0.0,
        2.9779785398198978e-10,
        1.068248122008341,
        -2.9285043224158174e-4,
        1.4483415667474506e-3,
        0.0,
        -2.9285043224158174e-4,
        0.0,
        0.0,
        1.4483415667474506e-3,
        0.38634019536439526,
        1.1513193177285738,
        0.0,
        0.0,
        0.0,
        0.50423032677496508,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        5.0237681914155334,
    },
    {
        // three_photons_each_line
        0.054570288428346677,
        0.05973499761215218,
        0.032502317748827856,
        0.21614994536106725,
        0.05973499759243297,
        1.9719209623824518e-11,
        0.059979400009186012,
        -7.8705988163261466e-4,
        -0.026690022378725541,
        0.054570288428346677,
        0.059734997623342276,
        0.029619505715812447,
        0.05973499759243297,
        3.0909305498104974e-11,
        1.9719209623824518e-11,
        1.1190095874280456e-11,
        0.059979400009186012,
        -5.0190939227351536e-4,
        -0.02985798490110005,
        -7.8705988163261466e-4,
        2.8515048935909931e-4,
        -2.2385120433901959e-11,
        -0.026690022378725541,
        -3.1679624999893884e-3,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
    },
    {
        // sudakov_beyond_the_cap
        0.56421891897309653,
        0.6051102889934634,
        0.45701384163471145,
        0.88393216832316688,
        0.60475831242161638,
        3.5197657184701811e-4,
        0.60621469961983815,
        0.08810388192129161,
        -0.23730473990641832,
        0.56421891897309653,
        0.6051102889934634,
        0.45701384163471145,
        0.60475831242161638,
        3.5197657184701811e-4,
        3.5197657184701811e-4,
        0.0,
        0.60621469961983815,
        0.08810388192129161,
        -0.23730473990641832,
        0.08810388192129161,
        0.0,
        0.0,
        -0.23730473990641832,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        1.6530978499087092,
    },
};
static_assert(sizeof(expected_a) / sizeof(expected_a[0]) == fixture_count);

double& slot(int n) { return WGTALL.WTVEC[n - 1]; }

void fill_sentinels() {
  for (double& w : WGTALL.WTVEC) w = sentinel;
}

// Rounding of cancelling beta-bar differences leaves an absolute error of a
// few ulp of the Born weight (about 1); everything else agrees to rounding.
void expect_weight(double got, double want, const std::string& where) {
  EXPECT_NEAR(got, want, 1e-12 * std::fabs(want) + 1e-14) << where;
}

TEST(Modl2a, ReferenceWeightsOnHandBuiltEvents) {
  for (int f = 0; f < fixture_count; ++f) {
    const std::string name = quorix::modl2_fixtures::load(f);
    fill_sentinels();
    quorix::modl2a(1);
    for (int i = 0; i < a_slot_count; ++i)
      expect_weight(slot(a_slots[i]), expected_a[f][i],
                    name + " slot " + std::to_string(a_slots[i]));
  }
}

TEST(Modl2a, WritesExactlyItsSlots) {
  for (int f : {0, fixture_count - 1}) {
    const std::string name = quorix::modl2_fixtures::load(f);
    fill_sentinels();
    quorix::modl2a(1);
    std::vector<bool> listed(301, false);
    for (int n : a_slots) listed[n] = true;
    for (int n = 1; n <= 300; ++n)
      EXPECT_EQ(slot(n) != sentinel, listed[n]) << name << " slot " << n;
  }
}

// Soft-photon limit on events drawn by mltibr and built by kino4: one
// photon's Sudakov variables scaled down at a fixed ratio.  Its beta-bar-11
// term (slot 50 electron, 51 positron) and the pair term it takes part in
// (53 electron pair, 54 positron pair) vanish linearly.  (The beta-bar-10 and
// mixed-pair terms of this variant are mass terms of order m**2/|t| and sit
// at rounding level for any photon.)
TEST(Modl2a, BetaBarTermsOfASoftPhotonVanish) {
  struct soft_case {
    const char* what;
    int slot;
    int32_t n_electron, n_positron;
    bool soft_on_electron;
    int which;
  };
  const soft_case cases[] = {
      {"electron beta-bar-11", 50, 1, 0, true, 1},
      {"positron beta-bar-11", 51, 0, 1, false, 1},
      {"electron pair, first photon soft", 53, 2, 0, true, 1},
      {"electron pair, second photon soft", 53, 2, 1, true, 2},
      {"positron pair", 54, 1, 2, false, 2},
  };
  for (const soft_case& c : cases) {
    const std::vector<double> values = quorix::modl2_fixtures::soft_sweep(
        quorix::modl2a, c.slot, c.n_electron, c.n_positron, c.soft_on_electron, c.which);
    ASSERT_EQ(values.size(), 4u) << c.what;
    EXPECT_GT(values[0], 0.0) << c.what;
    for (std::size_t k = 1; k < values.size(); ++k)
      EXPECT_LT(values[k], 0.15 * values[k - 1]) << c.what << " step " << k;
  }
}

TEST(Dix2, WrongSelectorPrintsItsMessage) {
  quorix::modl2_fixtures::load(0);
  const double k[4] = {0.1, 0.0, 0.2, 0.3};
  for (int32_t noga : {0, 5, -3}) {
    const std::string out = capture_stdout(
        [&] { quorix::dix2(noga, k, MOMS1.PIN, MOMS1.POUT, MOMS2.PIN, MOMS2.POUT); });
    EXPECT_EQ(out, " DIX2: Wrong noga =  " + std::to_string(noga) + "\n");
  }
}

// NPHOT beyond the 50 photons of MOMZ: the count is cut to 50 with a warning,
// and the weights are those of the 50 photons.
TEST(Modl2a, PhotonCountBeyondTheTablesIsCut) {
  quorix::modl2_fixtures::load(0);
  for (quorix_momz* z : {&MOMZ1, &MOMZ2})
    for (int i = 0; i < 50; ++i) {
      z->ALF[i] = 1e-4 * (i + 1);
      z->BET[i] = 2e-4 * (50 - i);
    }
  MOMS1.NPHOT = MOMS2.NPHOT = 50;
  fill_sentinels();
  quorix::modl2a(1);
  std::vector<double> fifty(WGTALL.WTVEC, WGTALL.WTVEC + 300);
  MOMS1.NPHOT = 61;
  MOMS2.NPHOT = 100;
  fill_sentinels();
  const std::string out = capture_stdout([] { quorix::modl2a(1); });
  EXPECT_EQ(out,
            "  +++++ MODL2A: NPHOT OF MOMS1 ABOVE 50: 61\n"
            "  +++++ MODL2A: NPHOT OF MOMS2 ABOVE 50: 100\n");
  for (int n = 1; n <= 300; ++n)
    EXPECT_EQ(std::memcmp(&slot(n), &fifty[n - 1], sizeof(double)), 0) << n;
}

}  // namespace
