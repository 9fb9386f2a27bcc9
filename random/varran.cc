// varran: the one source of uniform numbers for the generators.  Draws a batch
// from the single-precision generator chosen by RANPAR.KeyRnd and widens it to
// double precision; a batch holding a number outside (0, 1) is drawn again.
#include "io/io.h"
#include "random/random.h"
#include "records/records.h"

namespace quorix {
namespace {

constexpr int32_t batch_capacity = 1000;

// marran's batch held a number outside (0, 1): the message for the first
// one, in single precision as the generator delivered it, and the batch drawn
// again until it lies inside.
[[gnu::noinline]] void redraw_marran(double* drvec, int32_t len) {
  do {
    for (int32_t i = 0; i < len; ++i) {
      if (drvec[i] <= 0.0 || drvec[i] >= 1.0) {
        io::write_list(6, " +++++ VARRAN: RVEC=", static_cast<float>(drvec[i]));
        break;
      }
    }
  } while (!marran_widened(drvec, len));
}

// The generators other than marran, and marran for an array lying over its
// own state or the selector: a single-precision batch widened here.
[[gnu::noinline]] void varran_batch(double* drvec, int32_t len) {
  if (len <= 0 || len > batch_capacity) {
    io::write_list(6, " +++++ STOP IN VARRAN: LEN=", len);
    io::stop();
  }
  float RVEC[batch_capacity];
  for (;;) {
    switch (RANPAR.KeyRnd) {
      case 1:
        marran(RVEC, len);
        break;
      case 2:
        ecuran(RVEC, len);
        break;
      case 3:
        carran(RVEC, len);
        break;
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

}  // namespace

// marran writes the widened numbers itself and says whether the batch must
// be drawn again.
void varran(double* drvec, int32_t len) {
  if (RANPAR.KeyRnd == 1 && len > 0 && len <= batch_capacity &&
      !overlaps_record(drvec, len, RASET1) && !overlaps_record(drvec, len, RANPAR)) {
    if (!marran_widened(drvec, len)) redraw_marran(drvec, len);
    return;
  }
  varran_batch(drvec, len);
}

}  // namespace quorix
