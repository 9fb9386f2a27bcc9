// varran: the one source of uniform numbers for the generators.  Draws a batch
// from the single-precision generator chosen by RANPAR.KeyRnd and widens it to
// double precision; a batch holding a number outside (0, 1) is drawn again.
#include "io/io.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr int32_t batch_capacity = 1000;

// The message for the first number of a batch outside (0, 1), in single
// precision as the generator delivered it.
void report_outside(const double* drvec, int32_t len) {
  for (int32_t i = 0; i < len; ++i) {
    if (drvec[i] <= 0.0 || drvec[i] >= 1.0) {
      io::write_list(6, " +++++ VARRAN: RVEC=", static_cast<float>(drvec[i]));
      return;
    }
  }
}

}  // namespace

void varran(double* drvec, int32_t len) {
  if (len <= 0 || len > batch_capacity) {
    io::write_list(6, " +++++ STOP IN VARRAN: LEN=", len);
    io::stop();
  }
  // marran writes the widened numbers itself and says whether a batch must be
  // drawn again; the others fill a single-precision batch that is widened here,
  // and so does marran for an array lying over its own state or the selector.
  if (RANPAR.KeyRnd == 1 && !overlaps_record(drvec, len, RASET1) &&
      !overlaps_record(drvec, len, RANPAR)) {
    while (!marran_widened(drvec, len)) report_outside(drvec, len);
    return;
  }
  float RVEC[batch_capacity];
  for (;;) {
    switch (RANPAR.KeyRnd) {
      case 1: marran(RVEC, len); break;
      case 2: ecuran(RVEC, len); break;
      case 3: carran(RVEC, len); break;
      default:
        io::write_list(6, " +++++ STOP IN VARRAN: WRONG KEYRND", RANPAR.KeyRnd);
        io::stop();
    }
    bool inside = true;
    for (int32_t i = 0; i < len; ++i) {
      const double r = RVEC[i];
      if (r <= 0.0 || r >= 1.0) {
        io::write_list(6, " +++++ VARRAN: RVEC=", RVEC[i]);
        inside = false;
        break;
      }
      drvec[i] = r;
    }
    if (inside) return;
  }
}

}  // namespace quorix
