// The first-order Bhabha generator: the cross section is split at the photon
// energy XK0 EBEAM.  Soft events are Born-like, 1/(1 - c) uniform, weighted
// by the analytic soft-plus-virtual correction; hard events get one photon,
// uniform in ln k, with the electron angle from (ln(1 - c) + L)/(1 - c)**2
// and the photon angle from the collinear poles of the crude spectrum, then
// the exact single-bremsstrahlung matrix element over the crude one.
#include <cmath>

#include "firstorder/firstorder.h"
#include "hist/hist.h"
#include "io/io.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr double twopi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr double alfa = 0.007297350390452029;    // 1/137.03604
constexpr double eight_pi = 25.132741228718345;  // 8 pi
constexpr double gev2_to_nb = 389385;            // GeV**-2 -> nb
constexpr double electron_mass = 0.000511;       // AMEL of the formulas (GeV)
constexpr double maximum_weight = 2;             // WMAX of the rejection
constexpr int32_t cross_section_monitor = 1;     // IDGEN

// Weight monitors: all events, soft, hard; the alternative soft weights for
// K = 1 and K = KEYSIN and hard weights WTH1 and WTH2.
constexpr int32_t all_monitor = 70, soft_monitor = 71, hard_monitor = 72;
constexpr int32_t soft_k1_monitor = 41, soft_keysin_monitor = 42;
constexpr int32_t hard_wth1_monitor = 51, hard_wth2_monitor = 52;

constexpr const char* stars = "*********************************";

// Persistent quantities of the generator (beam-energy units unless stated).
struct peltra_state {
  int32_t keyopt, keyrad, keyrnd, keywgt, keysin, keymir;
  double cmsene, xk0;
  int32_t nevgen;
  double xm2, em2, xl2;  // (AMEL/EBEAM)**2, 1 + XM2/2, ln(2/XM2)
  double dmin, dmax;     // 1/(1 - cos) at THMAX and THMIN
  double xlcmin;         // ln(1 - CTHMAX) + XL2, the largest of ln(1 - c) + XL2
  double xsoft, xkrat;
  double sigbs;  // 8 pi alpha**2/s (nb)
  double ysoft, zsoft, dtot;
};
peltra_state state{};

// A stop at initialization, on NOUT and unit 6, for an input with which the
// cross sections would come out NaN.
[[noreturn]] void stop_on_input(const char* name, double value, const char* reason) {
  for (int32_t unit : {INOUT.NOUT, 6})
    io::write_list(unit, " ++++ PELTRA: wrong input ", name, " =", value, reason);
  io::stop();
}

// Inputs the formulas cannot take: a beam energy that is not positive (ln E
// of the soft correction), an angle of cosine 1 (1/(1 - cos) infinite), an
// empty angular range (0/0 in the relative errors) and a photon energy limit
// that is not positive (ln XK0, ln(XKMAX/XK0)).  A cut raised to XKMIN <= 0
// came from an XK0 <= XKMIN, so XK0 is named with its input value.
void check_inputs(double xk0_input) {
  if (!(state.cmsene > 0)) stop_on_input("CMSENE", state.cmsene, " (must be positive)");
  if (PARM01.CTHMIN == 1) stop_on_input("THMIN", PARM01.THMIN, " (cosine is 1)");
  if (PARM01.CTHMAX == 1) stop_on_input("THMAX", PARM01.THMAX, " (cosine is 1)");
  if (PARM01.CTHMIN == PARM01.CTHMAX)
    stop_on_input("THMAX", PARM01.THMAX, " (same cosine as THMIN)");
  if (!(state.xk0 > 0)) stop_on_input("XK0", xk0_input, " (must be positive)");
  if (!(PARM01.XKMAX > 0)) stop_on_input("XKMAX", PARM01.XKMAX, " (must be positive)");
}

