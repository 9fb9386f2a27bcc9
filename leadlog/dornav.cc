// The leading-log generator's driver: the two initial photon fractions from
// the adaptive sampler on the crude density funski, the polar variable xi
// from 1/xi**2 (4 pi alpha**2/s (1/XIA - 1/XIB) crude cross-section), the
// final-state photons, the collinear event and its model weights, and the
// cross-section at five orders of the leading-log expansion in window A.
#include <algorithm>
#include <cmath>

#include "hist/hist.h"
#include "io/io.h"
#include "leadlog/leadlog.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double fourpi_alpha2 = 0.0006691758570173132;  // 4 pi alpha**2
constexpr double alpha_over_pi = 0.002322818772228026;
constexpr double gev2_to_nb = 389385;       // GeV**-2 -> nb
constexpr double electron_mass = 0.000511;  // GeV
constexpr double pi = 3.141592653589793;
constexpr double z_mass = 91.187;       // AMAZ (GeV)
constexpr double z_width = 2.49;        // GAMMZ (GeV)
constexpr double weak_mixing = 0.2319;  // SINW2
// Largest maximum angle (degrees): at 180 the range in xi would end at 1.
constexpr double largest_angle = 179.9999999;
// Test mode's exponent of the crude photon spectrum.
constexpr double test_eta = 0.5;
// Above this |XIB/XIA - 1| the flat part below XIA of KEYWGT 2 applies.
constexpr double extended_range = 0.1;
// Lowest CMSENE**2 xi of the flat part, (10 electron masses)**2 (GeV**2).
constexpr double lowest_transfer = 0.0000261121;
// Below this number raised to ETA a sampler coordinate gives no photon.
constexpr double no_photon = 1e-5;

constexpr int32_t weight_monitors = 100;      // IDA
constexpr int32_t cross_section_monitor = 2;  // IDGEN
constexpr int64_t largest_32_bit_count = 2147483647;

constexpr const char* stars = "*********************************";

dornav_quantities state{};
double zcrud = 0;  // crude integral of the sampler's grid

double density(const double* x, const double* y) { return funski(*x, *y); }

void print_banner(const io::boxed_table& table) {
  table.open();
  table.text(stars);
  table.text("*     *****************         *");
  table.text("*     ***   DORNAV  ***         *");
  table.text("*     *****************         *");
  table.text("* This program is now part of   *");
  table.text("*   QUORIX version 4.04         *");
  table.text(stars);
  table.close();
  table.open();
  table.text("   ===== DORNAV/QXALOG  ======   ");
  table.text("   initialization starts....     ");
}

// Stops with one line on NOUT and standard output.
template <class Value>
[[noreturn]] void refuse_input(const char* message, Value value) {
  io::write_list_and_stdout(INOUT.NOUT, message, value);
  io::stop();
}

// Inputs with which the formulas divide by zero, take logarithms of
// non-positive numbers or leave the sampler nothing to sample are refused
// before anything is set or printed.
void check_inputs(const double* xpar, const int32_t* npar) {
  const double cmsene = xpar[0], tminl = xpar[1], xk0 = xpar[3], xkmax = xpar[4];
  const double tmaxl = xpar[2] >= 180 ? largest_angle : xpar[2];
  if (!(cmsene > 0) || !std::isfinite(cmsene))
    refuse_input("+++++DORNAV: CMSENE must be above 0 GeV, CMSENE=", cmsene);
  // XIA = 0 divides the crude cross-section and the density by zero.
  if (!(tminl > 0 && tminl < 180))
    refuse_input("+++++DORNAV: TMINL must lie in (0, 180) degrees, TMINL=", tminl);
  // An empty or reversed range leaves the density zero everywhere.
  if (!(tmaxl > tminl)) refuse_input("+++++DORNAV: TMAXL must be above TMINL, TMAXL=", xpar[2]);
  // The soft cut enters as ln(XK0) and 1/XK0**ETA.
  if (!(xk0 > 0) || !std::isfinite(xk0))
    refuse_input("+++++DORNAV: XK0 must be above 0, XK0=", xk0);
  // XKMAX <= 0 leaves initial photons no room (1 - ZMIN <= 0).
  if (!(xkmax > 0)) refuse_input("+++++DORNAV: XKMAX must be above 0, XKMAX=", xkmax);
  // The final-state models divide by the crude density of photons that
  // only KEYFIN = 1 draws.
  const int32_t keyfin = option_digit(npar[1], 100);
  if (keyfin != 0 && keyfin != 1)
    refuse_input("+++++DORNAV: KEYFIN must be 0 or 1, KEYRAD=", npar[1]);
  // The crude spectrum's exponent ETA must be positive (powers 1/ETA).
  const double xia = (1 - std::cos(tminl * pi / 180)) / 2;
  const double ratio = cmsene / electron_mass;
  if (option_digit(npar[1], 10) != 1 && !(ratio * ratio * xia > 1))
    refuse_input("+++++DORNAV: ETA would not be above 0, (CMSENE/m)**2 XIA=", ratio * ratio * xia);
}

