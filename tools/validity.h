// Where PELTRA's and DORNAV's results are right, measured against the Born
// cross-section of the generated range (scripts/validity_scan.py), and how
// far a run's result rests on a few events' weights.
#pragma once

#include <cstdint>
#include <string>

#include "tools/event_loop.h"

namespace quorix::tools {

// A refusal: the setting and the measured reason, where the result is
// wrong by more than about 1 %; a warning where it may be off by more than
// 0.1 % or unstable.  Empty texts inside the domain.
struct generator_validity {
  std::string refusal;
  std::string warning;
};

// From the generator's own inputs as the run gives them: XPAR(1) the CMS
// energy in GeV, XPAR(2..3) the generated angles in degrees, XPAR(4) the
// infrared cut (PELTRA's XK0), XPAR(5) the largest photon fraction.
generator_validity peltra_validity_of(const double* xpar, const int32_t* npar);
generator_validity dornav_validity_of(const double* xpar, const int32_t* npar);

// The one-line reason a run's result is no result: a cross-section or an
// error that is not finite; "" for a finite result.
std::string non_finite_result(const char* generator_name, double cross_section_nb, double error_nb);

// The share of the sum of weights that the largest single weight carries,
// above which a weighted result is dominated by a few events, when that
// weight is also far above the mean (a short run's largest weight is a
// large share of it without being rare).  Measured at 1e6 events, seeds
// 301-305: DORNAV over its whole range 0.029-0.83 (largest / mean 3e4-8e5);
// QUORX4 weighted, PELTRA and DORNAV with selections' zmin from 0.01 on
// 2e-6 to 1.1e-5 (largest / mean below 12).
constexpr double dominant_weight_share = 0.01;
constexpr double dominant_weight_over_mean = 1000;

// The largest weight of the run and the sum of the positive weights.
class weight_dominance : public event_consumer {
 public:
  void event(int64_t n, double weight) override;
  double largest() const { return largest_; }
  // The largest weight's share of the sum of positive weights (0 without).
  double share() const { return positive_sum_ > 0 ? largest_ / positive_sum_ : 0; }
  int64_t largest_event() const { return largest_event_; }
  // The warning line when the share reaches dominant_weight_share and the
  // largest weight dominant_weight_over_mean times the mean, else "".
  std::string warning() const;

 private:
  double largest_ = 0, positive_sum_ = 0;
  int64_t largest_event_ = 0, events_ = 0;
};

}  // namespace quorix::tools