void print_input_report(const io::boxed_table& table, double xk0_input) {
  table.open();
  table.text("     **********************      ");
  table.text("     **    P E L T R A   **      ");
  table.text("     **********************      ");
  table.text(" O(alpha) Monte Carlo Program    ");
  table.text(" for the small-angle Bhabha scat.");
  table.close();
  table.open();
  table.text(stars);
  table.text("* This program is part of       *");
  table.text("*   QUORIX version 2.01         *");
  table.text(stars);
  table.close();
  table.open();
  table.text("         PELTRA input            ");
  table.integer_row(state.keyopt, " option    switch  ", "KEYOPT", "N1");
  table.integer_row(state.keyrnd, " VARRAN    switch  ", "KEYRND");
  table.integer_row(state.keywgt, " weighting switch  ", "KEYWGT");
  table.integer_row(state.keyrad, " radiation switch  ", "KEYRAD", "N2");
  table.integer_row(state.keysin, " interf. s-chan.   ", "KEYSIN");
  table.integer_row(state.keymir, " QM emiss.only/test", "KEYMIR");
  table.fixed_row(state.cmsene, " CMSENE            ", "CMSENE", "X1");
  table.fixed_row(PARM01.THMIN, " THMIN             ", "THMIN ", "X2");
  table.fixed_row(PARM01.THMAX, " THMAX             ", "THMAX ", "X3");
  table.fixed_row(xk0_input, " XK0               ", "XK0   ", "X4");
  table.fixed_row(PARM01.XKMAX, " XKMAX             ", "XKMAX ", "X5");
  table.fixed_row(PARM01.XKMIN, " XKMIN             ", "XKMIN ", "X6");
  table.close();
}

void print_initialization() {
  const quorix_parm02& p = PARM02;
  io::write(INOUT.NOUT, "('0',50('='),/,' INITIALIZATION FOR BHABHA SCATTERING',/,6(' ',4D15.6,/))",
            state.xm2, state.em2, state.xl2, twopi, PARM01.CTHMAX, PARM01.CTHMIN, state.dmin,
            state.dmax, state.xlcmin, state.xk0, state.xsoft, state.xkrat, maximum_weight, p.XSBORN,
            p.XSHARD, p.XSSOFT, p.XSCRUD, state.ysoft, state.zsoft, state.dtot);
  io::write(INOUT.NOUT,
            "('                        BEAM ENERGY =',F15.6,' GEV',/,"
            "'           MINIMUM SCATTERING ANGLE =',F15.6,' DEGREES',/,"
            "'           MAXIMUM SCATTERING ANGLE =',F15.6,' DEGREES',/,"
            "' MINIMUM HARD BREMSSTRAHLUNG ENERGY =',F15.6,/,"
            "' MAXIMUM HARD BREMSSTRAHLUNG ENERGY =',F15.6,/,"
            "'         LOWEST ORDER CROSS SECTION =',D15.6,' NB',/,"
            "' APPROX. CROSS SECTION IN SOFT PART =',D15.6,' NB',/,"
            "' APPROX. CROSS SECTION IN HARD PART =',D15.6,' NB',/,"
            "'        APPROX. CROSS SECTION TOTAL =',D15.6,' NB',/,"
            "'           APPROX. TOTAL CORRECTION =',F15.6)",
            PARM01.EBEAM, PARM01.THMIN, PARM01.THMAX, state.xk0, PARM01.XKMAX, p.XSBORN, p.XSSOFT,
            p.XSHARD, p.XSCRUD, state.dtot);
}