void input_table(const io::boxed_table& table, int32_t keyrnd) {
  table.integer_row(state.keyopt, " options   switch  ", "KEYOPT", "N1");
  table.integer_row(keyrnd, " VARRAN    switch  ", "KEYRND");
  table.integer_row(state.keywgt, " weight    switch  ", "KEYWGT");
  table.integer_row(PARBLO.KEYRAD, " radiation switch  ", "KEYRAD", "N2");
  table.integer_row(state.keyfin, " KEYFIN            ", "KEYFIN");
  table.integer_row(state.keytes, " KEYTES            ", "KEYTES");
  table.integer_row(state.keyblo, " KEYBLO            ", "KEYBLO");
  table.integer_row(keyrnd, " KEYRND            ", "KEYRND");
  table.fixed_row(PARBLO.CMSENE, " CMSENE [GeV]      ", "CMSENE", "X1");
  table.fixed_row(PARBLO.TMINL, " TMIN  [degr.]     ", "TMIN  ", "X2");
  table.fixed_row(state.tmaxl, " TMAX  [degr.]     ", "TMAX  ", "X3");
  table.fixed_row(PARBLO.XK0, " xk0 cut (no exp.) ", "XK0   ", "X4");
  table.fixed_row(state.xkmax, " minimum sprim/s   ", "XKMAX ", "X5");
  table.fixed_row(PARBLO.RAXI, " RAXI              ", "RAXI  ");
  table.fixed_row(PARFUN.XIA, " XIA=(1-cosTMINL)/2", "XIA   ");
  table.fixed_row(PARFUN.XIB, " XIB=(1-cosTMAXL)/2", "XIB   ");
  table.fixed_row(PARFUN.ETA, " ETA               ", "      ");
  table.fixed_row(PARFUN.ZMIN, " ZMIN              ", "      ");
  table.fixed_row(state.bornc, " Born crude        ", "BORNC ");
  table.fixed_row(state.born, " Born exact        ", "BORNX ");
  table.fixed_row(QXPARZ.AMAZ, " Z-mass GeV        ", "AMAZ  ");
  table.fixed_row(QXPARZ.GAMMZ, " Z-width GeV       ", "GAMMZ ");
  table.fixed_row(QXPARZ.SINW2, " weak mixing angle ", "SINW2 ");
}

bool extended_sampling() {
  return state.keywgt == 2 && std::fabs(PARFUN.XIB / PARFUN.XIA - 1) > extended_range;
}

void report_wrong_keywgt() { io::write_list(6, "+++++DORNAV: wrong KeyWgt= ", state.keywgt); }

