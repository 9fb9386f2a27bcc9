// Stand-alone weight monitors: per stream of event weights the count, sum,
// sum of squares and signed largest weight, and the counts of accepted,
// negative, zero and excessive weights; results are the mean weight and its
// relative error.  wmonit and wmoni2 differ only in their state, their
// result record and the name in their texts.
#include <cmath>
#include <cstdint>

#include "io/io.h"
#include "numeric/numeric.h"
#include "records/export.h"

// Two monitors with separate static state, result record and texts run through one shared routine
// that acts by mode: -1 resets a stream, 0 books one weight, 1 returns the averages and fills the
// record, 2 prints a report. The arguments wt, wtmax and rn are inputs in mode 0, but modes 1 and
// 2 overwrite them with mean, relative error and largest weight. The streams of one monitor are
// independent yet share its record, so querying another id replaces the earlier results.
QX_RECORD(quorix_cmonit, CMONI2, cmoni2_)

namespace quorix {
namespace {

constexpr int32_t most_streams = 100;

struct streams {
  int32_t NTOT[most_streams];
  int32_t NACC[most_streams], NNEG[most_streams], NOVE[most_streams], NZER[most_streams];
  double SWT[most_streams], SSWT[most_streams];
  double WWMX[most_streams];
};

// Every stream starts "never initialized".
constexpr streams fresh_streams() {
  streams s{};
  for (int32_t i = 0; i < most_streams; ++i) {
    // Differs from the 0 that a reset leaves, which is how a missing mode -1 call is noticed.
    s.NTOT[i] = -1;
    // Just below zero, so a first weight of 0 already replaces it, while a stream of negative
    // weights such as -0.5 keeps -1e-20.
    s.WWMX[i] = -1e-20;
  }
  return s;
}

struct texts {
  const char* wrong_id;
  const char* warning;
  const char* wrong_mode;
  const char* title;
};

constexpr texts wmonit_texts = {" =====WMONIT: WRONG ID",
                                " ==== WARNING FROM WMONIT: ", " =====WMONIT: WRONG MODE",
                                " =======================WMONIT========================"};
constexpr texts wmoni2_texts = {" =====WMONI2: WRONG ID",
                                " ==== WARNING FROM WMONI2: ", " =====WMONI2: WRONG MODE",
                                " =======================WMONI2========================"};

constinit streams wmonit_streams = fresh_streams();
constinit streams wmoni2_streams = fresh_streams();

void monitor(streams& s, quorix_cmonit& result, const texts& text, int32_t mode, int32_t id,
             double& wt, double& wtmax, double& rn) {
  const int32_t unit = INOUT.NOUT;
  // Must come before id is used as an index; the valid ids 1..100 map to slots 0..99.
  if (id < 1 || id > most_streams) {
    io::write_list(unit, text.wrong_id, id);
    io::stop();
  }
  const int32_t k = id - 1;
  auto warn_if_uninitialized = [&] {
    if (s.NTOT[k] < 0) {
      io::write_list(unit, text.warning);
      io::write_list(unit, " LACK OF INITIALIZATION, ID=", id);
    }
  };
  auto averages = [&] {
    const int32_t n = s.NTOT[k];
    // Covers empty and never initialized streams as well as weights that cancel to a zero sum;
    // both divisions below need nonzero values.
    if (n <= 0 || s.SWT[k] == 0) {
      result.AVERWT = 0;
      result.ERRELA = 0;
    } else {
      result.AVERWT = s.SWT[k] / n;
      // Weights 1 and 3 give sums 4 and 10, so the mean is 2 and the error sqrt(10/16 - 1/2) =
      // 0.354. Equal weights give a difference near 0 that rounding can push negative, hence fabs
      // before the root.
      result.ERRELA = std::sqrt(std::fabs(s.SSWT[k] / (s.SWT[k] * s.SWT[k]) - 1.0 / n));
    }
    wt = result.AVERWT;
    wtmax = result.ERRELA;
    rn = s.WWMX[k];
  };
  switch (mode) {
    case -1:
      s.NTOT[k] = s.NACC[k] = s.NNEG[k] = s.NOVE[k] = s.NZER[k] = 0;
      s.SWT[k] = s.SSWT[k] = 0;
      s.WWMX[k] = -1e-20;
      return;
    case 0:
      warn_if_uninitialized();
      s.NTOT[k] += 1;
      s.SWT[k] += wt;
      s.SSWT[k] += wt * wt;
      // fmax returns the other operand when one is NaN, so a NaN weight leaves the maximum
      // unchanged although it spoils both sums.
      s.WWMX[k] = std::fmax(s.WWMX[k], wt);
      if (wt == 0) s.NZER[k] += 1;
      if (wt < 0) s.NNEG[k] += 1;
      if (wt > wtmax) s.NOVE[k] += 1;
      // Counts what a rejection step with this rn would keep: for wtmax 2 and rn 0.4 the threshold
      // is 0.8, so weight 1 is accepted and 0.5 is not.
      if (rn * wtmax <= wt) s.NACC[k] += 1;
      return;
    case 1:
      warn_if_uninitialized();
      averages();
      result.NEVTOT = s.NTOT[k];
      result.NEVACC = s.NACC[k];
      result.NEVNEG = s.NNEG[k];
      result.NEVZER = s.NZER[k];
      result.NEVOVE = s.NOVE[k];
      return;
    case 2:
      // Refreshes the mean and error in the record too, but its five counts stay as the last mode
      // 1 call left them.
      averages();
      io::write(unit, "(A)", text.title);
      io::write(unit, "(A)", "   ID           AVERWT         ERRELA            WWMAX");
      io::write(unit, "(I5,E17.7,F15.9,E17.7)", id, result.AVERWT, result.ERRELA, s.WWMX[k]);
      io::write(unit, "(A)", " -----------------------------------------------------------");
      io::write(unit, "(A)", "      NEVTOT      NEVACC      NEVNEG      NEVOVE      NEVZER");
      io::write(unit, "(5I12)", s.NTOT[k], s.NACC[k], s.NNEG[k], s.NOVE[k], s.NZER[k]);
      return;
    default:
      io::write_list(unit, text.wrong_mode, mode);
      io::stop();
  }
}

}  // namespace

void wmonit(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn) {
  monitor(wmonit_streams, CMONIT, wmonit_texts, mode, id, wt, wtmax, rn);
}

void wmoni2(int32_t mode, int32_t id, double& wt, double& wtmax, double& rn) {
  monitor(wmoni2_streams, CMONI2, wmoni2_texts, mode, id, wt, wtmax, rn);
}

}  // namespace quorix