void initialize_generator(const double* xpar, const int32_t* npar) {
  for (int32_t id : {all_monitor, soft_monitor, hard_monitor, soft_k1_monitor, soft_keysin_monitor,
                     hard_wth1_monitor, hard_wth2_monitor})
    book_monitor(id, 1);
  state.cmsene = xpar[0];
  PARM01.THMIN = xpar[1];
  PARM01.THMAX = xpar[2];
  state.xk0 = xpar[3];
  PARM01.XKMAX = xpar[4];
  PARM01.XKMIN = xpar[5];
  state.keyopt = npar[0];
  state.keyrad = npar[1];
  PARM01.EBEAM = state.cmsene / 2;
  state.keyrnd = option_digit(state.keyopt, 1);
  RANPAR.KeyRnd = state.keyrnd;
  state.keywgt = option_digit(state.keyopt, 10);
  state.keysin = option_digit(state.keyrad, 1);
  state.keymir = option_digit(state.keyrad, 10);

  const double xk0_input = state.xk0;
  print_input_report(io::boxed_table(INOUT.NOUT, io::frame::star), xk0_input);

  state.nevgen = 0;
  quorix_parm02& p = PARM02;
  const double xsborn = p.XSBORN, xssoft = p.XSSOFT, xshard = p.XSHARD, xscrud = p.XSCRUD;
  p = quorix_parm02{};
  p.XSBORN = xsborn;
  p.XSSOFT = xssoft;
  p.XSHARD = xshard;
  p.XSCRUD = xscrud;
  p.WHMIN = maximum_weight;
  p.WSMIN = maximum_weight;

  const double ebeam = PARM01.EBEAM;
  state.xm2 = (electron_mass / ebeam) * (electron_mass / ebeam);
  state.em2 = 1 + state.xm2 / 2;
  state.xl2 = std::log(2 / state.xm2);
  PARM01.CTHMAX = std::cos(PARM01.THMAX * twopi / 360);
  PARM01.CTHMIN = std::cos(PARM01.THMIN * twopi / 360);
  state.dmin = 1 / (1 - PARM01.CTHMAX);
  state.dmax = 1 / (1 - PARM01.CTHMIN);
  state.xlcmin = std::log(1 - PARM01.CTHMAX) + state.xl2;

  state.xsoft = 1;
  if (PARM01.XKMIN >= state.xk0) {
    state.xsoft = 0;
    state.xk0 = PARM01.XKMIN;
  }
  check_inputs(xk0_input);
  state.xkrat = PARM01.XKMAX / state.xk0;

  const double dmin = state.dmin, dmax = state.dmax;
  const double cmin = PARM01.CTHMIN, cmax = PARM01.CTHMAX;
  state.sigbs = alfa * alfa * eight_pi / (2 * ebeam) / (2 * ebeam) * gev2_to_nb;
  p.XSBORN = state.sigbs / 16 *
             (16 * (dmax - dmin) + 16 * std::log(dmin / dmax) + 9 * (cmin - cmax) +
              (cmin * cmin - cmax * cmax) + (cmin * cmin * cmin - cmax * cmax * cmax) / 3);
  p.XSHARD = (alfa / pi) * state.sigbs * 4 * std::log(state.xkrat) *
             ((std::log(1 - cmin) + state.xl2 + 1) * dmax - (state.xlcmin + 1) * dmin);
  p.XSSOFT = (dmax - dmin) * state.sigbs;
  p.XSCRUD = p.XSSOFT + p.XSHARD;
  state.ysoft = p.XSSOFT / p.XSCRUD;
  state.zsoft = p.XSSOFT != 0 ? (dmax - dmin) / p.XSSOFT * twopi : 0;
  state.dtot = p.XSCRUD / p.XSBORN - 1;
  print_initialization();

  double lower = 0, upper = 2 * p.XSCRUD, bins = 1;
  gmonit(-1, cross_section_monitor, lower, upper, bins);
}

void record_soft_weight(double wtev) {
  quorix_parm02& p = PARM02;
  p.SUMWS += wtev;
  p.SUMWS2 += wtev * wtev;
  if (wtev < 0) p.NSNEG += 1;
  if (wtev > maximum_weight) p.NSOVER += 1;
  if (wtev < p.WSMIN) p.WSMIN = wtev;
  if (wtev > p.WSMAX) p.WSMAX = wtev;
}

void record_hard_weight(double wtev) {
  quorix_parm02& p = PARM02;
  p.SUMWH += wtev;
  p.SUMWH2 += wtev * wtev;
  if (wtev < 0) p.NHNEG += 1;
  if (wtev > maximum_weight) p.NHOVER += 1;
  if (wtev < p.WHMIN) p.WHMIN = wtev;
  if (wtev > p.WHMAX) p.WHMAX = wtev;
}

