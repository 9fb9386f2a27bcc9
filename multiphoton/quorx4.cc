// The multiphoton generator: initialization (option digits, input report,
// crude cross-section of 1/t**2 sampling, 4 pi alpha**2 (1/tmin - 1/tmax)),
// the event loop (transfer, emission, kinematics, form factors, model weight,
// rejection against wtmax) and the final cross-section with its windows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "hist/hist.h"
#include "io/io.h"
#include "matrix/matrix.h"
#include "multiphoton/multiphoton.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/records.h"
#include "vacpol/vacpol.h"

namespace quorix {
namespace {

constexpr double fourpi_alpha2 = 0.0006691758570173132;     // 4 pi alpha**2
constexpr double alpha_over_pi = 0.002322818772228026;      // alpha/pi
constexpr double two_alpha_over_pi = 0.004645637544456052;  // 2 alpha/pi
constexpr double gev2_to_nb = 389385;                       // GeV**-2 -> nb
constexpr double electron_mass = 0.0005111;                 // AMEL (GeV)
constexpr double z_mass = 91.187;                           // AMAZ (GeV)
constexpr double z_width = 2.49;                            // GAMMZ (GeV)
constexpr double weak_mixing = 0.2319;                      // SINW2
constexpr double infrared_fraction = 0.01;                  // DEL = EPSCM * 0.01
constexpr double maximum_weight = 3.0;                      // wtmax of the rejection
// Above this |TRMAX/TRMIN - 1| the extended sampling of KeyWgt = 2 applies.
constexpr double extended_range = 0.1;

constexpr int32_t cross_section_monitor = 3;  // idgen
constexpr int32_t weight_monitors = 50;       // ida
constexpr int32_t control_monitors = 90;      // idc
constexpr int32_t weight_histogram = 9001;
constexpr int32_t weight_histogram_bins = 40;
constexpr double weight_histogram_low = -1.0;
constexpr double weight_histogram_high = 7.0;

constexpr const char* stars = "*********************************";

// Monitor fills of the event loop: their maximum and acceptance number.
constexpr double part_weight_acceptance = 0.0005;
constexpr double line_product_maximum = 2.0;  // WA1*WA2
// Lowest transfer of the flat part of the extended sampling, (10 AMEL)**2.
constexpr double lowest_transfer_masses = 10.0;
// Attempts in a row without an accepted event after which the settings are
// taken to give none (at the host's settings an event takes 2.9 attempts).
constexpr int64_t most_attempts_per_event = 1000000;
constexpr int64_t largest_32_bit_count = 2147483647;

// The validity domain, measured against the Born cross-section with Z
// exchange and vacuum polarization over 1 GeV .. 1e6 GeV and 1e-4 .. 1.5
// rad.  Below 1000 m**2 of smallest transfer single weights of 1e10 - 1e12
// ruin runs (seen up to 320 m**2) and the cross-section drifts (+2 % at 5,
// half the Born one at 2 m**2); up to 3e4 m**2 a weight of 1e4 - 1e5 still
// appears about once in 1e7 events.  Above 1000 GeV**2 of largest transfer
// the weights above the maximum grow past 1e-3 of the cross-section near
// and above the Z, and the t-channel Z is missing; smallest angles above
// 0.07 rad lose 0.1 % or more (about 6 % theta**2); with photon removal the
// total grows by about 0.145 IRCUT.
constexpr double validity_lowest_transfer = 1000.0;  // electron masses squared
// Energies were checked up to 1e6 GeV; far above (near 1e38 GeV) the
// arithmetic overflows.
constexpr double validity_highest_energy = 1e6;           // GeV
constexpr double validity_safe_transfer = 30000.0;        // electron masses squared
constexpr double validity_largest_transfer = 1000.0;      // GeV**2
constexpr double validity_largest_smallest_angle = 0.07;  // rad
constexpr double validity_largest_removal_cut = 0.005;    // EPSCM
constexpr double removal_shift_per_cut = 0.145;           // relative shift of the total per EPSCM

quorx4_quantities state{};
bool whole_weight_vector = true;
bool spread_slots = false;

}  // namespace

const quorx4_quantities& quorx4_state() { return state; }

void quorx4_weight_vector(bool whole) { whole_weight_vector = whole; }
bool quorx4_whole_weight_vector() { return whole_weight_vector; }
void quorx4_spread_slots(bool on) { spread_slots = on; }

void filbh2(const double* xpar, const int32_t* npar) {
  QXPAR2.CMSENE = xpar[0];
  TRANSR.TRMIN = xpar[1];
  TRANSR.TRMAX = xpar[2];
  QXPAR1.EPSCM = xpar[3];
  const int32_t key_opt = npar[0];
  const int32_t key_rad = npar[1];
  QXPAR3.KeyOpt = key_opt;
  QXPAR3.KeyRad = key_rad;

  const int32_t key_rnd = option_digit(key_opt, 1);
  const int32_t key_wgt = option_digit(key_opt, 10);
  const int32_t key_rem = option_digit(key_opt, 100);
  const int32_t key_pia = option_digit(key_rad, 1);
  const int32_t key_mod = option_digit(key_rad, 10);
  const int32_t key_upd = option_digit(key_rad, 100);
  const int32_t key_zet = option_digit(key_rad, 1000);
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

  const io::boxed_table table(INOUT.NOUT, io::frame::equals);
  table.open();
  table.text(stars);
  table.text("  QUORX4: INPUT PARAMETRES       ");
  table.text(stars);
  table.integer_row(key_opt, " OPTIONS   switch  ", "KeyOpt");
  table.integer_row(key_rnd, " rand. numb. switch", "KeyRnd");
  table.integer_row(key_wgt, " weighting switch  ", "KeyWgt");
  table.integer_row(key_rem, " photon removal  sw", "KeyRem");
  table.integer_row(key_rad, " RADIATION switch  ", "KeyRad");
  table.integer_row(key_pia, " vac_pol   switch  ", "KeyPia");
  table.integer_row(key_mod, " QED mat. elm. type", "KeyMod");
  table.integer_row(key_upd, " Test switch, def=0", "KeyUpd");
  table.integer_row(key_zet, " Z contribution    ", "KeyZet");
  table.fixed_row(QXPAR2.CMSENE, " CMS energy  [GeV] ", "CMSENE");
  table.general_row(svar, " CMSENE^2  [GeV^2] ", "SVAR  ");
  table.general_row(TRANSR.TRMIN, " trasf_min [GeV^2] ", "TRMIN ");
  table.general_row(TRANSR.TRMAX, " trasf_max [GeV^2] ", "TRMAX ");
  table.general_row(ximin, " xi_min=TRMIN/SVAR ", "XIMIN ");
  table.general_row(ximax, " xi_max=TRMAX/SVAR ", "XIMAX ");
  table.fixed_row(thmin_mrad, " theta_min  [mrad] ", "THMIN ");
  table.fixed_row(thmax_mrad, " theta_max  [mrad] ", "THMAX ");
  table.fixed_row(QXPAR1.THMIN, " theta_min   [deg] ", "THMIN ");
  table.fixed_row(thmax_deg, " theta_max   [deg] ", "THMAX ");
  table.general_row(QXPAR1.EPSCM, " eps_CM infr. cut  ", "EPSCM ");
  table.general_row(QXPAR1.DEL, " delta  infr. cut  ", "DEL   ");
  table.fixed_row(repi1, " RePi(transf_min)  ", "REPI1 ");
  table.fixed_row(drepi1, " error             ", "dREPI1");
  table.fixed_row(repi2, " RePi(transf_max)  ", "REPI2 ");
  table.fixed_row(drepi2, "error             ", "dREPI2");
  table.fixed_row(QXPARZ.AMAZ, " Z-mass GeV        ", "AMAZ  ");
  table.fixed_row(QXPARZ.GAMMZ, " Z-width GeV       ", "GAMMZ ");
  table.fixed_row(QXPARZ.SINW2, " weak mixing angle ", "SINW2 ");
  table.close();
}

namespace {

// Stops with one line on NOUT and standard output.
[[noreturn]] void refuse_input(const char* message, double value) {
  io::write_list_and_stdout(INOUT.NOUT, message, value);
  io::stop();
}

// Inputs with which the formulas divide by zero, take logarithms of
// non-positive numbers or never accept an event are refused before anything
// is set or printed.
void check_inputs(const double* xpar) {
  const double cmsene = xpar[0], trmin = xpar[1], trmax = xpar[2], epscm = xpar[3];
  if (!(cmsene > 0) || !std::isfinite(cmsene))
    refuse_input("+++++QUORX4: CMS energy must be above 0 GeV, CMSENE=", cmsene);
  if (!(trmin > 0) || !std::isfinite(trmin))
    refuse_input("+++++QUORX4: transfer TRMIN must be above 0 GeV**2, TRMIN=", trmin);
  if (!(trmax > trmin) || !std::isfinite(trmax))
    refuse_input("+++++QUORX4: transfer TRMAX must be above TRMIN, TRMAX=", trmax);
  if (!(epscm > 0 && epscm < 1))
    refuse_input("+++++QUORX4: infrared cut EPSCM must lie in (0, 1), EPSCM=", epscm);
}

}  // namespace

quorx4_validity quorx4_validity_of(const double* xpar, const int32_t* npar) {
  const double cmsene = xpar[0], trmin = xpar[1], trmax = xpar[2], epscm = xpar[3];
  const double in_masses = trmin / (electron_mass * electron_mass);
  const double svar = cmsene * cmsene;
  const double smallest_angle = std::acos(1.0 - 2.0 * std::min(trmin / svar, 1.0));
  quorx4_validity v;
  char text[160];
  if (cmsene > validity_highest_energy) {
    std::snprintf(text, sizeof text, "CMS energy %.3g GeV, above the %.0g GeV checked", cmsene,
                  validity_highest_energy);
    v.refusal = text;
  } else if (in_masses < validity_lowest_transfer) {
    std::snprintf(text, sizeof text, "smallest transfer %.3g electron masses squared, below %.0f",
                  in_masses, validity_lowest_transfer);
    v.refusal = text;
  }
  auto warn = [&v](const char* line) {
    if (!v.warning.empty()) v.warning += "; ";
    v.warning += line;
  };
  if (v.refusal.empty() && in_masses < validity_safe_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g electron masses squared, below %.0f: rare huge weights",
                  in_masses, validity_safe_transfer);
    warn(text);
  }
  if (trmax > validity_largest_transfer) {
    std::snprintf(text, sizeof text,
                  "largest transfer %.4g GeV**2, above %.0f: weights above the maximum, no "
                  "t-channel Z",
                  trmax, validity_largest_transfer);
    warn(text);
  }
  if (smallest_angle > validity_largest_smallest_angle) {
    std::snprintf(text, sizeof text, "smallest angle %.3g rad, above %.2g: large-angle physics",
                  smallest_angle, validity_largest_smallest_angle);
    warn(text);
  }
  if (option_digit(npar[0], 100) == 0 && epscm > validity_largest_removal_cut) {
    std::snprintf(text, sizeof text,
                  "infrared cut %.3g with photon removal, above %.3g: the total shifts by "
                  "about %.2g %%",
                  epscm, validity_largest_removal_cut, removal_shift_per_cut * 100 * epscm);
    warn(text);
  }
  return v;
}