void initialize_generator(double* xpar, int32_t* npar) {
  check_inputs(xpar, npar);
  PARBLO.CMSENE = xpar[0];
  PARBLO.TMINL = xpar[1];
  state.tmaxl = xpar[2];
  PARBLO.XK0 = xpar[3];
  state.xkmax = xpar[4];
  state.keyopt = npar[0];
  PARBLO.KEYRAD = npar[1];

  const io::boxed_table table(INOUT.NOUT, io::frame::star);
  print_banner(table);

  state.keyblo = option_digit(PARBLO.KEYRAD, 1);
  state.keytes = option_digit(PARBLO.KEYRAD, 10);
  state.keyfin = option_digit(PARBLO.KEYRAD, 100);
  const int32_t keyrnd = option_digit(state.keyopt, 1);
  state.keywgt = option_digit(state.keyopt, 10);
  RANPAR.KeyRnd = keyrnd;
  PARFUN.KEYTES = state.keytes;

  if (state.tmaxl >= 180) state.tmaxl = largest_angle;
  PARFUN.XIA = (1 - std::cos(PARBLO.TMINL * pi / 180)) / 2;
  PARFUN.XIB = (1 - std::cos(state.tmaxl * pi / 180)) / 2;
  PARBLO.RAXI = PARFUN.XIB / PARFUN.XIA;
  const double cmsene = PARBLO.CMSENE;
  state.dsig0 = fourpi_alpha2 * gev2_to_nb / (cmsene * cmsene);
  const double ratio = cmsene / electron_mass;
  PARFUN.ETA = alpha_over_pi * std::log(ratio * ratio * PARFUN.XIA);
  if (state.keytes == 1) PARFUN.ETA = test_eta;
  PARFUN.ZMIN = electron_mass / cmsene;
  if (state.xkmax < 1) PARFUN.ZMIN = 1 - state.xkmax;

  const double xia = PARFUN.XIA, xib = PARFUN.XIB;
  if (state.keywgt == 1)
    state.bornc = state.dsig0 * (1 / xia - 1 / xib);
  else if (extended_sampling())
    state.bornc = state.dsig0 * (2 / xia - 1 / xib);
  else
    report_wrong_keywgt();
  state.born = state.dsig0 * fobor(xia, xib);

  QXPARZ.AMAZ = z_mass;
  QXPARZ.GAMMZ = z_width;
  QXPARZ.SINW2 = weak_mixing;
  QXPARZ.GA = -1.0 / (4.0 * std::sqrt(QXPARZ.SINW2 * (1.0 - QXPARZ.SINW2)));
  QXPARZ.GV = (1.0 - 4.0 * QXPARZ.SINW2) * QXPARZ.GA;

  input_table(table, keyrnd);

  double a, b, c;
  vesk2w(-1, density, a, b, c);
  for (int32_t k = 1; k <= 5; ++k) {
    book_monitor(weight_monitors + k, 1);
    book_monitor(weight_monitors + 10 + k, 1);
  }
  table.text("  end of initialization          ");
  table.close();

  vesk2w(0, density, a, b, c);
  double awt, erel;
  vesk2w(1, density, awt, erel, zcrud);
  state.sigtz = zcrud * state.bornc;
  book_monitor(cross_section_monitor, 2 * state.sigtz);
  state.nevgen = 0;
  // Until a xi is drawn (never, with a wrong KEYWGT) events carry the lower
  // end of the range with weight zero.
  state.xicom = xia;
  state.wtxi = 0;
}

// The polar variable xi from r and its weight; false when a draw of the flat
// part falls below the lowest transfer and the point must be drawn again.
bool draw_xi(double r) {
  const double xia = PARFUN.XIA, xib = PARFUN.XIB;
  if (state.keywgt == 1) {
    state.xicom = xia * xib / (xib * (1 - r) + xia * r);
    state.wtxi = 1;
    return true;
  }
  if (!extended_sampling()) {
    report_wrong_keywgt();
    return true;
  }
  const double ynorm = 2 / xia - 1 / xib;
  const double prob1 = (1 / xia) / ynorm;
  const double prob2 = (1 / xia - 1 / xib) / ynorm;
  if (r < prob1) {
    state.xicom = xia * r / prob1;
    state.wtxi = xia * xia / (state.xicom * state.xicom);
    const double cmsene = PARBLO.CMSENE;
    return !(cmsene * cmsene * state.xicom < lowest_transfer);
  }
  const double rnx = (r - prob1) / prob2;
  state.xicom = 1 / (rnx / xia + (1 - rnx) / xib);
  state.wtxi = 1;
  return true;
}

// One lepton takes the sampled xi, the other's follows from the angle in
// the rest frame of the reduced beams.
void assign_angles(double z1, double z2) {
  const double xicom = state.xicom;
  if (z1 <= z2) {
    UTIBLO.XI2 = xicom;
    UTIBLO.XIHAT = xicom * z2 / (z1 + xicom * (z2 - z1));
    const double xihat = UTIBLO.XIHAT;
    UTIBLO.XI1 = xihat * z2 / ((1 - xihat) * z1 + z2 * xihat);
    if (state.keytes == 1) UTIBLO.XI1 = (z2 / z1) * (z2 / z1) * UTIBLO.XI2;
  } else {
    UTIBLO.XI1 = xicom;
    UTIBLO.XIHAT = xicom * z1 / (z2 + xicom * (z1 - z2));
    const double xihat = UTIBLO.XIHAT;
    UTIBLO.XI2 = xihat * z1 / ((1 - xihat) * z2 + z1 * xihat);
    if (state.keytes == 1) UTIBLO.XI2 = (z1 / z2) * (z1 / z2) * UTIBLO.XI1;
  }
}