double draw() {
  double r;
  varran(&r, 1);
  return r;
}

// Cosine of the electron angle with 1/(1 - c) uniform between THMAX and THMIN.
double draw_cosine(double r) { return 1 - 1 / (state.dmin + (state.dmax - state.dmin) * r); }

// A soft attempt: false when rejected (unweighted events).
bool soft_event() {
  quorix_mombab& ev = MOMBAB;
  quorix_parm02& p = PARM02;
  p.NSTRY += 1;
  const double c = draw_cosine(draw());
  const double ebeam = PARM01.EBEAM;
  TRANSR.TRAN = 2 * ebeam * ebeam * (1 - c);

  // The weights of the four variants; the soft correction scales the Born
  // weight whose 1/(1 - c)**2 the sampling has taken out.
  double born, corr;
  virsof(PARM01, state.xk0, c, born, corr);
  ev.WTLIST[9] = (1 + corr) * born * (1 - c) * (1 - c) * state.zsoft;
  for (int32_t k = 1; k <= 3; ++k) {
    double wborn;
    virsel(k, PARM01, state.xk0, c, wborn, corr);
    ev.WTLIST[9 + k] = (1 + corr) * wborn * (1 - c) * (1 - c);
  }
  // A KEYSIN outside 0..3 stops the run at the first hard event; soft events
  // before it carry the weight of KEYSIN = 0.
  const bool listed = state.keysin >= 0 && state.keysin <= 3;
  double wtev = ev.WTLIST[9 + (listed ? state.keysin : 0)];
  ev.WTLIST[1] = wtev;
  record_soft_weight(wtev);

  const double rn = draw();
  fill_monitor(soft_monitor, wtev, maximum_weight, rn);
  fill_monitor(all_monitor, wtev, maximum_weight, rn);
  // The alternative weights for K = 1 and K = KEYSIN are those just
  // computed; for K = 0 (or out of range) virsel repeats the Born factor of
  // the K = 1 call and leaves its correction, so both equal the K = 1 weight.
  const double wtm1 = ev.WTLIST[10];
  const double wtm2 = state.keysin >= 1 && state.keysin <= 3 ? ev.WTLIST[9 + state.keysin] : wtm1;
  fill_monitor(soft_k1_monitor, wtm1, maximum_weight, rn);
  fill_monitor(soft_keysin_monitor, wtm2, maximum_weight, rn);

  if (state.keywgt == 0 && rn * maximum_weight > wtev) return false;
  if (state.keywgt == 0) wtev = 1;
  ev.WTEV = wtev;
  p.NSACC += 1;

  // Back-to-back leptons of beam energy, no photon.
  const double fi = twopi * draw();
  const double sc = std::sqrt(1 - c * c);
  const double pel[4] = {sc * std::cos(fi), sc * std::sin(fi), c, 1};
  const double ppo[4] = {-pel[0], -pel[1], -pel[2], 1};
  for (int k = 0; k < 4; ++k) {
    ev.PEL[k] = pel[k] * ebeam;
    ev.PPO[k] = ppo[k] * ebeam;
    ev.PGA[k] = 0;
  }
  kinbis();
  return true;
}

