// Initialization of the multiphoton generator: option digits and inputs into
// the parameter records with the input report (filbh2), then the crude
// cross-section of 1/t**2 sampling, 4 pi alpha**2 (1/tmin - 1/tmax), monitors.
#include <cmath>
#include <numbers>

#include "hist/hist.h"
#include "io/io.h"
#include "multiphoton/multiphoton.h"
#include "records/records.h"
#include "vacpol/vacpol.h"

namespace quorix {
namespace {

constexpr double fourpi_alpha2 = 0.0006691758570173132;  // 4 pi alpha**2
constexpr double gev2_to_nb = 389385;                    // GeV**-2 -> nb
constexpr double electron_mass = 0.0005111;              // AMEL (GeV)
constexpr double z_mass = 91.187;                        // AMAZ (GeV)
constexpr double z_width = 2.49;                         // GAMMZ (GeV)
constexpr double weak_mixing = 0.2319;                   // SINW2
constexpr double infrared_fraction = 0.01;               // DEL = EPSCM * 0.01
constexpr double maximum_weight = 3.0;                   // wtmax of the rejection
// Above this |TRMAX/TRMIN - 1| the extended sampling of KeyWgt = 2 applies.
constexpr double extended_range = 0.1;

constexpr int32_t cross_section_monitor = 3;  // idgen
constexpr int32_t weight_monitors = 50;       // ida
constexpr int32_t control_monitors = 90;      // idc
constexpr int32_t weight_histogram = 9001;
constexpr int32_t weight_histogram_bins = 40;
constexpr double weight_histogram_low = -1.0;
constexpr double weight_histogram_high = 7.0;

constexpr const char* rule_open = "(//1X,15(5H=====)    )";
constexpr const char* rule_close = "(1X,15(5H=====)/   )";
constexpr const char* framed = "(1X,1H=,                  A48,25X,    1H=)";
constexpr const char* integer_row = "(1X,1H=,I17,                 16X, A20,A12,A7, 1X,1H=)";
constexpr const char* fixed_row = "(1X,1H=,F17.8,               16X, A20,A12,A7, 1X,1H=)";
constexpr const char* general_row = "(1X,1H=,G17.8,               16X, A20,A12,A7, 1X,1H=)";
constexpr const char* no_index = "  ";

quorx4_quantities state{};

// Decimal digit `power` (1, 10, 100, 1000) of an option word, by truncating
// division as the option words are defined.
int32_t digit(int32_t word, int32_t power) { return (word % (10 * power)) / power; }

void integer_line(int32_t unit, int32_t value, const char* description, const char* label) {
  io::write(unit, integer_row, value, description, label, no_index);
}
void fixed_line(int32_t unit, double value, const char* description, const char* label) {
  io::write(unit, fixed_row, value, description, label, no_index);
}
void general_line(int32_t unit, double value, const char* description, const char* label) {
  io::write(unit, general_row, value, description, label, no_index);
}

void initialize_monitor(int32_t id, double maximum) {
  double lower = 0.0;
  double bins = 1.0;
  gmonit(-1, id, lower, maximum, bins);
}

}  // namespace

const quorx4_quantities& quorx4_state() { return state; }

void filbh2(const double* xpar, const int32_t* npar) {
  QXPAR2.CMSENE = xpar[0];
  TRANSR.TRMIN = xpar[1];
  TRANSR.TRMAX = xpar[2];
  QXPAR1.EPSCM = xpar[3];
  const int32_t key_opt = npar[0];
  const int32_t key_rad = npar[1];
  QXPAR3.KeyOpt = key_opt;
  QXPAR3.KeyRad = key_rad;

  const int32_t key_rnd = digit(key_opt, 1);
  const int32_t key_wgt = digit(key_opt, 10);
  const int32_t key_rem = digit(key_opt, 100);
  const int32_t key_pia = digit(key_rad, 1);
  const int32_t key_mod = digit(key_rad, 10);
  const int32_t key_upd = digit(key_rad, 100);
  const int32_t key_zet = digit(key_rad, 1000);
  RANPAR.KeyRnd = key_rnd;

  QXPAR2.AMEL = electron_mass;
  const double svar = QXPAR2.CMSENE * QXPAR2.CMSENE;
  const double ximin = TRANSR.TRMIN / svar;
  const double ximax = TRANSR.TRMAX / svar;
  QXPAR1.DEL = QXPAR1.EPSCM * infrared_fraction;
  // The report shows the clamped TRMAX, the angles the requested one.
  if (TRANSR.TRMAX > svar) TRANSR.TRMAX = svar;

  QXPARZ.AMAZ = z_mass;
  QXPARZ.GAMMZ = z_width;
  QXPARZ.SINW2 = weak_mixing;
  QXPARZ.GA = -1.0 / (4.0 * std::sqrt(QXPARZ.SINW2 * (1.0 - QXPARZ.SINW2)));
  QXPARZ.GV = (1.0 - 4.0 * QXPARZ.SINW2) * QXPARZ.GA;

  double repi1, drepi1, repi2, drepi2;
  vacpol(key_pia, -TRANSR.TRMIN, QXPARZ.SINW2, repi1, drepi1);
  vacpol(key_pia, -TRANSR.TRMAX, QXPARZ.SINW2, repi2, drepi2);

  // Scattering angles of the transfer ends: 1 - 2 xi = cos(theta).
  QXPAR1.THMIN = 1000.0 * std::acos(1.0 - 2.0 * ximin);
  const double thmin_mrad = QXPAR1.THMIN;
  const double thmax_mrad = 1000.0 * std::acos(1.0 - 2.0 * ximax);
  QXPAR1.THMIN = std::acos(1.0 - 2.0 * ximin) * 180.0 / std::numbers::pi;
  const double thmax_deg = std::acos(1.0 - 2.0 * ximax) * 180.0 / std::numbers::pi;

  const int32_t unit = INOUT.NOUT;
  io::write(unit, rule_open);
  io::write(unit, framed, "*********************************");
  io::write(unit, framed, "  QUORX4: INPUT PARAMETRES       ");
  io::write(unit, framed, "*********************************");
  integer_line(unit, key_opt, " OPTIONS   switch  ", "KeyOpt");
  integer_line(unit, key_rnd, " rand. numb. switch", "KeyRnd");
  integer_line(unit, key_wgt, " weighting switch  ", "KeyWgt");
  integer_line(unit, key_rem, " photon removal  sw", "KeyRem");
  integer_line(unit, key_rad, " RADIATION switch  ", "KeyRad");
  integer_line(unit, key_pia, " vac_pol   switch  ", "KeyPia");
  integer_line(unit, key_mod, " QED mat. elm. type", "KeyMod");
  integer_line(unit, key_upd, " Test switch, def=0", "KeyUpd");
  integer_line(unit, key_zet, " Z contribution    ", "KeyZet");
  fixed_line(unit, QXPAR2.CMSENE, " CMS energy  [GeV] ", "CMSENE");
  general_line(unit, svar, " CMSENE^2  [GeV^2] ", "SVAR  ");
  general_line(unit, TRANSR.TRMIN, " trasf_min [GeV^2] ", "TRMIN ");
  general_line(unit, TRANSR.TRMAX, " trasf_max [GeV^2] ", "TRMAX ");
  general_line(unit, ximin, " xi_min=TRMIN/SVAR ", "XIMIN ");
  general_line(unit, ximax, " xi_max=TRMAX/SVAR ", "XIMAX ");
  fixed_line(unit, thmin_mrad, " theta_min  [mrad] ", "THMIN ");
  fixed_line(unit, thmax_mrad, " theta_max  [mrad] ", "THMAX ");
  fixed_line(unit, QXPAR1.THMIN, " theta_min   [deg] ", "THMIN ");
  fixed_line(unit, thmax_deg, " theta_max   [deg] ", "THMAX ");
  general_line(unit, QXPAR1.EPSCM, " eps_CM infr. cut  ", "EPSCM ");
  general_line(unit, QXPAR1.DEL, " delta  infr. cut  ", "DEL   ");
  fixed_line(unit, repi1, " RePi(transf_min)  ", "REPI1 ");
  fixed_line(unit, drepi1, " error             ", "dREPI1");
  fixed_line(unit, repi2, " RePi(transf_max)  ", "REPI2 ");
  fixed_line(unit, drepi2, "error             ", "dREPI2");
  fixed_line(unit, QXPARZ.AMAZ, " Z-mass GeV        ", "AMAZ  ");
  fixed_line(unit, QXPARZ.GAMMZ, " Z-width GeV       ", "GAMMZ ");
  fixed_line(unit, QXPARZ.SINW2, " weak mixing angle ", "SINW2 ");
  io::write(unit, rule_close);
}

void quorx4(int32_t mode, double* xpar, int32_t* npar) {
  // Event generation and the final modes come with the event loop.
  if (mode != -1) return;

  filbh2(xpar, npar);
  state.idgen = cross_section_monitor;
  state.ida = weight_monitors;
  state.idc = control_monitors;
  state.svar = QXPAR2.CMSENE * QXPAR2.CMSENE;
  state.keywgt = (QXPAR3.KeyOpt % 100) / 10;
  state.keyrem = (QXPAR3.KeyOpt % 1000) / 100;
  state.keyupd = (QXPAR3.KeyRad % 1000) / 100;

  const double trmin = TRANSR.TRMIN;
  const double trmax = TRANSR.TRMAX;
  if (state.keywgt == 2 && std::fabs(trmax / trmin - 1.0) > extended_range)
    state.sig0 = fourpi_alpha2 * (2.0 / trmin - 1.0 / trmax);
  else
    state.sig0 = fourpi_alpha2 * (1.0 / trmin - 1.0 / trmax);
  state.sig0nb = state.sig0 * gev2_to_nb;
  state.wtmax = maximum_weight;
  initialize_monitor(state.idgen, state.sig0nb * state.wtmax);

  state.trmx2 = trmax;
  if (state.trmx2 > state.svar) state.trmx2 = state.svar;
  state.emin = QXPAR2.CMSENE / 2.0 * QXPAR1.EPSCM;

  for (int32_t k : {1, 2, 3, 4, 18, 19, 20}) initialize_monitor(state.ida + k, 1.0);
  for (int32_t k = 1; k <= 6; ++k) initialize_monitor(state.idc + k, 1.0);
  gbook1(weight_histogram, " quorx4, weight distribution $", weight_histogram_bins,
         weight_histogram_low, weight_histogram_high);

  state.ievent = 0;
  state.nevgen = 0;
}

}  // namespace quorix