void generate_event() {
  state.nevgen += 1;
  fill_monitor(cross_section_monitor, state.sigtz, 2 * state.sigtz, 1);
  const double eta = PARFUN.ETA;
  const double xmax = 1 - PARFUN.ZMIN;
  static power_of_constant photon_threshold;
  const double threshold = photon_threshold(no_photon, eta);
  double wtves;
  for (;;) {
    double x, y;
    vesk2w(0, density, x, y, wtves);
    const double r1 = PARFUN.R1, r2 = PARFUN.R2;
    UTIBLO.XX1 = r1 > threshold ? xmax * std::exp(std::log(r1) / eta) : 0.0;
    UTIBLO.XX2 = r2 > threshold ? xmax * std::exp(std::log(r2) / eta) : 0.0;
    double rn1;
    varran(&rn1, 1);
    if (draw_xi(rn1)) break;
  }
  const double z1 = 1 - UTIBLO.XX1, z2 = 1 - UTIBLO.XX2;
  assign_angles(z1, z2);

  UTIBLO.XX3 = UTIBLO.XX4 = 0;
  double wtfin3 = 1, wtfin4 = 1;
  if (state.keyfin == 1) {
    brelos(eta, PARFUN.R3, UTIBLO.XX3, wtfin3);
    brelos(eta, PARFUN.R4, UTIBLO.XX4, wtfin4);
  }
  WGTALL.WTCRUA = wtves;
  WGTALL.WTCRUB = state.wtxi;
  const double wtcrud = WGTALL.WTCRUA * WGTALL.WTCRUB;

  kinolt();
  if (state.keyfin == 0) {
    mdline();
    mdlinu();
  } else {
    mdlife(wtfin3, wtfin4);
    mdlifu(wtfin3, wtfin4);
    mdlbhe(wtfin3, wtfin4);
    mdlbhu(wtfin3, wtfin4);
  }

  const double* w = WGTALL.WTVEC;  // w[k-1] is WTVEC(k)
  const int32_t ida = weight_monitors;
  fill_monitor(ida + 1, wtcrud * w[0], 1, 0);
  fill_monitor(ida + 2, wtcrud * w[1], 1, 0);
  fill_monitor(ida + 12, (w[1] - w[0]) * wtcrud, 1, 0);
  fill_monitor(ida + 3, wtcrud * w[2], 1, 0);
  fill_monitor(ida + 13, (w[2] - w[1]) * wtcrud, 1, 0);
  fill_monitor(ida + 4, wtcrud * w[3], 1, 0);
  fill_monitor(ida + 14, (w[3] - w[2]) * wtcrud, 1, 0);
  fill_monitor(ida + 5, wtcrud * w[4], 1, 0);
  fill_monitor(ida + 15, (w[4] - w[3]) * wtcrud, 1, 0);

  WGTALL.WTMAIN = wtcrud * w[3];
  if (state.keytes == 1) WGTALL.WTMAIN = wtcrud;
}

