// Drivers of the simple leading-log generators: the input table, one event
// of energy fractions into QXPCOL with the alternative radiators' weights in
// WTVEC, and final modes that return unit cross-sections (the generators
// study weight ratios, not a cross-section).
#include "io/io.h"
#include "records/records.h"
#include "simplelog/simplelog.h"

namespace quorix {
namespace {

constexpr double electron_mass = 0.0005111;  // AMEL (GeV)
constexpr const char* stars = "*********************************";

int32_t nevgen4 = 0;
int32_t nevgen5 = 0;

// Inputs of both generators into the parameter records, and the input table
// under the given title.
void read_inputs(const double* xpar, const int32_t* npar, const char* title) {
  const int32_t key_opt = npar[0];
  const int32_t key_rad = npar[1];
  QXPAR3.KeyOpt = key_opt;
  QXPAR3.KeyRad = key_rad;
  QXPAR2.CMSENE = xpar[0];
  TRANSR.TRMIN = xpar[1];
  TRANSR.TRMAX = xpar[2];
  QXPAR1.EPSCM = xpar[3];
  const int32_t key_rnd = option_digit(key_opt, 1);
  RANPAR.KeyRnd = key_rnd;
  QXPAR2.AMEL = electron_mass;
  TRANSR.TRAN = (TRANSR.TRMIN + TRANSR.TRMAX) / 2.0;

  const io::boxed_table table(INOUT.NOUT, io::frame::equals);
  table.open();
  table.text(stars);
  table.text(title);
  table.text(stars);
  table.integer_row(key_opt, " options   switch  ", "KEYOPT", "N1");
  table.integer_row(key_rnd, " VARRAN    switch  ", "KEYRND");
  table.integer_row(key_rad, " radiation switch  ", "KEYRAD", "N2");
  table.fixed_row(QXPAR2.CMSENE, " CMS enegry  [GeV] ", "CMSENE", "X1");
  table.general_row(TRANSR.TRMIN, " trasf_min [GeV^2] ", "TRMIN ", "X2");
  table.general_row(TRANSR.TRMAX, " trasf_max [GeV^2] ", "TRMAX ", "X3");
  table.general_row(TRANSR.TRAN, " trasfer   [GeV^2] ", "TRMAS ", "X3");
  table.fixed_row(QXPAR1.EPSCM, " eps_CM infr. cut  ", "EPSCM ", "X4");
  table.close();
}

// Final modes: no cross-section, unit values and the event count.
void final_results(int32_t nevgen, double* xpar, int32_t* npar) {
  npar[9] = nevgen;
  npar[19] = nevgen;
  xpar[9] = 1;
  xpar[10] = 0;
  xpar[19] = 1;
  xpar[20] = 0;
}

// Counters wrap like the 32-bit integers they are instead of overflowing.
void count(int32_t& nevgen) { nevgen = static_cast<int32_t>(static_cast<uint32_t>(nevgen) + 1u); }

}  // namespace

void qxlog4(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1) {
    read_inputs(xpar, npar, "  QXLOG4: INPUT PARAMETRES       ");
    nevgen4 = 0;
  } else if (mode == 0) {
    count(nevgen4);
    const geniek_event e = geniek(TRANSR.TRAN);
    WGTALL.WTVEC[9] = e.wt0;
    WGTALL.WTVEC[11] = e.w12;
    WGTALL.WTVEC[12] = e.w13;
    WGTALL.WTVEC[13] = e.w14;
    WGTALL.WTVEC[14] = e.w15;
    WGTALL.WTVEC[15] = e.w16;
    QXPCOL.XP1 = e.x1;
    QXPCOL.XP2 = e.x2;
    QXPCOL.XP3 = 0;
  } else if (mode == 1 || mode == 2) {
    final_results(nevgen4, xpar, npar);
  }
}

void qxlog5(int32_t mode, double* xpar, int32_t* npar) {
  if (mode == -1) {
    read_inputs(xpar, npar, "  QXLOG5: INPUT PARAMETRES       ");
    QXPAR1.DEL = QXPAR1.EPSCM;
    nevgen5 = 0;
  } else if (mode == 0) {
    count(nevgen5);
    const geniak_event w = geniak(TRANSR.TRAN, QXPAR2.AMEL, QXPAR1.DEL);
    const geniak_event v = geniak(TRANSR.TRAN, QXPAR2.AMEL, QXPAR1.DEL);
    QXPCOL.XP1 = w.x1;
    QXPCOL.XP2 = w.x2;
    QXPCOL.XP3 = v.x1;
    QXPCOL.XP4 = v.x2;
    WGTALL.WTVEC[9] = w.w1;
    WGTALL.WTVEC[10] = w.w2;
    WGTALL.WTVEC[11] = w.w3;
    WGTALL.WTVEC[12] = w.w4;
    WGTALL.WTVEC[19] = w.w1 * v.w1;
    WGTALL.WTVEC[20] = w.w2 * v.w2;
    WGTALL.WTVEC[21] = w.w3 * v.w3;
    WGTALL.WTVEC[22] = w.w4 * v.w4;
  } else if (mode == 1 || mode == 2) {
    final_results(nevgen5, xpar, npar);
  }
}

int32_t qxlog4_events() { return nevgen4; }
int32_t qxlog5_events() { return nevgen5; }

}  // namespace quorix