// A hard attempt: false when rejected (unweighted events).
bool hard_event() {
  quorix_mombab& ev = MOMBAB;
  quorix_parm02& p = PARM02;
  const double xm2 = state.xm2, em2 = state.em2;
  p.NHTRY += 1;
  const double xk = state.xk0 * std::pow(state.xkrat, draw());

  // Electron angle: 1/(1 - c) uniform, accepted with (ln(1 - c) + XL2)/XLCMIN.
  double c, r;
  do {
    double rr[2];
    varran(rr, 2);
    c = draw_cosine(rr[0]);
    r = rr[1] * state.xlcmin / (std::log(1 - c) + state.xl2);
    p.NCTRY += 1;
  } while (r > 1);
  const double cm = 2 * (1 - c);
  const double sc = std::sqrt(1 - c * c);
  const double fi = r * twopi;
  const double d = xm2 / cm;

  // Photon angle about the beam-electron plane: u from the two collinear
  // poles (sign of rp), the cosine to the emitter from the mass-regulated
  // 1/(1 - cos) pole.
  const double rp = 2 * draw() - 1;
  const double vv = std::pow(d / (1 + d), std::fabs(rp));
  double uu = ((1 + d) * vv - d) / (1 + vv);
  double e2 = uu * (1 - uu) * cm;
  const double ev2 = std::sqrt(1 - e2);
  e2 = e2 + xm2;
  if (rp < 0) uu = 1 - uu;
  double rr[2];
  varran(rr, 2);
  const double vc = 2 * e2 * (1 - rr[0]) / (2 * ev2 * (em2 + ev2) * rr[0] + e2);
  const double c1 = 1 - vc;
  const double sc1 = std::sqrt(vc * (2 - vc));
  const double f1 = twopi * rr[1];
  const double uc = uu - 1 - uu * c;
  const double qk1 = (uc * sc1 * std::cos(f1) - uu * sc * c1) / ev2;
  const double qk2 = sc1 * std::sin(f1);
  const double qk3 = (uu * sc * sc1 * std::cos(f1) + uc * c1) / ev2;
  const double cg = c * qk3 + sc * qk1;

  // Energies (beam-energy units) and the positron angle.
  const double xkm = 1 - xk;
  const double x = 2 * xkm / (2 - xk + xk * cg);
  const double xt = 2 - x - xk;
  const double ct = (x * c + xk * qk3) / xt;
  const double wtk = 1;
  p.SUMWTK += wtk;

  // Invariants at beam energy 1.
  const double s = 4, s1 = 4 * xkm;
  const double t = -2 * x * (1 - c), t1 = -2 * xt * (1 - ct);
  const double u = -2 * xt * (1 + ct), u1 = -2 * x * (1 + c);
  const double x1 = (em2 - qk3) * xk, x2 = (em2 + qk3) * xk;
  const double dy = xk * xm2 / 2 / xkm;
  const double y1 = 2 * (1 - xt) + dy, y2 = 2 * (1 - x) + dy;
  TRANSR.TRAN = -PARM01.EBEAM * PARM01.EBEAM * t;

  // Exact single bremsstrahlung over the crude distribution: the full
  // matrix element (WTH30), t channel only (WTH1), t channel with the s-t
  // interference of the emission (WTH2).
  const double wth30 =
      (s * s1 * (s * s + s1 * s1) + t * t1 * (t * t + t1 * t1) + u * u1 * (u * u + u1 * u1)) /
      (4 * s * s * s * s1) *
      (1 -
       (s * y1 * y2 + s1 * x1 * x2 + u * x2 * y1 + u1 * x1 * y2) / (t * x2 * y2 + t1 * x1 * y1)) *
      (1 - xm2 * xk / (1 + xkm * xkm) * (xkm / x1 + xkm / x2 + 1 / y1 + 1 / y2));
  const double xtch = (s * s + u * u) / (-x1 * y1 * t1) * (1 + 2 * xm2 * x1 / (y1 * t1)) +
                      (s1 * s1 + u1 * u1) / (-x1 * y1 * t1) * (1 + 2 * xm2 * y1 / (x1 * t1)) +
                      (s * s + u1 * u1) / (-x2 * y2 * t) * (1 + 2 * xm2 * x2 / (y2 * t)) +
                      (s1 * s1 + u * u) / (-x2 * y2 * t) * (1 + 2 * xm2 * y2 / (x2 * t));
  const double xes2 = 4 * s * s * (-1 / (t1 * x1 * y1) - 1 / (t * x2 * y2));
  const double wth1 = xtch / xes2;
  const double xtchi = xtch + (s * s + u * u + s1 * s1 + u1 * u1) / (t * t1) *
                                  (s / (x1 * x2) + s1 / (y1 * y2) + u / (x1 * y2) + u1 / (x2 * y1));
  const double wth2 = xtchi / xes2;
  ev.WTLIST[9] = wtk * wth30;
  ev.WTLIST[10] = wtk * wth1;
  ev.WTLIST[11] = wtk * wth2;
  ev.WTLIST[12] = wtk * wth30;

  if (state.keysin < 0 || state.keysin > 3) {
    io::write_list(INOUT.NOUT, " ++++ WRONG KEYSIN ", state.keysin);
    io::stop();
  }
  double wtev = ev.WTLIST[9 + state.keysin];
  ev.WTLIST[1] = wtev;

  // Momenta at beam energy 1: photon and electron about the beam axis, the
  // positron balancing both.
  const double cfi = std::cos(fi), sfi = std::sin(fi);
  ev.PGA[0] = xk * (qk2 * sfi + qk1 * cfi);
  ev.PGA[1] = xk * (qk2 * cfi - qk1 * sfi);
  ev.PGA[2] = xk * qk3;
  ev.PGA[3] = xk;
  ev.PEL[0] = x * (sc * cfi);
  ev.PEL[1] = x * (-sc * sfi);
  ev.PEL[2] = x * c;
  ev.PEL[3] = x;
  for (int k = 0; k < 3; ++k) ev.PPO[k] = -ev.PEL[k] - ev.PGA[k];
  ev.PPO[3] = 2 - x - xk;
  record_hard_weight(wtev);

  const double rn = draw();
  fill_monitor(hard_monitor, wtev, maximum_weight, rn);
  fill_monitor(all_monitor, wtev, maximum_weight, rn);
  fill_monitor(hard_wth1_monitor, wth1 * wtk, maximum_weight, rn);
  fill_monitor(hard_wth2_monitor, wth2 * wtk, maximum_weight, rn);
  if (state.keywgt == 0 && rn * maximum_weight > wtev) return false;
  if (state.keywgt == 0) wtev = 1;
  ev.WTEV = wtev;
  p.NHACC += 1;

  // Mirror image (electron <-> positron, reversed momenta) for half of the
  // events unless KEYMIR = 1.
  double mirror = draw();
  if (state.keymir == 1) mirror = 1;
  if (mirror <= 0.5) {
    for (int k = 0; k < 3; ++k) {
      ev.PGA[k] = -ev.PGA[k];
      const double pel = ev.PEL[k];
      ev.PEL[k] = -ev.PPO[k];
      ev.PPO[k] = -pel;
    }
    const double e = ev.PEL[3];
    ev.PEL[3] = ev.PPO[3];
    ev.PPO[3] = e;
  }
  const double ebeam = PARM01.EBEAM;
  for (int k = 0; k < 4; ++k) {
    ev.PEL[k] *= ebeam;
    ev.PPO[k] *= ebeam;
    ev.PGA[k] *= ebeam;
  }
  kinbis();
  return true;
}

