// Generation statistics of the first-order generator: crude and exact hard
// and soft cross sections relative to the Born one, their errors from the
// sums of weights and squared weights, efficiencies and weight extremes.
#include <cmath>
#include <span>

#include "firstorder/firstorder.h"
#include "io/io.h"

namespace quorix {
namespace {

// Results of the hard and soft parts; a part without tries keeps what an
// earlier call left (zero at first).
struct statistics {
  // sighe and dsighe are in nb; dh, dhe and ddhe are the crude value, the exact value and its
  // error in units of the Born cross section.
  double sighe, dsighe, dh, dhe, ddhe, ec, ect, ewh;
  double sigse, dsigse, ds, dse, ddse, ews;
};
statistics kept{};

// The last group, (4D15.6), is reused until the values run out: 4 cross sections and 18 counters
// make five lines of four and one of two.
constexpr const char* record_layout = "(1H0,90(1H-),/,' BHABHA SAMPLE STATISTICS',/,(4D15.6))";
constexpr const char* ratio_layout =
    "('          LOWEST ORDER CROSS SECTION =',D15.6,' NB = UNIT',/,"
    "'   APPROXIMATED HARD PHOTON XSECTION =',F15.6,/,"
    "'          EXACT HARD PHOTON XSECTION =',F15.6,/,"
    "'                         UNCERTAINTY =',F15.6,/,"
    "' W.R.P EFFICIENCY IN INTERNAL C LOOP =',F15.6,/,"
    "'   ','      OF C/CT RESTRICTION =',F15.6,/,"
    "'   ','         FOR HARD WEIGHTS =',F15.6,/,"
    "'   APPROXIMATED SOFT PHOTON XSECTION =',F15.6,/,"
    "'          EXACT SOFT PHOTON XSECTION =',F15.6,/,"
    "'                         UNCERTAINTY =',F15.6)";
constexpr const char* total_layout =
    "('  W.R.P. EFFICIENCY FOR SOFT WEIGHTS =',F15.6,/,"
    "'    APPROXIMATED TOTAL CROSS SECTION =',F15.6,/,"
    "'           EXACT TOTAL CROSS SECTION =',F15.6,/,"
    "'                         UNCERTAINTY =',F15.6,/,"
    "' ----------> TOTAL CROSS SECTION =====',D15.6,' NB',/,"
    "' ---------->  SOFT CROSS SECTION =====',D15.6,' NB',/,"
    "' ---------->  HARD CROSS SECTION =====',D15.6,' NB')";
constexpr const char* weight_layout =
    "('0 GENERATED WEIGHTS:',/,"
    "'          < 0 IN HARD PART =',F15.6,/,"
    "'       > WMAX IN HARD PART =',F15.6,/,"
    "'      MINIMUM IN HARD PART =',F15.6,/,"
    "'      MAXIMUM IN HARD PART =',F15.6,/,"
    "'          < 0 IN SOFT PART =',F15.6,/,"
    "'       > WMAX IN SOFT PART =',F15.6,/,"
    "'      MINIMUM IN SOFT PART =',F15.6,/,"
    "'      MAXIMUM IN SOFT PART =',F15.6)";

}  // namespace

void babinf() {
  const quorix_parm02& p = PARM02;
  statistics& k = kept;
  // The counters are doubles, so the ratios below keep their fractions; a count of zero would
  // divide by zero.
  if (p.NHTRY != 0) {
    k.sighe = p.XSHARD * p.SUMWH / p.NHTRY;
    // Standard error of the mean weight times the crude cross section: weights 1 and 3 with XSHARD
    // = 10 give sighe = 20 and dsighe = sqrt(10 - 16/2) * 10 / 2 = 7.07.
    k.dsighe = std::sqrt(p.SUMWH2 - p.SUMWH * p.SUMWH / p.NHTRY) * p.XSHARD / p.NHTRY;
    k.dh = p.XSHARD / p.XSBORN;
    k.dhe = k.sighe / p.XSBORN;
    k.ddhe = k.dsighe / p.XSBORN;
    // NCTRY counts the passes of the angle loop in peltra.cc, so 80 hard tries from 100 passes
    // give 0.8.
    k.ec = p.NHTRY / p.NCTRY;
    // hard_event adds 1 to SUMWTK per try, which makes this ratio 1 and ewh the plain accepted
    // fraction.
    k.ect = p.SUMWTK / p.NHTRY;
    k.ewh = p.NHACC / p.SUMWTK;
  }
  if (p.NSTRY != 0) {
    k.sigse = p.XSSOFT * p.SUMWS / p.NSTRY;
    k.dsigse = std::sqrt(p.SUMWS2 - p.SUMWS * p.SUMWS / p.NSTRY) * p.XSSOFT / p.NSTRY;
    k.ds = p.XSSOFT / p.XSBORN;
    k.dse = k.sigse / p.XSBORN;
    k.ddse = k.dsigse / p.XSBORN;
    // With weighted events NSACC grows at each soft try, so this is 1.
    k.ews = p.NSACC / p.NSTRY;
  }
  const double dt = p.XSCRUD / p.XSBORN;
  const double dte = k.dhe + k.dse;
  // The two parts are independent samples, so their errors add in quadrature: 0.03 and 0.04 give
  // 0.05.
  const double ddte = std::sqrt(k.ddhe * k.ddhe + k.ddse * k.ddse);
  const double sigtot = dte * p.XSBORN;
  const double sigsft = k.dse * p.XSBORN;
  const double sighrd = k.dhe * p.XSBORN;

  const int32_t unit = INOUT.NOUT;
  // The counters and sums from NHTRY on, PARM02(5..22).
  const std::span<const double> counters(&p.NHTRY, 18);
  io::write(unit, record_layout, p.XSBORN, p.XSHARD, p.XSSOFT, p.XSCRUD, counters);
  io::write(unit, ratio_layout, p.XSBORN, k.dh, k.dhe, k.ddhe, k.ec, k.ect, k.ewh, k.ds, k.dse,
            k.ddse);
  io::write(unit, total_layout, k.ews, dt, dte, ddte, sigtot, sigsft, sighrd);
  // Initialization sets the minima to 2 and the maxima to 0, and a part without tries prints just
  // these.
  io::write(unit, weight_layout, p.NHNEG, p.NHOVER, p.WHMIN, p.WHMAX, p.NSNEG, p.NSOVER, p.WSMIN,
            p.WSMAX);
}

}  // namespace quorix