namespace {

// Once per process: inputs outside the validity range are run, with a
// warning on NOUT and standard output.
void warn_outside_validity(const double* xpar, const int32_t* npar) {
  static bool warned = false;
  const quorx4_validity v = quorx4_validity_of(xpar, npar);
  const std::string& problem = v.refusal.empty() ? v.warning : v.refusal;
  if (problem.empty() || warned) return;
  warned = true;
  io::write(INOUT.NOUT, "(1X,A,A)", "+++++QUORX4: WARNING, results not reliable: ", problem);
  if (INOUT.NOUT != 6)
    io::write(6, "(1X,A,A)", "+++++QUORX4: WARNING, results not reliable: ", problem);
}

void initialize_generator(double* xpar, int32_t* npar) {
  check_inputs(xpar);
  warn_outside_validity(xpar, npar);
  filbh2(xpar, npar);
  state.idgen = cross_section_monitor;
  state.ida = weight_monitors;
  state.idc = control_monitors;
  state.svar = QXPAR2.CMSENE * QXPAR2.CMSENE;
  state.keywgt = option_digit(QXPAR3.KeyOpt, 10);
  state.keyrem = option_digit(QXPAR3.KeyOpt, 100);
  state.keyupd = option_digit(QXPAR3.KeyRad, 100);

  const double trmin = TRANSR.TRMIN;
  const double trmax = TRANSR.TRMAX;
  if (state.keywgt == 2 && std::fabs(trmax / trmin - 1.0) > extended_range)
    state.sig0 = fourpi_alpha2 * (2.0 / trmin - 1.0 / trmax);
  else
    state.sig0 = fourpi_alpha2 * (1.0 / trmin - 1.0 / trmax);
  state.sig0nb = state.sig0 * gev2_to_nb;
  state.wtmax = maximum_weight;
  book_monitor(state.idgen, state.sig0nb * state.wtmax);

  state.trmx2 = trmax;
  if (state.trmx2 > state.svar) state.trmx2 = state.svar;
  state.emin = QXPAR2.CMSENE / 2.0 * QXPAR1.EPSCM;
  // Normalization of the form factors, fixed for the run.
  const double amel = QXPAR2.AMEL;
  state.wtnorm = std::exp(two_alpha_over_pi * std::log(state.trmx2 / (amel * amel)) *
                          std::log(1.0 / QXPAR1.DEL));

  for (int32_t k : {1, 2, 3, 4, 18, 19, 20}) book_monitor(state.ida + k, 1.0);
  for (int32_t k = 1; k <= 6; ++k) book_monitor(state.idc + k, 1.0);
  gbook1(weight_histogram, " quorx4, weight distribution $", weight_histogram_bins,
         weight_histogram_low, weight_histogram_high);

  state.ievent = 0;
  state.nevgen = 0;
}

// A line that does not radiate: no photons, the event's transfer, the
// electron's mass and crude weight 1.  PHSUM is cleared as well, since the
// kinematics read "no photons" from it.
void quiet_line(quorix_moms& line, double tran, double amel, double& mass2, double& wtl) {
  line.NPHOT = 0;
  line.TRANP = tran;
  for (double& c : line.PHSUM) c = 0;
  mass2 = amel * amel;
  wtl = 1;
}

// Form factor of one line in the crude (leading) form,
// exp((alpha/pi) (L/2 - 2 (L - 1) ln(1/delta) - 1)) with L = ln(TRANP/m**2)
// and the effective cut delta = bcud(PIN, POUT, PHSUM) * DEL, which piatek
// took from the same records.
double line_form_factor(const quorix_moms& line, double amel, double delta) {
  const double big_l = std::log(line.TRANP / (amel * amel));
  return std::exp(alpha_over_pi *
                  (0.5 * big_l - 2.0 * (big_l - 1.0) * std::log(1.0 / delta) - 1.0));
}

// Weights of one attempt as its stages hand them on: wt1 of the transfer,
// wta and wtb of the two lines, wtff of the form factors, wtm of the model.
struct attempt_weights {
  double wt1 = 0, wta = 0, wtb = 0, wtff = 0, wtm = 0;
  double delta1 = 0, delta2 = 0;  // the lines' effective cuts, from piatek
};

// Transfer distributed as 1/t**2 on (TRMIN, TRMAX) from r1 into TRANSR.TRAN,
// with its weight wt1; the extended form adds a flat part below TRMIN,
// weighted back to 1/t**2.  False when the draw falls below (10 AMEL)**2 and
// the attempt ends here.
bool draw_transfer(double r1, bool extended, double& wt1) {
  const double trmin = TRANSR.TRMIN;
  const double trmax = TRANSR.TRMAX;
  if (!extended) {
    TRANSR.TRAN = 1.0 / (r1 / trmin + (1.0 - r1) / trmax);
    wt1 = 1;
    return true;
  }
  const double a = 2.0 / trmin - 1.0 / trmax;
  const double p1 = (1.0 / trmin) / a;
  const double p2 = (1.0 / trmin - 1.0 / trmax) / a;
  if (r1 < p1) {
    TRANSR.TRAN = trmin * r1 / p1;
    wt1 = (trmin * trmin) / (TRANSR.TRAN * TRANSR.TRAN);
    const double lowest = lowest_transfer_masses * QXPAR2.AMEL;
    return TRANSR.TRAN >= lowest * lowest;
  }
  const double rr = (r1 - p1) / p2;
  TRANSR.TRAN = 1.0 / (rr / trmin + (1.0 - rr) / trmax);
  wt1 = 1;
  return true;
}

// Photons of both lines (or of one, with the test switch KeyUpd) for the
// transfer tran; amsp, amsq the squared masses of the outgoing fermions with
// their photons, the crude line weights into WGTSUP.WTLP and WTLQ.
void emit_photons(double tran, double& amsp, double& amsq) {
  const double amel = QXPAR2.AMEL;
  switch (state.keyupd) {
    case 0:
      mltibr(tran, state.trmx2, amel, QXPAR1.DEL, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
      mltibr(tran, state.trmx2, amel, QXPAR1.DEL, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
      break;
    case 1:
      mltibr(tran, state.trmx2, amel, QXPAR1.DEL, MOMS1, MOMZ1, amsp, WGTSUP.WTLP);
      quiet_line(MOMS2, tran, amel, amsq, WGTSUP.WTLQ);
      break;
    case 2:
      quiet_line(MOMS1, tran, amel, amsp, WGTSUP.WTLP);
      mltibr(tran, state.trmx2, amel, QXPAR1.DEL, MOMS2, MOMZ2, amsq, WGTSUP.WTLQ);
      break;
    default:
      io::write_list(INOUT.NOUT, "+++++QUORX4:  wrong KeyUpd=", state.keyupd);
      io::stop();
  }
}

// Line weights wta, wtb after the kinematics: acceptance weights of both
// lines, photon removal (KeyRem 0) or the angular weights (KeyRem 1), and the
// control-weight monitors.
void weigh_lines(attempt_weights& w) {
  const double amel = QXPAR2.AMEL;
  // The attempt's twelve dilogarithms, both lines' form factors and the Z
  // correction's, evaluated together ahead of their use: the form factors
  // get theirs directly, m2agzi finds its own by its inputs' bits.
  double dilog_arguments[3][4];
  wform_dilog_arguments(MOMS1.PIN, MOMS1.POUT, dilog_arguments[0]);
  wform_dilog_arguments(MOMS2.PIN, MOMS2.POUT, dilog_arguments[1]);
  m2agzi_dilog_arguments(dilog_arguments[2]);
  double li2[3][4];
  dilogy_ahead(dilog_arguments, li2, 3);
  m2agzi_keep_dilogs(li2[2]);
  double wa1, wca1, wcb1, wa2, wca2, wcb2;
  piatek(QXPAR2.CMSENE, state.trmx2, amel, state.emin, QXPAR1.DEL, MOMS1, MOMZ1, WGTSUP.WTRP, wa1,
         wca1, wcb1, &w.delta1, &li2[0]);
  piatek(QXPAR2.CMSENE, state.trmx2, amel, state.emin, QXPAR1.DEL, MOMS2, MOMZ2, WGTSUP.WTRQ, wa2,
         wca2, wcb2, &w.delta2, &li2[1]);
  if (state.keyrem == 0) {
    rempho(state.emin, MOMS1, MOMZ1);
    rempho(state.emin, MOMS2, MOMZ2);
    if (state.keyupd == 0) {
      w.wta = wa1 * WGTSUP.WTLP;
      w.wtb = wa2 * WGTSUP.WTLQ;
    } else if (state.keyupd == 1) {
      w.wta = wa1 * WGTSUP.WTLP;
      w.wtb = WGTSUP.WTLQ;
      wca2 = wcb2 = 1;
    } else {
      w.wta = WGTSUP.WTLP;
      w.wtb = wa2 * WGTSUP.WTLQ;
      wca1 = wcb1 = 1;
    }
  } else if (state.keyrem == 1) {
    w.wta = WGTSUP.WTRP * WGTSUP.WTLP;
    w.wtb = WGTSUP.WTRQ * WGTSUP.WTLQ;
  } else {
    io::write_list(INOUT.NOUT, "+++++QUORX4:  wrong KeyRem=", state.keyrem);
    io::stop();
  }
  const int32_t idc = state.idc;
  fill_monitor(idc + 1, wca1, 1.0, part_weight_acceptance);
  fill_monitor(idc + 2, wca2, 1.0, part_weight_acceptance);
  fill_monitor(idc + 3, wca1 * wca2, 1.0, part_weight_acceptance);
  fill_monitor(idc + 4, wcb1, 1.0, part_weight_acceptance);
  fill_monitor(idc + 5, wcb2, 1.0, part_weight_acceptance);
  fill_monitor(idc + 6, wcb1 * wcb2, 1.0, part_weight_acceptance);
  fill_monitor(state.ida + 1, wa1 * wa2, line_product_maximum, part_weight_acceptance);
}

// Form factors of both lines (PHSUM still holds the removed photons), their
// product wtff with the normalization, into WGTSUP.
double form_factors(const attempt_weights& w) {
  const double amel = QXPAR2.AMEL;
  WGTSUP.WTYFP = line_form_factor(MOMS1, amel, w.delta1);
  WGTSUP.WTYFQ = line_form_factor(MOMS2, amel, w.delta2);
  WGTSUP.WTNORM = state.wtnorm;
  if (state.keyupd == 0) return WGTSUP.WTNORM * WGTSUP.WTNORM * WGTSUP.WTYFP * WGTSUP.WTYFQ;
  if (state.keyupd == 1) return WGTSUP.WTNORM * WGTSUP.WTYFP;
  return WGTSUP.WTNORM * WGTSUP.WTYFQ;
}

// Every weight of an attempt after its emission: the kinematic weight WT3,
// then, where both the lines and the kinematics are possible, the line
// weights, form factors and model weight.  Returns the total weight.
double weigh_event(double tran, double amsp, double amsq, attempt_weights& w) {
  if (WGTSUP.WTLP * WGTSUP.WTLQ == 0) return 0;
  kino4(state.svar, tran, QXPAR2.AMEL, amsp, amsq, WGTSUP.WT3);
  fill_monitor(state.ida + 3, WGTSUP.WT3, 1.0, part_weight_acceptance);
  if (WGTSUP.WT3 == 0) return 0;
  weigh_lines(w);
  w.wtff = form_factors(w);
  fill_monitor(state.ida + 4, w.wtff, 1.0, part_weight_acceptance);
  // Unweighted events leave with WTVEC cleared, and a host may ask for
  // weighted ones without it: the model weight alone.
  if (state.keywgt == 0 || !whole_weight_vector)
    model_weight_only(1, w.wtm, state.keywgt != 0 && spread_slots);
  else
    model(1, w.wtm);
  return w.wt1 * w.wta * w.wtb * WGTSUP.WT3 * w.wtff * w.wtm;
}

// Monitors and histogram of the total weight; r2 decides acceptance.
void monitor_weight(double wt, double r2) {
  fill_monitor(state.ida + 20, wt, state.wtmax, r2);
  fill_monitor(state.ida + 18, std::max(wt - state.wtmax, 0.0), 0.0, 0.0);
  fill_monitor(state.ida + 19, std::min(wt, 0.0), 0.0, 0.0);
  gf1(weight_histogram, wt, 1.0);
}

// Unweighted events (KeyWgt 0) are accepted against wtmax with r2 and leave
// with weight 1; weighted ones always leave with their crude and main
// weights.  False when the attempt is rejected.
bool accept_event(const attempt_weights& w, double wt, double r2) {
  if (state.keywgt == 0) {
    fill_monitor(state.idgen, state.sig0nb * state.wtmax, state.wtmax, 1.0);
    if (wt < r2 * state.wtmax) return false;
    WGTALL.WTMAIN = 1;
    WGTALL.WTCRUA = 1;
    WGTALL.WTCRUB = 1;
    for (double& v : WGTALL.WTVEC) v = 0;
    return true;
  }
  WGTALL.WTCRUA = w.wt1 * w.wta * w.wtb;
  WGTALL.WTCRUB = WGTSUP.WT3 * w.wtff;
  WGTALL.WTMAIN = WGTALL.WTCRUA * WGTALL.WTCRUB * w.wtm;
  fill_monitor(state.idgen, state.sig0nb, state.wtmax, 1.0);
  return true;
}

// Attempts until one is accepted, then the event's photons into MOMSET.
void generate_event() {
  state.nevgen += 1;
  const bool extended =
      state.keywgt == 2 && std::fabs(TRANSR.TRMAX / TRANSR.TRMIN - 1.0) > extended_range;
  for (int64_t attempts = 1;; ++attempts) {
    if (attempts > most_attempts_per_event) {
      io::write_list(6, "+++++QUORX4: no event accepted in 1000000 attempts, TRMIN=", TRANSR.TRMIN);
      io::stop();
    }
    state.ievent += 1;
    attempt_weights w;
    WGTSUP.WT3 = 0;
    double r[2];
    varran(r, 2);
    if (!draw_transfer(r[0], extended, w.wt1)) continue;
    const double tran = TRANSR.TRAN;
    double amsp = 0, amsq = 0;
    emit_photons(tran, amsp, amsq);
    const double wt = weigh_event(tran, amsp, amsq, w);
    monitor_weight(wt, r[1]);
    if (accept_event(w, wt, r[1])) break;
  }
  mergik();
}

void final_report(int32_t mode, double* xpar, int32_t* npar) {
  // The 32-bit fields show counts beyond their range as their largest value.
  const int32_t nevgen = static_cast<int32_t>(std::min(state.nevgen, largest_32_bit_count));
  npar[9] = nevgen;
  npar[19] = nevgen;
  double awt, dwt, wwmx;
  gmonit(1, state.ida + 20, awt, dwt, wwmx);
  // Window A shows the counts of the total-weight monitor; the later queries
  // overwrite CMONIT.
  const int32_t nevneg = CMONIT.NEVNEG;
  const int32_t nevove = CMONIT.NEVOVE;
  const double xsec = state.sig0 * CMONIT.AVERWT;
  const double xsecnb = state.sig0nb * CMONIT.AVERWT;
  const double erela = CMONIT.ERRELA;
  const double dxsecnb = xsecnb * erela;
  xpar[9] = xsecnb;
  xpar[10] = erela;
  xpar[11] = xsec;
  if (state.keywgt == 0) {
    xpar[19] = xsecnb;
    xpar[20] = erela;
    xpar[21] = xsec;
  } else {
    xpar[19] = state.sig0nb;
    xpar[20] = 0;
    xpar[21] = state.sig0;
  }
  if (mode == 1) return;

  gprint(weight_histogram);
  const int32_t ida = state.ida;
  const monitor_result lines = query_monitor(ida + 1);
  query_monitor(ida + 2);
  const monitor_result kinematics = query_monitor(ida + 3);
  const monitor_result form_factor = query_monitor(ida + 4);
  const monitor_result above = query_monitor(ida + 18);
  const monitor_result negative = query_monitor(ida + 19);

  const io::boxed_table table(INOUT.NOUT, io::frame::equals);
  table.open();
  table.text(stars);
  table.text("  QUORX4:        WINDOW A        ");
  table.text(stars);
  // Counts beyond the 32-bit range of I17 are shown as reals.
  auto count_row = [&](int64_t count, const char* description, const char* label,
                       const char* index) {
    if (count > largest_32_bit_count)
      table.general_row(static_cast<double>(count), description, label, index);
    else
      table.integer_row(static_cast<int32_t>(count), description, label, index);
  };
  count_row(state.nevgen, " Accepted total    ", "NEVGEN", "A1");
  count_row(state.ievent, " Raw prior reject. ", "IEVENT", "A2");
  table.general_row_with_error(xsecnb, dxsecnb, " Xsec M.C. [nb]    ", "XSECMC", "A3");
  table.fixed_row(erela, " relat. error      ", "ERELMC", "A4");
  table.fixed_row_with_error(awt, dwt, " weight  M.C.      ", "AWT   ", "A5");
  table.integer_row(nevneg, " WT<0              ", "NEVNEG", "A6");
  table.integer_row(nevove, " WT>WTMAX          ", "NEVOVE", "A7");
  table.fixed_row(state.wtmax, " Maximum WT        ", "WWMX  ", "A8");
  table.close();

  table.open();
  table.text(stars);
  table.text("  QUORX4:        WINDOW B        ");
  table.text(stars);
  table.fixed_row_with_error(lines.average, lines.error, "WT1*WT2*T/TP*T/TQ  ", "      ", "B1");
  table.fixed_row_with_error(kinematics.average, kinematics.error, "WT3 from KINO4     ", "      ",
                             "B2");
  table.fixed_row_with_error(form_factor.average, form_factor.error, "YFS formfac        ",
                             "WT    ", "B4");
  table.fixed_row_with_error(awt, dwt, "TOTAL              ", "      ", "B5");
  const double above_ratio = above.average / awt;
  table.fixed_row_with_error(above_ratio, above_ratio * above.error, "xsec/xtot: WT>WTMAX",
                             "WT    ", "B6");
  const double negative_ratio = negative.average / awt;
  table.fixed_row_with_error(negative_ratio, negative_ratio * negative.error, "xsec/xtot: WT<0    ",
                             "WT    ", "B7");
  table.close();

  static constexpr const char* control_descriptions[6] = {
      "<WCTA1>            ", "<WCTA2>            ", "<WCTA1*WCTA2>      ",
      "<WCTB1>            ", "<WCTB2>            ", "<WCTB1*WCTB2>      "};
  static constexpr const char* control_indices[6] = {"C1", "C2", "C3", "C4", "C5", "C6"};
  table.open();
  table.text(stars);
  table.text("            WINDOW C             ");
  table.text("Built-in average control weights.");
  table.text("Should equal one +- statist. err.");
  table.text(stars);
  for (int32_t k = 1; k <= 6; ++k) {
    const monitor_result control = query_monitor(state.idc + k);
    table.fixed_row_with_error(control.average, control.error, control_descriptions[k - 1],
                               "      ", control_indices[k - 1]);
  }
  table.close();
}
}  // namespace

void quorx4(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1)
    initialize_generator(xpar, npar);
  else if (mode == 0)
    generate_event();
  else
    final_report(mode, xpar, npar);
}

}  // namespace quorix