// The results of every final mode; the monitors are read in the report's
// order whether or not it is printed, so the store learns the same lookups.
void final_report(int32_t mode, double* xpar, int32_t* npar, bool sampler_line = true) {
  const int32_t nevgen = static_cast<int32_t>(std::min(state.nevgen, largest_32_bit_count));
  npar[9] = nevgen;
  npar[19] = nevgen;
  double awt, erel;
  if (sampler_line)
    vesk2w(1, density, awt, erel, zcrud);
  else
    vesk2w_results(awt, erel, zcrud);
  const double dwt = awt * erel;
  const double xcru = zcrud * state.bornc;
  const double born = state.born;

  // Reading order 101 .. 104, 112 .. 114, 105, 115.
  double xs[6] = {}, ds[6] = {}, rxs[6] = {}, rds[6] = {};
  auto order = [&](int i) {
    const monitor_result m = query_monitor(weight_monitors + i);
    xs[i] = xcru * m.average;
    ds[i] = xcru * m.average * m.error;
  };
  auto step = [&](int i) {
    const monitor_result m = query_monitor(weight_monitors + 10 + i);
    rxs[i] = xcru * m.average / born;
    rds[i] = xcru * m.average * m.error / born;
  };
  for (int i = 1; i <= 4; ++i) order(i);
  for (int i = 2; i <= 4; ++i) step(i);
  order(5);
  step(5);

  xpar[9] = xs[4];
  xpar[10] = ds[4] / xs[4];
  xpar[19] = xcru;
  xpar[20] = 0;
  xpar[21] = born;
  xpar[24] = state.dsig0;
  if (mode == 1) return;

  const io::boxed_table table(INOUT.NOUT, io::frame::star);
  table.open();
  table.text(stars);
  table.text("        OUTPUT FROM              ");
  table.text("  DORNAV/QXALOG: WINDOW A        ");
  table.text(stars);
  table.text("   X.sect. in [nb] units         ");
  table.text("   for total generated sample    ");
  // Counts beyond the 32-bit range of I17 are shown as reals.
  if (state.nevgen > largest_32_bit_count)
    table.general_row(static_cast<double>(state.nevgen), "generated events   ", "NEVGEN", "A1");
  else
    table.integer_row(nevgen, "generated events   ", "NEVGEN", "A1");
  table.fixed_row_with_error(awt, dwt, "vesko2 int. estim. ", "AWT   ", "A2");
  table.fixed_row(xcru, "crude xsec (vesko2)", "XCRU  ", "A3");
  table.fixed_row(born, "Born xsection      ", "BORN  ", "A4");

  static constexpr const char* headings[6] = {"",
                                              "        ---  O(alf0)exp ---      ",
                                              "        ---  O(alf1)exp ---      ",
                                              "        ---  O(alf2)exp ---      ",
                                              "        ---  O(alf3)exp ---      ",
                                              "        ---  O(alf3)exp ---      "};
  static constexpr const char* labels[6] = {"", "XS01  ", "XS02  ", "XS03  ", "XS04  ", "XS05  "};
  static constexpr const char* codes[6] = {"", "A5", "A6", "A7", "A8", "A9"};
  static constexpr const char* ratios[6] = {"",
                                            "O(alf0)/Born-1     ",
                                            "O(alf1)/Born-1     ",
                                            "O(alf2)/Born-1     ",
                                            "O(alf3)/Born-1     ",
                                            "O(alf3+prs)/Born-1 "};
  static constexpr const char* steps[6] = {"",
                                           "",
                                           "O(alf1-alf0)/Born  ",
                                           "O(alf2-alf1)/Born  ",
                                           "O(alf3-alf2)/Born  ",
                                           "pairs/Born         "};
  static constexpr const char* step_labels[6] = {"", "", "RXS12 ", "RXS13 ", "RXS14 ", "RXS15 "};
  for (int i = 1; i <= 5; ++i) {
    table.text(headings[i]);
    if (i == 5) table.text("        ---  plus pairs ---      ");
    table.fixed_row_with_error(xs[i], ds[i], "xsec. total        ", labels[i], codes[i]);
    table.fixed_row(ds[i] / xs[i], "rel. error         ", "      ");
    table.fixed_row(xs[i] / born - 1, ratios[i], "      ");
    if (i >= 2) table.fixed_row_with_error(rxs[i], rds[i], steps[i], step_labels[i]);
  }
  table.close();
}

}  // namespace

const dornav_quantities& dornav_state() { return state; }

void qxalog(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1)
    initialize_generator(xpar, npar);
  else if (mode == 0)
    generate_event();
  else
    final_report(mode, xpar, npar);
}

void dornav(int32_t mode, double* xpar, int32_t* npar) { qxalog(mode, xpar, npar); }

void dornav_results(double* xpar, int32_t* npar) { final_report(1, xpar, npar, false); }

void dornav_running_cross_section(double& xsec, double& relative_error) {
  double awt, erel, zcrud;
  vesk2w_results(awt, erel, zcrud);
  const double xcru = zcrud * state.bornc;
  // The monitors in mode 1's reading order, 101 .. 104, 112 .. 114, 105,
  // 115, so that the store's lookups are mode 1's; only 104 is evaluated.
  constexpr int32_t reading_order[9] = {1, 2, 3, 4, 12, 13, 14, 5, 15};
  for (const int32_t i : reading_order) {
    if (i != 4) {
      gmonit_lookup(weight_monitors + i);
      continue;
    }
    const monitor_result m = query_monitor(weight_monitors + i);
    xsec = xcru * m.average;
    relative_error = xcru * m.average * m.error / xsec;
  }
}

}  // namespace quorix