void generate_event() {
  state.nevgen += 1;
  double xscrud = PARM02.XSCRUD, upper = 2 * PARM02.XSCRUD, one = 1;
  gmonit(0, cross_section_monitor, xscrud, upper, one);
  for (;;) {
    MOMBAB.WTEV = 1;
    const bool soft = draw() < state.ysoft;
    if (soft ? soft_event() : hard_event()) return;
  }
}

void final_results(int32_t mode, double* xpar, int32_t* npar) {
  npar[9] = state.nevgen;
  npar[19] = state.nevgen;
  const quorix_parm02& p = PARM02;
  const monitor_result all = query_monitor(all_monitor);
  const monitor_result soft = query_monitor(soft_monitor);
  const monitor_result hard = query_monitor(hard_monitor);
  const double xst = p.XSCRUD * all.average, dxst = xst * all.error;
  const double xss = p.XSSOFT * soft.average, dxss = xss * soft.error;
  const double xsh = p.XSHARD * hard.average, dxsh = xsh * hard.error;
  const double xst2 = xss + xsh;
  const double dxst2 = std::sqrt(dxss * dxss + dxsh * dxsh);
  xpar[8] = p.XSBORN;
  xpar[9] = xst2;
  xpar[10] = dxst2 / xst2;
  xpar[11] = xss;
  xpar[12] = dxss;
  xpar[13] = xsh;
  xpar[14] = dxsh;
  xpar[19] = p.XSSOFT + p.XSHARD;
  xpar[20] = 0;
  xpar[21] = p.XSSOFT;
  xpar[22] = 0;
  xpar[23] = p.XSHARD;
  xpar[24] = 0;
  if (state.keywgt == 0)
    for (int k = 19; k <= 24; ++k) xpar[k] = xpar[k - 10];

  // Cross sections of the alternative weights: K = 1 (t channel, WTH1) and
  // K = KEYSIN with WTH2.
  const monitor_result soft1 = query_monitor(soft_k1_monitor);
  const monitor_result hard1 = query_monitor(hard_wth1_monitor);
  const double xsa = p.XSSOFT * soft1.average, dxsa = xsa * soft1.error;
  const double xah = p.XSHARD * hard1.average, dxah = xah * hard1.error;
  const double xsa1 = xsa + xah, dxsa1 = std::sqrt(dxsa * dxsa + dxah * dxah);
  xpar[40] = xsa1;
  xpar[50] = dxsa1;
  xpar[59] = xsa;
  xpar[69] = dxsa;
  xpar[60] = xah;
  xpar[70] = dxah;
  const monitor_result soft2 = query_monitor(soft_keysin_monitor);
  const monitor_result hard2 = query_monitor(hard_wth2_monitor);
  const double xsb = p.XSSOFT * soft2.average, dxsb = xsb * soft2.error;
  const double xbh = p.XSHARD * hard2.average, dxbh = xbh * hard2.error;
  const double xsa2 = xsb + xbh, dxsa2 = std::sqrt(dxsb * dxsb + dxbh * dxbh);
  xpar[41] = xsa2;
  xpar[51] = dxsa2;
  if (mode == 1) return;

  const io::boxed_table table(INOUT.NOUT, io::frame::star);
  table.open();
  table.text(stars);
  table.text("        OUTPUT FROM              ");
  table.text("  PELTRA:        WINDOW A        ");
  table.text(stars);
  table.text("   X.sect. in [nb] units         ");
  table.integer_row(state.nevgen, " generated events  ", "NEVGEN", "A0");
  table.fixed_row_with_error(xss, dxss, "Xsec.      soft    ", "", "A1");
  table.fixed_row_with_error(xsh, dxsh, "Xsec.      hard    ", "", "A2");
  table.fixed_row_with_error(xst, dxst, "Xsec. straight     ", " total", "A3");
  table.fixed_row_with_error(xst2, dxst2, "Xsec. clever       ", " total", "A4");
  table.text("   More on weights etc...        ");
  table.fixed_row(p.XSSOFT, "crude Xs. soft     ", "", "A5");
  table.fixed_row(p.XSHARD, "crude Xs. hard     ", "", "A6");
  table.fixed_row_with_error(soft.average, soft.error * soft.average, "aver. wt. soft     ", "",
                             "A7");
  table.fixed_row_with_error(hard.average, hard.error * hard.average, "aver. wt. hard     ", "",
                             "A8");
  table.fixed_row(p.XSBORN, "Born  Xs.          ", "", "A9");
  table.close();
  table.open();
  table.text("  PELTRA:        WINDOW B        ");
  table.text("     auxiliary information       ");
  table.fixed_row_with_error(xsa1, dxsa1, "KSIN=1, no interf. ", " total", "B1");
  table.fixed_row_with_error(xsa2, dxsa2, "KSIN=2, with interf", " total", "B2");
  table.close();
  babinf();
}

}  // namespace

void peltra(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1)
    initialize_generator(xpar, npar);
  else if (mode == 0)
    generate_event();
  else if (mode == 1 || mode == 2)
    final_results(mode, xpar, npar);
}

}  // namespace quorix
